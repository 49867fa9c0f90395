// Thin wrappers over the Win32 controls of Sonorell's windows. Each one
// knows its name, its kind as the form-state store sees it, its place in
// twips within its container, and the properties the store reads and
// writes. Reactions are std::function handlers; assigning a value through
// a property runs the same reaction a user's change would.
#pragma once

#include <windows.h>
#include <commctrl.h>

#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "sonorell/ui/file_list.h"
#include "sonorell/ui/layouts.h"
#include "sonorell/state/form_model.h"

namespace sonorell::ui {

class UiControl : public state::Control {
public:
    UiControl(std::wstring name, std::wstring kind) : name_(std::move(name)), kind_(std::move(kind)) {}
    UiControl(const UiControl&) = delete;
    UiControl& operator=(const UiControl&) = delete;

    std::wstring Name() const override { return name_; }
    std::wstring KindName() const override { return kind_; }
    std::optional<std::int16_t> Index() const override { return index_; }
    void SetArrayIndex(std::int16_t index) { index_ = index; }

    std::optional<state::PropertyValue> GetProperty(const std::wstring& name) const override;
    bool SetProperty(const std::wstring& name, const state::PropertyValue& value) override;

    // Creates the control's window inside `parent`, placed in twips.
    void Create(HWND parent, const wchar_t* windowClass, const std::wstring& text, DWORD style, DWORD exStyle,
                const TwipsRect& place, int id);
    HWND hwnd() const { return hwnd_; }
    int id() const { return id_; }

    const TwipsRect& Place() const { return place_; }
    void Move(const TwipsRect& place);
    void SetLeft(double twips) {
        auto p = place_;
        p.left = twips;
        Move(p);
    }
    void SetTop(double twips) {
        auto p = place_;
        p.top = twips;
        Move(p);
    }
    void SetWidth(double twips) {
        auto p = place_;
        p.width = twips;
        Move(p);
    }

    std::wstring Text() const;
    void SetText(const std::wstring& text);
    bool Enabled() const { return IsWindowEnabled(hwnd_) != FALSE; }
    void SetEnabled(bool enabled) { EnableWindow(hwnd_, enabled ? TRUE : FALSE); }
    void SetFont(HFONT font);

    // Called by the window for WM_COMMAND / WM_NOTIFY / WM_HSCROLL aimed at
    // this control.
    virtual void OnCommand(int /*code*/) {}
    virtual LRESULT OnNotify(NMHDR* /*header*/) { return 0; }
    virtual void OnScroll() {}

    // The scale Sonorell's windows are laid out at: the system's at start,
    // then the screen's that the main window moved to.
    static int Dpi();
    static void SetDpi(int dpi);
    static int SystemDpi();

protected:
    virtual std::optional<state::PropertyValue> GetOwn(const std::wstring&) const { return std::nullopt; }
    virtual bool SetOwn(const std::wstring&, const state::PropertyValue&) { return false; }

