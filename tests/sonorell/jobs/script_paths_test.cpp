// Names a script would carry wrongly stop every job before it writes or
// creates anything: names with wildcards, and names the script's code page
// cannot carry exactly (each missing character would become "?", which the
// tools expand as a wildcard).
#include <gtest/gtest.h>

#include <functional>

#include "sonorell/jobs/encode_job.h"
#include "sonorell/jobs/job_steps.h"
#include "sonorell/jobs/other_jobs.h"
#include "tests/sonorell/jobs/job_fakes.h"

namespace sonorell {
namespace {

using namespace testing;

// A Chinese system: Hangul is outside its code page, Chinese is not.
const std::wstring kHangul = L"한국어";

struct Scene {
    FakeServices fake;
    JobEnvironment env{L"C:\\tools", kWin7, L"C:\\TEMP\\"};
    JobSettings settings;
    Scene() {
        fake.files.plainFiles = {L"C:\\tools\\flac.exe", L"C:\\tools\\metaflac.exe"};
        fake.scripts.missingFromCodePage = kHangul;
        fake.ui.saveAnswer = {L"E:\\lists\\", {L"sums"}};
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

void ExpectRefusedBeforeAnything(const Scene& s, const JobOutcome& outcome, const std::wstring& message) {
    EXPECT_EQ(outcome.kind, JobOutcome::Kind::Refused);
    EXPECT_EQ(s.fake.ui.messages, std::vector<std::wstring>{message});
    EXPECT_TRUE(s.fake.scripts.written.empty());
    EXPECT_TRUE(s.fake.scripts.started.empty());
    EXPECT_TRUE(s.fake.files.createdFolders.empty());
    EXPECT_TRUE(s.fake.ui.saveRequests.empty());
}

TEST(ScriptPaths, EveryJobRefusesEntriesItsScriptWouldCarryWrongly) {
    const struct {
        const char* name;
        FileListEntry bad;
        std::wstring message;
    } cases[] = {
        {"name outside the code page",
         {kHangul + L".wav", L"D:\\cd\\"},
         NotInCodePageMessage(L"D:\\cd\\" + kHangul + L".wav")},
        {"folder outside the code page",
         {L"a.flac", L"D:\\" + kHangul + L"\\"},
         NotInCodePageMessage(L"D:\\" + kHangul + L"\\a.flac")},
        {"question mark", {L"a?c.wav", L"D:\\cd\\"}, WildcardInNameMessage(L"D:\\cd\\a?c.wav")},
        {"star", {L"*.flac", L"D:\\cd\\"}, WildcardInNameMessage(L"D:\\cd\\*.flac")},
    };
    for (const auto& job : kJobs) {
        for (const auto& c : cases) {
            SCOPED_TRACE(std::string(job.name) + ": " + c.name);
            Scene s;
            s.settings.outputFolder = L"E:\\out";
            // The bad entry comes last: nothing before it is written either.
            ExpectRefusedBeforeAnything(s, job.run(s, {{L"ok.wav", L"D:\\cd\\"}, c.bad}), c.message);
        }
    }
}

TEST(ScriptPaths, ChineseAndOtherCarriedNamesGoThrough) {
    for (const auto& job : kJobs) {
        SCOPED_TRACE(job.name);
        Scene s;
        const auto outcome = job.run(s, {{L"歌 曲 (1) & 100%.wav", L"D:\\音乐\\"}});
        // Only the jobs' own type tests may refuse these names.
        if (!outcome.started()) {
            ASSERT_EQ(s.fake.ui.messages.size(), 1u);
            EXPECT_EQ(s.fake.ui.messages[0].find(L"名称中"), std::wstring::npos);
        }
    }
}

TEST(ScriptPaths, OutputFolderCueSheetAndListFileAreCheckedToo) {
    {
        SCOPED_TRACE("output folder, encode");
        Scene s;
        s.settings.outputFolder = L" E:\\" + kHangul + L" ";
        ExpectRefusedBeforeAnything(s, RunEncodeJob({{L"a.wav", L"D:\\"}}, s.settings, s.env, s.fake.services),
                                    NotInCodePageMessage(L"E:\\" + kHangul + L"\\"));
        EXPECT_EQ(s.settings.outputFolder, L"E:\\" + kHangul + L"\\");  // cleaned and shown back
    }
    {
        SCOPED_TRACE("output folder, decode");
        Scene s;
        s.settings.outputFolder = L"E:\\out?";
        ExpectRefusedBeforeAnything(s, RunDecodeJob({{L"a.flac", L"D:\\"}}, s.settings, s.env, s.fake.services),
                                    WildcardInNameMessage(L"E:\\out?\\"));
    }
    for (const std::wstring& cue : {L"D:\\cd\\" + kHangul + L".cue", std::wstring(L"D:\\cd\\?.cue")}) {
        SCOPED_TRACE("cue sheet");
        Scene s;
        s.settings.useCuesheet = true;
        s.settings.cuesheetFile = L"  " + cue;
        const auto outcome = RunEncodeJob({{L"a.wav", L"D:\\cd\\"}}, s.settings, s.env, s.fake.services);
        EXPECT_EQ(outcome.kind, JobOutcome::Kind::Refused);
        EXPECT_EQ(s.fake.ui.messages, std::vector<std::wstring>{CheckScriptPath(cue, s.fake.scripts)});
        EXPECT_NE(s.fake.ui.messages.at(0).find(cue), std::wstring::npos);
        EXPECT_TRUE(s.fake.scripts.written.empty());
    }
    {
        SCOPED_TRACE("fingerprint list file");
        Scene s;
        s.fake.ui.saveAnswer = {L"E:\\" + kHangul + L"\\", {L"sums"}};
        const auto outcome = RunFingerprintJob({{L"a.flac", L"D:\\"}}, s.env, s.fake.services);
        EXPECT_EQ(outcome.kind, JobOutcome::Kind::Refused);
        EXPECT_EQ(s.fake.ui.messages,
                  std::vector<std::wstring>{NotInCodePageMessage(L"E:\\" + kHangul + L"\\sums.txt")});
        EXPECT_TRUE(s.fake.scripts.written.empty());
    }
}

}  // namespace
}  // namespace sonorell
