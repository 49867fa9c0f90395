// What reaches a script line, and how. A name with a wildcard stops every
// job before it writes or creates anything. Every other name reaches the
// tools exactly: inline where the script's code pages (ANSI, then the
// console's after win2dos) carry it, otherwise through a variable that the
// script's environment gets when the job starts it.
#include <gtest/gtest.h>

#include <algorithm>

#include <functional>
#include <map>

#include "common/text_convert.h"
#include "sonorell/jobs/encode_job.h"
#include "sonorell/jobs/job_steps.h"
#include "sonorell/jobs/other_jobs.h"
#include "sonorell/jobs/script_values.h"
#include "tests/sonorell/jobs/job_fakes.h"

namespace sonorell {
namespace {

using namespace testing;

struct Scene {
    FakeServices fake;
    JobEnvironment env{L"C:\\tools", kWin7, L"C:\\TEMP\\"};
    JobSettings settings;
    explicit Scene(const std::wstring& missing = L"") {
        fake.files.plainFiles = {L"C:\\tools\\flac.exe", L"C:\\tools\\metaflac.exe"};
        fake.scripts.missingFromCodePage = missing;
        fake.ui.saveAnswer = {L"E:\\lists\\", {L"sums"}};
    }
    std::wstring Script() const { return fake.scripts.written.at(0).text; }
    const std::vector<ScriptVariable>& Variables() const { return fake.scripts.startedWith.at(0); }
    // The value of a variable the script was started with; fails the test
    // when there is none.
    std::wstring Value(const std::wstring& name) const {
        for (const auto& v : Variables()) {
            if (v.name == name) return v.value;
        }
        ADD_FAILURE() << "no variable " << std::string(name.begin(), name.end());
        return {};
    }
};

using Job = std::function<JobOutcome(Scene&, const std::vector<FileListEntry>&)>;

const struct {
    const char* name;
    Job run;
} kJobs[] = {
    {"encode per file", [](Scene& s, const auto& e) { return RunEncodeJob(e, s.settings, s.env, s.fake.services); }},
    {"encode single call",
     [](Scene& s, const auto& e) {
         s.settings.sectorAlign = true;
         return RunEncodeJob(e, s.settings, s.env, s.fake.services);
     }},
    {"decode", [](Scene& s, const auto& e) { return RunDecodeJob(e, s.settings, s.env, s.fake.services); }},
    {"test", [](Scene& s, const auto& e) { return RunTestJob(e, s.env, s.fake.services); }},
    {"fingerprint", [](Scene& s, const auto& e) { return RunFingerprintJob(e, s.env, s.fake.services); }},
};

// A name each job accepts by its type: a WAV name for the encode job, a
// FLAC name for the others.
std::wstring Named(const char* job, const std::wstring& base) {
    return base + (std::string(job).rfind("encode", 0) == 0 ? L".wav" : L".flac");
}

void ExpectRefusedBeforeAnything(const Scene& s, const JobOutcome& outcome, const std::wstring& message) {
    EXPECT_EQ(outcome.kind, JobOutcome::Kind::Refused);
    EXPECT_EQ(s.fake.ui.messages, std::vector<std::wstring>{message});
    EXPECT_TRUE(s.fake.scripts.written.empty());
    EXPECT_TRUE(s.fake.scripts.started.empty());
    EXPECT_TRUE(s.fake.files.createdFolders.empty());
    EXPECT_TRUE(s.fake.ui.saveRequests.empty());
}

TEST(ScriptPaths, EveryJobRefusesWildcardsBeforeAnything) {
    const struct {
        const char* name;
        FileListEntry bad;
        std::wstring message;
    } cases[] = {
        {"question mark", {L"a?c.wav", L"D:\\cd\\"}, WildcardInNameMessage(L"D:\\cd\\a?c.wav")},
        {"star", {L"*.flac", L"D:\\cd\\"}, WildcardInNameMessage(L"D:\\cd\\*.flac")},
        {"in the folder", {L"a.flac", L"D:\\c?\\"}, WildcardInNameMessage(L"D:\\c?\\a.flac")},
    };
    for (const auto& job : kJobs) {
        for (const auto& c : cases) {
            SCOPED_TRACE(std::string(job.name) + ": " + c.name);
            Scene s(L"한");
            s.settings.outputFolder = L"E:\\out";
            // The bad entry comes last, after one that needs a variable:
            // nothing before it is written either.
            ExpectRefusedBeforeAnything(s, job.run(s, {{L"한.wav", L"D:\\cd\\"}, c.bad}), c.message);
        }
    }
}

TEST(ScriptPaths, WildcardsInOutputFolderCueSheetAndListFileAreRefused) {
    {
        Scene s;
        s.settings.outputFolder = L" E:\\out? ";
        ExpectRefusedBeforeAnything(s, RunDecodeJob({{L"a.flac", L"D:\\"}}, s.settings, s.env, s.fake.services),
                                    WildcardInNameMessage(L"E:\\out?\\"));
        EXPECT_EQ(s.settings.outputFolder, L"E:\\out?\\");  // cleaned and shown back
    }
    {
        Scene s;
        s.settings.useCuesheet = true;
        s.settings.cuesheetFile = L"  D:\\cd\\*.cue";
        RunEncodeJob({{L"a.wav", L"D:\\cd\\"}}, s.settings, s.env, s.fake.services);
        EXPECT_EQ(s.fake.ui.messages, std::vector<std::wstring>{WildcardInNameMessage(L"D:\\cd\\*.cue")});
        EXPECT_TRUE(s.fake.scripts.written.empty());
    }
    {
        Scene s;
        s.fake.ui.saveAnswer = {L"E:\\lists\\", {L"a?"}};
        RunFingerprintJob({{L"a.flac", L"D:\\"}}, s.env, s.fake.services);
        EXPECT_EQ(s.fake.ui.messages, std::vector<std::wstring>{WildcardInNameMessage(L"E:\\lists\\a?.txt")});
        EXPECT_TRUE(s.fake.scripts.written.empty());
    }
}

// Which texts go inline and which through a variable, for the characters
// that three code-page pairs do not carry through a script (checked against
// the real code pages by the Windows-side text conversion tests).
TEST(ScriptPaths, EachCodePagePairSendsWhatItLacksThroughVariables) {
    const struct {
        const char* pair;
        std::wstring lacking;  // of the names below, the characters the pair loses
        std::wstring inlineName, variableName;
    } cases[] = {
        {"1252/850", L"’–…łŁ한", L"Café Müller", L"Don’t Stop – Live…"},
        {"936/936", L"öäł한", L"歌曲 Café", L"Motörhead"},
        {"1250/852", L"’–한", L"Łódź ö", L"Don’t"},
    };
    for (const auto& c : cases) {
        for (const auto& job : kJobs) {
            SCOPED_TRACE(std::string(c.pair) + ", " + job.name);
            Scene s(c.lacking);
            const std::wstring good = Named(job.name, c.inlineName), bad = Named(job.name, c.variableName);
            const auto outcome = job.run(s, {{good, L"D:\\cd\\"}, {bad, L"D:\\cd\\"}});
            ASSERT_TRUE(outcome.started()) << std::string(s.fake.ui.messages.empty() ? "" : "refused");
            const std::wstring script = s.Script();
            EXPECT_NE(script.find(good), std::wstring::npos);
            EXPECT_EQ(script.find(bad), std::wstring::npos);
            // Every line refers to a variable that holds what the line would
            // otherwise have held, and the script checks its job id first.
            bool found = false;
            for (const auto& v : s.Variables()) {
                if (v.name == kJobIdVariable) continue;
                EXPECT_NE(script.find(L"\"%" + v.name + L"%\""), std::wstring::npos);
                if (v.value.find(bad) != std::wstring::npos) found = true;
            }
            EXPECT_TRUE(found);
            const auto lines = BodyLines(script);
            EXPECT_EQ(lines.at(1), L"if \"%SONORELL_JOB%\"==\"" + s.Value(kJobIdVariable) + L"\" goto sonorell_job");
        }
    }
}

TEST(ScriptPaths, PerFileEncodeNamesEachTextThroughItsOwnVariable) {
    Scene s(L"’");
    s.settings.deleteInput = true;
    s.settings.tagFiles = true;
    s.settings.tagAlbum = L"Don’t";
    s.settings.outputFolder = L"E:\\out’";
    ASSERT_TRUE(RunEncodeJob({{L"a’.wav", L"D:\\cd\\"}, {L"b.wav", L"D:\\cd\\"}}, s.settings, s.env, s.fake.services)
                    .started());
    const auto lines = BodyLines(s.Script());
    const std::vector<std::wstring> expected{
        L"@echo off",
        L"if \"%SONORELL_JOB%\"==\"" + s.Value(kJobIdVariable) + L"\" goto sonorell_job",
        L"echo This script names files through values that Sonorell gives it when it starts it.",
        L"echo Started on its own it cannot run: start the job again in Sonorell.",
        L"pause",
        L"exit /b 1",
        L":sonorell_job",
        L"C:",
        L"cd \"C:\\tools\"",
        L"win2dos go.bat",
        // The input is deleted by the script once its FLAC is tagged.
        L"set SONORELL_NEW=1",
        L"if exist \"%SONORELL_T2%\" set SONORELL_NEW=",
        L"flac -o \"%SONORELL_T2%\" -5 \"%SONORELL_T3%\"",
        L"if errorlevel 1 goto undo1",
        L"if not errorlevel 0 goto undo1",
        L"echo.",
        L"Tag.exe --auto --album \"%SONORELL_T1%\" \"%SONORELL_T2%\"",
        L"if errorlevel 1 goto next1",
        L"if not errorlevel 0 goto next1",
        L"del \"%SONORELL_T3%\"",
        L"goto next1",
        L":undo1",
        L"if \"%SONORELL_NEW%\"==\"1\" if exist \"%SONORELL_T2%\" del \"%SONORELL_T2%\"",
        L":next1",
        SeparatorLine(),
        L"set FLAC_NO_BANNER=1",  // flac's banner once, at the top
        L"set SONORELL_NEW=1",
        L"if exist \"%SONORELL_T4%\" set SONORELL_NEW=",
        L"flac -o \"%SONORELL_T4%\" -5 \"D:\\cd\\b.wav\"",
        L"if errorlevel 1 goto undo2",
        L"if not errorlevel 0 goto undo2",
        L"echo.",
        L"Tag.exe --auto --album \"%SONORELL_T1%\" \"%SONORELL_T4%\"",
        L"if errorlevel 1 goto next2",
        L"if not errorlevel 0 goto next2",
        L"del \"D:\\cd\\b.wav\"",
        L"goto next2",
        L":undo2",
        L"if \"%SONORELL_NEW%\"==\"1\" if exist \"%SONORELL_T4%\" del \"%SONORELL_T4%\"",
        L":next2",
        SeparatorLine(),
        L"set FLAC_NO_BANNER=",
        L"echo.",
        L"pause",
    };
    EXPECT_EQ(lines, expected);
    EXPECT_EQ(s.Value(L"SONORELL_T1"), L"Don’t");
    EXPECT_EQ(s.Value(L"SONORELL_T2"), L"E:\\out’\\a’.flac");
    EXPECT_EQ(s.Value(L"SONORELL_T3"), L"D:\\cd\\a’.wav");
    EXPECT_EQ(s.Value(L"SONORELL_T4"), L"E:\\out’\\b.flac");
    EXPECT_EQ(s.Variables().size(), 5u);
}

TEST(ScriptPaths, HostileTextsKeepTheirMeaningThroughVariables) {
    // cmd expands the variable before it looks at quotes, & or |: a value
    // follows the "" rule of quoted text, and an argument's backslashes
    // before a quote are doubled as in a quoted argument. A % stays in the
    // line as "%%" between the pieces' variables (Wine's cmd would expand
    // a %PATH% inside a value).
    const std::wstring x = L"한";
    Scene s(x);
    s.settings.tagFiles = true;
    s.settings.tagComment = x + L" \"q\" & | < > ^ % ! %PATH% end\\";
    s.settings.tagArtist = x + L"\\\"";
    const std::wstring name = x + L" \"\" & | < > ^ %PATH% !x!.wav";
    ASSERT_TRUE(RunEncodeJob({{name, L"D:\\R&B %x%\\"}}, s.settings, s.env, s.fake.services).started());
    std::map<std::wstring, std::wstring> byValue;
    for (const auto& v : s.Variables()) {
        EXPECT_EQ(v.value.find(L'%'), std::wstring::npos);
        byValue[v.value] = v.name;
    }
    const auto ref = [&](const std::wstring& value) { return L"%" + byValue[value] + L"%"; };
    const std::wstring script = s.Script();
    // The comment: its pieces around each %, quotes doubled, the last
    // backslash doubled before the closing quote.
    EXPECT_NE(script.find(L" --comment \"" + ref(x + L" \"\"q\"\" & | < > ^ ") + L"%%" + ref(L" ! ") + L"%%" +
                          ref(L"PATH") + L"%%" + ref(L" end\\\\") + L"\""),
              std::wstring::npos);
    EXPECT_NE(script.find(L" --artist \"" + ref(x + L"\\\\\"\"") + L"\""), std::wstring::npos);
    EXPECT_NE(
        script.find(L"\"" + ref(L"D:\\R&B ") + L"%%" + ref(L"x") + L"%%" + ref(L"\\" + x + L" \"\"\"\" & | < > ^ ") +
                    L"%%" + ref(L"PATH") + L"%%" + ref(L" !x!.wav") + L"\""),
        std::wstring::npos);
    // Nothing of those texts stands in the lines themselves.
    for (const auto& line : ScriptLines(script)) {
        if (line.rfind(L"echo ", 0) == 0) continue;
        for (const wchar_t* piece : {L"&", L"|", L"<", L">", L"^", L"!", L"PATH"}) {
            EXPECT_EQ(line.find(piece), std::wstring::npos) << std::string(line.begin(), line.end());
        }
    }
}

TEST(ScriptPaths, ScriptsWithoutVariablesStartWithoutAny) {
    for (const auto& job : kJobs) {
        SCOPED_TRACE(job.name);
        Scene s(L"한");
        ASSERT_TRUE(job.run(s, {{Named(job.name, L"Café & 100%"), L"D:\\音乐\\"}}).started());
        EXPECT_TRUE(s.Variables().empty());
        EXPECT_EQ(s.Script().find(kJobIdVariable), std::wstring::npos);
        EXPECT_EQ(s.Script().find(L"%" + kTextVariablePrefix), std::wstring::npos);
    }
}

TEST(ScriptPaths, ProgramAndTempFoldersOutsideAsciiWithoutShortNamesUseVariables) {
    const std::wstring folder = L"C:\\Programme\\Sonorell Café";
    {
        Scene s;
        s.env.programFolder = folder;
        s.fake.files.plainFiles = {folder + L"\\flac.exe"};
        ASSERT_TRUE(RunTestJob({{L"a.flac", L"D:\\"}}, s.env, s.fake.services).started());
        const auto lines = BodyLines(s.Script());
        EXPECT_EQ(lines.at(8), L"cd \"%SONORELL_T1%\"");
        EXPECT_EQ(s.Value(L"SONORELL_T1"), folder);
        EXPECT_EQ(s.fake.scripts.written.at(0).path, folder + L"\\go.bat");
    }
    {
        // A short name in ASCII is used as today, without a variable.
        Scene s;
        s.env.programFolder = folder;
        s.fake.files.plainFiles = {folder + L"\\flac.exe"};
        s.env.programFolderShort = L"C:\\PROGRA~1\\SONORE~1";
        ASSERT_TRUE(RunTestJob({{L"a.flac", L"D:\\"}}, s.env, s.fake.services).started());
        EXPECT_EQ(BodyLines(s.Script()).at(2), L"cd \"C:\\PROGRA~1\\SONORE~1\"");
        EXPECT_TRUE(s.Variables().empty());
    }
    for (const VersionRecord& v : {kWin98, kWinXP}) {
        // The tools by their full paths, each reference quoted: before the
        // conversion through a variable, after it as the code pages carry
        // it (here, in full).
        Scene s;
        s.env.version = v;
        s.env.programFolder = L"C:\\R&B 한";
        s.fake.files.plainFiles = {L"C:\\R&B 한\\metaflac.exe"};
        s.env.tempFolder = L"C:\\임시\\";
        ASSERT_TRUE(RunFingerprintJob({{L"a.flac", L"D:\\"}}, s.env, s.fake.services).started());
        auto lines = ScriptLines(s.Script());
        if (v.platformId == kPlatformNT) lines = BodyLines(s.Script());
        EXPECT_EQ(lines.at(7), L"\"%SONORELL_T1%\" \"%SONORELL_T2%\"");
        EXPECT_EQ(s.Value(L"SONORELL_T1"), L"C:\\R&B 한\\win2dos.exe");
        EXPECT_EQ(s.Value(L"SONORELL_T2"), L"C:\\임시\\ffp.bat");
        EXPECT_NE(std::find_if(lines.begin(), lines.end(),
                               [](const std::wstring& l) {
                                   return l.rfind(L"\"C:\\R&B 한\\metaflac.exe\" --with-filename", 0) == 0;
                               }),
                  lines.end())
            << common::WideToUtf8(s.Script());
    }
}

TEST(ScriptPaths, HelpScriptChecksItsJobIdOnlyWhenItNeedsAVariable) {
    Scene s;
    s.env.programFolder = L"D:\\음악";
    s.fake.files.plainFiles = {L"D:\\음악\\flac.exe"};
    ASSERT_TRUE(RunHelpJob(s.env, s.fake.services).started());
    const auto lines = BodyLines(s.Script());
    EXPECT_EQ(lines.at(1).rfind(L"if \"%SONORELL_JOB%\"==", 0), 0u);
    EXPECT_EQ(lines.at(8), L"cd \"%SONORELL_T1%\"");
}

TEST(ScriptValues, JobIdsDifferWithScriptOrValues) {
    const std::vector<ScriptVariable> a{{L"SONORELL_T1", L"x"}}, b{{L"SONORELL_T1", L"y"}};
    EXPECT_EQ(ScriptJobId(L"s", a), ScriptJobId(L"s", a));
    EXPECT_NE(ScriptJobId(L"s", a), ScriptJobId(L"s", b));
    EXPECT_NE(ScriptJobId(L"s", a), ScriptJobId(L"t", a));
    EXPECT_EQ(ScriptJobId(L"s", a).size(), 16u);
}

TEST(ScriptValues, EnvironmentBlockReplacesSortsAndEnds) {
    using namespace std::string_literals;
    const std::wstring inherited = L"=C:=C:\\x\0Path=C:\\w\0sonorell_t1=old\0ZED=1\0\0"s;
    const std::wstring block =
        EnvironmentBlock(inherited, {{L"SONORELL_T1", L"new"}, {L"SONORELL_JOB", L"42"}, {L"A", L"1"}});
    EXPECT_EQ(block, L"=C:=C:\\x\0A=1\0Path=C:\\w\0SONORELL_JOB=42\0SONORELL_T1=new\0ZED=1\0\0"s);
    EXPECT_EQ(EnvironmentBlock(L"\0"s, {}), L"\0\0"s);
}

TEST(ScriptValues, AThousandLongNamesEachGetAVariableOfTheirOwn) {
    // One variable holds at most 32,767 characters; the names of a long
    // list each go into their own, and the same text into the same one.
    Scene s(L"한");
    std::vector<FileListEntry> entries;
    const std::wstring folder = L"D:\\" + std::wstring(100, L'f') + L"\\";
    for (int i = 0; i < 1000; ++i) {
        entries.push_back({L"한 " + std::to_wstring(i) + L" " + std::wstring(150, L'n') + L".flac", folder});
    }
    ASSERT_TRUE(RunTestJob(entries, s.env, s.fake.services).started());
    ASSERT_EQ(s.Variables().size(), 1001u);
    for (const auto& v : s.Variables()) EXPECT_LT(v.value.size(), 32767u);
    const auto lines = BodyLines(s.Script());
    EXPECT_EQ(lines.at(10), L"flac -t \"%SONORELL_T1%\"");
    EXPECT_EQ(s.Value(L"SONORELL_T1000"), folder + entries[999].name);
    const std::wstring block = EnvironmentBlock(std::wstring(2, L'\0'), s.Variables());
    EXPECT_NE(block.find(L"SONORELL_T1000=" + folder + entries[999].name + L'\0'), std::wstring::npos);
}

}  // namespace
}  // namespace sonorell
