// What the form-state store needs of a window and its controls. The real
// windows implement these interfaces; the store knows nothing else of them,
// so it can be built and tried without the window system.
#pragma once

#include <cstdint>
#include <optional>
#include <string>

#include "sonorell/state/property_value.h"

namespace sonorell::state {

// Properties read and written by name. A property the object lacks (or
// cannot give or take right now) fails: reads give nothing, writes false.
class PropertyBag {
public:
    virtual ~PropertyBag() = default;
    virtual std::optional<PropertyValue> GetProperty(const std::wstring& name) const = 0;
    // Assigning runs the reactions the window attaches to the change.
    virtual bool SetProperty(const std::wstring& name, const PropertyValue& value) = 0;
};

// A list view's ColumnHeaders or a cool bar's Bands.
class ItemCollection {
public:
    virtual ~ItemCollection() = default;
    virtual int Count() const = 0;
    // j counts from 1; nullptr when there is no such item.
    virtual PropertyBag* Item(int j) = 0;
};

class Control : public PropertyBag {
public:
    virtual std::wstring Name() const = 0;
    // The class name the window system reports; compared exactly.
    virtual std::wstring KindName() const = 0;
    // Only a member of a control array has an index; for any other
    // control the question fails (nullopt).
    virtual std::optional<std::int16_t> Index() const = 0;
    // nullptr when the control has no such collection.
    virtual ItemCollection* ColumnHeaders() { return nullptr; }
    virtual ItemCollection* Bands() { return nullptr; }
    // The object the control yields for an index through its default
    // indexed member; nullptr when it has none or no such index.
    virtual PropertyBag* IndexedMember(std::int16_t /*index*/) { return nullptr; }
};

enum WindowStateValue : int { kWindowNormal = 0, kWindowMinimized = 1, kWindowMaximized = 2 };

class Window {
public:
    virtual ~Window() = default;
    virtual std::wstring Name() const = 0;

    // Position and size in twips.
    virtual float Left() const = 0;
    virtual float Top() const = 0;
    virtual float Width() const = 0;
    virtual float Height() const = 0;
    virtual bool SetLeft(float twips) = 0;
    virtual bool SetTop(float twips) = 0;
    virtual bool SetWidth(float twips) = 0;
    virtual bool SetHeight(float twips) = 0;

    virtual std::wstring Tag() const = 0;
    virtual bool SetTag(const std::wstring& tag) = 0;

    // 0 normal, 1 minimized, 2 maximized.
    virtual int WindowState() const = 0;
    virtual bool SetWindowState(int state) = 0;

    // The controls in the collection's own order, positions 0 to count-1.
    virtual int ControlCount() const = 0;
    virtual Control* ControlAt(int position) = 0;
};

}  // namespace sonorell::state
