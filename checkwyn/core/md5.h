// MD5 (RFC 1321), for the audio signature of FLAC files whose encoder
// stored none: the checker computes it as an encoder would have.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <string>

class CMd5 {
public:
    CMd5() { Reset(); }
    void Reset();
    void Update(const std::uint8_t* data, std::size_t size);
    std::array<std::uint8_t, 16> Finish();

private:
    void Block(const std::uint8_t* block);
    std::uint32_t m_state[4];
    std::uint64_t m_nBytes = 0;
    std::uint8_t m_buffer[64];
};

// 32 lower-case hexadecimal digits.
std::string Md5Hex(const std::array<std::uint8_t, 16>& digest);
// The other way: false (and digest as it was) for anything but 32
// lower-case hexadecimal digits.
bool ParseMd5Hex(const std::string& text, std::array<std::uint8_t, 16>& digest);
