/*
 * Computes MD5 digests incrementally: Update gathers bytes into 64-byte blocks and hands each full
 * block to Block, which mixes it into the four state words. Finish appends the padding and the bit
 * length through Update itself, reads the digest out of the state and resets the object. Md5Hex
 * and ParseMd5Hex convert a digest to and from 32 lower-case hexadecimal digits.
 */
#include "checkwyn/core/md5.h"

#include <cstring>

namespace {

// One constant per step of Block, used in step order: kSine[i] is added in step i.
constexpr std::uint32_t kSine[64] = {
    0xd76aa478, 0xe8c7b756, 0x242070db, 0xc1bdceee, 0xf57c0faf, 0x4787c62a, 0xa8304613, 0xfd469501,
    0x698098d8, 0x8b44f7af, 0xffff5bb1, 0x895cd7be, 0x6b901122, 0xfd987193, 0xa679438e, 0x49b40821,
    0xf61e2562, 0xc040b340, 0x265e5a51, 0xe9b6c7aa, 0xd62f105d, 0x02441453, 0xd8a1e681, 0xe7d3fbc8,
    0x21e1cde6, 0xc33707d6, 0xf4d50d87, 0x455a14ed, 0xa9e3e905, 0xfcefa3f8, 0x676f02d9, 0x8d2a4c8a,
    0xfffa3942, 0x8771f681, 0x6d9d6122, 0xfde5380c, 0xa4beea44, 0x4bdecfa9, 0xf6bb4b60, 0xbebfbc70,
    0x289b7ec6, 0xeaa127fa, 0xd4ef3085, 0x04881d05, 0xd9d4d039, 0xe6db99e5, 0x1fa27cf8, 0xc4ac5665,
    0xf4292244, 0x432aff97, 0xab9423a7, 0xfc93a039, 0x655b59c3, 0x8f0ccc92, 0xffeff47d, 0x85845dd1,
    0x6fa87e4f, 0xfe2ce6e0, 0xa3014314, 0x4e0811a1, 0xf7537e82, 0xbd3af235, 0x2ad7d2bb, 0xeb86d391};

// Block passes only shifts from 4 to 23, so neither shift here reaches 32.
std::uint32_t RotateLeft(std::uint32_t x, int n)
{
    return (x << n) | (x >> (32 - n));
}

} // namespace

// Finish calls this too, so one object can digest one message after another.
void CMd5::Reset()
{
    m_state[0] = 0x67452301;
    m_state[1] = 0xefcdab89;
    m_state[2] = 0x98badcfe;
    m_state[3] = 0x10325476;
    m_nBytes = 0;
}

void CMd5::Block(const std::uint8_t* block)
{
    // RFC 1321's 64 steps written out, as its reference code does: the
    // digest is fed every sample of a file, and a loop over the steps with
    // its choices costs about twice as much.
    std::uint32_t m[16];
    // Each word is read little-endian: bytes 01 02 03 04 give 0x04030201.
    for (int i = 0; i < 16; ++i)
        m[i] = std::uint32_t(block[4 * i]) | (std::uint32_t(block[4 * i + 1]) << 8) |
               (std::uint32_t(block[4 * i + 2]) << 16) | (std::uint32_t(block[4 * i + 3]) << 24);
    std::uint32_t a = m_state[0], b = m_state[1], c = m_state[2], d = m_state[3];
    // Each step overwrites one state word from its neighbour; the four calls of each loop write a,
    // d, c, b in turn.
    const auto step = [](std::uint32_t& w, std::uint32_t x, std::uint32_t f, std::uint32_t data, int shift) {
        w = x + RotateLeft(w + f + data, shift);
    };
    const auto F = [](std::uint32_t x, std::uint32_t y, std::uint32_t z) { return z ^ (x & (y ^ z)); };
    const auto G = [](std::uint32_t x, std::uint32_t y, std::uint32_t z) { return y ^ (z & (x ^ y)); };
    const auto H = [](std::uint32_t x, std::uint32_t y, std::uint32_t z) { return x ^ y ^ z; };
    const auto I = [](std::uint32_t x, std::uint32_t y, std::uint32_t z) { return y ^ (x | ~z); };
    for (int i = 0; i < 16; i += 4) {
        step(a, b, F(b, c, d), m[i] + kSine[i], 7);
        step(d, a, F(a, b, c), m[i + 1] + kSine[i + 1], 12);
        step(c, d, F(d, a, b), m[i + 2] + kSine[i + 2], 17);
        step(b, c, F(c, d, a), m[i + 3] + kSine[i + 3], 22);
    }
    for (int i = 16; i < 32; i += 4) {
        // Message words 1, 6, 11, 0 for i = 16, then 5, 10, 15, 4 for i = 20: a stride of 5 modulo
        // 16.
        step(a, b, G(b, c, d), m[(5 * i + 1) % 16] + kSine[i], 5);
        step(d, a, G(a, b, c), m[(5 * i + 6) % 16] + kSine[i + 1], 9);
        step(c, d, G(d, a, b), m[(5 * i + 11) % 16] + kSine[i + 2], 14);
        step(b, c, G(c, d, a), m[(5 * i + 16) % 16] + kSine[i + 3], 20);
    }
    for (int i = 32; i < 48; i += 4) {
        // A stride of 3: i = 32 gives words 5, 8, 11, 14.
        step(a, b, H(b, c, d), m[(3 * i + 5) % 16] + kSine[i], 4);
        step(d, a, H(a, b, c), m[(3 * i + 8) % 16] + kSine[i + 1], 11);
        step(c, d, H(d, a, b), m[(3 * i + 11) % 16] + kSine[i + 2], 16);
        step(b, c, H(c, d, a), m[(3 * i + 14) % 16] + kSine[i + 3], 23);
    }
    for (int i = 48; i < 64; i += 4) {
        // A stride of 7: i = 48 gives words 0, 7, 14, 5.
        step(a, b, I(b, c, d), m[(7 * i) % 16] + kSine[i], 6);
        step(d, a, I(a, b, c), m[(7 * i + 7) % 16] + kSine[i + 1], 10);
        step(c, d, I(d, a, b), m[(7 * i + 14) % 16] + kSine[i + 2], 15);
        step(b, c, I(c, d, a), m[(7 * i + 21) % 16] + kSine[i + 3], 21);
    }
    m_state[0] += a;
    m_state[1] += b;
    m_state[2] += c;
    m_state[3] += d;
}

