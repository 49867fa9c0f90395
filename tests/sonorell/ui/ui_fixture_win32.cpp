/*
 * Sets up common controls and OLE once per test run, gives tests free helpers that drive windows
 * with real Win32 messages, and provides the UiTest fixture. Member initialisers run before SetUp.
 * So building ini_ calls MakeEnvironment, which creates the scratch folder and its environment
 * first. StartMain then loads and shows the main window over that state. Pump drains this thread's
 * queue and reports whether a quit message came, and CloseMain relies on that.
 */
#include "tests/sonorell/ui/ui_fixture_win32.h"

#include "common/text_convert.h"

#include <commctrl.h>
#include <objbase.h>
#include <shlobj.h>

#include <chrono>

#include "tests/sonorell/jobs/win32_test_support.h"

namespace sonorell::testing {
namespace {

// What the program's entry point sets up before its first window.
class ProgramSetUp : public ::testing::Environment {
public:
    void SetUp() override {
        INITCOMMONCONTROLSEX controls{sizeof(controls), ICC_LISTVIEW_CLASSES | ICC_BAR_CLASSES | ICC_STANDARD_CLASSES};
        InitCommonControlsEx(&controls);
        OleInitialize(nullptr);
    }
    void TearDown() override { OleUninitialize(); }
};
// Registering at namespace scope makes gtest run this environment around all tests; gtest takes
// ownership of the object.
[[maybe_unused]] ::testing::Environment* const kProgramSetUp = ::testing::AddGlobalTestEnvironment(new ProgramSetUp);

struct Found {
    const std::wstring* caption;
    HWND window = nullptr;
};

// Skips windows of other processes and hidden ones and compares captions exactly. Returning FALSE
// stops EnumWindows at the first match.
BOOL CALLBACK FindCaption(HWND window, LPARAM param) {
    auto* found = reinterpret_cast<Found*>(param);
    DWORD process = 0;
    GetWindowThreadProcessId(window, &process);
    if (process != GetCurrentProcessId() || !IsWindowVisible(window)) return TRUE;
    if (TextOf(window) != *found->caption) return TRUE;
    found->window = window;
    return FALSE;
}

}  // namespace

// Each round empties the queue and then sleeps 10 ms, except after the last round. This catches
// messages posted during the short waits. A WM_QUIT is removed without dispatch and only
// remembered, so draining goes on.
bool Pump(int rounds) {
    bool quit = false;
    for (int i = 0; i < rounds; ++i) {
        MSG msg;
        while (PeekMessageW(&msg, nullptr, 0, 0, PM_REMOVE)) {
            if (msg.message == WM_QUIT) {
                quit = true;
                continue;
            }
            TranslateMessage(&msg);
            DispatchMessageW(&msg);
        }
        if (i + 1 < rounds) Sleep(10);
    }
    return quit;
}

void Click(HWND control) {
    SendMessageW(control, BM_CLICK, 0, 0);
}
void Click(ui::UiControl& control) {
    Click(control.hwnd());
}

RECT PlaceInParent(HWND control) {
    RECT r{};
    GetWindowRect(control, &r);
    MapWindowPoints(nullptr, GetParent(control), reinterpret_cast<POINT*>(&r), 2);
    return r;
}

RECT ClientRect(HWND window) {
    RECT r{};
    GetClientRect(window, &r);
    return r;
}

// Lays out a DROPFILES header followed by the wide paths, each ended by a null, with one more null
// that ends the list. For example, {L"a", L"bc"} needs 1+2+3 = 6 characters: a\0bc\0\0.
// GMEM_ZEROINIT supplies every terminator, so the loop only copies and skips.
HDROP MakeDrop(const std::vector<std::wstring>& paths) {
    std::size_t chars = 1;
    for (const auto& p : paths) chars += p.size() + 1;
    HGLOBAL memory = GlobalAlloc(GMEM_MOVEABLE | GMEM_ZEROINIT, sizeof(DROPFILES) + chars * sizeof(wchar_t));
    auto* drop = static_cast<DROPFILES*>(GlobalLock(memory));
    drop->pFiles = sizeof(DROPFILES);
    drop->fWide = TRUE;
    auto* text = reinterpret_cast<wchar_t*>(reinterpret_cast<BYTE*>(drop) + sizeof(DROPFILES));
    for (const auto& p : paths) {
        std::copy(p.begin(), p.end(), text);
        text += p.size() + 1;
    }
    GlobalUnlock(memory);
    return static_cast<HDROP>(memory);
}

// This finds only a tool added with the form as owner and the control's handle as its id. Text
// longer than the buffer is cut.
std::wstring TooltipText(const ui::FormWindow& window, HWND control) {
    wchar_t buffer[1024] = {};
    TOOLINFOW info{};
    info.cbSize = sizeof(info);
    info.hwnd = window.hwnd();
    info.uId = reinterpret_cast<UINT_PTR>(control);
    info.lpszText = buffer;
    SendMessageW(window.TooltipWindow(), TTM_GETTEXTW, 1024, reinterpret_cast<LPARAM>(&info));
    return buffer;
}

bool IsTopmost(HWND window) {
    return (GetWindowLongPtrW(window, GWL_EXSTYLE) & WS_EX_TOPMOST) != 0;
}

std::wstring TextOf(HWND window) {
    wchar_t buffer[2048] = {};
    SendMessageW(window, WM_GETTEXT, 2048, reinterpret_cast<LPARAM>(buffer));
    return buffer;
}

HWND WaitForWindow(const std::wstring& caption, int timeoutMs) {
    const auto until = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeoutMs);
    while (std::chrono::steady_clock::now() < until) {
        Found found{&caption};
        EnumWindows(FindCaption, reinterpret_cast<LPARAM>(&found));
        if (found.window) return found.window;
        Sleep(50);
    }
    return nullptr;
}

