// Window classes of this program's own windows: the usual set-up, and
// registration the first time a class is asked for (later calls for the
// same class name find it registered).
#pragma once

#include <windows.h>

namespace common {

// A class of this module with `procedure`: the arrow cursor and the colour
// of dialog faces behind it. Callers add an icon or the like.
WNDCLASSEXW FaceWindowClass(const wchar_t* className, WNDPROC procedure);

// True when the class is registered (now or before). On false the caller
// cannot create windows of that class; GetLastError tells why.
bool RegisterWindowClassOnce(const WNDCLASSEXW& windowClass);

}  // namespace common
