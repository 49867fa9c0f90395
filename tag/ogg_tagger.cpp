#include "tag/ogg_tagger.h"

#include <ogg/ogg.h>

#include <cstring>
#include <vector>

#include "tag/vorbis_comment.h"

namespace tag {
namespace {

constexpr unsigned char kCommentType = 4;
constexpr unsigned char kLastBlockFlag = 0x80;

// Reads the Ogg stream packet by packet; one logical stream only.
class PacketReader {
public:
    explicit PacketReader(std::FILE* f) : file_(f) {
        ogg_sync_init(&sync_);
    }
    ~PacketReader() {
        ogg_sync_clear(&sync_);
        if (haveStream_) ogg_stream_clear(&stream_);
    }
    PacketReader(const PacketReader&) = delete;
    PacketReader& operator=(const PacketReader&) = delete;

    // 1: a packet; 0: the end of the stream; -1: `error` says what is wrong.
    // The packet's data is valid until the next call.
    int Next(ogg_packet& packet, std::string& error) {
        for (;;) {
            if (haveStream_) {
                const int r = ogg_stream_packetout(&stream_, &packet);
                if (r == 1) return 1;
                if (r < 0) {
                    error = "its Ogg stream has a gap (a page is missing or damaged)";
                    return -1;
                }
            }
            ogg_page page;
            const int p = ogg_sync_pageout(&sync_, &page);
            if (p < 0) {
                error = "its Ogg stream is damaged";
                return -1;
            }
            if (p == 0) {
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
                continue;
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
            if (ogg_stream_pagein(&stream_, &page) != 0) {
                error = "its Ogg stream is damaged";
                return -1;
            }
        }
    }

    int Serial() const { return serial_; }

private:
    std::FILE* file_;
    ogg_sync_state sync_{};
    ogg_stream_state stream_{};
    bool haveStream_ = false;
    int serial_ = 0;
};

class PacketWriter {
public:
    PacketWriter(Sink& sink, int serial) : sink_(sink) { ogg_stream_init(&stream_, serial); }
    ~PacketWriter() { ogg_stream_clear(&stream_); }
    PacketWriter(const PacketWriter&) = delete;
    PacketWriter& operator=(const PacketWriter&) = delete;

    bool Put(const unsigned char* data, long size, ogg_int64_t granule, bool endOfStream) {
        ogg_packet p{};
        p.packet = const_cast<unsigned char*>(data);
        p.bytes = size;
        p.granulepos = granule;
        p.e_o_s = endOfStream ? 1 : 0;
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
        }
        return true;
    }

private:
    Sink& sink_;
    ogg_stream_state stream_{};
};

std::string Bytes(const ogg_packet& p) { return std::string(reinterpret_cast<const char*>(p.packet), static_cast<std::size_t>(p.bytes)); }

bool IsLastBlock(const std::string& block) { return !block.empty() && (static_cast<unsigned char>(block[0]) & kLastBlockFlag); }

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

bool WriteTagged(PacketReader& reader, const std::string& first, const FieldValues& values, Sink& sink,
                 std::string& error) {
    // The other header packets: one metadata block each, up to the one
    // flagged last.
    std::vector<std::string> headers;
    bool moreHeaders = !IsLastBlock(first.substr(kFirstPacketPrefix));
    ogg_packet p{};
    while (moreHeaders) {
        const int r = reader.Next(p, error);
        if (r <= 0) {
            if (r == 0) error = "its Ogg-FLAC headers are incomplete";
            return false;
        }
        headers.push_back(Bytes(p));
        if (headers.back().size() < 4) {
            error = "it has a damaged Ogg-FLAC header";
            return false;
        }
        moreHeaders = !IsLastBlock(headers.back());
    }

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

    PacketWriter writer(sink, reader.Serial());
    // The first packet alone on the first page; the other headers on pages
    // of their own, the audio starting on a fresh page.
    if (!writer.Put(reinterpret_cast<const unsigned char*>(firstOut.data()), static_cast<long>(firstOut.size()), 0,
                    false) ||
        !writer.Flush()) {
        error = "cannot write the new file";
        return false;
    }
    for (const auto& h : headers) {
        if (!writer.Put(reinterpret_cast<const unsigned char*>(h.data()), static_cast<long>(h.size()), 0, false)) {
            error = "cannot write the new file";
            return false;
        }
    }
    if (!writer.Flush()) {
        error = "cannot write the new file";
        return false;
    }
    // The audio: each packet with its granule position, each page ended
    // where the original page ended (after the packet that carries one).
    for (;;) {
        const int r = reader.Next(p, error);
        if (r < 0) return false;
        if (r == 0) break;
        if (!writer.Put(p.packet, p.bytes, p.granulepos, p.e_o_s != 0) ||
            ((p.granulepos != -1 || p.e_o_s) && !writer.Flush())) {
            error = "cannot write the new file";
            return false;
        }
    }
    if (!writer.Flush()) {
        error = "cannot write the new file";
        return false;
    }
    return true;
}

}  // namespace

bool TagOggFlacFile(FileAccess& files, const std::string& path, FilePtr& file, const FieldValues& values,
                    std::string& error) {
    PacketReader reader(file.get());
    ogg_packet p{};
    const int r = reader.Next(p, error);
    if (r <= 0) {
        if (r == 0) error = "it is an empty Ogg file";
        return false;
    }
    const std::string first = Bytes(p);
    if (first.size() < kFirstPacketPrefix + kStreamInfoLength || std::memcmp(first.data(), "\x7F" "FLAC", 5) != 0 ||
        std::memcmp(first.data() + 9, "fLaC", 4) != 0) {
        error = "it is an Ogg file, but not Ogg-FLAC";
        return false;
    }
    if (first[5] != 1) {
        error = "its Ogg-FLAC mapping version is not 1";
        return false;
    }
    std::string tempPath;
    std::unique_ptr<Sink> sink = files.CreateTempBeside(path, tempPath, error);
    if (!sink) return false;
    const bool written = WriteTagged(reader, first, values, *sink, error);
    const bool closed = sink->Close();
    if (!written || !closed) {
        if (written) error = "cannot finish the new file";
        files.Remove(tempPath);
        return false;
    }
    file.reset();  // the original must be closed before it is replaced
    if (!files.Replace(tempPath, path, error)) {
        files.Remove(tempPath);
        return false;
    }
    return true;
}

}  // namespace tag
