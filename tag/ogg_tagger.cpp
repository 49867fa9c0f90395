#include "tag/ogg_tagger.h"

#include <ogg/ogg.h>

#include <cstdint>
#include <cstring>
#include <vector>

#include "tag/vorbis_comment.h"

namespace tag {
namespace {

constexpr unsigned char kCommentType = 4;
constexpr unsigned char kLastBlockFlag = 0x80;

// Reads the Ogg stream page by page, and the header packets from those
// pages; one logical stream only.
class PageReader {
public:
    explicit PageReader(std::FILE* f) : file_(f) { ogg_sync_init(&sync_); }
    ~PageReader() {
        ogg_sync_clear(&sync_);
        if (haveStream_) ogg_stream_clear(&stream_);
    }
    PageReader(const PageReader&) = delete;
    PageReader& operator=(const PageReader&) = delete;

    // 1: a page (valid until the next call); 0: the end; -1: `error` says
    // what is wrong.
    int NextPage(ogg_page& page, std::string& error) {
        for (;;) {
            const int p = ogg_sync_pageout(&sync_, &page);
            if (p < 0) {
                error = "its Ogg stream is damaged";
                return -1;
            }
            if (p == 1) break;
            char* buffer = ogg_sync_buffer(&sync_, 65536);
            const std::size_t got = std::fread(buffer, 1, 65536, file_);
            if (std::ferror(file_)) {
                error = "cannot read it";
                return -1;
            }
            if (got == 0) {
                if (sync_.fill > sync_.returned) {
                    error = "its Ogg stream ends in the middle of a page";
                    return -1;
                }
                return 0;
            }
            ogg_sync_wrote(&sync_, static_cast<long>(got));
        }
        if (!haveStream_) {
            if (!ogg_page_bos(&page)) {
                error = "its Ogg stream does not start with a first page";
                return -1;
            }
            serial_ = ogg_page_serialno(&page);
            ogg_stream_init(&stream_, serial_);
            haveStream_ = true;
        } else if (ogg_page_serialno(&page) != serial_) {
            error = "it holds more than one Ogg stream";
            return -1;
        }
        ++pages_;
        return 1;
    }

    // The next header packet (copied); false with `error` set at the end
    // of the file or on damage.
    bool NextHeaderPacket(std::string& packet, std::string& error) {
        for (;;) {
            if (haveStream_) {
                ogg_packet p{};
                const int r = ogg_stream_packetout(&stream_, &p);
                if (r == 1) {
                    packet.assign(reinterpret_cast<const char*>(p.packet), static_cast<std::size_t>(p.bytes));
                    return true;
                }
                if (r < 0) {
                    error = "its Ogg stream has a gap (a page is missing or damaged)";
                    return false;
                }
            }
            ogg_page page;
            const int r = NextPage(page, error);
            if (r <= 0) {
                if (r == 0) error = "its Ogg-FLAC headers are incomplete";
                return false;
            }
            if (ogg_stream_pagein(&stream_, &page) != 0) {
                error = "its Ogg stream is damaged";
                return false;
            }
        }
    }

    // True when the pages read so far hold nothing beyond the packets taken.
    bool HeadersEndWithTheirPage() const {
        return stream_.lacing_returned == stream_.lacing_fill && stream_.body_returned == stream_.body_fill;
    }

    int Serial() const { return serial_; }
    long PagesRead() const { return pages_; }

private:
    std::FILE* file_;
    ogg_sync_state sync_{};
    ogg_stream_state stream_{};
    bool haveStream_ = false;
    int serial_ = 0;
    long pages_ = 0;
};

class PacketWriter {
public:
    PacketWriter(Sink& sink, int serial) : sink_(sink) { ogg_stream_init(&stream_, serial); }
    ~PacketWriter() { ogg_stream_clear(&stream_); }
    PacketWriter(const PacketWriter&) = delete;
    PacketWriter& operator=(const PacketWriter&) = delete;

    bool Put(const std::string& packet) {
        ogg_packet p{};
        p.packet = reinterpret_cast<unsigned char*>(const_cast<char*>(packet.data()));
        p.bytes = static_cast<long>(packet.size());
        p.granulepos = 0;
        return ogg_stream_packetin(&stream_, &p) == 0;
    }

    // Ends the current page (the next packet starts a new one).
    bool Flush() {
        ogg_page page;
        while (ogg_stream_flush(&stream_, &page) != 0) {
            if (!sink_.Write(page.header, static_cast<std::size_t>(page.header_len)) ||
                !sink_.Write(page.body, static_cast<std::size_t>(page.body_len))) {
                return false;
            }
            ++pages_;
        }
        return true;
    }

