// The shared Win32 helpers, with real windows and a real dropped-files
// handle made in this process.
#include <windows.h>
#include <shlobj.h>

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "common/drop_files_win32.h"
#include "common/full_path_win32.h"
#include "common/window_class_win32.h"
#include "common/window_text_win32.h"

namespace {

WNDCLASSEXW TestClass(const wchar_t* name) {
    WNDCLASSEXW wc{};
    wc.cbSize = sizeof(wc);
    wc.lpfnWndProc = DefWindowProcW;
    wc.hInstance = GetModuleHandleW(nullptr);
    wc.lpszClassName = name;
    return wc;
}

TEST(WindowClass, RegisteredOnceAndFoundRegisteredAfterwards) {
    const WNDCLASSEXW wc = TestClass(L"CommonHelpersTestClass");
    EXPECT_TRUE(common::RegisterWindowClassOnce(wc));
    EXPECT_TRUE(common::RegisterWindowClassOnce(wc));
    HWND window =
        CreateWindowExW(0, wc.lpszClassName, L"", WS_OVERLAPPED, 0, 0, 10, 10, nullptr, nullptr, wc.hInstance, nullptr);
    EXPECT_NE(window, nullptr);
    if (window) DestroyWindow(window);
}

TEST(WindowClass, AFailedRegistrationSaysSo) {
    WNDCLASSEXW wc = TestClass(L"CommonHelpersBadClass");
    wc.cbSize = 1;  // not a structure the system accepts
    EXPECT_FALSE(common::RegisterWindowClassOnce(wc));
}

TEST(FullPathName, ResolvedAndWholeHoweverLong) {
    std::wstring folder(MAX_PATH, L'\0');
    folder.resize(GetCurrentDirectoryW(MAX_PATH, folder.data()));
    ASSERT_FALSE(folder.empty());
    if (folder.back() != L'\\') folder += L'\\';
    // Longer than any fixed buffer a caller might give: ten names of 150.
    std::wstring deep;
    for (int i = 0; i < 10; ++i) deep += std::wstring(150, static_cast<wchar_t>(L'a' + i)) + L"\\";
    const struct {
        std::wstring path, full;
    } cases[] = {
        {L"x\\.\\y\\..\\z.wav", folder + L"x\\z.wav"},
        {L"C:\\m\\..\\\x66B2.flac", L"C:\\\x66B2.flac"},
        {deep + L"f.wav", folder + deep + L"f.wav"},
        {L"C:\\" + deep + L"..\\f.wav", L"C:\\" + deep.substr(0, deep.size() - 151) + L"f.wav"},
    };
    for (const auto& c : cases) EXPECT_EQ(common::FullPathName(c.path), c.full) << c.path.size();
}

TEST(WindowText, WholeTextHoweverLong) {
    // A static control keeps any length of text (an edit box would need
    // its limit raised and is slow to fill under Wine).
    HWND label =
        CreateWindowExW(0, L"STATIC", L"", 0, 0, 0, 100, 100, nullptr, nullptr, GetModuleHandleW(nullptr), nullptr);
    ASSERT_NE(label, nullptr);
    const std::wstring cases[] = {L"", L"\x4E2D\x6587 text", std::wstring(70000, L'x') + L"end"};
    for (const std::wstring& text : cases) {
        SetWindowTextW(label, text.c_str());
        EXPECT_EQ(common::WindowText(label), text) << text.size();
    }
    DestroyWindow(label);
    EXPECT_EQ(common::WindowText(nullptr), L"");
}

// A dropped-files handle as the shell builds it: DROPFILES, then the wide
// names, each NUL-ended, and a final NUL.
HDROP MakeDrop(const std::vector<std::wstring>& paths) {
    std::size_t chars = 1;
    for (const auto& p : paths) chars += p.size() + 1;
    HGLOBAL memory = GlobalAlloc(GHND, sizeof(DROPFILES) + chars * sizeof(wchar_t));
    auto* drop = static_cast<DROPFILES*>(GlobalLock(memory));
    drop->pFiles = sizeof(DROPFILES);
    drop->fWide = TRUE;
    auto* names = reinterpret_cast<wchar_t*>(reinterpret_cast<char*>(drop) + sizeof(DROPFILES));
    for (const auto& p : paths) {
        std::memcpy(names, p.c_str(), (p.size() + 1) * sizeof(wchar_t));
        names += p.size() + 1;
    }
    *names = L'\0';
    GlobalUnlock(memory);
    return static_cast<HDROP>(memory);
}

TEST(DroppedFiles, EveryPathWhole) {
    const std::vector<std::wstring> paths = {
        L"C:\\Music\\a.flac", L"C:\\\x97F3\x4E50\\\xD55C.wav",
        L"C:\\" + std::wstring(400, L'd') + L"\\long.flac",  // past MAX_PATH
    };
    HDROP drop = MakeDrop(paths);
    EXPECT_EQ(common::DroppedPaths(drop), paths);
    DragFinish(drop);
}

}  // namespace
