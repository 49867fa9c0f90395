/*
 * Builds a window class description for this module's windows and registers each class name at
 * most once. A class that is already known counts as success.
 */
#include "common/window_class_win32.h"

namespace common {

WNDCLASSEXW FaceWindowClass(const wchar_t* className, WNDPROC procedure) {
    WNDCLASSEXW wc{};
    wc.cbSize = sizeof(wc);
    wc.lpfnWndProc = procedure;
    wc.hInstance = GetModuleHandleW(nullptr);
    wc.hCursor = LoadCursorW(nullptr, MAKEINTRESOURCEW(32512));  // IDC_ARROW
    wc.hbrBackground = reinterpret_cast<HBRUSH>(COLOR_BTNFACE + 1);
    wc.lpszClassName = className;
    return wc;
}

bool RegisterWindowClassOnce(const WNDCLASSEXW& windowClass) {
    WNDCLASSEXW existing{};
    existing.cbSize = sizeof(existing);
    if (GetClassInfoExW(windowClass.hInstance, windowClass.lpszClassName, &existing)) return true;
    if (RegisterClassExW(&windowClass)) return true;
    // A class registered between the lookup and this call also counts as registered.
    return GetLastError() == ERROR_CLASS_ALREADY_EXISTS;
}

}  // namespace common
