#include <optional>

#include "sonorell/state/control_kinds.h"
#include "sonorell/state/form_state.h"
#include "sonorell/state/value_text.h"

namespace sonorell::state {

namespace {

bool IsKind(const std::wstring& kind, const wchar_t* name) {
    return kind == name;
}

// Writes the property under the key; a property the object cannot give
// costs only this key.
void WriteProperty(IniAccess& ini, const PropertyBag& source, const std::wstring& property, const std::wstring& key,
                   const std::wstring& file) {
    if (std::optional<PropertyValue> value = source.GetProperty(property)) {
        ini.WriteIniValue(kControlDataSection, key, *value, file);
    }
}

// The text box rule: its text only when it has no password character and
// texts are included; otherwise the empty value. nullopt when a property
// needed for the answer cannot be read.
std::optional<PropertyValue> TextBoxValue(const Control& control, bool includeText, wchar_t decimalMark) {
    if (!includeText) return PropertyValue(std::wstring());
    std::optional<PropertyValue> passwordChar = control.GetProperty(L"PasswordChar");
    if (!passwordChar) return std::nullopt;
    if (!ValueText(*passwordChar, decimalMark).empty()) return PropertyValue(std::wstring());
    return control.GetProperty(L"Text");
}

}  // namespace

void SaveFormGeometry(IniAccess& ini, Window& window, const std::wstring& file) {
    int state = window.WindowState();
    // Minimized: the keys keep the values of an earlier save.
    if (state == kWindowMinimized) return;
    const std::wstring name = window.Name();
    if (state == kWindowNormal) {
        // A maximized window skips these, so they keep its normal place.
        ini.WriteIniValue(kFormDataSection, name + L".Left", window.Left(), file);
        ini.WriteIniValue(kFormDataSection, name + L".Top", window.Top(), file);
        ini.WriteIniValue(kFormDataSection, name + L".Height", window.Height(), file);
        ini.WriteIniValue(kFormDataSection, name + L".Width", window.Width(), file);
    }
    ini.WriteIniValue(kFormDataSection, name + L".Tag", window.Tag(), file);
    ini.WriteIniValue(kFormDataSection, name + L".WindowState", std::wstring(state == kWindowMaximized ? L"2" : L""),
                      file);
}

void SaveControlLayout(IniAccess& ini, Window& window, const std::wstring& file) {
    ForEachLayoutValue(
        window,
        [&](Control& control, const std::wstring& prefix) -> PropertyBag* {
            if (std::optional<std::int16_t> index = control.Index()) {
                ini.WriteIniValue(kControlDataSection, prefix + L".Index", static_cast<std::int32_t>(*index), file);
            }
            return &control;
        },
        [&](const LayoutValue& value) {
            // An item the control cannot give has nothing to write.
            if (value.target != nullptr) WriteProperty(ini, *value.target, value.property, value.key, file);
        });
}

void SaveControlValues(IniAccess& ini, Window& window, const std::wstring& file, bool includeText) {
    const int count = window.ControlCount();
    const wchar_t mark = ini.DecimalMark();
    for (int i = 0; i < count; ++i) {
        Control* control = window.ControlAt(i);
        if (control == nullptr) continue;
        const std::wstring kind = control->KindName();
        if (const kinds::ValueRule* rule = kinds::ValueRuleOf(kind)) {
            const std::optional<PropertyValue> value = IsKind(kind, kinds::kTextBox)
                                                           ? TextBoxValue(*control, includeText, mark)
                                                           : control->GetProperty(rule->property);
            if (!value) continue;
            // Text and combo boxes store even the empty text; other kinds
            // with nothing to say leave their earlier key as it is.
            if (rule->form == kinds::ValueForm::kEditText || !ValueText(*value, mark).empty()) {
                ini.WriteIniValue(kControlDataSection, KeyPrefix(window, *control) + L".Value", *value, file);
            }
        } else if (IsKind(kind, kinds::kCcXploreListView)) {
            // Folder keys of these kinds never carry the index part.
            const std::wstring stem = window.Name() + L"." + control->Name();
            WriteProperty(ini, *control, L"CurrentFolder", stem + L".CurrentFolder", file);
            std::optional<PropertyValue> pattern = control->GetProperty(L"Pattern");
            if (pattern && ValueText(*pattern, mark).empty()) {
                const std::wstring all = L"*.*";
                if (control->SetProperty(L"Pattern", all)) {
                    ini.WriteIniValue(kControlDataSection, stem + L".Pattern", all, file);
                }
            }
        } else if (IsKind(kind, kinds::kCcXploreTreeView)) {
            const std::wstring stem = window.Name() + L"." + control->Name();
            WriteProperty(ini, *control, L"CurrentFolder", stem + L".CurrentFolder", file);
            WriteProperty(ini, *control, L"RootFolder", stem + L".RootFolder", file);
        }
    }
}

}  // namespace sonorell::state
