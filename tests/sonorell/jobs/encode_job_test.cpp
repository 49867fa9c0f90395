/*
 * Unit tests for RunEncodeJob that run against FakeServices, which record created folders, files
 * read, scripts written and started, messages shown and window focus. Each test fills JobSettings
 * and a JobEnvironment, then passes a list of entries, each a name plus a folder ending in a
 * backslash. It then either compares the written go.bat byte for byte, or compares lines cut down
 * by helpers that drop the header and safety lines and shorten tool paths. A refused job must show
 * exactly one message and leave no script behind. The tests also fix the order in which refusals
 * are checked, because some refusals come before the output folder is cleaned and created and
 * others come after it.
 */
#include <gtest/gtest.h>

#include "common/text_convert.h"
#include "common/ui_texts.h"

#include <algorithm>

#include "sonorell/jobs/batch_text.h"

#include "sonorell/jobs/encode_checks.h"
#include "sonorell/jobs/encode_job.h"
#include "tests/sonorell/jobs/job_fakes.h"
#include "sonorell/jobs/job_steps.h"
#include "sonorell/jobs/run_script.h"

namespace sonorell {
namespace {

using namespace testing;

// The separator line that each per-file block ends with: "echo " followed by 79 dashes.
const std::wstring kSep = L"echo " + std::wstring(79, L'-');

// The fixture gives every test a fresh fake, an XP environment and default settings.
class EncodeJobTest : public ::testing::Test {
protected:
    FakeServices fake;
    // The program folder has no trailing backslash, so the script path is built as
    // "C:\tools\go.bat".
    JobEnvironment env{L"C:\\tools", kWinXP, L"C:\\TEMP\\"};
    JobSettings settings;

    // flac.exe must exist as a plain file, or the job is refused for a missing encoder. Tests that
    // clear plainFiles rely on this.
    void SetUp() override { fake.files.plainFiles.insert(L"C:\\tools\\flac.exe"); }

