#include "checkwyn/core/frame_header.h"

std::uint8_t FlacCrc8(const std::uint8_t* bytes, std::size_t size)
{
    // Polynomial x^8 + x^2 + x + 1, no reflection, starting at 0.
    std::uint8_t crc = 0;
    for (std::size_t i = 0; i < size; ++i) {
        crc ^= bytes[i];
        for (int bit = 0; bit < 8; ++bit)
            crc = std::uint8_t((crc & 0x80) ? (crc << 1) ^ 0x07 : crc << 1);
    }
    return crc;
}

std::size_t FrameHeaderLength(const std::uint8_t* bytes, std::size_t size)
{
    if (size < 6 || bytes[0] != 0xFF || (bytes[1] & 0xFE) != 0xF8)
        return 0;
    const unsigned blockCode = bytes[2] >> 4, rateCode = bytes[2] & 0x0F;
    const unsigned channelCode = bytes[3] >> 4, bitsCode = (bytes[3] >> 1) & 7;
    // Reserved and forbidden codes, and the reserved bit.
    if (blockCode == 0 || rateCode == 15 || channelCode > 10 || bitsCode == 3 || (bytes[3] & 1))
        return 0;
    // The coded number: one to seven bytes, as UTF-8 extended to 36 bits.
    std::size_t at = 4;
    const std::uint8_t lead = bytes[at++];
    unsigned follow = 0;
    if (lead < 0x80)
        follow = 0;
    else if ((lead & 0xE0) == 0xC0)
        follow = 1;
    else if ((lead & 0xF0) == 0xE0)
        follow = 2;
    else if ((lead & 0xF8) == 0xF0)
        follow = 3;
    else if ((lead & 0xFC) == 0xF8)
        follow = 4;
    else if ((lead & 0xFE) == 0xFC)
        follow = 5;
    else if (lead == 0xFE && (bytes[1] & 1))
        follow = 6; // sample numbers only
    else
        return 0;
    for (unsigned i = 0; i < follow; ++i, ++at)
        if (at >= size || (bytes[at] & 0xC0) != 0x80)
            return 0;
    at += blockCode == 6 ? 1 : blockCode == 7 ? 2 : 0;
    at += rateCode == 12 ? 1 : (rateCode == 13 || rateCode == 14) ? 2 : 0;
    if (at >= size)
        return 0;
    if (bytes[2] == 0xFF || bytes[3] == 0xFF)
        return 0; // as libFLAC: a sync code there means the sync was false
    return FlacCrc8(bytes, at) == bytes[at] ? at + 1 : 0;
}

FrameNumber FrameHeaderNumber(const std::uint8_t* bytes)
{
    FrameNumber number;
    number.bVariable = (bytes[1] & 1) != 0;
    // UTF-8 extended to 36 bits; FrameHeaderLength has checked its form.
    const std::uint8_t lead = bytes[4];
    unsigned follow = 0;
    for (std::uint8_t bit = 0x80; bit && (lead & bit) && follow < 7; bit >>= 1)
        ++follow;
    if (follow == 0) {
        number.nValue = lead;
        return number;
    }
    --follow; // the count of leading ones includes the lead byte
    std::uint64_t value = lead & std::uint8_t(0x3F >> follow);
    for (unsigned i = 0; i < follow; ++i)
        value = (value << 6) | (bytes[5 + i] & 0x3F);
    number.nValue = value;
    return number;
}
