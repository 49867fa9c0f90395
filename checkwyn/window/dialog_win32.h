// A small dialog class over a dialog resource, named in the style of the
// classic application framework: DoModal, OnInitDialog, OnOK, OnCancel.
// Other messages reach OnMessage.
#pragma once

#include <windows.h>

#include <string>

class CDialog {
public:
    CDialog(UINT nIDTemplate, HWND hParent = nullptr);
    virtual ~CDialog() = default;
    CDialog(const CDialog&) = delete;
    CDialog& operator=(const CDialog&) = delete;

    // Shows the dialog and returns when it has been closed.
    INT_PTR DoModal();
    HWND GetSafeHwnd() const { return m_hWnd; }

protected:
    virtual BOOL OnInitDialog() { return TRUE; }
    virtual void OnOK() { EndDialog(IDOK); }
    virtual void OnCancel() { EndDialog(IDCANCEL); }
    // true when handled; `result` is then the message's result.
    virtual bool OnMessage(UINT message, WPARAM wParam, LPARAM lParam, LRESULT& result);

    void EndDialog(INT_PTR nResult);
    HWND GetDlgItem(int nID) const { return ::GetDlgItem(m_hWnd, nID); }
    void SetDlgItemText(int nID, const std::wstring& text) const;
    std::wstring GetDlgItemText(int nID) const;

    HWND m_hWnd = nullptr;

private:
    static INT_PTR CALLBACK DialogProc(HWND hWnd, UINT message, WPARAM wParam, LPARAM lParam);
    UINT m_nIDTemplate;
    HWND m_hParent;
};
