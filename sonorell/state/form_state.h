// The form-state store: saves a window's geometry and the state of its
// controls of known kinds into the state file, and puts them back when the
// window is loaded. Failures are passed over silently throughout.
#pragma once

#include <functional>
#include <string>

#include "sonorell/state/form_model.h"
#include "sonorell/state/ini_access.h"

namespace sonorell::state {

// file: empty text means the state file. includeText false stores every
// text box empty.
void SaveFormState(IniAccess& ini, Window& window, const std::wstring& file, bool includeText);

// file: empty text means the state file. reset true deletes the file and
// restores nothing.
void RestoreFormState(IniAccess& ini, Window& window, const std::wstring& file, bool reset);

// The steps, each given the resolved file.
void SaveFormGeometry(IniAccess& ini, Window& window, const std::wstring& file);
void SaveControlLayout(IniAccess& ini, Window& window, const std::wstring& file);
void SaveControlValues(IniAccess& ini, Window& window, const std::wstring& file, bool includeText);
void RestoreFormGeometry(IniAccess& ini, Window& window, const std::wstring& file);
void RestoreControlLayout(IniAccess& ini, Window& window, const std::wstring& file);
void RestoreControlValues(IniAccess& ini, Window& window, const std::wstring& file);

// Window name, ".", control name, and "(index)" for a member of a control
// array.
std::wstring KeyPrefix(const Window& window, const Control& control);

// The key of a list view's column j width, and the stem (before the
// property) of a cool bar's band j keys; j counts from 1.
std::wstring ColumnWidthKey(const Window& window, const Control& control, int j);
std::wstring BandKeyStem(const Window& window, const Control& control, int j);

// The walks that saving and restoring share: every column of a list view
// with its width key, every band of a cool bar with its key stem, j from 1.
// An item the collection cannot give is visited as nullptr; a control
// without the collection is not walked.
using ItemVisit = std::function<void(PropertyBag* item, const std::wstring& key)>;
void ForEachColumn(const Window& window, Control& control, const ItemVisit& visit);
void ForEachBand(const Window& window, Control& control, const ItemVisit& visit);

}  // namespace sonorell::state
