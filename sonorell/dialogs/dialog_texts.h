// Texts the dialog helpers show or hand to Windows.
#pragma once

#include "common/ui_texts.h"

namespace sonorell {

inline const common::LocalText kOpenDialogTitle{common::TextId::kOpenTitle};
inline const common::LocalText kSaveDialogTitle{common::TextId::kSaveAsTitle};
inline constexpr const wchar_t* kProgramTitle = L"Sonorell";

// Shown when the user chose more files than the open dialog can hand back:
// "Too many files were chosen to be added at once. Please add them in
// several smaller selections."
inline const common::LocalText kSelectionTooLargeMessage{common::TextId::kSelectionTooLarge};

}  // namespace sonorell
