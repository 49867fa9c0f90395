#include "sonorell/dialogs/file_dialogs_win32.h"

#include <cderr.h>
#include <commdlg.h>

#include <string>
#include <vector>

#include "sonorell/dialogs/centring.h"
#include "sonorell/dialogs/dialog_answer.h"
#include "sonorell/dialogs/dialog_texts.h"
#include "sonorell/dialogs/file_dialogs_detail_win32.h"
#include "sonorell/dialogs/filter_text.h"

namespace sonorell {
namespace {

constexpr DWORD kOpenFlags = OFN_HIDEREADONLY | OFN_ALLOWMULTISELECT | OFN_CREATEPROMPT | OFN_EXPLORER |
                             OFN_NODEREFERENCELINKS | OFN_LONGNAMES;           // 0x382204
constexpr DWORD kSaveFlags = OFN_HIDEREADONLY | OFN_EXPLORER | OFN_LONGNAMES;  // 0x280004

// One record for the whole run: each call sets only its own fields, so what
// Windows writes back (above all the filter the user picked) is offered
// again by the next dialog of either kind. The dialogs are the wide ones:
// the names come back exactly as the file system has them, also those the
// ANSI code page cannot express (the jobs refuse those with a message
// rather than write a script that names other files).
struct DialogModule {
    OPENFILENAMEW record{};
    HWND owner = nullptr;
    HHOOK hook = nullptr;
    // The texts and buffers the record points at, kept alive with it.
    std::wstring filter;
    std::wstring title;
    std::vector<wchar_t> names;
    std::vector<wchar_t> titles;
};

DialogModule& Module() {
    static DialogModule module;
    return module;
}

ScreenRect ToScreenRect(const RECT& r) {
    return {r.left, r.top, r.right, r.bottom};
}

void RemoveHook() {
    DialogModule& m = Module();
    if (m.hook != nullptr) {
        UnhookWindowsHookEx(m.hook);
        m.hook = nullptr;
    }
}

LRESULT CentreOnActivation(int code, WPARAM wParam, LPARAM lParam, bool overOwner) {
    if (code == HCBT_ACTIVATE) {
        HWND dialog = reinterpret_cast<HWND>(wParam);
        RECT d{};
        if (GetWindowRect(dialog, &d)) {
            RECT o{};
            ScreenPoint at{};
            if (overOwner && GetWindowRect(Module().owner, &o)) {
                at = CentreOverOwner(ToScreenRect(o), ToScreenRect(d));
            } else {
                // No owner to centre over: the screen is the next best place.
                at = CentreOnScreen(GetSystemMetrics(SM_CXSCREEN), GetSystemMetrics(SM_CYSCREEN), ToScreenRect(d));
            }
            SetWindowPos(dialog, nullptr, at.x, at.y, 0, 0, SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
        }
        RemoveHook();
    }
    // Other hooks of this thread still see every event.
    return CallNextHookEx(nullptr, code, wParam, lParam);
}

void PrepareRecord(HWND owner, const std::wstring& preparedFilter, const wchar_t* title, DWORD flags,
                   std::size_t nameBufferChars) {
    DialogModule& m = Module();
    m.filter = preparedFilter;
    m.title = title;
    // Zeroed buffers: no file name is proposed.
    m.names.assign(nameBufferChars, L'\0');
    m.titles.assign(kFileTitleBufferChars, L'\0');
    OPENFILENAMEW& r = m.record;
    r.lStructSize = OPENFILENAME_SIZE_VERSION_400W;
    r.hwndOwner = owner;
    r.lpstrFilter = m.filter.empty() ? nullptr : m.filter.c_str();
    r.lpstrTitle = m.title.c_str();
    r.Flags = flags;
    r.lpstrFileTitle = m.titles.data();
    r.nMaxFileTitle = static_cast<DWORD>(m.titles.size());
    r.lpstrFile = m.names.data();
    r.nMaxFile = static_cast<DWORD>(m.names.size());
}

std::wstring_view View(const std::vector<wchar_t>& buffer) {
    return {buffer.data(), buffer.size()};
}

void TellSelectionTooLarge(HWND owner) {
    MessageBoxW(owner, kSelectionTooLargeMessage.c_str(), kProgramTitle, MB_OK | MB_ICONWARNING);
}

FileDialogResult SelectionTooLarge() {
    FileDialogResult result = CancelledDialogResult();
    result.selectionTooLarge = true;
    return result;
}

}  // namespace

LRESULT CALLBACK CentreOnOwnerHook(int code, WPARAM wParam, LPARAM lParam) {
    return CentreOnActivation(code, wParam, lParam, true);
}

LRESULT CALLBACK CentreOnScreenHook(int code, WPARAM wParam, LPARAM lParam) {
    return CentreOnActivation(code, wParam, lParam, false);
}

namespace detail {

bool CentringHookInstalled() {
    return Module().hook != nullptr;
}

BOOL RunWithCentringHook(HWND owner, bool centreOnOwner, const std::function<BOOL()>& show) {
    DialogModule& m = Module();
    RemoveHook();
    m.owner = owner;
    // A hook for this thread only, with its procedure in this module: no
    // module handle.
    m.hook = SetWindowsHookExA(WH_CBT, centreOnOwner ? CentreOnOwnerHook : CentreOnScreenHook, nullptr,
                               GetCurrentThreadId());
    const BOOL shown = show();
    // A dialog that failed before it was ever activated must not leave the
    // hook behind to move the next window this thread activates.
    RemoveHook();
    return shown;
}

FileDialogResult ShowOpenDialogWithBuffer(HWND owner, const std::wstring& filter, bool centreOnOwner,
                                          std::size_t nameBufferChars) {
    PrepareRecord(owner, OpenDialogFilter(filter), kOpenDialogTitle.c_str(), kOpenFlags, nameBufferChars);
    OPENFILENAMEW& r = Module().record;
    if (!RunWithCentringHook(owner, centreOnOwner, [&r] { return GetOpenFileNameW(&r); })) {
        if (CommDlgExtendedError() == FNERR_BUFFERTOOSMALL) {
            TellSelectionTooLarge(owner);
            return SelectionTooLarge();
        }
        return CancelledDialogResult();
    }
    FileDialogResult result = ParseOpenAnswer(View(Module().names), View(Module().titles), r.nFileOffset);
    if (result.selectionTooLarge) TellSelectionTooLarge(owner);
    return result;
}

}  // namespace detail

FileDialogResult ShowOpenDialog(HWND owner, const std::wstring& filter, bool centreOnOwner) {
    return detail::ShowOpenDialogWithBuffer(owner, filter, centreOnOwner, kOpenNameBufferChars);
}

FileDialogResult ShowSaveDialog(HWND owner, const std::wstring& filter, bool multiSelect, bool centreOnOwner) {
    PrepareRecord(owner, SaveDialogFilter(filter), kSaveDialogTitle.c_str(),
                  multiSelect ? (kSaveFlags | OFN_ALLOWMULTISELECT) : kSaveFlags, kSaveNameBufferChars);
    OPENFILENAMEW& r = Module().record;
    if (!detail::RunWithCentringHook(owner, centreOnOwner, [&r] { return GetSaveFileNameW(&r); }))
        return CancelledDialogResult();
    return ParseSaveAnswer(View(Module().names), r.nFileOffset);
}

}  // namespace sonorell
