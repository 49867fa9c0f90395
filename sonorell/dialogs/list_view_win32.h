// Fitting a report-view list's last column to the list's width.
#pragma once

#include <windows.h>

namespace sonorell {

// Stretches the last column over the rest of the list's width. A list
// without columns is left alone.
void AutoSizeLastColumn(HWND listView);

}  // namespace sonorell