    std::wstring name_;
    std::wstring kind_;
    std::optional<std::int16_t> index_;
    HWND hwnd_ = nullptr;
    int id_ = 0;
    TwipsRect place_;
};

class Button : public UiControl {
public:
    explicit Button(std::wstring name) : UiControl(std::move(name), L"CommandButton") {}
    std::function<void()> onClick;
    void OnCommand(int code) override;
};

class CheckBox : public UiControl {
public:
    explicit CheckBox(std::wstring name) : UiControl(std::move(name), L"CheckBox") {}
    int Value() const;         // 0 clear, 1 ticked, 2 greyed
    void SetValue(int value);  // runs onClick when it changes
    bool Ticked() const { return Value() == 1; }
    std::function<void()> onClick;
    void OnCommand(int code) override;

protected:
    std::optional<state::PropertyValue> GetOwn(const std::wstring& name) const override;
    bool SetOwn(const std::wstring& name, const state::PropertyValue& value) override;
};

class OptionButton : public UiControl {
public:
    explicit OptionButton(std::wstring name) : UiControl(std::move(name), L"OptionButton") {}
    bool Value() const;
    // Selecting one clears the others of its group and runs onClick.
    void SetValue(bool selected);
    std::vector<OptionButton*> group;
    std::function<void()> onClick;
    void OnCommand(int code) override;

protected:
    std::optional<state::PropertyValue> GetOwn(const std::wstring& name) const override;
    bool SetOwn(const std::wstring& name, const state::PropertyValue& value) override;
};

class TextBox : public UiControl {
public:
    explicit TextBox(std::wstring name) : UiControl(std::move(name), L"TextBox") {}
    std::function<void()> onChange;
    void OnCommand(int code) override;

protected:
    std::optional<state::PropertyValue> GetOwn(const std::wstring& name) const override;
    bool SetOwn(const std::wstring& name, const state::PropertyValue& value) override;
};

class ComboBox : public UiControl {
public:
    explicit ComboBox(std::wstring name) : UiControl(std::move(name), L"ComboBox") {}
    void SetItems(const std::vector<std::wstring>& items);

protected:
    std::optional<state::PropertyValue> GetOwn(const std::wstring& name) const override;
    bool SetOwn(const std::wstring& name, const state::PropertyValue& value) override;
};

// A drop-down list of the counts 1 up to a top, one of them chosen. Its
// Text, which the form-state store keeps, is the chosen count; a text
// assigned to it is read as a whole number and brought into 1..top, and
// any other text leaves the choice as it is.
class CountComboBox : public UiControl {
public:
    explicit CountComboBox(std::wstring name) : UiControl(std::move(name), L"ComboBox") {}
    // Lists 1..top (at least 1) and chooses `chosen`, brought into range.
    void SetChoices(int top, int chosen);
    int Top() const { return top_; }
    int Value() const;
    void SetValue(int count);

protected:
    std::optional<state::PropertyValue> GetOwn(const std::wstring& name) const override;
    bool SetOwn(const std::wstring& name, const state::PropertyValue& value) override;

private:
    int top_ = 1;
};

class Slider : public UiControl {
public:
    explicit Slider(std::wstring name) : UiControl(std::move(name), L"Slider") {}
    int Value() const;
    void SetValue(int value);  // runs onChange
    std::function<void()> onChange;
    void OnScroll() override;

protected:
    std::optional<state::PropertyValue> GetOwn(const std::wstring& name) const override;
    bool SetOwn(const std::wstring& name, const state::PropertyValue& value) override;
};

class Label : public UiControl {
public:
    explicit Label(std::wstring name) : UiControl(std::move(name), L"Label") {}
};

// A frame holds its controls: they are its child windows and move with it.
class Frame : public UiControl {
public:
    explicit Frame(std::wstring name) : UiControl(std::move(name), L"Frame") {}
    void CreateFrame(HWND parent, const std::wstring& caption, const TwipsRect& place, int id);
    static bool Register();
};

// The file list: a report-view list view with one column; each row's folder
// is kept beside it.
class FileListView : public UiControl, public FileListControl {
public:
    explicit FileListView(std::wstring name) : UiControl(std::move(name), L"ListView") {}
    void CreateList(HWND parent, const std::wstring& columnTitle, const TwipsRect& place, int id);

    int RowCount() const override;
    FileListEntry Row(int index) const override;
    void AppendRow(const FileListEntry& entry) override;
    void RemoveRow(int index) override;
    void RemoveAllRows() override;
    bool IsSelected(int index) const override;
    void SetSelected(int index, bool selected) override;
    int CurrentRow() const override;
    void FitColumn() override;

    state::ItemCollection* ColumnHeaders() override { return &columns_; }

private:
    class Columns : public state::ItemCollection {
    public:
        explicit Columns(FileListView& owner) : owner_(owner), column_(owner) {}
        int Count() const override;
        state::PropertyBag* Item(int j) override { return j == 1 && Count() >= 1 ? &column_ : nullptr; }

    private:
        class Column : public state::PropertyBag {
        public:
            explicit Column(FileListView& owner) : owner_(owner) {}
            std::optional<state::PropertyValue> GetProperty(const std::wstring& name) const override;
            bool SetProperty(const std::wstring& name, const state::PropertyValue& value) override;

        private:
            FileListView& owner_;
        };
        FileListView& owner_;
        Column column_;
    };
    std::vector<std::wstring> folders_;
    Columns columns_{*this};
};

// A number from a property value (whole or single precision).
std::optional<double> NumberOf(const state::PropertyValue& value);

}  // namespace sonorell::ui
