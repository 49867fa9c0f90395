#include "sonorell/state/form_state.h"

namespace sonorell::state {

std::wstring KeyPrefix(const Window& window, const Control& control) {
    std::wstring prefix = window.Name() + L"." + control.Name();
    if (std::optional<std::int16_t> index = control.Index()) {
        prefix += L"(" + std::to_wstring(*index) + L")";
    }
    return prefix;
}

void SaveFormState(IniAccess& ini, Window& window, const std::wstring& file, bool includeText) {
    std::wstring path = ini.FileOrStateFile(file);
    SaveFormGeometry(ini, window, path);
    SaveControlLayout(ini, window, path);
    SaveControlValues(ini, window, path, includeText);
}

void RestoreFormState(IniAccess& ini, Window& window, const std::wstring& file, bool reset) {
    std::wstring path = ini.FileOrStateFile(file);
    if (reset) {
        ini.Environment().DeleteFileAt(path);
        return;
    }
    RestoreFormGeometry(ini, window, path);
    RestoreControlLayout(ini, window, path);
    RestoreControlValues(ini, window, path);
}

std::wstring ColumnWidthKey(const Window& window, const Control& control, int j) {
    return KeyPrefix(window, control) + L".ColumnHeader.Item(" + std::to_wstring(j) + L").Width";
}

std::wstring BandKeyStem(const Window& window, const Control& control, int j) {
    return KeyPrefix(window, control) + L".Bands.Item(" + std::to_wstring(j) + L")";
}

void ForEachColumn(const Window& window, Control& control, const ItemVisit& visit) {
    ItemCollection* columns = control.ColumnHeaders();
    if (columns == nullptr) return;
    const int count = columns->Count();
    for (int j = 1; j <= count; ++j) {
        PropertyBag* column = columns->Item(j);
        visit(column, ColumnWidthKey(window, control, j));
    }
}

void ForEachBand(const Window& window, Control& control, const ItemVisit& visit) {
    ItemCollection* bands = control.Bands();
    if (bands == nullptr) return;
    const int count = bands->Count();
    for (int j = 1; j <= count; ++j) {
        PropertyBag* band = bands->Item(j);
        visit(band, BandKeyStem(window, control, j));
    }
}

}  // namespace sonorell::state
