// One script of every job and mode, with options, output folders, tags and
// names that touch every block and escape, for one Windows version: what the
// byte-for-byte comparisons across versions run.
#pragma once

#include <string>
#include <utility>
#include <vector>

#include "sonorell/jobs/encode_job.h"
#include "sonorell/jobs/other_jobs.h"
#include "tests/sonorell/jobs/job_fakes.h"

namespace sonorell::testing {

// (name of the scenario, the script text it wrote); a scenario that wrote
// nothing gives an empty text.
inline std::vector<std::pair<std::string, std::wstring>> ScriptsOfEveryJob(const VersionRecord& version) {
    // Each scenario runs under this one environment. The program folder holds a space and a %, so
    // every script that names the folder must escape it; the Windows 10 test expects the folder as
    // "C:\prog 100%%" in a line.
    const JobEnvironment env{L"C:\\prog 100%", version, L"C:\\TEMP\\"};
    // The second WAV name puts & and % into the file lines, so their escaping shows in every
    // encode script.
    const std::vector<FileListEntry> wavs{{L"a.wav", L"D:\\cd\\"}, {L"R&B %x%.wav", L"D:\\cd\\"}};
    // The second entry is an .ogg in a folder with a space, next to a plain FLAC.
    const std::vector<FileListEntry> flacs{{L"a.flac", L"D:\\cd\\"}, {L"b (1).ogg", L"E:\\x y\\"}};
    std::vector<std::pair<std::string, std::wstring>> scripts;
    // Each scenario gets its own FakeServices, so nothing one job writes or creates is seen by the
    // next. Only the last script written is kept, and a job that wrote none records an empty text
    // under its name.
    auto run = [&](const std::string& name, auto job) {
        FakeServices f;
        // Both tools are present in the program folder, so each job finds them there.
        f.files.plainFiles = {env.programFolder + L"\\flac.exe", env.programFolder + L"\\metaflac.exe"};
        // This is the answer to the save dialog that a job may open for its list file (the
        // fingerprint job uses it).
        f.ui.saveAnswer = {L"F:\\lists\\", {L"sums"}};
        job(f);
        scripts.emplace_back(name, f.scripts.written.empty() ? std::wstring() : f.scripts.written.back().text);
    };
    // The album and artist hold &, % and ^, so the tag arguments exercise the script's escapes.
    auto tagged = [](JobSettings& s) {
        s.tagFiles = true;
        s.tagAlbum = L"Live & 100%";
        s.tagArtist = L"A^B";
        s.tagCapsFirst = true;
    };
    run("encode per-file", [&](FakeServices& f) {
        JobSettings s;
        s.verify = s.replayGain = true;
        s.level = L"8";
        tagged(s);
        s.tagAuto = false;
        s.tagScheme = L"N - T";
        RunEncodeJob(wavs, s, env, f.services);
    });
    // Blanks around the folder and no trailing backslash: the job cleans the path before it uses
    // it.
    run("encode per-file into a folder", [&](FakeServices& f) {
        JobSettings s;
        s.ogg = s.deleteInput = true;
        s.outputFolder = L" E:\\out ";
        tagged(s);
        RunEncodeJob(wavs, s, env, f.services);
    });
    // Setting sectorAlign selects the single-call form of the encode.
    run("encode single-call", [&](FakeServices& f) {
        JobSettings s;
        s.sectorAlign = true;
        s.outputFolder = L"E:\\out\\";
        tagged(s);
        RunEncodeJob(wavs, s, env, f.services);
    });
    run("encode album gain", [&](FakeServices& f) {
        JobSettings s;
        s.replayGain = s.sameAlbum = true;
        RunEncodeJob(wavs, s, env, f.services);
    });
    run("encode cue sheet", [&](FakeServices& f) {
        JobSettings s;
        s.useCuesheet = true;
        s.cuesheetFile = L"D:\\cd\\a.cue";
        // The cue sheet scenario encodes only the first WAV.
        RunEncodeJob({wavs[0]}, s, env, f.services);
    });
    run("decode", [&](FakeServices& f) {
        JobSettings s;
        s.decodeThroughErrors = true;
        s.outputFolder = L"E:\\wav";
        RunDecodeJob(flacs, s, env, f.services);
    });
    run("test", [&](FakeServices& f) { RunTestJob(flacs, env, f.services); });
    run("fingerprint", [&](FakeServices& f) { RunFingerprintJob(flacs, env, f.services); });
    run("help", [&](FakeServices& f) { RunHelpJob(env, f.services); });
    // The scenarios come back in the order of the run calls above, which is the order the version
    // tests compare by index.
    return scripts;
}

}  // namespace sonorell::testing
