// The kind names the store knows, as the window system reports them.
#pragma once

namespace sonorell::state::kinds {

inline constexpr wchar_t kListView[] = L"ListView";
inline constexpr wchar_t kCoolBar[] = L"CoolBar";
inline constexpr wchar_t kSlidingDivider[] = L"SlidingDivider";
inline constexpr wchar_t kCheckBox[] = L"CheckBox";
inline constexpr wchar_t kOptionButton[] = L"OptionButton";
inline constexpr wchar_t kSlider[] = L"Slider";
inline constexpr wchar_t kHScrollBar[] = L"HScrollBar";
inline constexpr wchar_t kVScrollBar[] = L"VScrollBar";
inline constexpr wchar_t kFolderTreeview[] = L"FolderTreeview";
inline constexpr wchar_t kDriveListBox[] = L"DriveListBox";
inline constexpr wchar_t kDirListBox[] = L"DirListBox";
inline constexpr wchar_t kFileListBox[] = L"FileListBox";
inline constexpr wchar_t kTextBox[] = L"TextBox";
inline constexpr wchar_t kComboBox[] = L"ComboBox";
inline constexpr wchar_t kCcXploreTreeView[] = L"CcXploreTreeView";
inline constexpr wchar_t kCcXploreListView[] = L"CcXploreListView";

}  // namespace sonorell::state::kinds
