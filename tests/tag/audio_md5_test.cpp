// The fingerprint reading of Tag.exe --show-md5sum: the STREAMINFO MD5 of
// a FLAC and an Ogg-FLAC file of the same audio (written by libFLAC, which
// puts the signature in when it finishes a file), and its refusals.
#include <gtest/gtest.h>

#include <FLAC/stream_encoder.h>

#include <cmath>
#include <vector>

#include "tag/audio_md5.h"
#include "tag/file_access.h"
#include "tag/tag_tool.h"
#include "tests/tag/tag_fixtures.h"

namespace tag {
namespace {

using namespace testing;

void EncodeFile(const std::string& path, bool ogg, int seed) {
    FLAC__StreamEncoder* e = FLAC__stream_encoder_new();
    FLAC__stream_encoder_set_channels(e, 2);
    FLAC__stream_encoder_set_bits_per_sample(e, 16);
    FLAC__stream_encoder_set_sample_rate(e, 44100);
    const auto init = ogg ? FLAC__stream_encoder_init_ogg_file(e, path.c_str(), nullptr, nullptr)
                          : FLAC__stream_encoder_init_file(e, path.c_str(), nullptr, nullptr);
    ASSERT_EQ(init, FLAC__STREAM_ENCODER_INIT_STATUS_OK);
    std::vector<FLAC__int32> samples;
    for (int i = 0; i < 20000; ++i) {
        samples.push_back(static_cast<FLAC__int32>(9000 * std::sin(i * 0.01 * (seed + 1))));
        samples.push_back(static_cast<FLAC__int32>(5000 * std::sin(i * 0.027)));
    }
    FLAC__stream_encoder_process_interleaved(e, samples.data(), 20000);
    FLAC__stream_encoder_finish(e);
    FLAC__stream_encoder_delete(e);
}

TEST(AudioMd5, FlacAndOggFlacOfTheSameAudioGiveOneSignature) {
    const std::string folder = ScratchFolder("md5");
    EncodeFile(folder + "/a.flac", false, 0);
    EncodeFile(folder + "/a.oga", true, 0);
    EncodeFile(folder + "/b.ogg", true, 1);
    ASSERT_TRUE(WriteAll(folder + "/not audio.ogg", "OggS but nothing more"));
    std::string flac, ogg, other, error;
    ASSERT_TRUE(ReadAudioMd5(folder + "/a.flac", flac, error)) << error;
    ASSERT_TRUE(ReadAudioMd5(folder + "/a.oga", ogg, error)) << error;
    ASSERT_TRUE(ReadAudioMd5(folder + "/b.ogg", other, error)) << error;
    EXPECT_EQ(flac.size(), 32u);
    EXPECT_EQ(flac.find_first_not_of("0123456789abcdef"), std::string::npos);
    EXPECT_NE(flac, std::string(32, '0'));  // the encoder wrote its signature
    EXPECT_EQ(ogg, flac);
    EXPECT_NE(other, flac);

    // The tool: "NAME:MD5" per file, as metaflac --with-filename prints it;
    // a file that is no FLAC is named on the error output and the others
    // are still done.
    std::vector<std::string> out, err;
    const int status = RunTagTool(
        {"--with-filename", "--show-md5sum", folder + "/a.oga", folder + "/not audio.ogg", folder + "/missing.oga",
         folder + "/b.ogg"},
        SystemFiles(), [&](const std::string& l) { out.push_back(l); },
        [&](const std::string& l) { err.push_back(l); });
    EXPECT_EQ(status, 1);
    EXPECT_EQ(out, (std::vector<std::string>{folder + "/a.oga:" + flac, folder + "/b.ogg:" + other}));
    ASSERT_EQ(err.size(), 2u);
    EXPECT_NE(err[0].find("not audio.ogg"), std::string::npos) << err[0];
    EXPECT_NE(err[1].find("missing.oga"), std::string::npos) << err[1];
    // Reading writes nothing.
    EXPECT_EQ(ReadAll(folder + "/not audio.ogg"), "OggS but nothing more");
}

}  // namespace
}  // namespace tag
