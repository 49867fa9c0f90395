// sonorell-encode.exe under Wine with the real flac.exe: each bad command
// line and each missing input said by name with exit status 2 and nothing
// run; --help on standard output with 0; 0 only when every file was
// encoded, 1 when one failed; the script shown only when asked.
#include <gtest/gtest.h>

#include "common/text_convert.h"
#include "tests/sonorell/jobs/e2e_fixture.h"
#include "tests/common/start_process_win32.h"

namespace sonorell {
namespace {

using namespace testing;

// Copies the built sonorell-encode.exe into the program folder beside flac.exe, so each run works
// on a folder whose name has a space, parentheses and a %.
class EncodeCommandEndToEnd : public JobsEndToEnd {
protected:
    std::wstring exe;
    void SetUp() override {
        JobsEndToEnd::SetUp();
        // A failure or skip in the base SetUp only returns from that function, so this stops
        // before copying into a folder that may not exist.
        if (IsSkipped() || HasFatalFailure()) return;
        const std::wstring built = EnvPath("SONORELL_ENCODE_EXE");
        ASSERT_FALSE(built.empty()) << "SONORELL_ENCODE_EXE must be set";
        exe = program + L"\\sonorell-encode.exe";
        ASSERT_TRUE(CopyTo(built, exe));
    }

