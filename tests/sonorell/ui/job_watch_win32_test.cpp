// The window's watch over its job, with real processes and folders: which
// marks folders a start of Sonorell removes, and what the taskbar button
// is told (through a recording taskbar, as Wine has none).
#include <gtest/gtest.h>

#include <windows.h>
#include <shobjidl.h>

#include <string>
#include <vector>

#include "sonorell/ui/job_watch_win32.h"
#include "sonorell/ui/marks_sweep.h"
#include "tests/common/start_process_win32.h"

namespace sonorell::ui {
namespace {

// Identifies a process even after its id is reused, by pairing the process id with its creation
// time as a 64-bit FILETIME value.
struct ProcessId {
    unsigned long id;
    unsigned long long started;
};

unsigned long long StartOf(HANDLE process) {
    FILETIME created{}, exited{}, kernel{}, user{};
    EXPECT_TRUE(GetProcessTimes(process, &created, &exited, &kernel, &user));
    // Joins the two 32-bit halves of the creation FILETIME into one number. The handle must still
    // be open when this is called.
    return (static_cast<unsigned long long>(created.dwHighDateTime) << 32) | created.dwLowDateTime;
}

// A process that has ended (its handle closed).
ProcessId EndedProcess() {
    wchar_t command[] = L"cmd.exe /c exit 0";
    STARTUPINFOW startup{};
    startup.cb = sizeof(startup);
    PROCESS_INFORMATION p{};
    EXPECT_TRUE(common::testing::StartProcess(command, FALSE, CREATE_NO_WINDOW, nullptr, &startup, &p));
    // Waits up to 30 seconds for the process to exit. Its id and start time are taken before the
    // handles are closed, because afterwards the id may be given to another process.
    EXPECT_EQ(WaitForSingleObject(p.hProcess, 30000), WAIT_OBJECT_0);
    const ProcessId id{p.dwProcessId, StartOf(p.hProcess)};
    CloseHandle(p.hThread);
    CloseHandle(p.hProcess);
    return id;
}

bool IsThere(const std::wstring& path) {
    return GetFileAttributesW(path.c_str()) != INVALID_FILE_ATTRIBUTES;
}

// Share mode 0 with CREATE_ALWAYS opens the file exclusively and creates or truncates it. An empty
// string leaves an empty file.
void Write(const std::wstring& path, const std::string& bytes) {
    HANDLE f = CreateFileW(path.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr);
    ASSERT_NE(f, INVALID_HANDLE_VALUE);
    DWORD written = 0;
    WriteFile(f, bytes.data(), static_cast<DWORD>(bytes.size()), &written, nullptr);
    CloseHandle(f);
}

// Sets a folder's times two days back.
void MakeOld(const std::wstring& folder) {
    // FILE_FLAG_BACKUP_SEMANTICS lets CreateFileW open a directory. Only write-attribute access is
    // requested, which is what SetFileTime needs.
    HANDLE f = CreateFileW(folder.c_str(), FILE_WRITE_ATTRIBUTES, FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr,
                           OPEN_EXISTING, FILE_FLAG_BACKUP_SEMANTICS, nullptr);
    ASSERT_NE(f, INVALID_HANDLE_VALUE);
    FILETIME now{};
    GetSystemTimeAsFileTime(&now);
    ULARGE_INTEGER t{};
    t.LowPart = now.dwLowDateTime;
    t.HighPart = now.dwHighDateTime;
    // FILETIME counts 100-nanosecond ticks, so two days are 2 × 86400 × 10,000,000 =
    // 1,728,000,000,000 ticks subtracted from now.
    t.QuadPart -= 2ULL * 24 * 60 * 60 * 10000000;
    const FILETIME old{t.LowPart, t.HighPart};
    EXPECT_TRUE(SetFileTime(f, &old, &old, &old));
    CloseHandle(f);
}

// The folder name carries this process's id, so concurrent test runs use separate folders. The
// GetTempPathW result ends in a backslash, and so does the returned path. If CreateDirectoryW
// fails because the folder already exists, the failure is ignored.
std::wstring TestFolder() {
    wchar_t temp[MAX_PATH + 1] = {};
    GetTempPathW(MAX_PATH, temp);
    const std::wstring folder =
        std::wstring(temp) + L"job watch test " + std::to_wstring(GetCurrentProcessId()) + L"\\";
    CreateDirectoryW(folder.c_str(), nullptr);
    return folder;
}

TEST(JobWatchTest, ASweepRemovesTheMarksFoldersOfEndedJobsAndKeepsEveryOneInUse) {
    const std::wstring temp = TestFolder();
    const ProcessId ended = EndedProcess();
    // self is the live current process. reused has self's id with a different start time, so it
    // must count as ended.
    const ProcessId self{GetCurrentProcessId(), StartOf(GetCurrentProcess())};
    // This process's id with another start: the id now names another process.
    const ProcessId reused{self.id, self.started + 1};
    // Builds an owner note from MarksOwnerLine calls: a window line and a script line, each
    // written only when its process is given.
    auto note = [](const ProcessId* window, const ProcessId* script) {
        std::string text;
        if (window) text += MarksOwnerLine(false, window->id, window->started);
        if (script) text += MarksOwnerLine(true, script->id, script->started);
        return text;
    };
    // A folder is kept when either recorded owner is still the same live process. A note with no
    // script line keeps the folder only while it is young. Owners that have ended, or whose ids
    // now name other processes, lose the folder even when young, and a folder with no note is
    // removed once old.
    const struct {
        const wchar_t* name;
        std::string note;
        bool old, kept;
    } cases[] = {
        {L"closed mid-job, the job ended", note(&ended, &ended), false, false},
        {L"closed mid-job, the job runs on", note(&ended, &self), true, true},
        {L"the window follows it", note(&self, &ended), true, true},
        {L"both ids reused since", note(&reused, &reused), false, false},
        {L"not started, young", note(&ended, nullptr), false, true},
        {L"not started, old", note(&ended, nullptr), true, false},
        {L"no note, old", "", true, false},
    };
    std::vector<std::wstring> folders;
    for (const auto& c : cases) {
        // Each case gets its own marks folder, named with the shared prefix and the case name. It
        // holds the note, if there is one, and two mark files.
        const std::wstring folder = temp + kMarksFolderPrefix + c.name + L"\\";
        CreateDirectoryW(folder.c_str(), nullptr);
        if (!c.note.empty()) Write(folder + kMarksOwnerFile, c.note);
        Write(folder + L"1.ok", "");
        Write(folder + L"2.failed", "");
        if (c.old) MakeOld(folder);
        folders.push_back(folder);
    }
    // Left over, but holding a file that is not ours: that file and its
    // folder stay.
    const std::wstring foreign = temp + kMarksFolderPrefix + L"foreign\\";
    // The foreign folder's owners have both ended, so its mark file goes. The unknown audio file
    // stays, and so does the folder that holds it.
    CreateDirectoryW(foreign.c_str(), nullptr);
    Write(foreign + kMarksOwnerFile, note(&ended, &ended));
    Write(foreign + L"1.ok", "");
    Write(foreign + L"keep me.flac", "audio");
    // Not a marks folder at all.
    const std::wstring other = temp + L"other\\";
    // This folder lacks the marks prefix, so the sweep must leave it and its contents alone.
    CreateDirectoryW(other.c_str(), nullptr);
    Write(other + L"1.ok", "");

    // Sweep is static and decides only from what it finds on disk under temp.
    JobWatch::Sweep(temp);

    for (std::size_t i = 0; i < folders.size(); ++i) {
        SCOPED_TRACE(std::string(folders[i].begin(), folders[i].end()));
        EXPECT_EQ(IsThere(folders[i]), cases[i].kept);
        // A mark file is removed together with its folder and kept together with it.
        EXPECT_EQ(IsThere(folders[i] + L"1.ok"), cases[i].kept);
    }
    EXPECT_TRUE(IsThere(foreign + L"keep me.flac"));
    EXPECT_FALSE(IsThere(foreign + L"1.ok"));
    EXPECT_TRUE(IsThere(other + L"1.ok"));

    // A folder the watch makes is noted as this window's, and the script's
    // when its job starts: kept while either runs, removed by its watch.
    JobWatch watch;
    // NewFolder creates a prefixed marks folder under temp and returns its path.
    const std::wstring made = watch.NewFolder(temp);
    ASSERT_FALSE(made.empty());
    EXPECT_EQ(made.rfind(temp + kMarksFolderPrefix, 0), 0u);
    // Start takes the current process as the job's script, so the owner note names a live process.
    // The sweep that follows must therefore leave the folder and its note in place.
    watch.Start(made, {{L"a.wav", L"D:\\"}}, GetCurrentProcess());
    JobWatch::Sweep(temp);
    ASSERT_TRUE(IsThere(made + kMarksOwnerFile));
    // Stop removes the folder this watch made, even though its owners are still running.
    watch.Stop();
    EXPECT_FALSE(IsThere(made));
}

// Records what the taskbar is told.
class RecordingTaskbar : public ITaskbarList3 {
public:
    // Each progress call is recorded as text, in order. refs starts at 1 for the test's own
    // reference.
    std::vector<std::string> calls;
    ULONG refs = 1;

