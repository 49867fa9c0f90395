/*
 * Implements the in-memory window model that the store's tests run against. TestProperties keeps
 * typed named values and coerces each assignment to the stored type. It lets an accept hook veto
 * the assignment, then appends "who.name=value" to a log and runs onChange. TestControl passes its
 * property calls to its own TestProperties, whose log points at its window's log, so assignments
 * to one window's controls land in one ordered list. The two factory functions build each window
 * with its design values and wire reactions through onChange, so one assignment can cascade into
 * further logged assignments.
 */
#include "tests/sonorell/state/test_model.h"

#include <stdexcept>

#include "sonorell/state/value_text.h"

namespace sonorell::state::testing {

namespace {

// Returns the value to store when incoming is assigned over current, or nullopt when exactly one
// of them is text. Numbers go through double into current's type: bool gets true for any nonzero,
// int32 truncates toward zero (2.7f gives 2), and any other non-text current type becomes float.
// Example: current int32 5, incoming bool true gives int32 1.
std::optional<PropertyValue> Coerce(const PropertyValue& current, const PropertyValue& incoming) {
    bool currentText = std::holds_alternative<std::wstring>(current);
    bool incomingText = std::holds_alternative<std::wstring>(incoming);
    if (currentText || incomingText) {
        if (currentText && incomingText) return incoming;
        return std::nullopt;  // type mismatch
    }
    double number = std::visit(
        [](const auto& v) -> double {
            // Text was handled above, so this branch is never taken, but std::visit needs every
            // alternative to yield a double.
            if constexpr (std::is_same_v<std::decay_t<decltype(v)>, std::wstring>) {
                return 0;
            } else {
                return static_cast<double>(v);
            }
        },
        incoming);
    if (std::holds_alternative<bool>(current)) return PropertyValue(number != 0);
    if (std::holds_alternative<std::int32_t>(current)) return PropertyValue(static_cast<std::int32_t>(number));
    return PropertyValue(static_cast<float>(number));
}

}  // namespace

std::optional<PropertyValue> TestProperties::GetProperty(const std::wstring& name) const {
    // A name marked unreadable fails even when a value is defined, so a test can make reads of one
    // property fail.
    if (unreadable_.count(name)) return std::nullopt;
    auto it = values_.find(name);
    if (it == values_.end()) return std::nullopt;
    return it->second;
}

bool TestProperties::SetProperty(const std::wstring& name, const PropertyValue& value) {
    auto it = values_.find(name);
    // Assignment never creates a property; only names given to Define can be set.
    if (it == values_.end()) return false;
    std::optional<PropertyValue> coerced = Coerce(it->second, value);
    if (!coerced) return false;
    // The hook sees the coerced value, so a hook can rely on the property's defined type rather
    // than the caller's.
    if (accept && !accept(name, *coerced)) return false;
    it->second = *coerced;
    // The log records the coerced value and is written before onChange, so any assignments a
    // reaction makes follow this line in the log.
    if (log) log->push_back(logName + L"." + name + L"=" + ValueText(*coerced, L'.'));
    // Runs after the value is stored, so the reaction reads the new value; a reaction may call
    // SetProperty again, nesting further changes.
    if (onChange) onChange(name);
    return true;
}

std::wstring TestProperties::Text(const std::wstring& name) const {
    // at throws std::out_of_range for a name that was never defined.
    return ValueText(values_.at(name), L'.');
}

// int32 and bool are widened to double; a text property throws std::logic_error.
double TestProperties::Number(const std::wstring& name) const {
    const PropertyValue& v = values_.at(name);
    if (auto* f = std::get_if<float>(&v)) return *f;
    if (auto* i = std::get_if<std::int32_t>(&v)) return *i;
    if (auto* b = std::get_if<bool>(&v)) return *b ? 1 : 0;
    throw std::logic_error("not a number");
}

bool TestProperties::Flag(const std::wstring& name) const {
    // Any nonzero number counts as set; text properties throw through Number.
    return Number(name) != 0;
}

PropertyBag* TestItems::Item(int j) {
    // Positions are 1-based: j = 1 is items[0], and 0 or anything past Count gives nullptr.
    if (j < 1 || j > Count()) return nullptr;
    return items[static_cast<std::size_t>(j - 1)].get();
}

TestControl::TestControl(TestWindow& window, std::wstring name, std::wstring kind, std::optional<std::int16_t> index)
    : window_(window), name_(std::move(name)), kind_(std::move(kind)), index_(index) {
    properties.log = &window.log;
    // Example: name "x" with index 2 logs as "x(2)"; a control without an index logs under its
    // bare name.
    properties.logName = name_ + (index_ ? L"(" + std::to_wstring(*index_) + L")" : L"");
}

// Gives nullptr when hasIndexedMember is cleared or no control has this name with that index.
PropertyBag* TestControl::IndexedMember(std::int16_t index) {
    if (!hasIndexedMember) return nullptr;
    TestControl* member = window_.Find(name_, index);
    return member ? &member->properties : nullptr;
}

// Geometry assignments never fail; each one is logged with its number text.
bool TestWindow::Assign(const wchar_t* what, float& field, float v) {
    field = v;
    log.push_back(name_ + L"." + what + L"=" + NumberText(v, L'.'));
    return true;
}

bool TestWindow::SetTag(const std::wstring& v) {
    tag = v;
    log.push_back(name_ + L".Tag=" + v);
    return true;
}

bool TestWindow::SetWindowState(int v) {
    // Only 0 to 2 are taken; anything else is rejected before the field or the log changes.
    if (v < 0 || v > 2) return false;
    state = v;
    log.push_back(name_ + L".WindowState=" + std::to_wstring(v));
    return true;
}

Control* TestWindow::ControlAt(int position) {
    // Positions are 0-based here, unlike TestItems::Item.
    if (position < 0 || position >= ControlCount()) return nullptr;
    return controls[static_cast<std::size_t>(position)].get();
}

TestControl& TestWindow::Add(const std::wstring& name, const std::wstring& kind, std::optional<std::int16_t> index) {
    // Controls live behind unique_ptr, so the returned reference stays valid when the vector
    // grows.
    controls.push_back(std::make_unique<TestControl>(*this, name, kind, index));
    return *controls.back();
}

// Matches the first control with this name, whatever its index; a missing name throws, including
// from inside a reaction.
TestControl& TestWindow::operator[](const std::wstring& name) {
    for (auto& c : controls) {
        if (c->Name() == name) return *c;
    }
    throw std::out_of_range("no such control");
}

// Name and index must both match; nullopt matches only a control without an index.
TestControl* TestWindow::Find(const std::wstring& name, std::optional<std::int16_t> index) {
    for (auto& c : controls) {
        if (c->Name() == name && c->Index() == index) return c.get();
    }
    return nullptr;
}

// Defines only the one property; callers add any others on the returned control.
TestControl& AddValueControl(TestWindow& window, const std::wstring& name, const std::wstring& kind,
                             const std::wstring& property, PropertyValue value, std::optional<std::int16_t> index) {
    TestControl& control = window.Add(name, kind, index);
    control.properties.Define(property, std::move(value));
    return control;
}

namespace {

TestControl& AddCheckBox(TestWindow& w, const std::wstring& name) {
    TestControl& c = AddValueControl(w, name, L"CheckBox", L"Value", std::int32_t{0});
    c.properties.Define(L"Enabled", true);
    // A check box takes 0, 1 or 2 and nothing else.
    c.properties.accept = [](const std::wstring& prop, const PropertyValue& v) {
        if (prop != L"Value") return true;
        // Value is defined as int32, so Coerce has already turned the incoming number into int32.
        std::int32_t x = std::get<std::int32_t>(v);
        return x >= 0 && x <= 2;
    };
    return c;
}

TestControl& AddTextBox(TestWindow& w, const std::wstring& name, const std::wstring& text) {
    TestControl& c = AddValueControl(w, name, L"TextBox", L"Text", text);
    c.properties.Define(L"PasswordChar", std::wstring());
    c.properties.Define(L"Enabled", true);
    return c;
}

void AddPassive(TestWindow& w, const std::wstring& name, const std::wstring& kind) {
    TestControl& c = w.Add(name, kind);
    // Passive controls have properties too; the store must not touch them.
    c.properties.Define(L"Caption", name);
    c.properties.Define(L"Value", std::int32_t{0});
}

}  // namespace

std::unique_ptr<TestWindow> MakeMainWindowModel() {
    auto w = std::make_unique<TestWindow>(L"frmMain");
    w->left = 1200;
    w->top = 900;
    w->width = 6135;
    w->height = 5370;
    TestWindow& m = *w;

    TestControl& list = m.Add(L"lvMp3", L"ListView");
    list.columns = std::make_unique<TestItems>();
    // The column is created directly rather than through Add, so its log and logName are set by
    // hand; its Width is float, so numbers assigned to it become float.
    list.columns->items.push_back(std::make_unique<TestProperties>());
    list.columns->items[0]->Define(L"Width", 4835.0f);
    list.columns->items[0]->log = &m.log;
    list.columns->items[0]->logName = L"lvMp3.Column(1)";
    for (const wchar_t* name : {L"cmdAdd", L"cmdRmv", L"cmdClear"}) AddPassive(m, name, L"CommandButton");
    AddPassive(m, L"Frame1", L"Frame");
    AddPassive(m, L"Label1", L"Label");
    TestControl& slider = AddValueControl(m, L"Slider1", L"Slider", L"Value", std::int32_t{5});
    // The check ignores the property name and holds 0 to 8 for any assignment to this control.
    slider.properties.accept = [](const std::wstring&, const PropertyValue& v) {
        std::int32_t x = std::get<std::int32_t>(v);
        return x >= 0 && x <= 8;
    };
    for (const wchar_t* name : {L"chkVerify", L"chkReplayGain", L"chkAlbum", L"chkAlign", L"chkTag", L"chkCuesheet"}) {
        AddCheckBox(m, name);
    }
    AddPassive(m, L"Frame3", L"Frame");
    AddCheckBox(m, L"chkOgg");
    AddCheckBox(m, L"chkDelInput");
    AddPassive(m, L"Frame4", L"Frame");
    AddCheckBox(m, L"chkErrors");
    AddCheckBox(m, L"chkOntop");
    for (const wchar_t* name : {L"cmdHelp", L"cmdAbout", L"cmdTag", L"Command2", L"cmdTest", L"cmdDecode", L"cmdGo"}) {
        AddPassive(m, name, L"CommandButton");
    }
    AddPassive(m, L"Frame2", L"Frame");
    AddTextBox(m, L"txtPath", L"<< same as input directory >>");
    AddPassive(m, L"Command1", L"CommandButton");
    AddTextBox(m, L"txtLevel", L"");
    TestControl& cue = AddTextBox(m, L"txtCuesheet", L"");
    cue.properties.Define(L"BackColor", std::int32_t{15});
    AddPassive(m, L"mnuList", L"Menu");

    // The window's reactions, as its handlers do them.
    TestWindow* win = w.get();
    // Copies the slider's value as text into txtLevel, which is a text property, so coercion
    // passes and its log line follows Slider1's.
    m[L"Slider1"].properties.onChange = [win](const std::wstring&) {
        (*win)[L"txtLevel"].properties.SetProperty(L"Text", (*win)[L"Slider1"].properties.Text(L"Value"));
    };
    m[L"chkOntop"].properties.onChange = [win](const std::wstring&) {
        // Only the value 1 sets topmost; 2 leaves it false.
        win->topmost = (*win)[L"chkOntop"].properties.Number(L"Value") == 1;
    };
    // chkAlbum's Enabled follows whether chkReplayGain's Value is exactly 1.
    m[L"chkReplayGain"].properties.onChange = [win](const std::wstring&) {
        (*win)[L"chkAlbum"].properties.SetProperty(L"Enabled",
                                                   (*win)[L"chkReplayGain"].properties.Number(L"Value") == 1);
    };
    m[L"chkCuesheet"].properties.onChange = [win](const std::wstring&) {
        // BackColor 5 when ticked and 15 otherwise, which matches the design value set above.
        bool ticked = (*win)[L"chkCuesheet"].properties.Number(L"Value") == 1;
        (*win)[L"txtCuesheet"].properties.SetProperty(L"BackColor", std::int32_t{ticked ? 5 : 15});
    };
    return w;
}

std::unique_ptr<TestWindow> MakeTagDialogModel() {
    auto w = std::make_unique<TestWindow>(L"frmTag");
    w->left = 2400;
    w->top = 1800;
    w->width = 4845;
    w->height = 4905;
    TestWindow& t = *w;

    AddPassive(t, L"Frame2", L"Frame");
    // Option buttons hold bool, so a number assigned to one becomes true for any nonzero value.
    AddValueControl(t, L"optAuto", L"OptionButton", L"Value", false);
    AddValueControl(t, L"optCustom", L"OptionButton", L"Value", false);
    AddPassive(t, L"Frame1", L"Frame");
    AddCheckBox(t, L"chkCaps");
    AddCheckBox(t, L"chkCapsFirst");
    AddTextBox(t, L"txtScheme", L"");
    AddPassive(t, L"cmdClear", L"CommandButton");
    AddPassive(t, L"Label2", L"Label");
    AddTextBox(t, L"txtArtist", L"");
    AddPassive(t, L"Label3", L"Label");
    AddTextBox(t, L"txtAlbum", L"");
    AddPassive(t, L"Label4", L"Label");
    AddTextBox(t, L"txtYear", L"");
    AddPassive(t, L"Label6", L"Label");
    AddTextBox(t, L"txtComment", L"");
    AddPassive(t, L"Label5", L"Label");
    AddValueControl(t, L"cmbGenre", L"ComboBox", L"Text", std::wstring());
    AddPassive(t, L"cmdOK", L"CommandButton");
    AddPassive(t, L"cmdCancel", L"CommandButton");

    TestWindow* win = w.get();
    // Option buttons of one group: selecting one clears the other; the
    // click reactions enable or disable the scheme field.
    auto group = [win](const wchar_t* self, const wchar_t* other, bool enableScheme) {
        // The other button is cleared with Define, not SetProperty, so the clearing is not logged
        // and fires no reaction, which keeps the two buttons' reactions from triggering each
        // other.
        return [win, self, other, enableScheme](const std::wstring&) {
            // Deselecting a button does nothing; only the button that becomes set clears its
            // partner and sets the scheme field.
            if (!(*win)[self].properties.Flag(L"Value")) return;
            (*win)[other].properties.Define(L"Value", false);
            (*win)[L"txtScheme"].properties.SetProperty(L"Enabled", enableScheme);
        };
    };
    t[L"optAuto"].properties.onChange = group(L"optAuto", L"optCustom", false);
    t[L"optCustom"].properties.onChange = group(L"optCustom", L"optAuto", true);
    // chkCaps and chkCapsFirst exclude each other; the partner is set to 0, so its own reaction
    // sees no 1 and the chain stops there.
    t[L"chkCaps"].properties.onChange = [win](const std::wstring&) {
        if ((*win)[L"chkCaps"].properties.Number(L"Value") == 1) {
            (*win)[L"chkCapsFirst"].properties.SetProperty(L"Value", std::int32_t{0});
        }
    };
    t[L"chkCapsFirst"].properties.onChange = [win](const std::wstring&) {
        if ((*win)[L"chkCapsFirst"].properties.Number(L"Value") == 1) {
            (*win)[L"chkCaps"].properties.SetProperty(L"Value", std::int32_t{0});
        }
    };
    return w;
}

}  // namespace sonorell::state::testing
