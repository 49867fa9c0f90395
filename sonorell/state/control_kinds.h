// The kind names the store knows, as the window system reports them; for
// the kinds whose state is one value, which property that is and how it is
// stored; and for the kinds that keep a layout, which properties of which
// items. Two tables that saving and restoring both go by.
#pragma once

#include <cstddef>
#include <iterator>
#include <string>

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

// How a value is kept under the control's "<prefix>.Value" key.
enum class ValueForm {
    kNumber,    // a 16-bit number; an empty key leaves the control as it is
    kSelected,  // True or False; a key other than exactly "True" clears it
    kText,      // a text; nothing to say (empty) writes or assigns nothing
    kEditText,  // a text that is written even when empty (text and combo boxes)
};

struct ValueRule {
    const wchar_t* kind;
    const wchar_t* property;
    ValueForm form;
};

inline constexpr ValueRule kValueRules[] = {
    {kCheckBox, L"Value", ValueForm::kNumber},
    {kOptionButton, L"Value", ValueForm::kSelected},
    {kSlider, L"Value", ValueForm::kNumber},
    {kHScrollBar, L"Value", ValueForm::kNumber},
    {kVScrollBar, L"Value", ValueForm::kNumber},
    {kFolderTreeview, L"SelectedFolder", ValueForm::kText},
    {kDriveListBox, L"Drive", ValueForm::kText},
    {kDirListBox, L"Path", ValueForm::kText},
    {kFileListBox, L"Path", ValueForm::kText},
    {kTextBox, L"Text", ValueForm::kEditText},  // saved empty when it hides its text, see SaveControlValues
    {kComboBox, L"Text", ValueForm::kEditText},
};

// The rule of `kind` (compared exactly), or nullptr for a kind without one.
inline const ValueRule* ValueRuleOf(const std::wstring& kind) {
    for (const ValueRule& rule : kValueRules)
        if (kind == rule.kind) return &rule;
    return nullptr;
}

// How a layout property is kept under its key.
enum class LayoutForm {
    kNumber,   // a 16-bit number
    kBoolean,  // True or False
};

struct LayoutProperty {
    const wchar_t* property;
    LayoutForm form;
};

// Whose properties a kind's layout keeps: each column of its list (under
// the column's width key), each band (under "<band stem>.<property>"), or
// the control's own (under "<prefix>.<property>", with its index as
// "<prefix>.Index" when it is a member of a control array).
enum class LayoutItems { kColumns, kBands, kItself };

struct LayoutRule {
    const wchar_t* kind;
    LayoutItems items;
    const LayoutProperty* properties;
    std::size_t count;
};

inline constexpr LayoutProperty kColumnLayout[] = {{L"Width", LayoutForm::kNumber}};
inline constexpr LayoutProperty kBandLayout[] = {{L"NewRow", LayoutForm::kBoolean},
                                                 {L"Position", LayoutForm::kNumber},
                                                 {L"Height", LayoutForm::kNumber},
                                                 {L"Width", LayoutForm::kNumber}};
inline constexpr LayoutProperty kPlaceLayout[] = {{L"Left", LayoutForm::kNumber},
                                                  {L"Top", LayoutForm::kNumber},
                                                  {L"Height", LayoutForm::kNumber},
                                                  {L"Width", LayoutForm::kNumber}};

inline constexpr LayoutRule kLayoutRules[] = {
    {kListView, LayoutItems::kColumns, kColumnLayout, std::size(kColumnLayout)},
    {kCoolBar, LayoutItems::kBands, kBandLayout, std::size(kBandLayout)},
    {kSlidingDivider, LayoutItems::kItself, kPlaceLayout, std::size(kPlaceLayout)},
};

// The layout rule of `kind` (compared exactly), or nullptr.
inline const LayoutRule* LayoutRuleOf(const std::wstring& kind) {
    for (const LayoutRule& rule : kLayoutRules)
        if (kind == rule.kind) return &rule;
    return nullptr;
}

}  // namespace sonorell::state::kinds
