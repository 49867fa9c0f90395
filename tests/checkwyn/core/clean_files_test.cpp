// Files as users have them: written by the real `flac` at every level,
// tagged by `metaflac` (tags and a picture) and by our Tag tool, as native
// FLAC and as Ogg-FLAC. None may give a finding: a false finding is as bad
// as a false pass.
#include "checkwyn/core/file_check.h"
#include "checkwyn/core/flac_checker.h"
#include "tag/file_access.h"
#include "tag/tag_tool.h"
#include "tests/checkwyn/fixtures/flac_fixtures.h"
#include "tests/checkwyn/fixtures/process.h"

#include <gtest/gtest.h>

#include <cmath>

namespace {

// A WAV file of `seconds` of two tones and a little noise.
std::vector<std::uint8_t> WaveFile(unsigned rate, unsigned channels, unsigned bits, double seconds)
{
    const std::uint32_t frames = std::uint32_t(rate * seconds);
    const unsigned bytes = bits / 8;
    const std::uint32_t dataSize = frames * channels * bytes;
    std::vector<std::uint8_t> wav;
    auto put = [&](std::uint32_t value, int count) {
        for (int i = 0; i < count; ++i)
            wav.push_back(std::uint8_t(value >> (8 * i)));
    };
    auto text = [&](const char* four) { wav.insert(wav.end(), four, four + 4); };
    text("RIFF");
    put(36 + dataSize, 4);
    text("WAVE");
    text("fmt ");
    put(16, 4);
    put(1, 2);
    put(channels, 2);
    put(rate, 4);
    put(rate * channels * bytes, 4);
    put(channels * bytes, 2);
    put(bits, 2);
    text("data");
    put(dataSize, 4);
    std::uint32_t noise = 1;
    const double full = double((1u << (bits - 1)) - 1);
    for (std::uint32_t i = 0; i < frames; ++i)
        for (unsigned c = 0; c < channels; ++c) {
            noise = noise * 1103515245u + 12345u;
            const double v = 0.4 * std::sin(i * (0.03 + 0.011 * c)) + 0.2 * std::sin(i * 0.0007) +
                             0.01 * (double(noise >> 16) / 65536.0 - 0.5);
            put(std::uint32_t(std::int32_t(v * full)), int(bytes));
        }
    return wav;
}

// A PNG of one pixel, enough for metaflac to read its size.
const std::vector<std::uint8_t> kPng = {
    0x89, 0x50, 0x4E, 0x47, 0x0D, 0x0A, 0x1A, 0x0A, 0x00, 0x00, 0x00, 0x0D, 0x49, 0x48, 0x44, 0x52, 0x00, 0x00,
    0x00, 0x01, 0x00, 0x00, 0x00, 0x01, 0x08, 0x02, 0x00, 0x00, 0x00, 0x90, 0x77, 0x53, 0xDE, 0x00, 0x00, 0x00,
    0x0C, 0x49, 0x44, 0x41, 0x54, 0x08, 0xD7, 0x63, 0xF8, 0xCF, 0xC0, 0x00, 0x00, 0x03, 0x01, 0x01, 0x00, 0x18,
    0xDD, 0x8D, 0xB0, 0x00, 0x00, 0x00, 0x00, 0x49, 0x45, 0x4E, 0x44, 0xAE, 0x42, 0x60, 0x82};

void RunTool(const std::string& program, const std::vector<std::string>& args)
{
    const ProcessResult result = RunProcess(program, args);
    ASSERT_EQ(result.status, 0) << program << ": " << result.err;
}

std::string LineOf(const std::string& path)
{
    CFlacChecker checker;
    const FileCheckResult result = CheckFile(checker, path);
    return result.text + FormatFindings(result.findings);
}

} // namespace

TEST(CleanFiles, EveryLevelTaggedAndPicturedGivesNoFinding)
{
    TempFolder folder("clean");
    const std::string stereo = folder.Write("stereo.wav", WaveFile(44100, 2, 16, 12.5));
    const std::string mono24 = folder.Write("mono24.wav", WaveFile(48000, 1, 24, 3.3));
    const std::string picture = folder.Write("cover.png", kPng);
    std::vector<std::string> made;
    for (int level = 0; level <= 8; ++level) {
        for (const std::string& wav : {stereo, mono24}) {
            const std::string out = folder.Join((wav == stereo ? "Artist - Album - 0" : "Other - Record - 1") +
                                                std::to_string(level) + " - Title.flac");
            RunTool(FLAC_PROGRAM, {"-s", "-f", "-" + std::to_string(level), "-o", out, wav});
            made.push_back(out);
        }
    }
    // Ogg-FLAC, under its own name and under a FLAC name.
    for (const char* name : {"Ogg - Album - 98 - Title.oga", "Ogg - Album - 99 - Named.flac"}) {
        RunTool(FLAC_PROGRAM, {"-s", "-f", "--ogg", "-o", folder.Join(name), stereo});
        made.push_back(folder.Join(name));
    }
    for (const std::string& path : made)
        EXPECT_EQ(LineOf(path), "OK") << path;

    // Tags and a picture by metaflac: the padding shrinks, blocks move.
    for (std::size_t i = 0; i < made.size(); i += 3) {
        if (made[i].find(".flac") == std::string::npos)
            continue;
        RunTool(METAFLAC_PROGRAM,
                {"--set-tag=TITLE=测试 & 100%!", "--set-tag=ARTIST=Café Müller",
                 "--import-picture-from=3|image/png|封面 cover||" + picture, "--add-seekpoint=1s", made[i]});
        EXPECT_EQ(LineOf(made[i]), "OK") << "metaflac " << made[i];
    }
    // Our Tag tool, through its whole command line, on native and Ogg files.
    std::vector<std::string> args = {"--auto", "--scheme", "A - L - N - T", "--genre", "测试"};
    for (std::size_t i = 1; i < made.size(); i += 2)
        args.push_back(made[i]);
    const int status = tag::RunTagTool(
        args, tag::SystemFiles(), [](const std::string&) {}, [](const std::string& line) { ADD_FAILURE() << line; });
    EXPECT_EQ(status, 0);
    for (std::size_t i = 1; i < made.size(); i += 2)
        EXPECT_EQ(LineOf(made[i]), "OK") << "Tag " << made[i];
}
