// Windows that cannot be created: the user is told in a message box and the
// program ends with a failure status, OLE uninitialised. The creation is
// refused the way Windows itself can refuse it, by a CBT hook.
#include <windows.h>
#include <objbase.h>

#include <atomic>
#include <thread>

#include "sonorell/ui/about_info.h"
#include "sonorell/ui/sonorell_app_win32.h"
#include "tests/sonorell/dialogs/dialog_driver_win32.h"
#include "tests/sonorell/ui/ui_fixture_win32.h"

namespace sonorell::testing {
namespace {

// Refuses the creation of the next top-level window of this thread whose
// caption is `caption_`; later windows (the message box) are let through.
class RefuseWindow {
public:
    explicit RefuseWindow(std::wstring caption) {
        caption_ = std::move(caption);
        refused_ = false;
        hook_ = SetWindowsHookExW(WH_CBT, Hook, nullptr, GetCurrentThreadId());
    }
    ~RefuseWindow() {
        if (hook_) UnhookWindowsHookEx(hook_);
    }
    bool Installed() const { return hook_ != nullptr; }
    static bool Refused() { return refused_; }

private:
    static LRESULT CALLBACK Hook(int code, WPARAM wParam, LPARAM lParam) {
        if (code == HCBT_CREATEWND && !refused_) {
            const CREATESTRUCTW* cs = reinterpret_cast<CBT_CREATEWNDW*>(lParam)->lpcs;
            if (!(cs->style & WS_CHILD) && !IS_INTRESOURCE(cs->lpszName) && cs->lpszName && caption_ == cs->lpszName) {
                refused_ = true;
                return 1;
            }
        }
        return CallNextHookEx(nullptr, code, wParam, lParam);
    }
    HHOOK hook_ = nullptr;
    static inline std::wstring caption_;
    static inline bool refused_ = false;
};

struct SeenBox {
    std::wstring caption;
    std::wstring text;
};

// Answers the first dialog of the thread (the message box) and notes it.
void AnswerMessageBox(DWORD thread, SeenBox& seen) {
    HWND box = WaitForDialog(thread);
    ASSERT_NE(box, nullptr) << "no message box";
    seen = {TextOf(box), MessageBoxText(box)};
    PostMessageW(box, WM_COMMAND, IDOK, 0);
}

// OLE left initialised on this thread would make this S_FALSE.
void ExpectComUninitialised() {
    const HRESULT hr = CoInitializeEx(nullptr, COINIT_APARTMENTTHREADED);
    EXPECT_EQ(hr, S_OK) << "COM was still initialised on this thread";
    if (SUCCEEDED(hr)) CoUninitialize();
}

// The quit message the program's loop would end on, and its status.
bool TakeQuit(int& status) {
    for (int round = 0; round < 100; ++round) {
        MSG msg;
        while (PeekMessageW(&msg, nullptr, 0, 0, PM_REMOVE)) {
            if (msg.message == WM_QUIT) {
                status = static_cast<int>(msg.wParam);
                return true;
            }
            TranslateMessage(&msg);
            DispatchMessageW(&msg);
        }
        Sleep(10);
    }
    return false;
}

class StartupTest : public UiTest {};

TEST_F(StartupTest, AMainWindowThatCannotBeCreatedIsReportedAndEndsTheProgram) {
    // The program's run on a fresh thread, as on the program's own main
    // thread: COM is not initialised there before it starts.
    ScratchStateEnvironment environment(Folder());
    std::atomic<DWORD> appThread{0};
    int status = 0;
    bool refused = false;
    std::thread app([&] {
        ExpectComUninitialised();
        RefuseWindow refuse(ui::kAppTitle);
        ASSERT_TRUE(refuse.Installed());
        appThread = GetCurrentThreadId();
        status = ui::RunSonorell(environment);
        refused = RefuseWindow::Refused();
        ExpectComUninitialised();
    });
    SeenBox seen;
    while (appThread == 0) Sleep(10);
    AnswerMessageBox(appThread, seen);
    app.join();
    EXPECT_TRUE(refused);
    EXPECT_EQ(status, ui::kExitWindowFailed);
    EXPECT_EQ(seen.caption, L"Sonorell");
    EXPECT_NE(seen.text.find(L"Sonorell"), std::wstring::npos) << "the message names the window";
}

TEST_F(StartupTest, ATagDialogThatCannotBeCreatedIsReportedAndEndsTheProgram) {
    StartMain();
    RefuseWindow refuse(L"标签配置");
    ASSERT_TRUE(refuse.Installed());
    SeenBox seen;
    int status = 0;
    bool quit = false;
    // The quit message is taken at once, before the answering helper's
    // own pumping would swallow it.
    WhileAnsweringOn([&](DWORD thread) { AnswerMessageBox(thread, seen); },
                     [&] {
                         Click(M(L"cmdTag"));
                         quit = TakeQuit(status);
                     });
    EXPECT_TRUE(RefuseWindow::Refused());
    EXPECT_EQ(seen.caption, L"Sonorell");
    EXPECT_NE(seen.text.find(L"标签配置"), std::wstring::npos) << "the message names the window";
    EXPECT_TRUE(quit) << "the program did not end";
    EXPECT_EQ(status, ui::kExitWindowFailed);
    EXPECT_EQ(Main().hwnd(), nullptr);
    EXPECT_EQ(Main().LoadedTagDialog(), nullptr);
}

TEST_F(StartupTest, AnEncodeJobWithoutItsTagDialogDoesNotRun) {
    StartMain();
    Click(M(L"chkTag"));
    RefuseWindow refuse(L"标签配置");
    int status = 0;
    bool quit = false;
    // The list is empty: an encode job that ran would refuse in a second
    // message box, so every box that comes is answered and counted.
    std::vector<std::wstring> texts;
    WhileAnsweringOn(
        [&](DWORD thread) {
            for (int timeout = 15000;; timeout = 3000) {
                HWND box = WaitForDialog(thread, nullptr, timeout);
                if (!box) break;
                texts.push_back(MessageBoxText(box));
                PostMessageW(box, WM_COMMAND, IDOK, 0);
                while (IsWindow(box)) Sleep(20);
            }
        },
        [&] {
            Click(M(L"cmdGo"));
            quit = TakeQuit(status);
        });
    ASSERT_EQ(texts.size(), 1u) << "the job ran without its tag settings";
    EXPECT_NE(texts[0].find(L"标签配置"), std::wstring::npos);
    EXPECT_TRUE(quit);
    EXPECT_EQ(status, ui::kExitWindowFailed);
}

}  // namespace
}  // namespace sonorell::testing
