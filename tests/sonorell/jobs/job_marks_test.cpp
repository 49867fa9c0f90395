// The marks that the scripts of the jobs the window follows leave for
// each entry: a line for its end and one for its failure, in every form
// of every such script; none where the job has no marks folder.
#include <gtest/gtest.h>

#include <functional>

#include "sonorell/jobs/encode_job.h"
#include "sonorell/jobs/job_marks.h"
#include "sonorell/jobs/other_jobs.h"
#include "tests/sonorell/jobs/job_fakes.h"

namespace sonorell {
namespace {

using namespace testing;

// For each followed job, with one or two files at once and with or without a marks folder, checks
// the mark lines of all three entries. Each entry is checked for both its end mark and its failure
// mark, numbered from 1.
TEST(JobMarks, EachEntryOfEachFollowedJobHasItsMarks) {
    using Job =
        std::function<JobOutcome(const std::vector<FileListEntry>&, JobSettings&, const JobEnvironment&, JobServices&)>;
    // Each row has a trace label, the extension of its inputs and a runner that sets its own flags
    // on the shared settings before calling the job.
    const struct {
        const char* what;
        const wchar_t* extension;
        Job run;
    } jobs[] = {
        {"encode", L".wav",
         [](const auto& e, auto& s, const auto& env, auto& sv) { return RunEncodeJob(e, s, env, sv); }},
        {"encode tagged, deleting", L".wav",
         [](const auto& e, auto& s, const auto& env, auto& sv) {
             s.tagFiles = s.deleteInput = true;
             return RunEncodeJob(e, s, env, sv);
         }},
        {"album in one call, tagged, deleting", L".wav",
         [](const auto& e, auto& s, const auto& env, auto& sv) {
             s.tagFiles = s.deleteInput = s.replayGain = s.sameAlbum = true;
             return RunEncodeJob(e, s, env, sv);
         }},
        {"aligned in one call", L".wav",
         [](const auto& e, auto& s, const auto& env, auto& sv) {
             s.sectorAlign = true;
             return RunEncodeJob(e, s, env, sv);
         }},
        {"decode", L".flac",
         [](const auto& e, auto& s, const auto& env, auto& sv) { return RunDecodeJob(e, s, env, sv); }},
        {"test", L".flac",
         [](const auto& e, auto& s, const auto& env, auto& sv) { return RunTestJob(e, env, sv, s.jobs); }},
    };
    for (const auto& job : jobs) {
        for (int atOnce : {1, 2}) {
            for (bool marked : {true, false}) {
                SCOPED_TRACE(std::string(job.what) + ", " + std::to_string(atOnce) + " at once" +
                             (marked ? "" : ", no marks folder"));
                FakeServices f;
                // These two tools are the fake's only plain files.
                f.files.plainFiles = {L"C:\\prog\\flac.exe", L"C:\\prog\\runparts.exe"};
                JobEnvironment env{L"C:\\prog", kWin7, L"C:\\TEMP\\"};
                // Without this line the environment has no marks folder, and the checks below then
                // expect no mark line at all.
                if (marked) env.marksFolder = L"C:\\TEMP\\job 1\\";
                JobSettings s;
                s.jobs = atOnce;
                std::vector<FileListEntry> entries;
                // The middle name holds an &, so the marks are also checked for an entry whose
                // name needs escaping.
                for (const wchar_t* name : {L"a", L"b & c", L"d"})
                    entries.push_back({name + std::wstring(job.extension), L"D:\\cd\\"});
                ASSERT_TRUE(job.run(entries, s, env, f.services).started());
                // Only the last script written is checked.
                const auto lines = ScriptLines(f.scripts.written.back().text);
                for (std::size_t n = 1; n <= entries.size(); ++n) {
                    for (bool ok : {true, false}) {
                        const std::wstring mark = L"type nul > \"C:\\TEMP\\job 1\\" + MarkName(n, ok) + L"\"";
                        int count = 0;
                        // Counts the lines that end with the mark; each comparison adds 0 or 1.
                        for (const auto& line : lines)
                            count += line.size() >= mark.size() &&
                                     line.compare(line.size() - mark.size(), mark.size(), mark) == 0;
                        // A one-call script may mark a failure on two paths (flac, its tag line).
                        EXPECT_EQ(count > 0, marked) << n << (ok ? " ok" : " failed");
                        // Only the end mark is limited to one line; a failure mark may appear more
                        // than once.
                        if (ok) {
                            EXPECT_LE(count, 1);
                        }
                    }
                }
            }
        }
    }
}

}  // namespace
}  // namespace sonorell