    // Sets the output to null and returns E_NOINTERFACE, so this object is only reached through
    // the ITaskbarList3 pointer handed over directly.
    HRESULT STDMETHODCALLTYPE QueryInterface(REFIID, void** out) override {
        *out = nullptr;
        return E_NOINTERFACE;
    }
    ULONG STDMETHODCALLTYPE AddRef() override { return ++refs; }
    // Release only counts down and never deletes, because the object lives on the test's stack.
    // This lets the count be checked after TaskbarProgress is gone.
    ULONG STDMETHODCALLTYPE Release() override { return --refs; }
    HRESULT STDMETHODCALLTYPE HrInit() override { return S_OK; }
    HRESULT STDMETHODCALLTYPE AddTab(HWND) override { return E_NOTIMPL; }
    HRESULT STDMETHODCALLTYPE DeleteTab(HWND) override { return E_NOTIMPL; }
    HRESULT STDMETHODCALLTYPE ActivateTab(HWND) override { return E_NOTIMPL; }
    HRESULT STDMETHODCALLTYPE SetActiveAlt(HWND) override { return E_NOTIMPL; }
    HRESULT STDMETHODCALLTYPE MarkFullscreenWindow(HWND, BOOL) override { return E_NOTIMPL; }
    HRESULT STDMETHODCALLTYPE SetProgressValue(HWND, ULONGLONG done, ULONGLONG total) override {
        calls.push_back("value " + std::to_string(done) + "/" + std::to_string(total));
        return S_OK;
    }
    HRESULT STDMETHODCALLTYPE SetProgressState(HWND, TBPFLAG flags) override {
        // Any state other than none, normal or error is recorded as "other", so an unexpected
        // state fails the comparison visibly.
        calls.push_back(flags == TBPF_NOPROGRESS ? "none"
                        : flags == TBPF_NORMAL   ? "normal"
                        : flags == TBPF_ERROR    ? "error"
                                                 : "other");
        return S_OK;
    }
    HRESULT STDMETHODCALLTYPE RegisterTab(HWND, HWND) override { return E_NOTIMPL; }
    HRESULT STDMETHODCALLTYPE UnregisterTab(HWND) override { return E_NOTIMPL; }
    HRESULT STDMETHODCALLTYPE SetTabOrder(HWND, HWND) override { return E_NOTIMPL; }
    HRESULT STDMETHODCALLTYPE SetTabActive(HWND, HWND, DWORD) override { return E_NOTIMPL; }
    HRESULT STDMETHODCALLTYPE ThumbBarAddButtons(HWND, UINT, LPTHUMBBUTTON) override { return E_NOTIMPL; }
    HRESULT STDMETHODCALLTYPE ThumbBarUpdateButtons(HWND, UINT, LPTHUMBBUTTON) override { return E_NOTIMPL; }
    HRESULT STDMETHODCALLTYPE ThumbBarSetImageList(HWND, HIMAGELIST) override { return E_NOTIMPL; }
    HRESULT STDMETHODCALLTYPE SetOverlayIcon(HWND, HICON, LPCWSTR) override { return E_NOTIMPL; }
    HRESULT STDMETHODCALLTYPE SetThumbnailTooltip(HWND, LPCWSTR) override { return E_NOTIMPL; }
    HRESULT STDMETHODCALLTYPE SetThumbnailClip(HWND, RECT*) override { return E_NOTIMPL; }
};

JobProgress Progress(std::vector<bool> ok, std::vector<bool> failed) {
    JobProgress p;
    // total is taken before ok is moved from, because the moved-from vector's size no longer gives
    // the row count.
    p.total = ok.size();
    p.ok = std::move(ok);
    p.failed = std::move(failed);
    return p;
}

TEST(JobWatchTest, TheTaskbarButtonCountsTheFilesDoneAndEndsClearedOrRed) {
    const struct {
        const char* name;
        JobProgress atEnd;
        std::vector<std::string> calls;
    } cases[] = {
        {"all done",
         Progress({true, true, true}, {false, false, false}),
         {"normal", "value 0/3", "normal", "value 2/3", "none"}},
        {"one failed",
         Progress({true, false, true}, {false, true, false}),
         {"normal", "value 0/3", "normal", "value 2/3", "value 1/1", "error"}},
        {"stopped before the last",
         Progress({true, true, false}, {false, false, false}),
         {"normal", "value 0/3", "normal", "value 2/3", "value 1/1", "error"}},
    };
    // Each case uses a fresh recorder. The inner block ends TaskbarProgress's life, so its
    // destructor runs before the calls and references are checked.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        RecordingTaskbar taskbar;
        {
            TaskbarProgress progress(&taskbar);
            // TaskbarProgress holds one reference of its own while alive, giving 2, and releases
            // it on destruction, back to 1.
            EXPECT_EQ(taskbar.refs, 2u);
            // The recorder ignores the window handle, so this value has no effect on the calls
            // recorded.
            const HWND window = reinterpret_cast<HWND>(static_cast<INT_PTR>(0x1234));
            // While the job runs, each update sets the normal state and then done/total: with none
            // finished it records "value 0/3", and with two of three finished "value 2/3".
            progress.Show(window, RunningTaskbar(Progress({false, false, false}, {false, false, false})));
            progress.Show(window, RunningTaskbar(Progress({true, true, false}, {false, false, false})));
            // At the end, a fully done job clears the button ("none"). A failure or an unfinished
            // row instead fills the bar as 1/1 and switches it to the error state.
            progress.Show(window, EndedTaskbar(c.atEnd));
        }
        EXPECT_EQ(taskbar.calls, c.calls);
        EXPECT_EQ(taskbar.refs, 1u);
    }
}

}  // namespace
}  // namespace sonorell::ui
