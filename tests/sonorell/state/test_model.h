// A window/control model for the store's tests: controls with named
// properties, reactions that run when a property is assigned, and a log of
// every assignment, plus models of Sonorell's two windows.
#pragma once

#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "sonorell/state/form_model.h"

namespace sonorell::state::testing {

class TestWindow;

// Named properties with the design's types: an assignment of a number to a
// number property takes the property's type; text and numbers do not mix.
class TestProperties : public PropertyBag {
public:
    std::optional<PropertyValue> GetProperty(const std::wstring& name) const override;
    bool SetProperty(const std::wstring& name, const PropertyValue& value) override;

    void Define(const std::wstring& name, PropertyValue value) { values_[name] = std::move(value); }
    // Reads of this property fail from now on.
    void MakeUnreadable(const std::wstring& name) { unreadable_.insert(name); }
    // Called before an assignment; false rejects it.
    std::function<bool(const std::wstring& name, const PropertyValue& value)> accept;
    // The reaction a window attaches to a change, run after the assignment.
    std::function<void(const std::wstring& name)> onChange;
    // Every accepted assignment is logged here as "who.name=value".
    std::vector<std::wstring>* log = nullptr;
    std::wstring logName;

    std::wstring Text(const std::wstring& name) const;
    double Number(const std::wstring& name) const;
    bool Flag(const std::wstring& name) const;

private:
    std::map<std::wstring, PropertyValue> values_;
    std::set<std::wstring> unreadable_;
};

class TestItems : public ItemCollection {
public:
    int Count() const override { return static_cast<int>(items.size()); }
    PropertyBag* Item(int j) override;
    std::vector<std::unique_ptr<TestProperties>> items;
};

class TestControl : public Control {
public:
    TestControl(TestWindow& window, std::wstring name, std::wstring kind, std::optional<std::int16_t> index);

    std::optional<PropertyValue> GetProperty(const std::wstring& name) const override {
        return properties.GetProperty(name);
    }
    bool SetProperty(const std::wstring& name, const PropertyValue& value) override {
        return properties.SetProperty(name, value);
    }
    std::wstring Name() const override { return name_; }
    std::wstring KindName() const override { return kind_; }
    std::optional<std::int16_t> Index() const override { return index_; }
    ItemCollection* ColumnHeaders() override { return columns.get(); }
    ItemCollection* Bands() override { return bands.get(); }
    // The member of the same control array with that index.
    PropertyBag* IndexedMember(std::int16_t index) override;

    TestProperties properties;
    std::unique_ptr<TestItems> columns;
    std::unique_ptr<TestItems> bands;
    bool hasIndexedMember = true;

private:
    TestWindow& window_;
    std::wstring name_;
    std::wstring kind_;
    std::optional<std::int16_t> index_;
};

class TestWindow : public Window {
public:
    explicit TestWindow(std::wstring name) : name_(std::move(name)) {}

    std::wstring Name() const override { return name_; }
    float Left() const override { return left; }
    float Top() const override { return top; }
    float Width() const override { return width; }
    float Height() const override { return height; }
    bool SetLeft(float v) override { return Assign(L"Left", left, v); }
    bool SetTop(float v) override { return Assign(L"Top", top, v); }
    bool SetWidth(float v) override { return Assign(L"Width", width, v); }
    bool SetHeight(float v) override { return Assign(L"Height", height, v); }
    std::wstring Tag() const override { return tag; }
    bool SetTag(const std::wstring& v) override;
    int WindowState() const override { return state; }
    bool SetWindowState(int v) override;
    int ControlCount() const override { return static_cast<int>(controls.size()); }
    Control* ControlAt(int position) override;

    TestControl& Add(const std::wstring& name, const std::wstring& kind,
                     std::optional<std::int16_t> index = std::nullopt);
    // The first control of that name (and index).
    TestControl& operator[](const std::wstring& name);
    TestControl* Find(const std::wstring& name, std::optional<std::int16_t> index);

    float left = 0, top = 0, width = 0, height = 0;
    std::wstring tag;
    int state = kWindowNormal;
    bool topmost = false;  // what chkOntop's reaction sets
    std::vector<std::unique_ptr<TestControl>> controls;
    std::vector<std::wstring> log;

private:
    bool Assign(const wchar_t* what, float& field, float v);
    std::wstring name_;
};

// frmMain as designed: the file list, the slider at 5, ten clear check
// boxes, the three text boxes, and the buttons, frames, label and menu the
// store passes over; with the window's reactions.
std::unique_ptr<TestWindow> MakeMainWindowModel();
// frmTag as designed: both option buttons unselected, check boxes clear,
// empty texts; with the dialog's reactions.
std::unique_ptr<TestWindow> MakeTagDialogModel();

// Adds a control of a value kind with one property.
TestControl& AddValueControl(TestWindow& window, const std::wstring& name, const std::wstring& kind,
                             const std::wstring& property, PropertyValue value,
                             std::optional<std::int16_t> index = std::nullopt);

}  // namespace sonorell::state::testing
