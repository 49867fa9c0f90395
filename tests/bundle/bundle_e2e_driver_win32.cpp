// Works the sonorell.exe of the unpacked bundle from outside, as a user
// would, with nothing but what the zip holds beside it (flac.exe,
// metaflac.exe, Tag.exe, win2dos.exe): an Ogg-FLAC encode tagged by a
// custom scheme, a FLAC encode tagged automatically into an output folder
// (with sector alignment when BUNDLE_TOOL_PATH is 1), then decode, test,
// fingerprint (when BUNDLE_TOOL_PATH is 1) and help. The scripts of
// sector-aligned encodes and of fingerprints run the tools from the files'
// folder, so they need the program folder on the search path. Leaves a
// manifest for bundle_e2e.sh, which checks the results natively:
//   "audio\t<flac or oga>\t<wav>"   passes flac -t, holds exactly the WAV's audio
//   "same\t<wav>\t<wav>"            the two WAV files hold the same audio
//   "tags\t<file>\tK=V\t..."        the file's tags include these
//   "oggtags\t<file>\tK=V\t..."     the same for the Ogg-FLAC results
//   "md5\t<flac>\t<list>\t<n>"      the list holds "<name>:<md5>" n times
// The locale's names come from BUNDLE_NAMES (see bundle_e2e.sh).
#include <windows.h>

#include <cstdio>
#include <string>
#include <vector>

#include "common/text_convert.h"
#include "common/ui_language_win32.h"
#include "common/ui_texts.h"
#include "tests/sonorell/jobs/win32_test_support.h"
#include "tests/sonorell/ui/program_driver_win32.h"

