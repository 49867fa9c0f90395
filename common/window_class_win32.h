// Registers a window class the first time it is asked for; later calls for
// the same class name find it registered.
#pragma once

#include <windows.h>

namespace common {

// True when the class is registered (now or before). On false the caller
// cannot create windows of that class; GetLastError tells why.
bool RegisterWindowClassOnce(const WNDCLASSEXW& windowClass);

}  // namespace common