std::wstring MessageBoxText(HWND box) {
    std::wstring text;
    EnumChildWindows(
        box,
        [](HWND child, LPARAM param) -> BOOL {
            wchar_t className[32] = {};
            GetClassNameW(child, className, 32);
            if (lstrcmpiW(className, L"Static") == 0) *reinterpret_cast<std::wstring*>(param) += TextOf(child);
            return TRUE;
        },
        reinterpret_cast<LPARAM>(&text));
    return text;
}

// The reference captures stay valid because join comes before return. act may block in a modal
// loop while answer, given this thread's id, works the dialog. Pump then drains what remains.
void WhileAnsweringOn(const std::function<void(DWORD)>& answer, const std::function<void()>& act) {
    const DWORD self = GetCurrentThreadId();
    std::thread answerer([&] { answer(self); });
    act();
    answerer.join();
    Pump();
}

void MakeFileAt(const std::wstring& path, const std::string& data) {
    WriteBytes(path, data);
}
std::string RawBytesAt(const std::wstring& path) {
    return ReadBytes(path);
}

// Only a leading FF FE makes a file UTF-16. The rest is read as little-endian pairs, and an odd
// last byte is dropped. For example, FF FE 41 00 gives "A".
std::string ReadFileAt(const std::wstring& path) {
    const std::string bytes = ReadBytes(path);
    if (bytes.size() < 2 || bytes[0] != '\xFF' || bytes[1] != '\xFE') return bytes;
    std::u16string units;
    for (std::size_t i = 2; i + 1 < bytes.size(); i += 2)
        units +=
            static_cast<char16_t>(static_cast<unsigned char>(bytes[i]) | static_cast<unsigned char>(bytes[i + 1]) << 8);
    return common::Utf16ToUtf8(units);
}

// Runs during construction from ini_'s initialiser, after folder_ and environment_ already exist.
// Each test gets a folder named Suite.Test, widened byte by byte.
ScratchStateEnvironment* UiTest::MakeEnvironment() {
    const auto* info = ::testing::UnitTest::GetInstance()->current_test_info();
    std::string name = std::string(info->test_suite_name()) + "." + info->name();
    CreateDirectoryW((TempDir() + L"sonorell-ui").c_str(), nullptr);
    folder_ = FreshDir(TempDir() + L"sonorell-ui\\" + std::wstring(name.begin(), name.end()));
    environment_ = std::make_unique<ScratchStateEnvironment>(folder_);
    return environment_.get();
}

void UiTest::SetUp() {
    Pump();
}

void UiTest::TearDown() {
    if (main_ && main_->hwnd()) CloseMain();
    main_.reset();
    Pump();
}

ui::MainWindow& UiTest::StartMain(int processors) {
    main_ =
        processors > 0 ? std::make_unique<ui::MainWindow>(ini_, processors) : std::make_unique<ui::MainWindow>(ini_);
    EXPECT_TRUE(main_->Load());
    main_->Show();
    Pump();
    return *main_;
}

void UiTest::CloseMain() {
    SendMessageW(main_->hwnd(), WM_CLOSE, 0, 0);
    EXPECT_TRUE(Pump()) << "closing the main window did not end the program";
    EXPECT_EQ(main_->hwnd(), nullptr);
}

}  // namespace sonorell::testing