    long PagesWritten() const { return pages_; }

private:
    Sink& sink_;
    ogg_stream_state stream_{};
    long pages_ = 0;
};

bool IsLastBlock(const std::string& block) {
    return !block.empty() && (static_cast<unsigned char>(block[0]) & kLastBlockFlag);
}

std::string BlockHeader(unsigned char type, bool last, std::size_t length) {
    std::string h(4, '\0');
    h[0] = static_cast<char>(type | (last ? kLastBlockFlag : 0));
    h[1] = static_cast<char>((length >> 16) & 0xFF);
    h[2] = static_cast<char>((length >> 8) & 0xFF);
    h[3] = static_cast<char>(length & 0xFF);
    return h;
}

// The first packet: 0x7F "FLAC", version 1.x, the count of header packets
// that follow, "fLaC", the STREAMINFO block.
constexpr std::size_t kFirstPacketPrefix = 13;
constexpr std::size_t kStreamInfoLength = 4 + 34;

bool WriteTagged(PageReader& reader, const std::string& first, const FieldValues& values, Sink& sink,
                 std::string& error) {
    // The other header packets: one metadata block each, up to the one
    // flagged last.
    std::vector<std::string> headers;
    bool moreHeaders = !IsLastBlock(first.substr(kFirstPacketPrefix));
    while (moreHeaders) {
        std::string packet;
        if (!reader.NextHeaderPacket(packet, error)) return false;
        if (packet.size() < 4) {
            error = "it has a damaged Ogg-FLAC header";
            return false;
        }
        moreHeaders = !IsLastBlock(packet);
        headers.push_back(std::move(packet));
    }
    // The audio pages are copied as they are, so they must hold audio only.
    if (!reader.HeadersEndWithTheirPage()) {
        error = "its audio starts on a page of its headers, which this tool does not rewrite";
        return false;
    }
    const long oldHeaderPages = reader.PagesRead();

    std::string firstOut = first;
    std::size_t commentAt = headers.size();
    for (std::size_t i = 0; i < headers.size(); ++i) {
        if ((static_cast<unsigned char>(headers[i][0]) & 0x7F) == kCommentType) {
            commentAt = i;
            break;
        }
    }
    VorbisComment comment;
    if (commentAt < headers.size()) {
        auto decoded = DecodeVorbisComment(headers[commentAt].substr(4));
        if (!decoded) {
            error = "its comment header is damaged";
            return false;
        }
        comment = *decoded;
    } else {
        // None yet: it goes right after STREAMINFO, and the count of header
        // packets in the first packet grows by one (0 means "not counted").
        commentAt = 0;
        headers.insert(headers.begin(), BlockHeader(kCommentType, headers.empty(), 0));
        if (headers.size() == 1) firstOut[kFirstPacketPrefix] = static_cast<char>(firstOut[kFirstPacketPrefix] & 0x7F);
        const unsigned count = (static_cast<unsigned char>(firstOut[7]) << 8) | static_cast<unsigned char>(firstOut[8]);
        if (count != 0 && count < 0xFFFF) {
            firstOut[7] = static_cast<char>(((count + 1) >> 8) & 0xFF);
            firstOut[8] = static_cast<char>((count + 1) & 0xFF);
        }
        comment.vendor = "Tag.exe";
    }
    WriteFields(comment.comments, values);
    const std::string body = EncodeVorbisComment(comment);
    if (body.size() >= (1u << 24)) {
        error = "the comments are too long for a FLAC metadata block";
        return false;
    }
    headers[commentAt] = BlockHeader(kCommentType, IsLastBlock(headers[commentAt]), body.size()) + body;

    // The first packet alone on the first page, the other headers on pages
    // of their own.
    PacketWriter writer(sink, reader.Serial());
    bool ok = writer.Put(firstOut) && writer.Flush();
    for (const auto& h : headers) ok = ok && writer.Put(h);
    ok = ok && writer.Flush();
    if (!ok) {
        error = "cannot write the new file";
        return false;
    }
    // The audio pages byte for byte (packets, granule positions and all);
    // only their sequence numbers follow the new count of header pages.
    const long shift = writer.PagesWritten() - oldHeaderPages;
    ogg_page page;
    for (;;) {
        const int r = reader.NextPage(page, error);
        if (r < 0) return false;
        if (r == 0) break;
        if (shift != 0) {
            const std::uint32_t sequence = static_cast<std::uint32_t>(ogg_page_pageno(&page) + shift);
            for (int i = 0; i < 4; ++i) page.header[18 + i] = static_cast<unsigned char>((sequence >> (8 * i)) & 0xFF);
            ogg_page_checksum_set(&page);
        }
        if (!sink.Write(page.header, static_cast<std::size_t>(page.header_len)) ||
            !sink.Write(page.body, static_cast<std::size_t>(page.body_len))) {
            error = "cannot write the new file";
            return false;
        }
    }
    return true;
}

}  // namespace

bool TagOggFlacFile(FileAccess& files, const std::string& path, FilePtr& file, const FieldValues& values,
                    std::string& error) {
    PageReader reader(file.get());
    std::string first;
    if (!reader.NextHeaderPacket(first, error)) return false;
    if (first.size() < kFirstPacketPrefix + kStreamInfoLength ||
        std::memcmp(first.data(),
                    "\x7F"
                    "FLAC",
                    5) != 0 ||
        std::memcmp(first.data() + 9, "fLaC", 4) != 0) {
        error = "it is an Ogg file, but not Ogg-FLAC";
        return false;
    }
    if (first[5] != 1) {
        error = "its Ogg-FLAC mapping version is not 1";
        return false;
    }
    return RewriteThroughTemp(
        files, path, file, [&](Sink& sink) { return WriteTagged(reader, first, values, sink, error); }, error);
}

}  // namespace tag
