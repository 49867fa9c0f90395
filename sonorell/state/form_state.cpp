/*
 * Builds the state file's keys and runs the save and restore steps in a fixed order (geometry,
 * then layout, then control values), all against the one file that FileOrStateFile resolves.
 * Saving and restoring share the column, band and layout walks here, so both derive identical keys
 * from the window name, the control name and its index. ForEachLayoutValue hands each layout value
 * to a visitor that does the reading or writing.
 */
#include "sonorell/state/form_state.h"

#include "sonorell/state/control_kinds.h"

namespace sonorell::state {

std::wstring KeyPrefix(const Window& window, const Control& control) {
    std::wstring prefix = window.Name() + L"." + control.Name();
    if (std::optional<std::int16_t> index = control.Index()) {
        // Window "Main" and control "Opt" with index 2 give "Main.Opt(2)"; a control without an
        // index gives "Main.Opt".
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
    // Reset deletes the resolved file and skips every restore step, so the window keeps what it
    // already has.
    if (reset) {
        ini.Environment().DeleteFileAt(path);
        return;
    }
    RestoreFormGeometry(ini, window, path);
    RestoreControlLayout(ini, window, path);
    RestoreControlValues(ini, window, path);
}

std::wstring ColumnWidthKey(const Window& window, const Control& control, int j) {
    // Column 3 of "List" on "Main" gives "Main.List.ColumnHeader.Item(3).Width".
    return KeyPrefix(window, control) + L".ColumnHeader.Item(" + std::to_wstring(j) + L").Width";
}

std::wstring BandKeyStem(const Window& window, const Control& control, int j) {
    return KeyPrefix(window, control) + L".Bands.Item(" + std::to_wstring(j) + L")";
}

void ForEachColumn(const Window& window, Control& control, const ItemVisit& visit) {
    ItemCollection* columns = control.ColumnHeaders();
    if (columns == nullptr) return;
    // The count is read once, before the first item.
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

void ForEachLayoutValue(Window& window, const OwnLayoutTarget& ownTarget, const LayoutVisit& visit) {
    const int count = window.ControlCount();
    for (int i = 0; i < count; ++i) {
        Control* control = window.ControlAt(i);
        // Empty positions and kinds without a layout rule are passed over.
        if (control == nullptr) continue;
        const kinds::LayoutRule* rule = kinds::LayoutRuleOf(control->KindName());
        if (rule == nullptr) continue;
        // A column's key names its one property already; other keys are a
        // stem and the property.
        auto visitItem = [&](PropertyBag* item, const std::wstring& key, bool keyIsWhole) {
            for (std::size_t p = 0; p < rule->count; ++p) {
                const kinds::LayoutProperty& property = rule->properties[p];
                // A band stem "Main.Bar.Bands.Item(1)" yields "Main.Bar.Bands.Item(1).NewRow" and
                // so on, for each property in table order.
                visit({item, property.property, keyIsWhole ? key : key + L"." + property.property,
                       property.form == kinds::LayoutForm::kBoolean});
            }
        };
        switch (rule->items) {
            case kinds::LayoutItems::kColumns:
                ForEachColumn(window, *control,
                              [&](PropertyBag* column, const std::wstring& key) { visitItem(column, key, true); });
                break;
            case kinds::LayoutItems::kBands:
                ForEachBand(window, *control,
                            [&](PropertyBag* band, const std::wstring& stem) { visitItem(band, stem, false); });
                break;
            case kinds::LayoutItems::kItself: {
                const std::wstring prefix = KeyPrefix(window, *control);
                // The target may be nullptr, as when a restore finds no stored index; visit is
                // still called, so the key is still read.
                visitItem(ownTarget(*control, prefix), prefix, false);
                break;
            }
        }
    }
}

}  // namespace sonorell::state
