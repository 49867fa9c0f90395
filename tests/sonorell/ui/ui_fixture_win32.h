// The scene of the Windows-side window tests: a scratch folder that stands
// for the program folder (so the state file lies there), the real windows,
// and helpers that work them with real messages the way a user's actions
// reach them.
#pragma once

#include <windows.h>
#include <shellapi.h>

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <stdexcept>
#include <string>
#include <thread>
#include <vector>

#include "sonorell/ui/controls_win32.h"
#include "sonorell/ui/form_window_win32.h"
#include "sonorell/ui/main_window_win32.h"
#include "sonorell/state/unicode_profile_win32.h"
#include "sonorell/state/utf16_file_code_page.h"
#include "sonorell/state/ini_access.h"
#include "sonorell/state/state_environment_win32.h"
#include "tests/common/text_extent_win32.h"

namespace sonorell::testing {

// The program folder is the scratch folder.
class ScratchStateEnvironment : public state::Win32StateEnvironment {
public:
    explicit ScratchStateEnvironment(std::wstring folder) : folder_(std::move(folder)) {}
    std::wstring ProgramFolder() const override { return folder_; }

private:
    std::wstring folder_;
};

// Handles every message waiting for this thread; a quit message (the main
// window's closing posts one) is taken off the queue and noted.
bool Pump(int rounds = 3);

// A user's click on a button, check box or option button.
void Click(HWND control);
void Click(ui::UiControl& control);

// The control's rectangle in its container's client coordinates.
RECT PlaceInParent(HWND control);
RECT ClientRect(HWND window);

// A shell drop of `paths`, as Explorer would hand it over.
HDROP MakeDrop(const std::vector<std::wstring>& paths);

// The tooltip text the window shows for `control`.
std::wstring TooltipText(const ui::FormWindow& window, HWND control);

bool IsTopmost(HWND window);

// The size of the control's text in the control's own font.
using common::testing::TextExtent;

std::wstring TextOf(HWND window);

// A top-level window of this process (any thread) with this caption that
// is visible, or null after the time is up.
HWND WaitForWindow(const std::wstring& caption, int timeoutMs = 10000);
// The texts of the static children of a message box (its message).
std::wstring MessageBoxText(HWND box);

// Runs `answer` on a second thread while this (the window) thread runs
// `act`, which typically opens something modal; then waits for the second
// thread.
void WhileAnsweringOn(const std::function<void(DWORD windowThread)>& answer, const std::function<void()>& act);

// Writes a file (empty unless data is given).
void MakeFileAt(const std::wstring& path, const std::string& data = {});
// A file's text: a UTF-16 file (with its mark) in UTF-8, others as bytes.
std::string ReadFileAt(const std::wstring& path);
// A file's bytes as they are.
std::string RawBytesAt(const std::wstring& path);

class UiTest : public ::testing::Test {
protected:
    void SetUp() override;
    void TearDown() override;

    const std::wstring& Folder() const { return folder_; }
    std::wstring StateFile() const { return folder_ + L"\\Sonorell.ini"; }
    state::IniAccess& Ini() { return ini_; }

    // Creates the main window as the program does: load, then show; with
    // `processors` given, as on a machine with that many.
    ui::MainWindow& StartMain(int processors = 0);
    // Closes it with its close box and lets the program's end pass.
    void CloseMain();
    ui::MainWindow& Main() { return *main_; }

    template <typename T = ui::UiControl>
    T& Ctl(const ui::FormWindow& window, const std::wstring& name, int index = -1) {
        ui::UiControl* c = window.FindControl(name, index);
        EXPECT_NE(c, nullptr) << "no control named " << std::string(name.begin(), name.end());
        T* typed = dynamic_cast<T*>(c);
        if (!typed) throw std::runtime_error("control missing or of another kind");
        return *typed;
    }
    template <typename T = ui::UiControl>
    T& M(const std::wstring& name) {
        return Ctl<T>(*main_, name);
    }

private:
    std::wstring folder_;
    std::unique_ptr<ScratchStateEnvironment> environment_;
    // As the program wires them: a Unicode state file.
    state::Win32UnicodeProfile profile_;
    state::Utf16FileCodePage codePage_;
    state::IniAccess ini_{profile_, codePage_, *MakeEnvironment()};
    std::unique_ptr<ui::MainWindow> main_;

    ScratchStateEnvironment* MakeEnvironment();
};

}  // namespace sonorell::testing
