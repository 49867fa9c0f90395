#include <optional>

#include "sonorell/state/control_kinds.h"
#include "sonorell/state/form_state.h"
#include "sonorell/state/value_text.h"

namespace sonorell::state {

namespace {

bool IsKind(const std::wstring& kind, const wchar_t* name) {
    return kind == name;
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
    ForEachLayoutValue(
        window,
        [&](Control& control, const std::wstring& prefix) -> PropertyBag* {
            if (!control.Index()) return &control;
            // A member of a control array: the values go to the member with
            // the stored index; without one they have nowhere to go.
            std::optional<std::int16_t> stored =
                TextToInt16(ini.ReadIniValue(kControlDataSection, prefix + L".Index", file), ini.DecimalMark());
            return stored ? control.IndexedMember(*stored) : nullptr;
        },
        [&](const LayoutValue& value) {
            // Read, converted and assigned one by one; an item the control
            // cannot give still has its key read, and a failure costs only
            // its own value.
            const std::wstring text = ini.ReadIniValue(kControlDataSection, value.key, file);
            if (value.isBoolean) {
                std::optional<bool> flag = TextToBoolean(text, ini.DecimalMark());
                if (flag && value.target != nullptr) value.target->SetProperty(value.property, *flag);
            } else {
                std::optional<std::int16_t> number = TextToInt16(text, ini.DecimalMark());
                if (number && value.target != nullptr)
                    value.target->SetProperty(value.property, static_cast<std::int32_t>(*number));
            }
        });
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
