// Per-file jobs that work on several files at once. The script then holds
// each entry's lines as a part of its own, which runparts starts through
// the script itself; each part must do exactly what that entry's block of
// the one-after-another script does, and every other script must stay as
// it is.
#include <gtest/gtest.h>

#include <functional>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "sonorell/jobs/encode_job.h"
#include "sonorell/jobs/file_parts.h"
#include "sonorell/jobs/other_jobs.h"
#include "tests/sonorell/jobs/job_fakes.h"

namespace sonorell {
namespace {

using namespace testing;

const std::wstring kSeparator = L"echo " + std::wstring(79, L'-');
// What follows each tool line in a part.
const std::wstring kToolCheck = L"if errorlevel 1 exit /b 1\r\nif not errorlevel 0 exit /b 1\r\n";
const std::wstring kWorkerLoop =
    L":sonorell_worker\r\n"
    L"set SONORELL_PART=\r\n"
    L"set /p SONORELL_PART=\r\n"
    L"if not defined SONORELL_PART exit /b 0\r\n"
    L"call :sonorell_part_%SONORELL_PART%\r\n"
    L"echo %~2 %errorlevel%\r\n"
    L"goto sonorell_worker\r\n";

struct Written {
    std::wstring script;
    std::vector<ScriptVariable> variables;
};

using Job =
    std::function<JobOutcome(const std::vector<FileListEntry>&, JobSettings&, const JobEnvironment&, JobServices&)>;

struct JobCase {
    const char* name;
    const wchar_t* extension;  // of the entries the job takes
    Job run;
};

const JobCase kJobs[] = {
    {"encode", L".wav",
     [](const auto& e, JobSettings& s, const auto& env, auto& sv) { return RunEncodeJob(e, s, env, sv); }},
    {"encode tagged", L".wav",
     [](const auto& e, JobSettings& s, const auto& env, auto& sv) {
         s.tagFiles = true;
         s.tagAlbum = L"Live & 100%";
         s.tagArtist = L"A^B \"q\"";
         s.verify = true;
         return RunEncodeJob(e, s, env, sv);
     }},
    {"encode deleting input into a folder", L".wav",
     [](const auto& e, JobSettings& s, const auto& env, auto& sv) {
         s.deleteInput = true;
         s.tagFiles = true;
         s.outputFolder = L"E:\\out & 100%";
         return RunEncodeJob(e, s, env, sv);
     }},
    {"decode", L".flac",
     [](const auto& e, JobSettings& s, const auto& env, auto& sv) {
         s.outputFolder = L"E:\\wav";
         return RunDecodeJob(e, s, env, sv);
     }},
    {"test", L".flac",
     [](const auto& e, JobSettings& s, const auto& env, auto& sv) { return RunTestJob(e, env, sv, s.jobs); }},
};

// Entries whose names touch every escape; every third is a name the code
// pages lack (when `lacking` is set), so it travels through a variable.
std::vector<FileListEntry> Entries(std::size_t count, const std::wstring& extension, const std::wstring& lacking) {
    const std::wstring names[] = {L"a", L"R&B %x%", L"(1) ^caret", L"\"q\" !x!", L"%PATH%"};
    std::vector<FileListEntry> entries;
    for (std::size_t i = 0; i < count; ++i) {
        std::wstring name = names[i % 5] + L" " + std::to_wstring(i + 1);
        if (!lacking.empty() && i % 3 == 1) name += L" " + lacking;
        entries.push_back({name + extension, i % 2 ? L"D:\\R&B %x%\\" : L"D:\\cd\\"});
    }
    return entries;
}

Written Write(const JobCase& job, const std::vector<FileListEntry>& entries, int jobs, bool runnerThere,
              const VersionRecord& version = kWin7, const std::wstring& lacking = L"") {
    FakeServices f;
    f.files.plainFiles = {L"C:\\prog\\flac.exe", L"C:\\prog\\metaflac.exe"};
    if (runnerThere) f.files.plainFiles.insert(L"C:\\prog\\runparts.exe");
    f.scripts.missingFromCodePage = lacking;
    f.ui.saveAnswer = {L"F:\\lists\\", {L"sums"}};
    const JobEnvironment env{L"C:\\prog", version, L"C:\\TEMP\\"};
    JobSettings s;
    s.jobs = jobs;
    EXPECT_TRUE(job.run(entries, s, env, f.services).started());
    if (f.scripts.written.empty()) return {};
    return {f.scripts.written.back().text,
            f.scripts.startedWith.empty() ? std::vector<ScriptVariable>{} : f.scripts.startedWith.back()};
}

// The script with every reference to one of its variables replaced by the
// value: what cmd reads once it has expanded them, and what the line holds
// inline when the code pages carry the text (values hold no %). The job id,
// which differs with every script, stands as "ID".
std::wstring Expanded(const Written& w) {
    std::map<std::wstring, std::wstring> values;
    for (const auto& v : w.variables) values[v.name] = v.name == kJobIdVariable ? L"ID" : v.value;
    std::wstring out;
    for (std::size_t i = 0; i < w.script.size();) {
        if (w.script[i] == L'%') {
            const std::size_t end = w.script.find(L'%', i + 1);
            if (end != std::wstring::npos) {
                auto it = values.find(w.script.substr(i + 1, end - i - 1));
                if (it != values.end()) {
                    out += it->second;
                    i = end + 1;
                    continue;
                }
            }
            if (i + 1 < w.script.size() && w.script[i + 1] == L'%') {
                out += L"%%";
                i += 2;
                continue;
            }
        }
        out += w.script[i++];
    }
    for (const auto& v : w.variables) {
        if (v.name != kJobIdVariable) continue;
        for (std::size_t at; (at = out.find(v.value)) != std::wstring::npos;) out.replace(at, v.value.size(), L"ID");
    }
    return out;
}

bool RunsTool(const std::wstring& line) {
    return line.rfind(L"flac ", 0) == 0 || line.rfind(L"Tag.exe ", 0) == 0;
}

// What the script in parts must be, built from the one-after-another
// script of the same job (both expanded): its head up to win2dos, the
// dispatch and runparts lines, its closing, an exit, and for each block
// between the separators a part: label, remark naming the entry, the
// block's lines with each tool line ending the part when it fails, and a
// successful exit. A block's jump to its end ("goto nextN" after a failed
// step) ends the part with 1; its jump to its undo lines goes to the
// part's, which follow the successful exit and end with 1.
std::wstring PartsFromSerial(std::wstring serial, const std::vector<std::wstring>& quotedNames, int jobs) {
    // One after another, the script keeps flac's banner to the first file
    // through the environment; runparts keeps it to the first file itself.
    for (const std::wstring banner : {L"set FLAC_NO_BANNER=1\r\n", L"set FLAC_NO_BANNER=\r\n"}) {
        const std::size_t at = serial.find(banner);
        EXPECT_NE(at, std::wstring::npos);
        if (at != std::wstring::npos) serial.erase(at, banner.size());
    }
    const std::wstring win2dos = L"win2dos go.bat\r\n";
    const std::size_t bodyStart = serial.find(win2dos) + win2dos.size();
    const std::size_t closingStart = serial.rfind(kSeparator + L"\r\n") + kSeparator.size() + 2;
    std::wstring out = serial.substr(0, bodyStart);
    out += L"if \"%~1\"==\"sonorell-worker\" goto sonorell_worker\r\n";
    out += L"runparts --jobs " + std::to_wstring(std::min<std::size_t>(jobs, quotedNames.size())) + L" --parts " +
           std::to_wstring(quotedNames.size()) + L" go.bat\r\n";
    out += serial.substr(closingStart) + L"\r\nexit /b\r\n" + kWorkerLoop;
    std::size_t part = 0;
    std::wstring block, undo;
    bool inUndo = false;
    const auto lines = ScriptLines(serial.substr(bodyStart, closingStart - bodyStart));
    for (std::size_t i = 0; i < lines.size(); ++i) {
        const std::wstring& line = lines[i];
        const std::wstring n = std::to_wstring(part + 1);
        if (line == kSeparator) {
            out += L":sonorell_part_" + n + L"\r\nrem sonorell-file " + quotedNames[part] + L"\r\n" + block +
                   L"exit /b 0\r\n";
            if (!undo.empty()) out += L":sonorell_undo_" + n + L"\r\n" + undo + L"exit /b 1\r\n";
            block.clear();
            undo.clear();
            inUndo = false;
            ++part;
            continue;
        }
        if (line == L"goto next" + n || line == L":next" + n) continue;
        if (line == L":undo" + n) {
            inUndo = true;
            continue;
        }
        if (inUndo) {
            undo += line + L"\r\n";
            continue;
        }
        std::wstring mapped = line;
        for (const std::wstring target : {L"goto next" + n, L"goto undo" + n}) {
            const std::size_t at = mapped.find(target);
            if (at != std::wstring::npos && at + target.size() == mapped.size())
                mapped.replace(at, target.size(),
                               target == L"goto next" + n ? L"exit /b 1" : L"goto sonorell_undo_" + n);
        }
        // A tool line without a check of its own one after another gets
        // the part's.
        const bool checkedBelow = i + 1 < lines.size() && lines[i + 1].rfind(L"if errorlevel 1 ", 0) == 0;
        block += mapped + (RunsTool(line) && !checkedBelow ? L"\r\n" + kToolCheck : L"\r\n");
    }
    EXPECT_EQ(part, quotedNames.size());
    return out;
}

std::vector<std::wstring> QuotedNames(const std::vector<FileListEntry>& entries) {
    std::vector<std::wstring> names;
    for (const auto& e : entries) {
        std::wstring quoted;
        for (wchar_t c : e.FullPath()) quoted += c == L'%' ? L"%%" : c == L'"' ? L"\"\"" : std::wstring(1, c);
        names.push_back(L"\"" + quoted + L"\"");
    }
    return names;
}

TEST(FileParts, EveryPartDoesWhatItsBlockDidAndOneAtATimeStaysAsItWas) {
    for (const JobCase& job : kJobs) {
        for (std::size_t count : {1u, 2u, 5u, 17u}) {
            for (int jobs : {1, 2, 3, 8}) {
                for (const std::wstring lacking : {L"", L"\u00e9"}) {
                    SCOPED_TRACE(std::string(job.name) + ", " + std::to_string(count) + " entries, jobs " +
                                 std::to_string(jobs) + (lacking.empty() ? "" : ", names through variables"));
                    const auto entries = Entries(count, job.extension, lacking);
                    const Written serial = Write(job, entries, 1, true, kWin7, lacking);
                    const Written written = Write(job, entries, jobs, true, kWin7, lacking);
                    // No runner in the program folder: one after another.
                    EXPECT_EQ(Write(job, entries, jobs, false, kWin7, lacking).script, serial.script);
                    if (jobs == 1 || count == 1) {
                        EXPECT_EQ(written.script, serial.script);
                        continue;
                    }
                    EXPECT_EQ(Expanded(written), PartsFromSerial(Expanded(serial), QuotedNames(entries), jobs));
                    // The same values reach the tools, whatever their numbers.
                    std::set<std::wstring> serialValues, partValues;
                    for (const auto& v : serial.variables) {
                        if (v.name != kJobIdVariable) serialValues.insert(v.value);
                    }
                    for (const auto& v : written.variables) {
                        if (v.name != kJobIdVariable) partValues.insert(v.value);
                    }
                    EXPECT_EQ(partValues, serialValues);
                }
            }
        }
    }
}

TEST(FileParts, AShortWorkedExample) {
    const auto entries = std::vector<FileListEntry>{{L"a.wav", L"D:\\cd\\"}, {L"R&B %x%.wav", L"D:\\cd\\"}};
    EXPECT_EQ(Write(kJobs[1], entries, 4, true).script,
              L"@echo off\r\n"
              L"setlocal DisableDelayedExpansion\r\n"
              L"C:\r\n"
              L"cd \"C:\\prog\"\r\n"
              L"win2dos go.bat\r\n"
              L"if \"%~1\"==\"sonorell-worker\" goto sonorell_worker\r\n"
              L"runparts --jobs 2 --parts 2 go.bat\r\n"
              L"echo.\r\n"
              L"pause\r\n"
              L"exit /b\r\n"
              L":sonorell_worker\r\n"
              L"set SONORELL_PART=\r\n"
              L"set /p SONORELL_PART=\r\n"
              L"if not defined SONORELL_PART exit /b 0\r\n"
              L"call :sonorell_part_%SONORELL_PART%\r\n"
              L"echo %~2 %errorlevel%\r\n"
              L"goto sonorell_worker\r\n"
              L":sonorell_part_1\r\n"
              L"rem sonorell-file \"D:\\cd\\a.wav\"\r\n"
              L"set SONORELL_NEW=1\r\n"
              L"if exist \"D:\\cd\\a.flac\" set SONORELL_NEW=\r\n"
              L"flac -V -5 \"D:\\cd\\a.wav\"\r\n"
              L"if errorlevel 1 goto sonorell_undo_1\r\n"
              L"if not errorlevel 0 goto sonorell_undo_1\r\n"
              L"echo.\r\n"
              L"Tag.exe --auto --album \"Live & 100%%\" --artist \"A^B \"\"q\"\"\" \"D:\\cd\\a.flac\"\r\n"
              L"if errorlevel 1 exit /b 1\r\n"
              L"if not errorlevel 0 exit /b 1\r\n"
              L"exit /b 0\r\n"
              L":sonorell_undo_1\r\n"
              L"if \"%SONORELL_NEW%\"==\"1\" if exist \"D:\\cd\\a.flac\" del \"D:\\cd\\a.flac\"\r\n"
              L"exit /b 1\r\n"
              L":sonorell_part_2\r\n"
              L"rem sonorell-file \"D:\\cd\\R&B %%x%%.wav\"\r\n"
              L"set SONORELL_NEW=1\r\n"
              L"if exist \"D:\\cd\\R&B %%x%%.flac\" set SONORELL_NEW=\r\n"
              L"flac -V -5 \"D:\\cd\\R&B %%x%%.wav\"\r\n"
              L"if errorlevel 1 goto sonorell_undo_2\r\n"
              L"if not errorlevel 0 goto sonorell_undo_2\r\n"
              L"echo.\r\n"
              L"Tag.exe --auto --album \"Live & 100%%\" --artist \"A^B \"\"q\"\"\" \"D:\\cd\\R&B %%x%%.flac\"\r\n"
              L"if errorlevel 1 exit /b 1\r\n"
              L"if not errorlevel 0 exit /b 1\r\n"
              L"exit /b 0\r\n"
              L":sonorell_undo_2\r\n"
              L"if \"%SONORELL_NEW%\"==\"1\" if exist \"D:\\cd\\R&B %%x%%.flac\" del \"D:\\cd\\R&B %%x%%.flac\"\r\n"
              L"exit /b 1\r\n");
}

TEST(FileParts, NamesTheCodePagesLackStayOutOfEveryNewLine) {
    // The hostile pieces may only reach cmd through variables, in the
    // remark as in the tool lines.
    const std::wstring x = L"\ud55c";
    const std::vector<FileListEntry> entries{{x + L" \"\" & | < > ^ %PATH% !x!.wav", L"D:\\R&B\\"},
                                             {x + L" b.wav", L"D:\\R&B\\"}};
    const Written w = Write(kJobs[2], entries, 2, true, kWin7, x);
    ASSERT_NE(w.script.find(L":sonorell_part_2"), std::wstring::npos);
    for (const auto& line : ScriptLines(w.script)) {
        if (line.rfind(L"echo ", 0) == 0) continue;
        for (const wchar_t* piece : {L"&", L"|", L"<", L">", L"^", L"!", L"PATH"}) {
            EXPECT_EQ(line.find(piece), std::wstring::npos) << std::string(line.begin(), line.end());
        }
    }
    EXPECT_NE(Expanded(w).find(L"rem sonorell-file \"D:\\R&B\\" + x + L" \"\"\"\" & | < > ^ %%PATH%% !x!.wav\"\r\n"),
              std::wstring::npos);
}

TEST(FileParts, OlderSystemsAndOtherJobsStayOneAfterAnother) {
    const auto wavs = Entries(3, L".wav", L"");
    for (const VersionRecord& version : {kWin95, kWin98, kWinME, kNT4, kWin2000}) {
        for (const JobCase& job : kJobs) {
            const auto entries = Entries(3, job.extension, L"");
            EXPECT_EQ(Write(job, entries, 4, true, version).script, Write(job, entries, 1, true, version).script);
        }
    }
    // Jobs whose tool needs every file in one call, and the fingerprint list.
    const Job others[] = {
        [](const auto& e, JobSettings& s, const auto& env, auto& sv) {
            s.sectorAlign = true;
            return RunEncodeJob(e, s, env, sv);
        },
        [](const auto& e, JobSettings& s, const auto& env, auto& sv) {
            s.replayGain = s.sameAlbum = true;
            return RunEncodeJob(e, s, env, sv);
        },
        [](const auto& e, JobSettings&, const auto& env, auto& sv) { return RunFingerprintJob(e, env, sv); },
    };
    for (const Job& run : others) {
        const JobCase job{"other", L".wav", run};
        const Written many = Write(job, wavs, 8, true);
        EXPECT_EQ(many.script, Write(job, wavs, 1, true).script);
        EXPECT_EQ(many.script.find(L"runparts"), std::wstring::npos);
    }
}

}  // namespace
}  // namespace sonorell
