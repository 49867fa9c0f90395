// Tagging real FLAC and Ogg-FLAC files through the real file system: what
// is written, what stays, and that a failure part way leaves the original
// byte for byte with no temporary file behind.
#include <FLAC/metadata.h>
#include <FLAC/stream_decoder.h>
#include <gtest/gtest.h>
#include <ogg/ogg.h>

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <utility>

#include "tag/file_access.h"
#include "tag/tag_file.h"
#include "tag/tag_options.h"
#include "tests/tag/tag_fixtures.h"

namespace tag {
namespace {

using testing::Exists;
using testing::MakeFlacBytes;
using testing::Names;
using testing::ReadAll;
using testing::ScratchFolder;
using testing::WriteAll;

// The system's files, except that the temporary file fails after `limit`
// bytes.
class FailingSink : public Sink {
public:
    // Writes pass through until the limit is used up. The write that crosses it sends only the
    // remaining bytes on and then fails, leaving a partly written temporary file. Later non-empty
    // writes fail without writing anything.
    FailingSink(std::unique_ptr<Sink> inner, std::size_t limit) : inner_(std::move(inner)), left_(limit) {}
    bool Write(const void* data, std::size_t size) override {
        if (size > left_) {
            inner_->Write(data, left_);  // a part of it reaches the disk
            left_ = 0;
            return false;
        }
        left_ -= size;
        return inner_->Write(data, size);
    }
    bool Close() override { return inner_->Close(); }

private:
    std::unique_ptr<Sink> inner_;
    std::size_t left_;
};

// Everything goes to the system's files except the temporary sink, which is wrapped. Opening,
// replacing and removing therefore behave for real, and only the temporary write fails.
class FilesFailingAfter : public FileAccess {
public:
    explicit FilesFailingAfter(std::size_t limit) : limit_(limit) {}
    bool IsReadOnly(const std::string& p) override { return SystemFiles().IsReadOnly(p); }
    FilePtr OpenForUpdate(const std::string& p, std::string& e) override { return SystemFiles().OpenForUpdate(p, e); }
    std::unique_ptr<Sink> CreateTempBeside(const std::string& b, std::string& t, std::string& e) override {
        auto inner = SystemFiles().CreateTempBeside(b, t, e);
        if (!inner) return nullptr;
        return std::make_unique<FailingSink>(std::move(inner), limit_);
    }
    bool Replace(const std::string& t, const std::string& target, std::string& e) override {
        return SystemFiles().Replace(t, target, e);
    }
    void Remove(const std::string& p) override { SystemFiles().Remove(p); }

private:
    std::size_t limit_;
};

// std::nullopt leaves the scheme unset, so the name is matched against the automatic schemes.
TagRequest Request(std::optional<std::string> scheme, std::vector<std::pair<Field, std::string>> fixed = {}) {
    TagRequest r;
    r.scheme = std::move(scheme);
    for (auto& [f, v] : fixed) r.fixed.Set(f, v);
    return r;
}

// The comments a file holds, read back by libFLAC.
std::vector<std::string> CommentsOf(const std::string& path, bool ogg) {
    std::vector<std::string> out;
    FLAC__Metadata_Chain* chain = FLAC__metadata_chain_new();
    std::FILE* f = std::fopen(path.c_str(), "rb");
    FLAC__IOCallbacks cb{};
    // These lambdas capture nothing, so they convert to the plain function pointers
    // FLAC__IOCallbacks holds. write stays null because nothing is saved.
    cb.read = [](void* p, size_t s, size_t n, FLAC__IOHandle h) {
        return std::fread(p, s, n, static_cast<std::FILE*>(h));
    };
    cb.seek = [](FLAC__IOHandle h, FLAC__int64 o, int w) { return Seek64(static_cast<std::FILE*>(h), o, w); };
    cb.tell = [](FLAC__IOHandle h) -> FLAC__int64 { return Tell64(static_cast<std::FILE*>(h)); };
    const bool read = f && (ogg ? FLAC__metadata_chain_read_ogg_with_callbacks(chain, f, cb)
                                : FLAC__metadata_chain_read_with_callbacks(chain, f, cb));
    EXPECT_TRUE(read) << path;
    if (read) {
        FLAC__Metadata_Iterator* it = FLAC__metadata_iterator_new();
        FLAC__metadata_iterator_init(it, chain);
        // A do-while is used because the iterator starts on the first block. Here continue jumps
        // to the condition, so other block types just advance.
        do {
            FLAC__StreamMetadata* b = FLAC__metadata_iterator_get_block(it);
            if (b->type != FLAC__METADATA_TYPE_VORBIS_COMMENT) continue;
            for (FLAC__uint32 i = 0; i < b->data.vorbis_comment.num_comments; ++i) {
                const auto& e = b->data.vorbis_comment.comments[i];
                // Entries are length-counted, not null-terminated.
                out.emplace_back(reinterpret_cast<const char*>(e.entry), e.length);
            }
        } while (FLAC__metadata_iterator_next(it));
        FLAC__metadata_iterator_delete(it);
    }
    if (f) std::fclose(f);
    FLAC__metadata_chain_delete(chain);
    return out;
}

// Decodes the whole file with MD5 checking: true when every frame decoded
// and the MD5 of the audio matched.
bool DecodesWithGoodMd5(const std::string& path, bool ogg) {
    FLAC__StreamDecoder* d = FLAC__stream_decoder_new();
    FLAC__stream_decoder_set_md5_checking(d, true);
    struct State {
        bool error = false;
    } state;
    auto write = [](const FLAC__StreamDecoder*, const FLAC__Frame*, const FLAC__int32* const[], void*) {
        return FLAC__STREAM_DECODER_WRITE_STATUS_CONTINUE;
    };
    auto error = [](const FLAC__StreamDecoder*, FLAC__StreamDecoderErrorStatus, void* s) {
        static_cast<State*>(s)->error = true;
    };
    std::FILE* f = std::fopen(path.c_str(), "rb");
    const auto init = ogg ? FLAC__stream_decoder_init_ogg_FILE(d, f, write, nullptr, error, &state)
                          : FLAC__stream_decoder_init_FILE(d, f, write, nullptr, error, &state);
    bool ok = init == FLAC__STREAM_DECODER_INIT_STATUS_OK && FLAC__stream_decoder_process_until_end_of_stream(d);
    // finish is placed first so it runs, and the decoder is finished before delete, even when
    // decoding already failed.
    ok = FLAC__stream_decoder_finish(d) && ok && !state.error;  // finish checks the MD5 (and closes f)
    FLAC__stream_decoder_delete(d);
    return ok;
}

// (packet, granule position) of every audio packet: what must not change.
std::vector<std::pair<std::string, ogg_int64_t>> OggAudio(const std::string& bytes) {
    std::vector<std::pair<std::string, ogg_int64_t>> packets;
    ogg_sync_state sync;
    ogg_sync_init(&sync);
    char* buffer = ogg_sync_buffer(&sync, static_cast<long>(bytes.size()));
    std::copy(bytes.begin(), bytes.end(), buffer);
    ogg_sync_wrote(&sync, static_cast<long>(bytes.size()));
    ogg_stream_state stream;
    bool init = false;
    ogg_page page;
    while (ogg_sync_pageout(&sync, &page) == 1) {
        // The stream follows the first page's serial number; ogg_stream_pagein refuses pages of
        // another serial.
        if (!init) ogg_stream_init(&stream, ogg_page_serialno(&page));
        init = true;
        ogg_stream_pagein(&stream, &page);
        ogg_packet p;
        while (ogg_stream_packetout(&stream, &p) == 1) {
            // Keeps packets starting with the FLAC frame sync, 0xFF then 0xF8 or 0xF9. This
            // excludes header packets, which the rewrite is allowed to change.
            if (p.bytes >= 2 && p.packet[0] == 0xFF && (p.packet[1] & 0xFE) == 0xF8) {
                packets.emplace_back(std::string(reinterpret_cast<char*>(p.packet), static_cast<std::size_t>(p.bytes)),
                                     p.granulepos);
            }
        }
    }
    if (init) ogg_stream_clear(&stream);
    ogg_sync_clear(&sync);
    return packets;
}

bool Has(const std::vector<std::string>& list, const std::string& item) {
    return std::find(list.begin(), list.end(), item) != list.end();
}

struct Kind {
    bool ogg;
    const char* extension;
    unsigned padding;
};

class Rewrite : public ::testing::TestWithParam<Kind> {};

// With no scheme, "03 - Old Band - New Song" is read as N - A - T. Its fields replace the old ones
// regardless of case ("title=x" goes), the fixed album is added, and the ReplayGain comment stays.
// The audio must still decode with a matching MD5.
TEST_P(Rewrite, WritesTheFieldsAndKeepsEverythingElse) {
    const Kind k = GetParam();
    const std::string folder = ScratchFolder(std::string("keep") + k.extension + std::to_string(k.padding));
    const std::string path = folder + "/03 - Old Band - New Song" + k.extension;
    const std::string before =
        MakeFlacBytes(k.ogg, {"ARTIST=Someone else", "REPLAYGAIN_TRACK_GAIN=-3.00 dB", "title=x"}, k.padding);
    ASSERT_TRUE(WriteAll(path, before));
    const FileOutcome out = TagOneFile(SystemFiles(), path, Request(std::nullopt, {{Field::Album, "Live \"93\""}}));
    ASSERT_TRUE(out.ok) << out.message;
    EXPECT_NE(out.message.find("ARTIST=Old Band"), std::string::npos) << out.message;
    const auto comments = CommentsOf(path, k.ogg);
    for (const char* want : {"ARTIST=Old Band", "TITLE=New Song", "TRACKNUMBER=03", "ALBUM=Live \"93\"",
                             "REPLAYGAIN_TRACK_GAIN=-3.00 dB"}) {
        EXPECT_TRUE(Has(comments, want)) << want;
    }
    EXPECT_FALSE(Has(comments, "ARTIST=Someone else"));
    EXPECT_FALSE(Has(comments, "title=x"));
    EXPECT_TRUE(DecodesWithGoodMd5(path, k.ogg));
    const std::string after = ReadAll(path);
    // The audio packets and their granule positions must be identical. They must also be
    // non-empty, so the comparison proves something.
    if (k.ogg) {
        EXPECT_EQ(OggAudio(after), OggAudio(before));
        EXPECT_FALSE(OggAudio(after).empty());
    } else if (k.padding > 0) {
        // The comments fitted the padding: same size, and the audio frames
        // were not rewritten.
        ASSERT_EQ(after.size(), before.size());
        const std::size_t tail = before.size() - 8192;
        EXPECT_EQ(after.substr(tail), before.substr(tail));
    }
    EXPECT_EQ(Names(folder).size(), 1u);  // no temporary file left
}

// Only where the file is rewritten: a FLAC file whose comments fit its
// padding gets its metadata blocks written in place.
class FailedRewrite : public ::testing::TestWithParam<Kind> {};

// Limits 0, 100 and 5000 make the temporary write fail at three depths. Each time the original
// must stay byte-identical and be the only file in the folder.
TEST_P(FailedRewrite, LeavesTheOriginalByteForByte) {
    const Kind k = GetParam();
    for (std::size_t limit : {std::size_t{0}, std::size_t{100}, std::size_t{5000}}) {
        const std::string folder = ScratchFolder(std::string("fail") + k.extension + std::to_string(limit));
        const std::string path = folder + "/01 - A - T" + k.extension;
        const std::string before = MakeFlacBytes(k.ogg, {"ARTIST=Kept"}, k.padding);
        ASSERT_TRUE(WriteAll(path, before));
        FilesFailingAfter files(limit);
        const FileOutcome out = TagOneFile(files, path, Request("N - A - T"));
        EXPECT_FALSE(out.ok) << limit;
        EXPECT_NE(out.message.find(path), std::string::npos) << out.message;
        EXPECT_EQ(ReadAll(path), before) << limit;
        EXPECT_EQ(Names(folder), std::vector<std::string>{"01 - A - T" + std::string(k.extension)}) << limit;
    }
}

// Names such as FlacPadded or OggBare stay unique because each kind differs in container or
// padding.
INSTANTIATE_TEST_SUITE_P(Kinds, Rewrite,
                         ::testing::Values(Kind{false, ".flac", 8192}, Kind{false, ".flac", 0},
                                           Kind{true, ".oga", 8192}, Kind{true, ".ogg", 0}),
                         [](const auto& info) {
                             return std::string(info.param.ogg ? "Ogg" : "Flac") +
                                    (info.param.padding ? "Padded" : "Bare");
                         });

INSTANTIATE_TEST_SUITE_P(Kinds, FailedRewrite,
                         ::testing::Values(Kind{false, ".flac", 0}, Kind{true, ".oga", 8192}, Kind{true, ".ogg", 0}),
                         [](const auto& info) {
                             return std::string(info.param.ogg ? "Ogg" : "Flac") +
                                    (info.param.padding ? "Padded" : "Bare");
                         });

// A 150000-byte comment needs several header pages, so the audio pages that follow get new
// sequence numbers. OggAudio compares packets rather than pages, so renumbering passes as long as
// the audio is unchanged.
TEST(OggRewrite, HeadersOnMorePagesRenumberTheAudioPages) {
    const std::string folder = ScratchFolder("longcomment");
    const std::string path = folder + "/01 - A - T.oga";
    const std::string before = MakeFlacBytes(true, {}, 0);
    ASSERT_TRUE(WriteAll(path, before));
    const std::string longComment(150000, 'c');  // three pages of header at least
    const FileOutcome out = TagOneFile(SystemFiles(), path, Request(std::nullopt, {{Field::Comment, longComment}}));
    ASSERT_TRUE(out.ok) << out.message;
    EXPECT_TRUE(Has(CommentsOf(path, true), "COMMENT=" + longComment));
    EXPECT_TRUE(DecodesWithGoodMd5(path, true));
    EXPECT_EQ(OggAudio(ReadAll(path)), OggAudio(before));
}

// The cases fail at different stages: a scheme mismatch, an unknown format, bytes that start like
// an Ogg page but are no valid one, a FLAC cut inside its metadata, and a name no automatic scheme
// fits. Each message must name both the file and the reason.
TEST(Refusals, LeaveTheFileAsItWasAndNameIt) {
    const std::string folder = ScratchFolder("refuse");
    const std::string flac = MakeFlacBytes(false, {}, 0);
    struct Case {
        const char* name;
        std::string bytes;
        std::optional<std::string> scheme;
        const char* why;
    } cases[] = {
        {"no match.flac", flac, std::string("N - T"), "does not match"},
        {"01 - text.flac", "just text, not audio", std::string("N - T"), "neither a FLAC nor an Ogg-FLAC"},
        {"01 - vorbis.ogg", std::string("OggS\0\x02", 6) + std::string(40, '\0'), std::string("N - T"), "damaged"},
        {"01 - cut.flac", flac.substr(0, 30), std::string("N - T"), "metadata"},
        {"Café Müller.flac", flac, std::nullopt, "none of the known schemes"},
    };
    for (const auto& c : cases) {
        const std::string path = folder + "/" + c.name;
        ASSERT_TRUE(WriteAll(path, c.bytes));
        const FileOutcome out = TagOneFile(SystemFiles(), path, Request(c.scheme));
        EXPECT_FALSE(out.ok) << c.name;
        EXPECT_NE(out.message.find(c.why), std::string::npos) << out.message;
        EXPECT_NE(out.message.find(c.name), std::string::npos) << out.message;
        EXPECT_EQ(ReadAll(path), c.bytes) << c.name;
    }
    EXPECT_EQ(Names(folder).size(), std::size(cases));
}

// The first file must fail and stay unchanged. The second, made from the same bytes, must still be
// tagged from its name.
TEST(Refusals, AReadOnlyFileIsNotTouchedAndTheNextFileIsStillDone) {
    const std::string folder = ScratchFolder("readonly");
    const std::string locked = folder + "/01 - Locked.flac";
    const std::string open = folder + "/02 - Open.flac";
    const std::string bytes = MakeFlacBytes(false, {}, 0);
    ASSERT_TRUE(WriteAll(locked, bytes));
    ASSERT_TRUE(WriteAll(open, bytes));
    namespace fs = std::filesystem;
    fs::permissions(fs::u8path(locked), fs::perms::owner_read | fs::perms::group_read | fs::perms::others_read);
    const FileOutcome first = TagOneFile(SystemFiles(), locked, Request("N - T"));
    const FileOutcome second = TagOneFile(SystemFiles(), open, Request("N - T"));
    EXPECT_FALSE(first.ok);
    EXPECT_NE(first.message.find("read-only"), std::string::npos) << first.message;
    EXPECT_EQ(ReadAll(locked), bytes);
    EXPECT_TRUE(second.ok) << second.message;
    EXPECT_TRUE(Has(CommentsOf(open, false), "TITLE=Open"));
    // Gives owner write back so the file is not left read-only.
    fs::permissions(fs::u8path(locked), fs::perms::owner_write, fs::perm_options::add);
}

TEST(Refusals, AMissingFileIsNamed) {
    const std::string folder = ScratchFolder("missing");
    const FileOutcome out = TagOneFile(SystemFiles(), folder + "/01 - gone.flac", Request("N - T"));
    EXPECT_FALSE(out.ok);
    EXPECT_NE(out.message.find("01 - gone.flac: cannot open it"), std::string::npos) << out.message;
}

}  // namespace
}  // namespace tag
