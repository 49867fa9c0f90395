// Drives the real sonorell.exe from outside, as a user would: adds WAV
// files through its open dialog, ticks verify, presses "编码", waits for the
// script to make the FLAC files, decodes them back with "解码", tests them
// with "测试", and closes the program after an encode with tagging on.
// Leaves a manifest for sonorell_e2e.sh, which checks the audio with the
// native flac tools:
//   "<flac>\t<wav>"        the FLAC file holds exactly the WAV's audio
//   "same\t<wav>\t<wav>"   the two WAV files hold the same audio
#include <windows.h>
#include <commctrl.h>

#include <cstdio>
#include <string>
#include <vector>

#include "common/text_convert.h"
#include "tests/sonorell/jobs/win32_test_support.h"
#include "tests/sonorell/ui/program_driver_win32.h"

namespace sonorell::testing {
namespace {

// The marks folders in the temporary folder.
std::vector<std::wstring> MarksFolders() {
    wchar_t temp[MAX_PATH + 1] = {};
    GetTempPathW(MAX_PATH, temp);
    std::vector<std::wstring> found;
    WIN32_FIND_DATAW data{};
    HANDLE find = FindFirstFileW((std::wstring(temp) + L"sonorell-job-*").c_str(), &data);
    if (find == INVALID_HANDLE_VALUE) return found;
    do {
        if (data.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) found.push_back(std::wstring(temp) + data.cFileName);
    } while (FindNextFileW(find, &data));
    FindClose(find);
    return found;
}

// A state file that cannot be written: closing tells the user once (not
// once per key), and the program still ends. Its start removes the marks
// folders `leftOver` that a window closed mid-job left, whose job has ended.
void UnwritableStateFileIsReportedOnce(const std::wstring& work, const std::vector<std::wstring>& leftOver) {
    const std::wstring program = FreshDir(work + L"\\readonly program");
    Check(CopyTo(EnvPath("SONORELL_EXE"), program + L"\\sonorell.exe"), "sonorell.exe copied again");
    // A folder where the state file belongs: every write fails.
    CreateDirectoryW((program + L"\\Sonorell.ini").c_str(), nullptr);
    Program p;
    if (!StartSonorell(program, p)) return;
    for (const auto& folder : leftOver)
        Check(GetFileAttributesW(folder.c_str()) == INVALID_FILE_ATTRIBUTES, "the start removed the left marks folder");
    SendMessageW(Control(p.main, L"检查"), BM_CLICK, 0, 0);
    PostMessageW(p.main, WM_CLOSE, 0, 0);
    std::vector<std::pair<HWND, std::wstring>> boxes;
    WaitUntil([&] { return !(boxes = MessageBoxesOf(p.process.dwProcessId)).empty(); }, 15000);
    Check(boxes.size() == 1, "one message box when the settings cannot be saved");
    if (!boxes.empty()) {
        Check(boxes[0].second.find(L"无法保存设置") != std::wstring::npos, "it says the settings were not saved");
        Check(boxes[0].second.find(program + L"\\Sonorell.ini") != std::wstring::npos, "it names the state file");
        PostMessageW(boxes[0].first, WM_COMMAND, IDOK, 0);
    }
    const DWORD ended = WaitForSingleObject(p.process.hProcess, 15000);
    Check(ended == WAIT_OBJECT_0, "the program ended after the one message");
    if (WaitForSingleObject(p.process.hProcess, 0) != WAIT_OBJECT_0) TerminateProcess(p.process.hProcess, 1);
    CloseHandle(p.process.hThread);
    CloseHandle(p.process.hProcess);
}

int Run() {
    const std::wstring work = EnvPath("E2E_DIR");
    if (work.empty()) {
        std::printf("run through sonorell_e2e.sh\n");
        return 2;
    }
    const std::wstring program = FreshDir(work + L"\\Sonorell 程序");
    const std::wstring music = FreshDir(work + L"\\音乐 album");
    const std::wstring originals = FreshDir(work + L"\\originals");
    Check(CopyTo(EnvPath("SONORELL_EXE"), program + L"\\sonorell.exe"), "sonorell.exe copied");
    Check(CopyTo(EnvPath("SONORELL_FLAC_EXE"), program + L"\\flac.exe"), "flac.exe copied");
    Check(CopyTo(EnvPath("SONORELL_METAFLAC_EXE"), program + L"\\metaflac.exe"), "metaflac.exe copied");
    const std::vector<std::wstring> names = {L"01 晨曲.wav", L"02 R&B 100%.wav"};
    for (std::size_t i = 0; i < names.size(); ++i) {
        const std::string wav = MakeWav(44100, static_cast<int>(i));
        WriteBytes(music + L"\\" + names[i], wav);
        WriteBytes(originals + L"\\" + names[i], wav);
    }
    std::string manifest;

    Program p;
    if (!StartSonorell(program, p)) return 1;
    const HWND list = ListOf(p.main);

    // Encode: two WAV files through the open dialog, verify ticked.
    AddThroughDialog(p, music, L"\"" + names[0] + L"\" \"" + names[1] + L"\"");
    Check(RowCount(list) == 2, "two rows after the open dialog");
    const HWND verify = Control(p.main, L"检查");
    SendMessageW(verify, BM_CLICK, 0, 0);
    Check(Ticked(verify), "verify ticked");
    Press(Control(p.main, L"编码"));
    std::vector<std::wstring> flacs;
    for (const auto& n : names) flacs.push_back(music + L"\\" + n.substr(0, n.size() - 4) + L".flac");
    // The window follows the job: its title (which its taskbar button
    // shows) counts the files done, and says so at the end.
    std::vector<std::wstring> titles;
    auto watchTitle = [&](const std::wstring& final) {
        return WaitUntil(
            [&] {
                const std::wstring t = TextOf(p.main);
                if (titles.empty() || titles.back() != t) titles.push_back(t);
                return t == final;
            },
            60000);
    };
    Check(WaitForScript(p, flacs), "the encode script made the FLAC files");
    Check(watchTitle(L"Sonorell - 2 个文件中已完成 2 个"), "the title says both files are done");
    for (const auto& t : titles) std::printf("title seen: %s\n", Narrow(t).c_str());
    const std::string go = ReadBytes(program + L"\\go.bat");
    Check(go.find("flac -V -5 ") != std::string::npos, "go.bat encodes with verify at level 5");
    for (std::size_t i = 0; i < names.size(); ++i) {
        manifest += common::WideToUtf8(flacs[i]) + "\t" + common::WideToUtf8(originals + L"\\" + names[i]) + "\n";
    }

    // Decode them back: the WAV files go beside the FLAC files, so the
    // inputs make way first.
    for (const auto& n : names) DeleteFileW((music + L"\\" + n).c_str());
    Press(Control(p.main, L"清除"));
    WaitUntil([&] { return RowCount(list) == 0; }, 5000);
    std::wstring flacNames;
    for (const auto& f : flacs) flacNames += L"\"" + f.substr(music.size() + 1) + L"\" ";
    AddThroughDialog(p, music, flacNames);
    Check(RowCount(list) == 2, "two FLAC rows");
    Press(Control(p.main, L"解码"));
    std::vector<std::wstring> decoded;
    for (const auto& n : names) decoded.push_back(music + L"\\" + n);
    Check(WaitForScript(p, decoded), "the decode script made the WAV files");
    for (std::size_t i = 0; i < names.size(); ++i) {
        manifest +=
            "same\t" + common::WideToUtf8(decoded[i]) + "\t" + common::WideToUtf8(originals + L"\\" + names[i]) + "\n";
    }

    // Test them: the script names each file for flac -t and runs to its end.
    DeleteFileW((program + L"\\go.bat").c_str());
    Press(Control(p.main, L"测试"));
    Check(WaitForScript(p, {program + L"\\go.bat"}), "the test script ran");
    const std::string test = ReadBytes(program + L"\\go.bat");
    Check(test.find("flac -t ") != std::string::npos, "go.bat tests with flac -t");

    // A damaged file among good ones: the title names the failure at the
    // end, and the failed row is the one selected.
    Press(Control(p.main, L"清除"));
    WaitUntil([&] { return RowCount(list) == 0; }, 5000);
    const std::wstring damaged = L"03 坏的 & 100%.wav";
    WriteBytes(originals + L"\\" + damaged, "RIFF\x10\0\0\0WAVEnot audio at all");
    // A long file first, so that the title shows the job under way.
    const std::wstring longName = L"00 long.wav";
    WriteBytes(originals + L"\\" + longName, MakeWav(44100 * 40, 7));
    AddThroughDialog(p, originals, L"\"" + longName + L"\" \"" + names[1] + L"\" \"" + damaged + L"\"");
    Check(RowCount(list) == 3, "a long, a good and a damaged row");
    titles.clear();
    Press(Control(p.main, L"编码"));
    const std::wstring good = originals + L"\\" + names[1].substr(0, names[1].size() - 4) + L".flac";
    const std::wstring longFlac = originals + L"\\00 long.flac";
    Check(WaitUntil(
              [&] {
                  const std::wstring t = TextOf(p.main);
                  if (titles.empty() || titles.back() != t) titles.push_back(t);
                  return GetFileAttributesW(longFlac.c_str()) != INVALID_FILE_ATTRIBUTES;
              },
              30000),
          "the long file's encode began");
    Check(WaitForScript(p, {good, longFlac}), "the encode with a damaged file ran");
    Check(watchTitle(L"Sonorell - 3 个文件中已完成 2 个，1 个失败"), "the title names one failure");
    bool underWay = false;
    for (const auto& t : titles) underWay = underWay || t == L"Sonorell - 3 个文件中已完成 0 个";
    Check(underWay, "the title counted the files while the job ran");
    for (const auto& t : titles) std::printf("title seen: %s\n", Narrow(t).c_str());
    Check(SendMessageW(list, LVM_GETITEMSTATE, 2, LVIS_SELECTED) == LVIS_SELECTED, "the damaged row is selected");
    Check(SendMessageW(list, LVM_GETITEMSTATE, 0, LVIS_SELECTED) == 0 &&
              SendMessageW(list, LVM_GETITEMSTATE, 1, LVIS_SELECTED) == 0,
          "the good rows are not");
    Check(GetFileAttributesW((originals + L"\\03 坏的 & 100%.flac").c_str()) == INVALID_FILE_ATTRIBUTES,
          "no partial output beside the damaged file");
    manifest += common::WideToUtf8(good) + "\t" + common::WideToUtf8(originals + L"\\" + names[1]) + "\n";
    manifest += common::WideToUtf8(longFlac) + "\t" + common::WideToUtf8(originals + L"\\" + longName) + "\n";

    // An encode with tagging on loads the tag options dialog hidden;
    // closing the main window while it runs ends the program, and the job
    // goes on in its console. The marks folder it fills stays until the
    // next start, which removes it as the job has ended.
    Press(Control(p.main, L"清除"));
    WaitUntil([&] { return RowCount(list) == 0; }, 5000);
    DeleteFileW(longFlac.c_str());  // made again: the manifest checks it once
    AddThroughDialog(p, originals, L"\"" + longName + L"\" \"" + names[0] + L"\"");
    SendMessageW(Control(p.main, L"标签"), BM_CLICK, 0, 0);
    Check(MarksFolders().empty(), "no marks folder before the job");
    Press(Control(p.main, L"编码"));
    Check(CloseSonorell(p) == 0, "the program's exit status is 0");
    Check(MarksFolders().size() == 1, "the job still fills its marks folder after the window closed");
    const std::wstring tagged = originals + L"\\" + names[0].substr(0, names[0].size() - 4) + L".flac";
    Check(WaitForScript({longFlac, tagged}), "the tagging encode ran to its end");
    manifest += common::WideToUtf8(tagged) + "\t" + common::WideToUtf8(originals + L"\\" + names[0]) + "\n";
    const std::string tagScript = ReadBytes(program + L"\\go.bat");
    Check(tagScript.find("Tag.exe --auto ") != std::string::npos, "go.bat tags the result");
    const std::vector<std::wstring> left = MarksFolders();
    Check(left.size() == 1, "the ended job's marks folder is still there");
    // A Unicode file (UTF-16 with its mark), read here as UTF-8.
    const std::string stateBytes = ReadBytes(program + L"\\Sonorell.ini");
    Check(stateBytes.rfind("\xFF\xFE", 0) == 0, "the state file is Unicode");
    std::u16string stateUnits;
    for (std::size_t i = 2; i + 1 < stateBytes.size(); i += 2)
        stateUnits += static_cast<char16_t>(static_cast<unsigned char>(stateBytes[i]) |
                                            static_cast<unsigned char>(stateBytes[i + 1]) << 8);
    const std::string state = common::Utf16ToUtf8(stateUnits);
    Check(state.find("frmMain.chkVerify.Value=1") != std::string::npos, "the state file keeps verify ticked");
    Check(state.find("frmMain.chkTag.Value=1") != std::string::npos, "the state file keeps tagging on");

    UnwritableStateFileIsReportedOnce(work, left);

    WriteBytes(work + L"\\e2e.manifest", manifest);
    std::printf("%d failure(s)\n", Failures());
    return Failures() == 0 ? 0 : 1;
}

// Screenshot mode: brings the windows up one after another and, at each
// stop, leaves "<name>.ready" in the shot folder and waits for the shell
// (which takes the screenshot) to answer with "<name>.done".
void Stop(const std::wstring& shots, const std::wstring& name) {
    Sleep(800);  // let the window finish painting
    WriteBytes(shots + L"\\" + name + L".ready", "");
    const bool done = WaitUntil([&] { return Exists(shots + L"\\" + name + L".done"); }, 30000);
    Check(done, "screenshot " + common::WideToUtf8(name) + " taken");
}

// Lets Wine draw the windows' own frames and captions (there is no window
// manager under Xvfb); read by programs started after this.
void DrawOwnFrames() {
    HKEY key = nullptr;
    if (RegCreateKeyExW(HKEY_CURRENT_USER, L"Software\\Wine\\X11 Driver", 0, nullptr, 0, KEY_SET_VALUE, nullptr, &key,
                        nullptr) != ERROR_SUCCESS) {
        return;
    }
    RegSetValueExW(key, L"Decorated", 0, REG_SZ, reinterpret_cast<const BYTE*>(L"N"), 2 * sizeof(wchar_t));
    RegCloseKey(key);
}

int Shots(const std::wstring& shots) {
    DrawOwnFrames();
    const std::wstring work = shots + L"\\scene";
    CreateDirectoryW(work.c_str(), nullptr);
    const std::wstring program = FreshDir(work + L"\\Sonorell");
    const std::wstring music = FreshDir(work + L"\\音乐");
    CopyTo(EnvPath("SONORELL_EXE"), program + L"\\sonorell.exe");
    CopyTo(EnvPath("SONORELL_FLAC_EXE"), program + L"\\flac.exe");
    CopyTo(EnvPath("SONORELL_METAFLAC_EXE"), program + L"\\metaflac.exe");
    for (const wchar_t* name : {L"01 晨曲.wav", L"02 夜曲.wav", L"03 Rondo alla turca.wav", L"04 告别.flac"}) {
        WriteBytes(music + L"\\" + name, MakeWav(4410, 0));
    }
    Program p;
    if (!StartSonorell(program, p)) return 1;
    SetWindowPos(p.main, nullptr, 20, 20, 0, 0, SWP_NOSIZE | SWP_NOZORDER);
    Stop(shots, L"main-first-start");

    AddThroughDialog(p, music, L"\"01 晨曲.wav\" \"02 夜曲.wav\" \"03 Rondo alla turca.wav\" \"04 告别.flac\"");
    for (const wchar_t* caption : {L"检查", L"播放完成", L"把所有文件视为同一专辑", L"标签", L"提示:"}) {
        SendMessageW(Control(p.main, caption), BM_CLICK, 0, 0);
    }
    SendMessageW(Control(p.main, L"总在最前"), BM_CLICK, 0, 0);
    HWND slider = Control(p.main, L"", TRACKBAR_CLASSW);
    SendMessageW(slider, TBM_SETPOS, TRUE, 8);
    SendMessageW(GetParent(slider), WM_HSCROLL, MAKEWPARAM(TB_THUMBPOSITION, 8), reinterpret_cast<LPARAM>(slider));
    Stop(shots, L"main-files-options");

    Press(Control(p.main, L"标签."));
    HWND tag = nullptr;
    WaitUntil([&] { return (tag = FindWindowW(L"SonorellForm", L"标签配置")) != nullptr && IsWindowVisible(tag); },
              10000);
    if (tag) {
        SetWindowPos(tag, nullptr, 460, 20, 0, 0, SWP_NOSIZE | SWP_NOZORDER);
        Stop(shots, L"tag-options");
        PostMessageW(tag, WM_CLOSE, 0, 0);
    }
    Sleep(500);
    Press(Control(p.main, L"关于"));
    HWND about = nullptr;
    WaitUntil([&] { return (about = FindWindowW(L"SonorellForm", L"关于")) != nullptr && IsWindowVisible(about); },
              10000);
    if (about) {
        Stop(shots, L"about");
        PostMessageW(about, WM_CLOSE, 0, 0);
    }
    Sleep(500);
    PostMessageW(p.main, WM_CLOSE, 0, 0);
    WaitForSingleObject(p.process.hProcess, 15000);
    return Failures() == 0 ? 0 : 1;
}

}  // namespace
}  // namespace sonorell::testing

int wmain() {
    const std::wstring shots = sonorell::testing::EnvPath("SHOT_DIR");
    return shots.empty() ? sonorell::testing::Run() : sonorell::testing::Shots(shots);
}