namespace sonorell::testing {
namespace {

// A text the program shows, in the language it starts in here.
const wchar_t* Ui(common::TextId id) {
    return common::Text(id).c_str();
}

// BUNDLE_NAMES: "ogg1|ogg2|flac1|flac2|flac3" as base names (UTF-8), with
// the tags each should get after "=" and ";" ("王菲_01_红豆=ARTIST=王菲;...").
struct Track {
    std::wstring base;
    std::vector<std::string> tags;
};

// The environment read as wide text (names beyond the ANSI code page
// survive), Unix paths reached through Wine's Z: drive.
std::wstring Env(const wchar_t* name) {
    wchar_t buffer[32768];
    const DWORD n = GetEnvironmentVariableW(name, buffer, 32768);
    if (n == 0 || n >= 32768) return {};
    std::wstring value(buffer, n);
    if (value[0] == L'/') {
        for (auto& c : value)
            if (c == L'/') c = L'\\';
        value = L"Z:" + value;
    }
    return value;
}

std::vector<Track> Tracks() {
    std::vector<Track> out;
    std::string all = Narrow(Env(L"BUNDLE_NAMES"));
    std::size_t start = 0;
    while (start <= all.size()) {
        const std::size_t bar = all.find('|', start);
        const std::string item = all.substr(start, bar == std::string::npos ? std::string::npos : bar - start);
        Track t;
        const std::size_t eq = item.find('=');
        t.base = common::Utf8ToWide(item.substr(0, eq));
        if (eq != std::string::npos) {
            std::string rest = item.substr(eq + 1);
            std::size_t s = 0;
            while (s < rest.size()) {
                const std::size_t semi = rest.find(';', s);
                t.tags.push_back(rest.substr(s, semi == std::string::npos ? std::string::npos : semi - s));
                if (semi == std::string::npos) break;
                s = semi + 1;
            }
        }
        out.push_back(t);
        if (bar == std::string::npos) break;
        start = bar + 1;
    }
    return out;
}

std::string TagLine(const char* kind, const std::wstring& file, const std::vector<std::string>& tags) {
    std::string line = std::string(kind) + "\t" + Narrow(file);
    for (const auto& t : tags) line += "\t" + t;
    return line + "\n";
}

void NoMessageBox(const Program& p, const std::string& job) {
    Sleep(300);
    const auto boxes = MessageBoxesOf(p.process.dwProcessId);
    Check(boxes.empty(), job + ": no message box (" + (boxes.empty() ? std::string() : Narrow(boxes[0].second)) + ")");
    for (const auto& b : boxes) PostMessageW(b.first, WM_COMMAND, IDOK, 0);
}

void ClearList(const Program& p, HWND list) {
    Press(Control(p.main, Ui(common::TextId::kClear)));
    WaitUntil([&] { return RowCount(list) == 0; }, 5000);
}

std::wstring Quoted(const std::vector<std::wstring>& names) {
    std::wstring s;
    for (const auto& n : names) s += L"\"" + n + L"\" ";
    return s;
}

// The tag options dialog: custom scheme (or automatic) and an album.
void SetTagOptions(const Program& p, const std::wstring& scheme, const std::wstring& album) {
    Press(Control(p.main, Ui(common::TextId::kTags)));
    HWND tag = nullptr;
    WaitUntil(
        [&] {
            return (tag = FindWindowW(L"SonorellForm", Ui(common::TextId::kTagDialogTitle))) != nullptr &&
                   IsWindowVisible(tag);
        },
        10000);
    Check(tag != nullptr, "the tag options dialog appeared");
    if (!tag) return;
    if (scheme.empty()) {
        SendMessageW(Control(tag, Ui(common::TextId::kSchemeAuto)), BM_CLICK, 0, 0);
    } else {
        HWND custom = Control(tag, Ui(common::TextId::kSchemeCustom));
        SendMessageW(custom, BM_CLICK, 0, 0);
        SetText(FindWindowExW(GetParent(custom), nullptr, L"Edit", nullptr), scheme);
    }
    // The edit boxes of the lower frame, in their order: artist, album, year, comment.
    HWND frame = GetParent(Control(tag, Ui(common::TextId::kCaps)));
    std::vector<HWND> edits;
    for (HWND e = FindWindowExW(frame, nullptr, L"Edit", nullptr); e; e = FindWindowExW(frame, e, L"Edit", nullptr)) {
        edits.push_back(e);
    }
    Check(edits.size() == 4, "the tag options dialog has four text boxes");
    if (edits.size() == 4) SetText(edits[1], album);
    Press(Control(tag, Ui(common::TextId::kOk)));
    Check(WaitUntil([&] { return !IsWindow(tag) || !IsWindowVisible(tag); }, 10000), "the tag options dialog closed");
}

int Run() {
    const std::wstring program = Env(L"BUNDLE_PROGRAM");  // the unpacked folder
    const std::wstring music = Env(L"BUNDLE_MUSIC");
    const std::wstring output = Env(L"BUNDLE_OUTPUT");
    const std::vector<Track> tracks = Tracks();
    if (program.empty() || music.empty() || output.empty() || tracks.size() != 5) {
        std::printf("run through bundle_e2e.sh\n");
        return 2;
    }
    const bool toolPath = Env(L"BUNDLE_TOOL_PATH") == L"1";
    std::printf("code pages: ANSI %u, OEM %u\n", GetACP(), GetOEMCP());
    for (std::size_t i = 0; i < tracks.size(); ++i) {
        // 44100 frames: whole CD sectors, so sector alignment moves no sample.
        Check(WriteBytes(music + L"\\" + tracks[i].base + L".wav", MakeWav(44100, static_cast<int>(i))),
              "WAV file " + Narrow(tracks[i].base) + " written");
    }
    std::string manifest;
    Program p;
    if (!StartSonorell(program, p)) return 1;
    const HWND list = ListOf(p.main);

    // 1. Ogg-FLAC, tagged by a custom scheme, beside the inputs.
    AddThroughDialog(p, music, Quoted({tracks[0].base + L".wav", tracks[1].base + L".wav"}));
    Check(RowCount(list) == 2, "two rows for the Ogg-FLAC encode");
    SetTicked(Control(p.main, Ui(common::TextId::kTag)), true);
    SetTicked(Control(p.main, L"Ogg-FLAC"), true);
    SetTagOptions(p, L"A_N_T", L"");
    Press(Control(p.main, Ui(common::TextId::kEncode)));
    NoMessageBox(p, "Ogg-FLAC encode");
    std::vector<std::wstring> ogas;
    for (int i = 0; i < 2; ++i) ogas.push_back(music + L"\\" + tracks[i].base + L".oga");
    Check(WaitForScript(ogas), "the encode made the Ogg-FLAC (.oga) files");
    const std::string go1 = ReadBytes(program + L"\\go.bat");
    Check(go1.find("--ogg ") != std::string::npos, "go.bat encodes with --ogg");
    Check(go1.find("Tag.exe --auto --scheme \"A_N_T\"") != std::string::npos, "go.bat tags with the custom scheme");
    for (int i = 0; i < 2; ++i) {
        manifest += "audio\t" + Narrow(ogas[i]) + "\t" + Narrow(music + L"\\" + tracks[i].base + L".wav") + "\n";
        manifest += TagLine("oggtags", ogas[i], tracks[i].tags);
    }

    // 2. FLAC, tagged automatically with a fixed album, sector aligned, into
    //    an output folder.
    ClearList(p, list);
    std::vector<std::wstring> flacNames;
    for (int i = 2; i < 5; ++i) flacNames.push_back(tracks[i].base + L".wav");
    AddThroughDialog(p, music, Quoted(flacNames));
    Check(RowCount(list) == 3, "three rows for the FLAC encode");
    SetTicked(Control(p.main, L"Ogg-FLAC"), false);
    SetTicked(Control(p.main, Ui(common::TextId::kSectorAlign)), toolPath);
    SetTagOptions(p, L"", L"Live & 100%");
    SetText(Control(p.main, L"<< same as input directory >>", L"Edit"), output);
    Press(Control(p.main, Ui(common::TextId::kEncode)));
    NoMessageBox(p, "FLAC encode");
    std::vector<std::wstring> flacs;
    for (int i = 2; i < 5; ++i) flacs.push_back(output + L"\\" + tracks[i].base + L".flac");
    Check(WaitForScript(flacs), "the encode made the FLAC files in the output folder");
    const std::string go2 = ReadBytes(program + L"\\go.bat");
    Check((go2.find("--sector-align ") != std::string::npos) == toolPath,
          "go.bat encodes with --sector-align when asked");
    Check(go2.find(toolPath ? "Tag.exe\" --auto --album " : "Tag.exe --auto --album ") != std::string::npos,
          "go.bat tags automatically with the album");
    for (int i = 2; i < 5; ++i) {
        manifest += "audio\t" + Narrow(flacs[i - 2]) + "\t" + Narrow(music + L"\\" + tracks[i].base + L".wav") + "\n";
        manifest += TagLine("tags", flacs[i - 2], tracks[i].tags);
    }
    SetTicked(Control(p.main, Ui(common::TextId::kSectorAlign)), false);
    SetTicked(Control(p.main, Ui(common::TextId::kTag)), false);

    // 3. Decode them back into the output folder.
    ClearList(p, list);
    std::vector<std::wstring> flacFiles;
    for (int i = 2; i < 5; ++i) flacFiles.push_back(tracks[i].base + L".flac");
    AddThroughDialog(p, output, Quoted(flacFiles));
    Check(RowCount(list) == 3, "three FLAC rows");
    Press(Control(p.main, Ui(common::TextId::kDecode)));
    NoMessageBox(p, "decode");
    std::vector<std::wstring> decoded;
    for (int i = 2; i < 5; ++i) decoded.push_back(output + L"\\" + tracks[i].base + L".wav");
    Check(WaitForScript(decoded), "the decode made the WAV files");
    for (int i = 2; i < 5; ++i) {
        manifest += "same\t" + Narrow(decoded[i - 2]) + "\t" + Narrow(music + L"\\" + tracks[i].base + L".wav") + "\n";
    }

    // 4. Test them.
    DeleteFileW((program + L"\\go.bat").c_str());
    Press(Control(p.main, Ui(common::TextId::kTest)));
    NoMessageBox(p, "test");
    Check(WaitForScript({program + L"\\go.bat"}), "the test script ran");
    Check(ReadBytes(program + L"\\go.bat").find("flac -t ") != std::string::npos, "go.bat tests with flac -t");

    // 5. Fingerprints into a list file in the output folder.
    if (toolPath) {
        const std::wstring listName = Env(L"BUNDLE_LIST");
        const std::wstring listFile = output + L"\\" + listName + L".txt";
        Press(Control(p.main, Ui(common::TextId::kFingerprints)));
        AnswerSaveDialog(p, output, listName);
        Check(WaitForScript({listFile}), "the fingerprint script wrote the list");
        WaitUntil([] { return !AnyRunning({L"metaflac.exe", L"cmd.exe"}); }, 20000);
        for (const auto& f : flacs) manifest += "md5\t" + Narrow(f) + "\t" + Narrow(listFile) + "\t1\n";
    }

    // 6. Help: found flac.exe, wrote its script.
    const std::wstring help = TempDir() + L"help.bat";
    DeleteFileW(help.c_str());
    Press(Control(p.main, Ui(common::TextId::kHelp)));
    NoMessageBox(p, "help");
    Check(WaitForScript({help}), "the help script ran");
    Check(ReadBytes(help).find("flac.exe -H") != std::string::npos, "help.bat shows flac.exe -H");

    Check(CloseSonorell(p) == 0, "the program's exit status is 0");
    WriteBytes(Env(L"BUNDLE_MANIFEST"), manifest);
    std::printf("%d failure(s)\n", Failures());
    return Failures() == 0 ? 0 : 1;
}

}  // namespace
}  // namespace sonorell::testing

int wmain() {
    // No state file in the bundle holds a choice: the display language decides.
    common::SetCurrentLanguage(common::StartLanguage(L""));
    return sonorell::testing::Run();
}
