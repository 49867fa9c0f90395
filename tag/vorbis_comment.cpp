/*
 * Reads and writes a comment block: a length-prefixed vendor string, a comment count, then each
 * comment with its length, all 32-bit little-endian. Decoding gives nothing once a length runs
 * past the end, and bytes after the last comment are not looked at.
 */
#include "tag/vorbis_comment.h"

#include <cstdint>

namespace tag {
namespace {

bool Read32(const std::string& s, std::size_t& at, std::uint32_t& v) {
    if (s.size() - at < 4 || at > s.size()) return false;
    v = 0;
    // Bytes 05 00 00 00 give 5, because the highest-addressed byte is shifted in first.
    for (int i = 3; i >= 0; --i) v = (v << 8) | static_cast<unsigned char>(s[at + static_cast<std::size_t>(i)]);
    at += 4;
    return true;
}

void Put32(std::string& s, std::uint32_t v) {
    for (int i = 0; i < 4; ++i) s += static_cast<char>((v >> (8 * i)) & 0xFF);
}

}  // namespace

std::optional<VorbisComment> DecodeVorbisComment(const std::string& body) {
    VorbisComment c;
    std::size_t at = 0;
    std::uint32_t n = 0;
    // Comparing n with the bytes left, rather than at + n with the size, keeps a huge n from
    // wrapping the sum.
    if (!Read32(body, at, n) || body.size() - at < n) return std::nullopt;
    c.vendor = body.substr(at, n);
    at += n;
    std::uint32_t count = 0;
    if (!Read32(body, at, count)) return std::nullopt;
    for (std::uint32_t i = 0; i < count; ++i) {
        if (!Read32(body, at, n) || body.size() - at < n) return std::nullopt;
        c.comments.push_back(body.substr(at, n));
        at += n;
    }
    return c;
}

std::string EncodeVorbisComment(const VorbisComment& comment) {
    std::string s;
    Put32(s, static_cast<std::uint32_t>(comment.vendor.size()));
    s += comment.vendor;
    Put32(s, static_cast<std::uint32_t>(comment.comments.size()));
    for (const auto& e : comment.comments) {
        Put32(s, static_cast<std::uint32_t>(e.size()));
        s += e;
    }
    return s;
}

}  // namespace tag
