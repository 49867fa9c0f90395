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

// One layout value of a control (control_kinds.h's layout rules): the item
// it belongs to (nullptr for one the control cannot give), the property,
// its key and whether it is a number or a boolean.
struct LayoutValue {
    PropertyBag* target;
    const wchar_t* property;
    std::wstring key;
    bool isBoolean;
};
using LayoutVisit = std::function<void(const LayoutValue& value)>;
// Where a control's own layout goes, given the control and its key prefix:
// saving writes a control array member's index and gives the control,
// restoring reads the index and gives the member it names.
using OwnLayoutTarget = std::function<PropertyBag*(Control& control, const std::wstring& prefix)>;
// Every layout value of the window's controls, in the order of the rules:
// the one walk that saving and restoring share.
void ForEachLayoutValue(Window& window, const OwnLayoutTarget& ownTarget, const LayoutVisit& visit);

}  // namespace sonorell::state
