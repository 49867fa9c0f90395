#include <optional>

#include "sonorell/state/control_kinds.h"
#include "sonorell/state/form_state.h"
#include "sonorell/state/value_text.h"

namespace sonorell::state {

namespace {

bool IsKind(const std::wstring& kind, const wchar_t* name) {
    return kind == name;
}

// Reads, converts and assigns one 16-bit value; a failure costs only it.
void RestoreInt16(IniAccess& ini, PropertyBag* target, const std::wstring& property, const std::wstring& key,
                  const std::wstring& file) {
    std::optional<std::int16_t> value =
        TextToInt16(ini.ReadIniValue(kControlDataSection, key, file), ini.DecimalMark());
    if (value && target != nullptr) target->SetProperty(property, static_cast<std::int32_t>(*value));
}

void RestoreFourMeasures(IniAccess& ini, PropertyBag* target, const std::wstring& prefix, const std::wstring& file) {
    for (const wchar_t* property : {L"Left", L"Top", L"Height", L"Width"}) {
        RestoreInt16(ini, target, property, prefix + L"." + property, file);
    }
}

bool IsEmptyText(const std::optional<PropertyValue>& value) {
    return value && std::holds_alternative<std::wstring>(*value) && std::get<std::wstring>(*value).empty();
}

}  // namespace

void RestoreFormGeometry(IniAccess& ini, Window& window, const std::wstring& file) {
    const std::wstring name = window.Name();
    auto read = [&](const wchar_t* suffix) { return ini.ReadIniValue(kFormDataSection, name + suffix, file); };

    struct Measure {
        const wchar_t* suffix;
        bool (Window::*assign)(float);
    };
    const Measure measures[] = {{L".Left", &Window::SetLeft},
                                {L".Top", &Window::SetTop},
                                {L".Height", &Window::SetHeight},
                                {L".Width", &Window::SetWidth}};
    for (const Measure& measure : measures) {
        std::wstring text = read(measure.suffix);
        if (text.empty()) continue;
        // A failure ends the step: the keys after it are not applied.
        std::optional<std::int16_t> twips = TextToInt16(text, ini.DecimalMark());
        if (!twips) return;
        if (!(window.*measure.assign)(static_cast<float>(*twips))) return;
    }
    std::wstring tag = read(L".Tag");
    if (!tag.empty() && !window.SetTag(tag)) return;
    // Whatever the text says, a stored state means maximized.
    if (!read(L".WindowState").empty()) window.SetWindowState(kWindowMaximized);
}

void RestoreControlLayout(IniAccess& ini, Window& window, const std::wstring& file) {
    const int count = window.ControlCount();
    for (int i = 0; i < count; ++i) {
        Control* control = window.ControlAt(i);
        if (control == nullptr) continue;
        const std::wstring kind = control->KindName();
        if (IsKind(kind, kinds::kListView)) {
            // A column the list cannot give still has its key read.
            ForEachColumn(window, *control, [&](PropertyBag* column, const std::wstring& key) {
                RestoreInt16(ini, column, L"Width", key, file);
            });
        } else if (IsKind(kind, kinds::kCoolBar)) {
            ForEachBand(window, *control, [&](PropertyBag* band, const std::wstring& stem) {
                std::optional<bool> newRow =
                    TextToBoolean(ini.ReadIniValue(kControlDataSection, stem + L".NewRow", file), ini.DecimalMark());
                if (newRow && band != nullptr) band->SetProperty(L"NewRow", *newRow);
                for (const wchar_t* property : {L"Position", L"Height", L"Width"}) {
                    RestoreInt16(ini, band, property, stem + L"." + property, file);
                }
            });
        } else if (IsKind(kind, kinds::kSlidingDivider)) {
            const std::wstring prefix = KeyPrefix(window, *control);
            PropertyBag* target = control;
            if (control->Index()) {
                // A member of a control array: the values go to the member
                // with the stored index; without one they have nowhere to go.
                std::optional<std::int16_t> stored =
                    TextToInt16(ini.ReadIniValue(kControlDataSection, prefix + L".Index", file), ini.DecimalMark());
                target = stored ? control->IndexedMember(*stored) : nullptr;
            }
            RestoreFourMeasures(ini, target, prefix, file);
        }
    }
}

void RestoreControlValues(IniAccess& ini, Window& window, const std::wstring& file) {
    const int count = window.ControlCount();
    const wchar_t mark = ini.DecimalMark();
    for (int i = 0; i < count; ++i) {
        Control* control = window.ControlAt(i);
        if (control == nullptr) continue;
        const std::wstring kind = control->KindName();
        auto storedValue = [&] {
            return ini.ReadIniValue(kControlDataSection, KeyPrefix(window, *control) + L".Value", file);
        };
        // Each assignment goes through the control's own setter, so the
        // window's reactions to the change run; a failure leaves the
        // control as it is and the next control follows.
        if (const kinds::ValueRule* rule = kinds::ValueRuleOf(kind)) {
            const std::wstring text = storedValue();
            switch (rule->form) {
                case kinds::ValueForm::kNumber:
                    if (text.empty()) break;
                    if (std::optional<std::int16_t> value = TextToInt16(text, mark)) {
                        control->SetProperty(rule->property, static_cast<std::int32_t>(*value));
                    }
                    break;
                case kinds::ValueForm::kSelected:
                    // Exactly "True" selects; anything else, nothing included, clears.
                    control->SetProperty(rule->property, text == L"True");
                    break;
                case kinds::ValueForm::kText:
                case kinds::ValueForm::kEditText:
                    if (!text.empty()) control->SetProperty(rule->property, text);
                    break;
            }
        } else if (IsKind(kind, kinds::kCcXploreTreeView) || IsKind(kind, kinds::kCcXploreListView)) {
            const std::wstring stem = window.Name() + L"." + control->Name();
            // Assigned even when empty; ".RootFolder" is never read.
            if (!control->SetProperty(L"CurrentFolder",
                                      ini.ReadIniValue(kControlDataSection, stem + L".CurrentFolder", file))) {
                continue;
            }
            if (IsKind(kind, kinds::kCcXploreListView)) {
                if (!control->SetProperty(L"Pattern",
                                          ini.ReadIniValue(kControlDataSection, stem + L".Pattern", file))) {
                    continue;
                }
                if (IsEmptyText(control->GetProperty(L"Pattern")))
                    control->SetProperty(L"Pattern", std::wstring(L"*.*"));
            }
        }
    }
}

}  // namespace sonorell::state