void CMd5::Update(const std::uint8_t* data, std::size_t size)
{
    // m_nBytes counts every byte ever fed, so its remainder by 64 is the count already waiting in
    // m_buffer.
    std::size_t used = std::size_t(m_nBytes % 64);
    m_nBytes += size;
    if (used) {
        const std::size_t take = size < 64 - used ? size : 64 - used;
        std::memcpy(m_buffer + used, data, take);
        data += take;
        size -= take;
        used += take;
        // The buffer is still not full, so the bytes wait for the next call.
        if (used < 64)
            return;
        Block(m_buffer);
    }
    // Whole blocks are digested straight from the caller's data; only the tail under 64 bytes is
    // copied.
    for (; size >= 64; data += 64, size -= 64)
        Block(data);
    std::memcpy(m_buffer, data, size);
}

std::array<std::uint8_t, 16> CMd5::Finish()
{
    // The length is taken first, since the padding also goes through Update and raises m_nBytes.
    const std::uint64_t bits = m_nBytes * 8;
    const std::uint8_t pad = 0x80;
    Update(&pad, 1);
    const std::uint8_t zero = 0;
    // Zeros up to 56 mod 64 leave room for the 8-byte length to end a block: a 10-byte message
    // gets 0x80 as byte 11 and zeros up to 56, while a 56-byte one spills into a second block and
    // gets zeros up to 120.
    while (m_nBytes % 64 != 56)
        Update(&zero, 1);
    std::uint8_t length[8];
    for (int i = 0; i < 8; ++i)
        length[i] = std::uint8_t(bits >> (8 * i));
    Update(length, 8);
    std::array<std::uint8_t, 16> digest;
    // Each state word gives four bytes, low byte first.
    for (int i = 0; i < 16; ++i)
        digest[std::size_t(i)] = std::uint8_t(m_state[i / 4] >> (8 * (i % 4)));
    Reset();
    return digest;
}

bool ParseMd5Hex(const std::string& text, std::array<std::uint8_t, 16>& digest)
{
    if (text.size() != 32)
        return false;
    // Upper-case letters give -1 like any other character, so they are refused.
    const auto digit = [](char c) { return c >= '0' && c <= '9' ? c - '0' : c >= 'a' && c <= 'f' ? c - 'a' + 10 : -1; };
    // Built separately so that `digest` keeps its old value when a digit fails.
    std::array<std::uint8_t, 16> parsed{};
    for (std::size_t i = 0; i < parsed.size(); ++i) {
        const int high = digit(text[2 * i]), low = digit(text[2 * i + 1]);
        if (high < 0 || low < 0)
            return false;
        parsed[i] = std::uint8_t(high * 16 + low);
    }
    digest = parsed;
    return true;
}

std::string Md5Hex(const std::array<std::uint8_t, 16>& digest)
{
    static const char kHex[] = "0123456789abcdef";
    std::string text;
    for (std::uint8_t b : digest) {
        text += kHex[b >> 4];
        text += kHex[b & 15];
    }
    return text;
}