    struct Ran {
        DWORD status;
        std::string output;  // standard output and errors
    };
    // Numbers the runs so that each run writes its own log and the outputs of different cases
    // never mix.
    int runs = 0;
    Ran Run(const std::wstring& args) {
        const std::wstring log = root + L"\\encode command " + std::to_wstring(++runs) + L".log";
        // The path is quoted because the program folder's name contains spaces; RunAndWait sends
        // both output and errors to the log and gives no input.
        const DWORD status = RunAndWait(L"\"" + exe + L"\" " + args, log);
        return {status, ReadBytes(log)};
    }
};

// The cases run in order and share folders: "two good files" creates out\a.flac, which the next
// case then finds already there.
TEST_F(EncodeCommandEndToEnd, Table) {
    const std::wstring in = root + L"\\cli in";
    const auto wavs = MakeInputs(in, {L"a.wav", L"b c.wav", L"cut.wav", L"d.wav", L"e.wav"});
    const std::string whole = ReadBytes(wavs[2].FullPath());
    // Cuts cut.wav to half its length plus one byte, so flac fails on it while the other files
    // encode.
    ASSERT_TRUE(WriteBytes(wavs[2].FullPath(), whole.substr(0, whole.size() / 2 + 1)));
    // Quotes a path, since "b c.wav" and the folders contain spaces.
    auto q = [](const std::wstring& path) { return L"\"" + path + L"\""; };
    const std::wstring a = q(wavs[0].FullPath()), bc = q(wavs[1].FullPath()), cut = q(wavs[2].FullPath());
    const std::wstring out = root + L"\\cli out";
    const struct Case {
        const char* what;
        std::wstring args;
        DWORD status;
        std::vector<std::string> said;     // each must be in the output
        std::vector<std::string> notSaid;  // none may be
    } cases[] = {
        {"help", L"--help", 0, {"usage: sonorell-encode", "--show-script", "Exit status"}, {"sonorell-encode: "}},
        {"no arguments", L"", 2, {"sonorell-encode: no file to encode was given", "usage:"}, {}},
        {"a bad level", L"--level 9x " + a, 2, {"--level takes 0 to 8, not \"9x\""}, {}},
        {"no files at once", L"--jobs 0 " + a, 2, {"--jobs takes 1 to 64, not \"0\""}, {}},
        {"an unknown option", L"--fast " + a, 2, {"unknown option \"--fast\""}, {}},
        {"--output without its folder", a + L" --output", 2, {"--output needs a value"}, {}},
        {"missing inputs, each named, nothing run",
         q(in + L"\\gone 1.wav") + L" " + a + L" " + q(in + L"\\gone 2.wav"),
         2,
         {"no such file: " + common::WideToUtf8(in) + "\\gone 1.wav",
          "no such file: " + common::WideToUtf8(in) + "\\gone 2.wav"},
         {"encoded"}},
        {"two good files",
         L"--output " + q(out) + L" " + a + L" " + bc,
         0,
         {"2 of 2 files encoded"},
         {"go.bat", "failed"}},
        {"an output that is there already", L"--output " + q(out) + L" " + a, 2, {"already exists"}, {"encoded"}},
        {"a file cut short among good ones, two at once",
         L"--jobs 2 " + cut + L" " + q(wavs[3].FullPath()),
         1,
         {"1 of 2 files encoded", "failed: " + common::WideToUtf8(wavs[2].FullPath())},
         {"failed: " + common::WideToUtf8(wavs[3].FullPath())}},
        {"the script shown when asked",
         L"--show-script --verify " + q(wavs[4].FullPath()),
         0,
         {"go.bat (as written", "flac -V", "1 of 1 files encoded"},
         {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const Ran ran = Run(c.args);
        // The whole output is printed on a mismatch, so the tool's own message shows.
        EXPECT_EQ(ran.status, c.status) << ran.output;
        // Each listed text must appear anywhere in the merged output, and each text in notSaid
        // must be absent.
        for (const auto& s : c.said) EXPECT_NE(ran.output.find(s), std::string::npos) << s << "\n" << ran.output;
        for (const auto& s : c.notSaid) EXPECT_EQ(ran.output.find(s), std::string::npos) << s << "\n" << ran.output;
    }
    // The missing inputs stopped everything: a.wav was encoded only by the
    // later line that names the output folder.
    EXPECT_FALSE(Exists(in + L"\\a.flac"));
    // The truncated file left no output behind.
    EXPECT_FALSE(Exists(in + L"\\cut.flac"));
    // Records output and source in the manifest that jobs_e2e.sh checks natively.
    Expect(out + L"\\a.flac", wavs[0].FullPath());
    Expect(out + L"\\b c.flac", wavs[1].FullPath());
    // With no --output, d.flac is written next to its input.
    Expect(in + L"\\d.flac", wavs[3].FullPath());
    WriteManifest(L"encode-command.manifest");
}

// Sends standard output alone to the log and errors to NUL, so help written to the error stream
// would leave the log empty.
TEST_F(EncodeCommandEndToEnd, HelpGoesToStandardOutput) {
    // Standard output alone into the file: the help must be there.
    const std::wstring log = root + L"\\help.log";
    SECURITY_ATTRIBUTES inherit{sizeof(inherit), nullptr, TRUE};
    HANDLE file = CreateFileW(log.c_str(), GENERIC_WRITE, FILE_SHARE_READ, &inherit, CREATE_ALWAYS, 0, nullptr);
    HANDLE none = CreateFileW(L"NUL", GENERIC_READ | GENERIC_WRITE, FILE_SHARE_READ | FILE_SHARE_WRITE, &inherit,
                              OPEN_EXISTING, 0, nullptr);
    STARTUPINFOW startup{};
    startup.cb = sizeof(startup);
    startup.dwFlags = STARTF_USESTDHANDLES;
    startup.hStdInput = none;
    startup.hStdOutput = file;
    startup.hStdError = none;
    std::wstring line = L"\"" + exe + L"\" --help";
    PROCESS_INFORMATION p{};
    ASSERT_TRUE(common::testing::StartProcess(line.data(), TRUE, 0, nullptr, &startup, &p));
    WaitForSingleObject(p.hProcess, 60000);
    // Starts at 99, so a GetExitCodeProcess that fails cannot pass for a 0 exit.
    DWORD status = 99;
    GetExitCodeProcess(p.hProcess, &status);
    CloseHandle(p.hThread);
    CloseHandle(p.hProcess);
    CloseHandle(file);
    CloseHandle(none);
    EXPECT_EQ(status, 0u);
    // rfind from position 0 returns 0 only when the log begins with the usage line.
    EXPECT_EQ(ReadBytes(log).rfind("usage: sonorell-encode", 0), 0u) << ReadBytes(log);
}

}  // namespace
}  // namespace sonorell
