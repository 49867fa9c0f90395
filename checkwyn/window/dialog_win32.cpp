/*
 * Runs a modal dialog from a resource template and sends its messages to virtual handlers on the
 * C++ object. DoModal passes the object's address as the creation parameter, and DialogProc stores
 * it in the window's DWLP_USER slot at WM_INITDIALOG and reads it back for each later message.
 * Enter, Escape and the OK and Cancel buttons go to OnOK and OnCancel. Other messages go to
 * OnMessage, and its result is returned the way the dialog manager expects for that message.
 */
#include "checkwyn/window/dialog_win32.h"

#include "common/window_text_win32.h"

CDialog::CDialog(UINT nIDTemplate, HWND hParent) : m_nIDTemplate(nIDTemplate), m_hParent(hParent) {}

INT_PTR CDialog::DoModal()
{
    return DialogBoxParamW(GetModuleHandleW(nullptr), MAKEINTRESOURCEW(m_nIDTemplate), m_hParent, DialogProc,
                           reinterpret_cast<LPARAM>(this));
}

void CDialog::EndDialog(INT_PTR nResult)
{
    ::EndDialog(m_hWnd, nResult);
}

bool CDialog::OnMessage(UINT, WPARAM, LPARAM, LRESULT&)
{
    return false;
}

void CDialog::SetDlgItemText(int nID, const std::wstring& text) const
{
    ::SetDlgItemTextW(m_hWnd, nID, text.c_str());
}

std::wstring CDialog::GetDlgItemText(int nID) const
{
    return common::WindowText(GetDlgItem(nID));
}

INT_PTR CALLBACK CDialog::DialogProc(HWND hWnd, UINT message, WPARAM wParam, LPARAM lParam)
{
    CDialog* self;
    if (message == WM_INITDIALOG) {
        self = reinterpret_cast<CDialog*>(lParam);
        SetWindowLongPtrW(hWnd, DWLP_USER, lParam);
        self->m_hWnd = hWnd;
        return self->OnInitDialog();
    }
    // Messages that arrive before WM_INITDIALOG, such as WM_SETFONT, find no object stored yet and
    // get FALSE, which means default handling.
    self = reinterpret_cast<CDialog*>(GetWindowLongPtrW(hWnd, DWLP_USER));
    if (!self)
        return FALSE;

    if (message == WM_COMMAND && (HIWORD(wParam) == BN_CLICKED || lParam == 0)) {
        // Buttons, Enter and Escape (the dialog manager sends these as commands).
        if (LOWORD(wParam) == IDOK) {
            self->OnOK();
            return TRUE;
        }
        if (LOWORD(wParam) == IDCANCEL) {
            self->OnCancel();
            return TRUE;
        }
    }
    LRESULT result = 0;
    const bool bHandled = self->OnMessage(message, wParam, lParam, result);
    // m_hWnd is cleared at the window's last message, so GetSafeHwnd returns null once the window
    // is gone.
    if (message == WM_NCDESTROY)
        self->m_hWnd = nullptr;
    if (!bHandled)
        return FALSE;
    switch (message) {
    // These return their result directly from a dialog procedure.
    case WM_QUERYDRAGICON:
    case WM_CTLCOLORMSGBOX:
    case WM_CTLCOLOREDIT:
    case WM_CTLCOLORLISTBOX:
    case WM_CTLCOLORBTN:
    case WM_CTLCOLORDLG:
    case WM_CTLCOLORSCROLLBAR:
    case WM_CTLCOLORSTATIC:
    case WM_COMPAREITEM:
    case WM_VKEYTOITEM:
    case WM_CHARTOITEM:
        return INT_PTR(result);
    default:
        // Other handled messages return TRUE and leave their result in DWLP_MSGRESULT.
        SetWindowLongPtrW(hWnd, DWLP_MSGRESULT, result);
        return TRUE;
    }
}