    // The settings are passed in so the job can write cleaned field texts back into them, which
    // later assertions then read.
    JobOutcome Run(const std::vector<FileListEntry>& entries) {
        return RunEncodeJob(entries, settings, env, fake.services);
    }
    // BodyLines drops the opening "@echo off", WithoutSafetyLines drops the SONORELL_NEW and undo
    // lines, and WithBareTools shortens tool paths. For entries in one folder, index 4 is then the
    // flac line in both modes.
    std::vector<std::wstring> Lines() const {
        EXPECT_EQ(fake.scripts.written.size(), 1u);
        return fake.scripts.written.empty()
                   ? std::vector<std::wstring>{}
                   : WithBareTools(WithoutSafetyLines(BodyLines(fake.scripts.written.back().text)));
    }
    // A refusal must return kind Refused with the same message it shows, show that message once,
    // write and start no script, and never focus the script window.
    void ExpectRefused(const JobOutcome& outcome, const std::wstring& message) {
        EXPECT_EQ(outcome.kind, JobOutcome::Kind::Refused);
        EXPECT_EQ(outcome.message, message);
        EXPECT_EQ(fake.ui.messages, std::vector<std::wstring>{message});
        EXPECT_TRUE(fake.scripts.written.empty());
        EXPECT_TRUE(fake.scripts.started.empty());
        EXPECT_EQ(fake.ui.focusCount, 0);
    }
};

// Per-file mode writes one block per entry, numbered from 1 with labels undoN and nextN. "if
// errorlevel 1" catches codes of 1 or more, and "if not errorlevel 0" catches negative codes.
// FLAC_NO_BANNER is set after the first block, so only the first flac prints its banner, and it is
// cleared before the closing pause.
TEST_F(EncodeJobTest, PerFileWorkedExampleToTheByte) {
    settings.verify = true;
    settings.level = L"5";
    const auto outcome = Run({{L"a.wav", L"D:\\cd\\"}, {L"b.wav", L"D:\\cd\\"}});
    ASSERT_TRUE(outcome.started());
    ASSERT_EQ(fake.scripts.written.size(), 1u);
    // Each block keeps a failed flac's partial output from standing beside
    // its input: it notes whether the output was there before (flac
    // refuses to overwrite it, and it is not ours to remove).
    EXPECT_EQ(fake.scripts.written[0].text,
              L"@echo off\r\nsetlocal DisableDelayedExpansion\r\nC:\r\ncd \"C:\\tools\"\r\nwin2dos go.bat\r\n"
              L"set SONORELL_NEW=1\r\n"
              L"if exist \"D:\\cd\\a.flac\" set SONORELL_NEW=\r\n"
              L"flac -V -5 \"D:\\cd\\a.wav\"\r\n"
              L"if errorlevel 1 goto undo1\r\n"
              L"if not errorlevel 0 goto undo1\r\n"
              L"goto next1\r\n"
              L":undo1\r\n"
              L"if \"%SONORELL_NEW%\"==\"1\" if exist \"D:\\cd\\a.flac\" del \"D:\\cd\\a.flac\"\r\n"
              L":next1\r\n" +
                  kSep +
                  L"\r\n"
                  L"set FLAC_NO_BANNER=1\r\n"
                  L"set SONORELL_NEW=1\r\n"
                  L"if exist \"D:\\cd\\b.flac\" set SONORELL_NEW=\r\n"
                  L"flac -V -5 \"D:\\cd\\b.wav\"\r\n"
                  L"if errorlevel 1 goto undo2\r\n"
                  L"if not errorlevel 0 goto undo2\r\n"
                  L"goto next2\r\n"
                  L":undo2\r\n"
                  L"if \"%SONORELL_NEW%\"==\"1\" if exist \"D:\\cd\\b.flac\" del \"D:\\cd\\b.flac\"\r\n"
                  L":next2\r\n" +
                  kSep +
                  L"\r\n"
                  L"set FLAC_NO_BANNER=\r\n"
                  L"echo.\r\npause");
    // The script is written fresh, not appended, into the program folder. It is started in a
    // normal window that is focused once. No folder is created, because no output folder was
    // given.
    EXPECT_EQ(fake.scripts.written[0].path, L"C:\\tools\\go.bat");
    EXPECT_FALSE(fake.scripts.written[0].append);
    ASSERT_EQ(fake.scripts.started.size(), 1u);
    EXPECT_EQ(fake.scripts.started[0].first, L"C:\\tools\\go.bat");
    EXPECT_EQ(fake.scripts.started[0].second, ShowState::Normal);
    EXPECT_EQ(fake.ui.focusCount, 1);
    EXPECT_TRUE(fake.ui.messages.empty());
    EXPECT_TRUE(fake.files.createdFolders.empty());
}

// Single-call mode runs win2dos by its full path first, then switches to the entries' drive and
// folder so that flac gets bare names. Each entry has its own SONORELL_NEW_n flag. The output
// prefix ends in "/" after the folder's backslash, so no backslash stands right before the closing
// quote.
TEST_F(EncodeJobTest, SingleCallWorkedExampleToTheByte) {
    settings.sectorAlign = true;
    settings.level = L"8";
    settings.outputFolder = L"D:\\out\\";
    settings.tagFiles = true;
    settings.tagAuto = true;
    settings.tagAlbum = L"Live";
    ASSERT_TRUE(Run({{L"01.wav", L"D:\\cd\\"}, {L"02.wav", L"D:\\cd\\"}}).started());
    // Nothing tagged and nothing deleted unless flac succeeded; after a
    // failure, the outputs this run made are removed and the failure said.
    EXPECT_EQ(fake.scripts.written[0].text,
              L"@echo off\r\nsetlocal DisableDelayedExpansion\r\n"
              L"\"C:\\tools\\win2dos.exe\" \"C:\\tools\\go.bat\"\r\nD:\r\ncd \"D:\\cd\\\"\r\n"
              L"set SONORELL_NEW_1=1\r\n"
              L"if exist \"D:\\out\\01.flac\" set SONORELL_NEW_1=\r\n"
              L"set SONORELL_NEW_2=1\r\n"
              L"if exist \"D:\\out\\02.flac\" set SONORELL_NEW_2=\r\n"
              L"\"C:\\tools\\flac.exe\" --output-prefix=\"D:\\out\\/\" --sector-align -8 \"01.wav\" \"02.wav\" \r\n"
              L"if errorlevel 1 goto undo\r\n"
              L"if not errorlevel 0 goto undo\r\n"
              L"echo.\r\n"
              L"\"C:\\tools\\Tag.exe\" --auto --album \"Live\" \"D:\\out\\01.flac\"\r\n"
              L"\"C:\\tools\\Tag.exe\" --auto --album \"Live\" \"D:\\out\\02.flac\"\r\n"
              L"goto done\r\n"
              L":undo\r\n"
              L"if \"%SONORELL_NEW_1%\"==\"1\" if exist \"D:\\out\\01.flac\" del \"D:\\out\\01.flac\"\r\n"
              L"if \"%SONORELL_NEW_2%\"==\"1\" if exist \"D:\\out\\02.flac\" del \"D:\\out\\02.flac\"\r\n"
              L"echo.\r\n"
              L"echo " +
                  std::wstring(common::Text(common::TextId::kOneCallFailed)) +
                  L"\r\n"
                  L":done\r\n"
                  L"echo.\r\npause");
    // The output folder is created exactly once, in its cleaned form with a trailing backslash.
    EXPECT_EQ(fake.files.createdFolders, std::vector<std::wstring>{L"D:\\out\\"});
}

// The empty-list refusal is checked first. With flac.exe removed, the missing-encoder refusal
// follows, and both come before the output folder is cleaned or created.
TEST_F(EncodeJobTest, EmptyListAndMissingEncoderAreRefusedFirst) {
    ExpectRefused(Run({}), L"   无动作!");
    fake.ui.messages.clear();
    fake.files.plainFiles.clear();
    settings.outputFolder = L" D:\\out ";
    ExpectRefused(Run({{L"a.wav", L"D:\\cd\\"}}), L"找不到flac.exe !");
    // Refused before the output folder step: nothing created, field untouched.
    EXPECT_TRUE(fake.files.createdFolders.empty());
    EXPECT_EQ(settings.outputFolder, L" D:\\out ");
}

// A cue sheet with several entries is refused only after the output folder was trimmed, given its
// backslash and created. The cue sheet name has not been cleaned by then.
TEST_F(EncodeJobTest, CueSheetWithSeveralEntriesIsRefusedAfterTheOutputFolderStep) {
    settings.useCuesheet = true;
    settings.cuesheetFile = L"  D:\\cd\\a.cue ";
    settings.outputFolder = L"  D:\\out  ";
    ExpectRefused(Run({{L"a.wav", L"D:\\cd\\"}, {L"b.wav", L"D:\\cd\\"}}),
                  common::Text(common::TextId::kCuesheetOneFileOnly));
    EXPECT_EQ(settings.outputFolder, L"D:\\out\\");
    EXPECT_EQ(fake.files.createdFolders, std::vector<std::wstring>{L"D:\\out\\"});
    EXPECT_EQ(settings.cuesheetFile, L"  D:\\cd\\a.cue ");  // not reached
}

// WavHeaderBytes builds a header from the rate, channels and bits, plus an optional format tag and
// valid bits. The tests check the refusals for alignment, album gain and short data against these
// headers, and that each refusal names the first file that fails.
TEST_F(EncodeJobTest, WhatFlacWouldFailOnPartWayIsRefusedBeforeTheOutputFolderStep) {
    // Three inputs, the last of which the single call cannot take: flac
    // would encode and delete the first two, then fail.
    const std::wstring cd = L"D:\\cd\\";
    fake.files.contents[cd + L"mono48.wav"] = WavHeaderBytes(48000, 1, 16);
    fake.files.contents[cd + L"hires.wav"] = WavHeaderBytes(44100, 2, 24);
    fake.files.contents[cd + L"ext.wav"] = WavHeaderBytes(44100, 2, 24, 0xFFFE, 16);
    fake.files.contents[cd + L"stereo48.wav"] = WavHeaderBytes(48000, 2, 24);
    fake.files.contents[cd + L"surround.wav"] = WavHeaderBytes(48000, 6, 24, 0xFFFE);
    fake.files.contents[cd + L"odd rate.wav"] = WavHeaderBytes(50000, 2, 16);
    fake.files.contents[cd + L"text.wav"] = "just some text, no RIFF";
    const std::string whole = WavHeaderBytes(44100, 2, 16);
    fake.files.contents[cd + L"cut short.wav"] = whole.substr(0, whole.size() - 2);
    fake.files.unreadable.insert(cd + L"locked.wav");
    // Options are bit flags, so one case can combine them, for example Gain | Album | Align.
    enum Options { Align = 1, Album = 2, Ogg = 4, Gain = 8 };
    const struct Case {
        const char* what;
        int options;
        std::vector<std::wstring> names;
        std::wstring refusal;  // empty: started
    } cases[] = {
        {"aligned CD audio", Align, {L"a.wav", L"b.WAV"}, L""},
        {"aligned, 48 kHz mono last",
         Align,
         {L"a.wav", L"b.wav", L"mono48.wav"},
         NotSectorAlignableMessage(cd + L"mono48.wav", {48000, 1, 16})},
        {"aligned, 24 bits", Align, {L"hires.wav"}, NotSectorAlignableMessage(cd + L"hires.wav", {44100, 2, 24})},
        {"aligned, extensible with 16 valid bits", Align, {L"ext.wav", L"a.wav"}, L""},
        {"aligned, not a WAV inside", Align, {L"a.wav", L"text.wav"}, UnreadableWavMessage(cd + L"text.wav")},
        {"aligned, unreadable", Align, {L"locked.wav"}, UnreadableWavMessage(cd + L"locked.wav")},
        {"album of one rate, mono and stereo", Gain | Album, {L"mono48.wav", L"stereo48.wav"}, L""},
        {"album of two rates", Gain | Album, {L"a.wav", L"mono48.wav"}, NotOneAlbumMessage(cd + L"mono48.wav")},
        {"album with six channels", Gain | Album, {L"surround.wav"}, NotOneAlbumMessage(cd + L"surround.wav")},
        {"album at a rate gain cannot analyse",
         Gain | Album,
         {L"odd rate.wav"},
         NotOneAlbumMessage(cd + L"odd rate.wav")},
        {"album and aligned: alignment is asked first",
         Gain | Album | Align,
         {L"a.wav", L"stereo48.wav"},
         NotSectorAlignableMessage(cd + L"stereo48.wav", {48000, 2, 24})},
        {"aligned, the last file cut short",
         Align,
         {L"a.wav", L"b.wav", L"cut short.wav"},
         WavDataShortMessage(cd + L"cut short.wav")},
        {"album, the first file cut short",
         Gain | Album,
         {L"cut short.wav", L"a.wav"},
         WavDataShortMessage(cd + L"cut short.wav")},
        {"per-file gain reads no header", Gain, {L"surround.wav", L"text.wav", L"cut short.wav"}, L""},
        {"Ogg with per-file gain", Ogg | Gain, {L"a.wav"}, kOggReplayGainMessage},
        {"Ogg with album gain", Ogg | Gain | Album, {L"a.wav"}, kOggReplayGainMessage},
        {"Ogg with album ticked but gain off", Ogg | Album, {L"a.wav"}, L""},
        // the type test keeps its message for names that are not ".wav"
        {"aligned, a FLAC name", Align, {L"a.wav", L"x.flac"}, L"只能够编码 WAV 文件!\r\n" + cd + L"x.flac"},
    };
    // Each case gets a fresh fake sharing the same file contents. deleteInput and an output folder
    // are set, so a refusal that came after the folder step would show up as a created folder or a
    // changed field.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        FakeServices f;
        f.files.plainFiles.insert(L"C:\\tools\\flac.exe");
        f.files.contents = fake.files.contents;
        f.files.unreadable = fake.files.unreadable;
        JobSettings s;
        s.deleteInput = true;
        s.outputFolder = L"D:\\out";
        s.sectorAlign = c.options & Align;
        s.sameAlbum = c.options & Album;
        s.ogg = c.options & Ogg;
        s.replayGain = c.options & Gain;
        std::vector<FileListEntry> entries;
        for (const auto& name : c.names) entries.push_back({name, cd});
        const JobOutcome outcome = RunEncodeJob(entries, s, env, f.services);
        if (c.refusal.empty()) {
            EXPECT_TRUE(outcome.started());
            EXPECT_TRUE(f.ui.messages.empty());
            // This mirrors the mode choice: single call for alignment or for gain with album.
            // Accepted per-file cases must not read any WAV header at all.
            const bool singleCall = (c.options & Align) || ((c.options & Gain) && (c.options & Album));
            if (!singleCall) {
                EXPECT_TRUE(f.files.reads.empty());
            }
            continue;
        }
        EXPECT_EQ(outcome.kind, JobOutcome::Kind::Refused);
        EXPECT_EQ(f.ui.messages, std::vector<std::wstring>{c.refusal});
        EXPECT_TRUE(f.scripts.written.empty());
        EXPECT_TRUE(f.scripts.started.empty());
        // Nothing touched: a type test refusal comes after the output
        // folder step, as it always did; the new refusals come before it.
        if (c.refusal.rfind(L"只能够编码 WAV 文件!", 0) != 0) {
            EXPECT_TRUE(f.files.createdFolders.empty());
            EXPECT_EQ(s.outputFolder, L"D:\\out");
        }
    }
}

// The order of checks traced here is: empty list, then a wildcard in a name, then a missing
// flac.exe, then Ogg with replay gain. Each step is reached by removing the cause of the previous
// refusal.
TEST_F(EncodeJobTest, NewRefusalsComeAfterTheEarlierChecks) {
    settings.ogg = true;
    settings.replayGain = true;
    ExpectRefused(Run({}), L"   无动作!");
    fake.ui.messages.clear();
    ExpectRefused(Run({{L"caf?.wav", L"D:\\cd\\"}}), WildcardInNameMessage(L"D:\\cd\\caf?.wav"));
    fake.ui.messages.clear();
    fake.files.plainFiles.clear();
    ExpectRefused(Run({{L"a.wav", L"D:\\cd\\"}}), L"找不到flac.exe !");
    fake.ui.messages.clear();
    fake.files.plainFiles.insert(L"C:\\tools\\flac.exe");
    ExpectRefused(Run({{L"a.wav", L"D:\\cd\\"}}), kOggReplayGainMessage);
    // Before the output folder step and before the cue sheet check.
    fake.ui.messages.clear();
    // With an output folder and a cue sheet both set, the Ogg and gain refusal still wins, and no
    // folder is created.
    settings.outputFolder = L"D:\\out";
    settings.useCuesheet = true;
    ExpectRefused(Run({{L"a.wav", L"D:\\cd\\"}, {L"b.wav", L"D:\\cd\\"}}), kOggReplayGainMessage);
    EXPECT_TRUE(fake.files.createdFolders.empty());
}

// Single-call mode accepts only ".wav" and ".WAV". Per-file mode refuses names ending "flac",
// "FLAC", ".ogg" or ".OGG", so "xflac" is refused, but mixed case such as ".Flac" passes.
TEST_F(EncodeJobTest, TypeTestsByMode) {
    const struct {
        const char* name;
        bool singleCall;
        std::wstring file;
        std::wstring refusal;  // empty: accepted
    } cases[] = {
        {"single .wav", true, L"x.wav", L""},
        {"single .WAV", true, L"x.WAV", L""},
        {"single .Wav", true, L"x.Wav", L"只能够编码 WAV 文件!"},
        {"single .aiff", true, L"x.aiff", L"只能够编码 WAV 文件!"},
        {"per-file flac", false, L"x.flac", L"无法编码 FLAC 文件!"},
        {"per-file FLAC", false, L"x.FLAC", L"无法编码 FLAC 文件!"},
        {"per-file no dot", false, L"xflac", L"无法编码 FLAC 文件!"},
        {"per-file ogg", false, L"x.ogg", L"无法编码 OGG 文件!"},
        {"per-file OGG", false, L"x.OGG", L"无法编码 OGG 文件!"},
        {"per-file Flac", false, L"x.Flac", L""},
        {"per-file aiff", false, L"x.aiff", L""},
        {"per-file Ogg", false, L"x.Ogg", L""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        FakeServices f;
        f.files.plainFiles.insert(L"C:\\tools\\flac.exe");
        JobSettings s;
        s.sectorAlign = c.singleCall;
        s.tagFiles = true;
        s.tagAlbum = L"  A  ";
        // The bad entry comes second: the whole text is discarded.
        const auto outcome = RunEncodeJob({{L"ok.wav", L"D:\\cd\\"}, {c.file, L"D:\\cd\\"}}, s, env, f.services);
        if (c.refusal.empty()) {
            EXPECT_TRUE(outcome.started());
            EXPECT_TRUE(f.ui.messages.empty());
        } else {
            EXPECT_EQ(outcome.kind, JobOutcome::Kind::Refused);
            // The refusal names the file.
            EXPECT_EQ(f.ui.messages, std::vector<std::wstring>{c.refusal + L"\r\nD:\\cd\\" + c.file});
            EXPECT_TRUE(f.scripts.written.empty());
        }
        // The tag album is trimmed even when the job is refused, because cleaning happens before
        // the type tests.
        EXPECT_EQ(s.tagAlbum, L"A");  // cleaned before the type tests
    }
}

// The flag order is --delete-input-file, --ogg, -V, --replay-gain, then the level. The two runs
// together prove the relative position of all five.
TEST_F(EncodeJobTest, EncoderOptionsInTheirOrder) {
    // Ogg-FLAC and replay gain never meet (flac refuses the pair), so the
    // order is shown by two lines that overlap in -V.
    settings.deleteInput = settings.ogg = settings.verify = true;
    settings.level = L"0";
    ASSERT_TRUE(Run({{L"a.wav", L"D:\\cd\\"}}).started());
    EXPECT_EQ(Lines()[4], L"flac --delete-input-file --ogg -V -0 \"D:\\cd\\a.wav\"");
    fake.scripts.written.clear();
    settings.ogg = false;
    settings.replayGain = true;
    ASSERT_TRUE(Run({{L"a.wav", L"D:\\cd\\"}}).started());
    EXPECT_EQ(Lines()[4], L"flac --delete-input-file -V --replay-gain -0 \"D:\\cd\\a.wav\"");
}

TEST_F(EncodeJobTest, ModeChoice) {
    const struct {
        const char* name;
        bool replayGain, sameAlbum, cue, align, single;
    } cases[] = {
        {"plain", false, false, false, false, false},
        {"gain per file", true, false, false, false, false},
        {"album without gain", false, true, false, false, false},
        {"album gain", true, true, false, false, true},
        {"cue", false, false, true, false, true},
        {"align", false, false, false, true, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        FakeServices f;
        f.files.plainFiles.insert(L"C:\\tools\\flac.exe");
        JobSettings s;
        s.replayGain = c.replayGain;
        s.sameAlbum = c.sameAlbum;
        s.useCuesheet = c.cue;
        s.cuesheetFile = L"D:\\cd\\a.cue";
        s.sectorAlign = c.align;
        ASSERT_TRUE(RunEncodeJob({{L"a.wav", L"D:\\cd\\"}}, s, env, f.services).started());
        const auto lines = BodyLines(f.scripts.written[0].text);
        EXPECT_EQ(lines[1] == L"\"C:\\tools\\win2dos.exe\" \"C:\\tools\\go.bat\"", c.single);
        EXPECT_EQ(lines[3] == L"win2dos go.bat", !c.single);
    }
}

// A blank or missing cue sheet is refused with the cue-missing text plus the path. A blank name is
// reported as an empty path, not as its spaces.
TEST_F(EncodeJobTest, AnEmptyOrMissingCueSheetIsRefusedByNameBeforeAnything) {
    settings.useCuesheet = true;
    for (const std::wstring& cue : {std::wstring(L"  "), std::wstring(L"D:\\cd\\gone.cue")}) {
        SCOPED_TRACE(std::string(cue.begin(), cue.end()));
        FakeServices f;
        f.files.plainFiles.insert(L"C:\\tools\\flac.exe");
        f.files.missingFiles.insert(L"D:\\cd\\gone.cue");
        settings.cuesheetFile = cue;
        const std::wstring message = common::TextAndPath(common::TextId::kCuesheetMissing, cue == L"  " ? L"" : cue);
        const JobOutcome outcome = RunEncodeJob({{L"a.wav", L"D:\\cd\\"}}, settings, env, f.services);
        EXPECT_EQ(outcome.kind, JobOutcome::Kind::Refused);
        EXPECT_EQ(f.ui.messages, std::vector<std::wstring>{message});
        EXPECT_TRUE(f.scripts.written.empty());
    }
    // The one-file refusal says what to do.
    EXPECT_NE(common::Text(common::TextId::kCuesheetOneFileOnly).find(L"WAV"), std::wstring::npos);
}

// The cue sheet name is stripped of CR, LF and spaces and written back. --cuesheet goes after -V
// and right before the level.
TEST_F(EncodeJobTest, CueSheetGoesJustBeforeTheLevel) {
    settings.useCuesheet = true;
    settings.cuesheetFile = L"\r\n D:\\cd\\album.cue  ";
    settings.verify = true;
    ASSERT_TRUE(Run({{L"album.wav", L"D:\\cd\\"}}).started());
    EXPECT_EQ(settings.cuesheetFile, L"D:\\cd\\album.cue");
    EXPECT_EQ(Lines()[4], L"flac -V --cuesheet=\"D:\\cd\\album.cue\" -5 \"album.wav\" ");
}

TEST_F(EncodeJobTest, SingleCallOverTwoFoldersNamesFullPathsAndTagsEachEntrysOwn) {
    // Bare names after a cd into the last folder would name that folder's
    // files: flac would encode (and delete) an unlisted D:\two\a.wav.
    settings.sectorAlign = true;
    settings.tagFiles = true;
    settings.tagAuto = false;
    settings.tagScheme = L" N - T ";
    ASSERT_TRUE(Run({{L"a.wav", L"D:\\one\\"}, {L"b.wav", L"E:\\two\\"}}).started());
    const auto lines = Lines();
    EXPECT_EQ(lines[1], L"win2dos \"C:\\tools\\go.bat\"");
    EXPECT_EQ(lines[2], L"flac --sector-align -5 \"D:\\one\\a.wav\" \"E:\\two\\b.wav\" ");
    EXPECT_EQ(lines[4], L"Tag.exe --auto --scheme \"N - T\" \"D:\\one\\a.flac\"");
    EXPECT_EQ(lines[5], L"Tag.exe --auto --scheme \"N - T\" \"E:\\two\\b.flac\"");
}

// The output folder is trimmed, given a trailing backslash and created once. The per-file -o name
// replaces only the last extension, so "a.b.wav" becomes "a.b.ogg". The tag line then targets that
// file, and the separator closes the block.
TEST_F(EncodeJobTest, OutputFolderIsCleanedCreatedAndUsedByEveryLine) {
    settings.outputFolder = L"  D:\\out  ";
    settings.ogg = true;
    settings.tagFiles = true;
    ASSERT_TRUE(Run({{L"a.b.wav", L"D:\\cd\\"}}).started());
    EXPECT_EQ(settings.outputFolder, L"D:\\out\\");
    EXPECT_EQ(fake.files.createdFolders, std::vector<std::wstring>{L"D:\\out\\"});
    const auto lines = Lines();
    EXPECT_EQ(lines[4], L"flac -o \"D:\\out\\a.b.ogg\" --ogg -5 \"D:\\cd\\a.b.wav\"");
    EXPECT_EQ(lines[5], L"echo.");
    EXPECT_EQ(lines[6], L"Tag.exe --auto \"D:\\out\\a.b.ogg\"");
    EXPECT_EQ(lines[7], kSep);
}

// An empty text, the same-as-input placeholder and a blank text all mean beside the input: no -o
// and no folder created.
TEST_F(EncodeJobTest, PlaceholderEmptyOrBlankOutputFolderMeansBesideTheInput) {
    for (const std::wstring& text : {std::wstring(), kSameAsInputFolder, std::wstring(L"   ")}) {
        FakeServices f;
        f.files.plainFiles.insert(L"C:\\tools\\flac.exe");
        JobSettings s;
        s.outputFolder = text;
        ASSERT_TRUE(RunEncodeJob({{L"a.wav", L"D:\\cd\\"}}, s, env, f.services).started());
        EXPECT_EQ(WithoutSafetyLines(BodyLines(f.scripts.written[0].text))[4], L"flac -5 \"D:\\cd\\a.wav\"");
        EXPECT_TRUE(f.files.createdFolders.empty());
    }
}

// Tag options come in a fixed order: album, artist, year, genre, comment, caps, Caps. Each text is
// trimmed and written back; "1999\r\n" becomes "1999", and a comment that ends up empty is left
// out.
TEST_F(EncodeJobTest, TagOptionsInOrderAfterCleaning) {
    settings.tagFiles = true;
    settings.tagAlbum = L" Album ";
    settings.tagArtist = L"Artist";
    settings.tagYear = L"1999\r\n";
    settings.tagGenre = L"Rock";
    settings.tagComment = L"  ";  // empty after cleaning: left out
    settings.tagCaps = settings.tagCapsFirst = true;
    ASSERT_TRUE(Run({{L"a.wav", L"D:\\cd\\"}}).started());
    EXPECT_EQ(Lines()[6],
              L"Tag.exe --auto --album \"Album\" --artist \"Artist\" --year \"1999\" --genre \"Rock\" --caps --Caps "
              L"\"D:\\cd\\a.flac\"");
    EXPECT_EQ(settings.tagComment, L"");
    EXPECT_EQ(settings.tagYear, L"1999");
}

// ScriptLines keeps "@echo off". 98 and ME get neither setlocal nor the closing pause, NT4 gets
// the pause only, and 2000 and later get both.
TEST_F(EncodeJobTest, SingleCallScriptByWindowsVersion) {
    // From 2000 on delayed expansion is off; in every version the tools go
    // by their full paths and no line touches the search path.
    const std::vector<std::wstring> nt = {L"setlocal DisableDelayedExpansion"};
    const struct {
        const char* name;
        VersionRecord v;
        std::vector<std::wstring> start;
        bool pause;
    } cases[] = {
        {"98", kWin98, {}, false},    {"ME", kWinME, {}, false},    {"NT4", kNT4, {}, true}, {"XP", kWinXP, nt, true},
        {"2000", kWin2000, nt, true}, {"XP64", kWinXP64, nt, true}, {"7", kWin7, nt, true},  {"10", kWin10, nt, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        FakeServices f;
        f.files.plainFiles.insert(L"C:\\tools\\flac.exe");
        JobSettings s;
        s.sectorAlign = true;
        JobEnvironment e{L"C:\\tools", c.v, {}};
        ASSERT_TRUE(RunEncodeJob({{L"a.wav", L"D:\\cd\\"}}, s, e, f.services).started());
        std::vector<std::wstring> expected{L"@echo off"};
        expected.insert(expected.end(), c.start.begin(), c.start.end());
        expected.insert(expected.end(), {L"\"C:\\tools\\win2dos.exe\" \"C:\\tools\\go.bat\"", L"D:", L"cd \"D:\\cd\\\"",
                                         L"\"C:\\tools\\flac.exe\" --sector-align -5 \"a.wav\" "});
        if (c.pause) expected.insert(expected.end(), {L"echo.", L"pause"});
        EXPECT_EQ(WithoutSafetyLines(ScriptLines(f.scripts.written[0].text)), expected);
    }
}

// In the script, every % is doubled so that cmd passes a literal percent sign; "100% %USERNAME%"
// is written as "100%% %%USERNAME%%". &, (, ^ and ! stay as they are inside the quotes.
TEST_F(EncodeJobTest, OutsideTextReachesTheToolsUnexpanded) {
    settings.tagFiles = true;
    settings.tagAlbum = L"100% %USERNAME% & co";
    settings.outputFolder = L"D:\\50%\\";
    ASSERT_TRUE(Run({{L"x%foo%.wav", L"D:\\a&b (1) ^!\\"}}).started());
    const auto lines = Lines();
    EXPECT_EQ(lines[4], L"flac -o \"D:\\50%%\\x%%foo%%.flac\" -5 \"D:\\a&b (1) ^!\\x%%foo%%.wav\"");
    EXPECT_EQ(lines[6], L"Tag.exe --auto --album \"100%% %%USERNAME%% & co\" \"D:\\50%%\\x%%foo%%.flac\"");
    // The settings keep the user's own text.
    EXPECT_EQ(settings.outputFolder, L"D:\\50%\\");
}

// A quote inside a tag text is doubled so that it stays within its argument, and a trailing
// backslash is doubled: the genre "C:\" is written as "C:\\".
TEST_F(EncodeJobTest, QuotesInTagTextsStayInsideTheirArgument) {
    settings.tagFiles = true;
    settings.tagAuto = false;
    settings.tagScheme = L"N \"T\"";
    settings.tagAlbum = L"\"Live\" at 100%";
    settings.tagYear = L"1999\"";
    settings.tagComment = L"Vinyl 12\" & echo X>file & rem";
    settings.tagGenre = L"C:\\";  // a backslash that would swallow the closing quote
    ASSERT_TRUE(Run({{L"a.wav", L"D:\\cd\\"}}).started());
    EXPECT_EQ(Lines()[6],
              L"Tag.exe --auto --scheme \"N \"\"T\"\"\" --album \"\"\"Live\"\" at 100%%\" --year \"1999\"\"\""
              L" --genre \"C:\\\\\" --comment \"Vinyl 12\"\" & echo X>file & rem\" \"D:\\cd\\a.flac\"");
    // The settings keep the user's own text.
    EXPECT_EQ(settings.tagComment, L"Vinyl 12\" & echo X>file & rem");
}

// Where the line passes no -o (per-file beside the input, or single call), the tag target uses
// flac's own ".oga" name. Per-file -o names the output ".ogg".
TEST_F(EncodeJobTest, OggTagTargetsNameTheFileFlacWrites) {
    // flac names an Ogg-FLAC output ".oga" itself; where the line passes -o
    // the name is ours.
    const struct {
        const char* name;
        bool singleCall;
        std::wstring outputFolder;
        std::wstring flacLine, tagTarget;
    } cases[] = {
        {"per-file beside the input", false, L"", L"flac --ogg -5 \"D:\\cd\\a.wav\"", L"\"D:\\cd\\a.oga\""},
        {"per-file into a folder", false, L"E:\\out", L"flac -o \"E:\\out\\a.ogg\" --ogg -5 \"D:\\cd\\a.wav\"",
         L"\"E:\\out\\a.ogg\""},
        {"single call beside the input", true, L"", L"flac --ogg --sector-align -5 \"a.wav\" ", L"\"D:\\cd\\a.oga\""},
        {"single call into a folder", true, L"E:\\out",
         L"flac --output-prefix=\"E:\\out\\/\" --ogg --sector-align -5 \"a.wav\" ", L"\"E:\\out\\a.oga\""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        FakeServices f;
        f.files.plainFiles.insert(L"C:\\tools\\flac.exe");
        JobSettings s;
        s.ogg = s.tagFiles = true;
        s.sectorAlign = c.singleCall;
        s.outputFolder = c.outputFolder;
        ASSERT_TRUE(RunEncodeJob({{L"a.wav", L"D:\\cd\\"}}, s, env, f.services).started());
        const auto lines = WithBareTools(WithoutSafetyLines(BodyLines(f.scripts.written[0].text)));
        const std::size_t flacLine = 4;
        EXPECT_EQ(lines.at(flacLine), c.flacLine);
        EXPECT_EQ(lines.at(flacLine + 2), L"Tag.exe --auto " + c.tagTarget);
    }
}

// ".oga" and ".OGA" get the per-file Ogg refusal. Single-call mode refuses them with the WAV-only
// text instead. "x.Oga" is accepted.
TEST_F(EncodeJobTest, OgaInputIsRefusedLikeOgg) {
    for (const std::wstring name : {L"x.oga", L"x.OGA"}) {
        FakeServices f;
        f.files.plainFiles.insert(L"C:\\tools\\flac.exe");
        JobSettings s;
        EXPECT_EQ(RunEncodeJob({{L"ok.wav", L"D:\\"}, {name, L"D:\\"}}, s, env, f.services).kind,
                  JobOutcome::Kind::Refused);
        EXPECT_EQ(f.ui.messages, std::vector<std::wstring>{L"无法编码 OGG 文件!\r\nD:\\" + name});
        EXPECT_TRUE(f.scripts.written.empty());
        s.sectorAlign = true;  // single-call mode takes WAV only anyway
        f.ui.messages.clear();
        RunEncodeJob({{name, L"D:\\"}}, s, env, f.services);
        EXPECT_EQ(f.ui.messages, std::vector<std::wstring>{L"只能够编码 WAV 文件!\r\nD:\\" + name});
    }
    // Mixed capitals are not an Ogg name, as with ".Ogg".
    ASSERT_TRUE(Run({{L"x.Oga", L"D:\\"}}).started());
}

// An output folder is unusable both when creation fails and when creation reports success but no
// folder exists. Either way the job is refused in both modes, the message names the cleaned
// folder, and that cleaned text stays in the field.
TEST_F(EncodeJobTest, UnusableOutputFolderIsRefusedBeforeAnyScript) {
    const struct {
        const char* name;
        bool uncreatable, missingAfterwards;
    } cases[] = {
        {"creation fails (no such drive, a file in the way)", true, false},
        {"creation reports success but no folder is there", false, true},
    };
    for (const auto& c : cases) {
        for (bool singleCall : {false, true}) {
            SCOPED_TRACE(std::string(c.name) + (singleCall ? ", single call" : ", per file"));
            FakeServices f;
            f.files.plainFiles.insert(L"C:\\tools\\flac.exe");
            if (c.uncreatable) f.files.uncreatable.insert(L"Q:\\out\\");
            if (c.missingAfterwards) f.files.createdButMissing.insert(L"Q:\\out\\");
            JobSettings s;
            s.sectorAlign = singleCall;
            s.outputFolder = L" Q:\\out ";
            const auto outcome = RunEncodeJob({{L"a.wav", L"D:\\cd\\"}}, s, env, f.services);
            EXPECT_EQ(outcome.kind, JobOutcome::Kind::Refused);
            EXPECT_EQ(f.ui.messages, std::vector<std::wstring>{OutputFolderUnusableMessage(L"Q:\\out\\")});
            EXPECT_NE(outcome.message.find(L"Q:\\out\\"), std::wstring::npos);  // names the folder
            EXPECT_TRUE(f.scripts.written.empty());
            EXPECT_TRUE(f.scripts.started.empty());
            EXPECT_EQ(s.outputFolder, L"Q:\\out\\");  // the field shows the cleaned text
        }
    }
    // A folder that could be created is used.
    settings.outputFolder = L"E:\\out";
    EXPECT_TRUE(Run({{L"a.wav", L"D:\\cd\\"}}).started());
    EXPECT_TRUE(fake.ui.messages.empty());
}

// In single-call mode, a bare name starting with "-" makes the job insert "--" before the names,
// so flac does not read the name as an option.
TEST_F(EncodeJobTest, BareNamesThatLookLikeOptionsEndTheEncodersOptions) {
    settings.sectorAlign = true;
    ASSERT_TRUE(Run({{L"a.wav", L"D:\\cd\\"}, {L"-b.wav", L"D:\\cd\\"}}).started());
    EXPECT_EQ(Lines()[4], L"flac --sector-align -5 -- \"a.wav\" \"-b.wav\" ");
    // Per-file lines name full paths, which never begin with "-".
    FakeServices f;
    f.files.plainFiles.insert(L"C:\\tools\\flac.exe");
    JobSettings plain;
    ASSERT_TRUE(RunEncodeJob({{L"-b.wav", L"D:\\cd\\"}}, plain, env, f.services).started());
    EXPECT_EQ(WithoutSafetyLines(BodyLines(f.scripts.written[0].text))[4], L"flac -5 \"D:\\cd\\-b.wav\"");
}

// Three cases are covered: a go.bat that is still running is refused before anything is written; a
// write failure is refused with nothing started; and a start failure is refused without focusing
// the window.
TEST_F(EncodeJobTest, ScriptThatCannotBeWrittenStartedOrIsStillRunning) {
    fake.scripts.running.insert(L"C:\\tools\\go.bat");
    ExpectRefused(Run({{L"a.wav", L"D:\\cd\\"}}), ScriptStillRunningMessage(L"C:\\tools\\go.bat"));

    FakeServices f1;
    f1.files.plainFiles.insert(L"C:\\tools\\flac.exe");
    f1.scripts.failWrite = true;
    auto outcome = RunEncodeJob({{L"a.wav", L"D:\\cd\\"}}, settings, env, f1.services);
    EXPECT_EQ(outcome.kind, JobOutcome::Kind::Refused);
    EXPECT_EQ(f1.ui.messages, std::vector<std::wstring>{ScriptNotWrittenMessage(L"C:\\tools\\go.bat")});
    EXPECT_TRUE(f1.scripts.started.empty());

    FakeServices f2;
    f2.files.plainFiles.insert(L"C:\\tools\\flac.exe");
    f2.scripts.failStart = true;
    outcome = RunEncodeJob({{L"a.wav", L"D:\\cd\\"}}, settings, env, f2.services);
    EXPECT_EQ(outcome.kind, JobOutcome::Kind::Refused);
    EXPECT_EQ(f2.ui.messages, std::vector<std::wstring>{ScriptNotStartedMessage(L"C:\\tools\\go.bat")});
    EXPECT_EQ(f2.ui.focusCount, 0);
}

// With the program in a drive root, the tool and script paths get a second backslash from the
// join. The cd line uses the folder as given, "C:\".
TEST_F(EncodeJobTest, ProgramInADriveRoot) {
    env.programFolder = L"C:\\";
    fake.files.plainFiles = {L"C:\\\\flac.exe"};
    ASSERT_TRUE(Run({{L"a.wav", L"D:\\cd\\"}}).started());
    EXPECT_EQ(fake.scripts.written[0].path, L"C:\\\\go.bat");
    EXPECT_EQ(Lines()[2], L"cd \"C:\\\"");
}

// The one-call failure line stays in the current language only if the script's code pages hold
// every character of it. A single missing character, even one only in the album-gain words, puts
// the whole line in the English fallback.
TEST_F(EncodeJobTest, AOneCallFailureIsSaidInEnglishWhereTheScriptsCodePagesLackTheWindowsLanguage) {
    const int language = common::CurrentLanguage();
    const int zh = common::LanguageByCode(L"zh"), en = common::FallbackLanguage();
    auto words = [](int in, bool album) {
        std::wstring said = common::TextIn(in, common::TextId::kOneCallFailed);
        if (album) said += L" " + common::TextIn(in, common::TextId::kAlbumGainNotWritten);
        return said;
    };
    const struct {
        const char* name;
        int window;
        std::wstring missing;  // what the script's code pages lack
        bool album;
        std::wstring said;
    } cases[] = {
        {"Chinese on a Chinese system", zh, L"", true, words(zh, true)},
        // The album gain's words alone are lacking: the whole line in English.
        {"Chinese on a Western system", zh, L"专", true, words(en, true)},
        {"Chinese on a Western system, no album gain", zh, L"出", false, words(en, false)},
        {"English", en, L"专", true, words(en, true)},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        common::SetCurrentLanguage(c.window);
        FakeServices f;
        f.files.plainFiles.insert(L"C:\\tools\\flac.exe");
        f.scripts.missingFromCodePage = c.missing;
        JobSettings s;
        s.replayGain = s.sameAlbum = c.album;
        s.sectorAlign = !c.album;
        const JobOutcome outcome = RunEncodeJob({{L"1.wav", L"D:\\cd\\"}, {L"2.wav", L"D:\\cd\\"}}, s, env, f.services);
        ASSERT_TRUE(outcome.started()) << common::WideToUtf8(outcome.message);
        const auto lines = BodyLines(f.scripts.written.at(0).text);
        EXPECT_NE(std::find(lines.begin(), lines.end(), L"echo " + BatchBareText(c.said)), lines.end());
    }
    // The language is restored here, because SetCurrentLanguage changes it for everything that
    // runs after this test.
    common::SetCurrentLanguage(language);
}

// In the fallback language, the rate is given in kHz with trailing zeros dropped: 48000 becomes
// "48", 44100 becomes "44.1", 22050 becomes "22.05" and 8000 becomes "8". Channels read "mono",
// "stereo" or "N channels", and the message ends with CRLF and the path.
TEST(EncodeRefusalTexts, EachSaysWhatToDoAndTheAlignmentOneWhatTheFileIs) {
    const int language = common::CurrentLanguage();
    common::SetCurrentLanguage(common::FallbackLanguage());
    EXPECT_NE(std::wstring(kNothingToDo).find(L"Add files"), std::wstring::npos);
    EXPECT_NE(std::wstring(kOggReplayGainMessage).find(L"Untick \u201CReplayGain\u201D"), std::wstring::npos);
    const struct {
        WavFormat format;
        std::wstring said;
    } cases[] = {
        {{48000, 1, 16}, L"48 kHz, 16-bit, mono"},
        {{44100, 2, 24}, L"44.1 kHz, 24-bit, stereo"},
        {{22050, 6, 8}, L"22.05 kHz, 8-bit, 6 channels"},
        {{8000, 2, 16}, L"8 kHz, 16-bit, stereo"},
    };
    for (const auto& c : cases) {
        const std::wstring message = NotSectorAlignableMessage(L"D:\\x.wav", c.format);
        EXPECT_NE(message.find(L"Untick \u201CSector align\u201D, or remove the file from the list. This file is " +
                               c.said + L":\r\n"),
                  std::wstring::npos)
            << common::WideToUtf8(message);
        // The last 10 characters are CRLF followed by "D:\x.wav", so the path closes the message.
        EXPECT_EQ(message.substr(message.size() - 10), L"\r\nD:\\x.wav");
    }
    common::SetCurrentLanguage(language);
}

}  // namespace
}  // namespace sonorell
