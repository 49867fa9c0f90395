/*
 * Finds the list's header control, counts its columns and asks the list to stretch the last column
 * over the remaining width.
 */
#include "sonorell/dialogs/list_view_win32.h"

#include <commctrl.h>

namespace sonorell {

void AutoSizeLastColumn(HWND listView) {
    HWND header = reinterpret_cast<HWND>(SendMessageA(listView, LVM_GETHEADER, 0, 0));
    if (header == nullptr) return;
    const LRESULT columns = SendMessageA(header, HDM_GETITEMCOUNT, 0, 0);
    if (columns <= 0) return;
    // The last column's index is one less than the count: with three columns, index 2 is resized.
    SendMessageA(listView, LVM_SETCOLUMNWIDTH, static_cast<WPARAM>(columns - 1),
                 MAKELPARAM(LVSCW_AUTOSIZE_USEHEADER, 0));
}

}  // namespace sonorell
