// Texts the dialog helpers show or hand to Windows.
#pragma once

namespace sonorell {

inline constexpr const wchar_t* kOpenDialogTitle = L"打开";    // open
inline constexpr const wchar_t* kSaveDialogTitle = L"另存为";  // save as
inline constexpr const wchar_t* kProgramTitle = L"Sonorell";

// Shown when the user chose more files than the open dialog can hand back:
// "Too many files were chosen to be added at once. Please add them in
// several smaller selections."
inline constexpr const wchar_t* kSelectionTooLargeMessage = L"选定的文件太多，无法一次添加。请分几次选择添加。";

}  // namespace sonorell
