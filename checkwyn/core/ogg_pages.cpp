/*
 * Checks the Ogg pages of an Ogg-FLAC file as its bytes arrive. Feed appends bytes to m_pending,
 * cuts out each complete page and hands it to TakePage, which checks the version, the CRC and the
 * sequence number. TakePage then walks the lacing values so that TakePacketStart sees each packet
 * start. The first fault stops all checking, records the last good granule position and frees
 * m_pending; Lose also stops checking, and End judges any leftover bytes.
 */
#include "checkwyn/core/ogg_pages.h"

#include <algorithm>
#include <array>
#include <cstring>

namespace {

// The fixed part of a page header, whose byte 26 counts the lacing values after it.
constexpr std::size_t kPageHeader = 27;
// Header-type flag in byte 5: the page's first segment continues a packet.
constexpr std::uint8_t kContinued = 0x01;
// The first packet: 0x7F "FLAC", the mapping's version (2 bytes), then the
// count of header packets after it (16 bits, big-endian; 0: not stated).
constexpr std::size_t kHeaderCountAt = 7;

std::uint32_t Little32(const std::uint8_t* p)
{
    return std::uint32_t(p[0]) | std::uint32_t(p[1]) << 8 | std::uint32_t(p[2]) << 16 | std::uint32_t(p[3]) << 24;
}

std::uint64_t Little64(const std::uint8_t* p)
{
    return std::uint64_t(Little32(p)) | std::uint64_t(Little32(p + 4)) << 32;
}

// Ogg's CRC-32: polynomial 0x04C11DB7, not reflected, starting at 0.
const std::array<std::uint32_t, 256>& CrcTable()
{
    // Built once on first use; each entry is the CRC of one byte value shifted in from the top.
    static const std::array<std::uint32_t, 256> table = [] {
        std::array<std::uint32_t, 256> t{};
        for (std::uint32_t i = 0; i < 256; ++i) {
            std::uint32_t r = i << 24;
            for (int b = 0; b < 8; ++b)
                r = (r & 0x80000000u) ? (r << 1) ^ 0x04C11DB7u : r << 1;
            t[i] = r;
        }
        return t;
    }();
    return table;
}

std::uint32_t PageCrc(const std::uint8_t* page, std::size_t size)
{
    const auto& table = CrcTable();
    std::uint32_t crc = 0;
    for (std::size_t i = 0; i < size; ++i) {
        // The CRC field itself counts as zeros.
        const std::uint8_t byte = (i >= 22 && i < 26) ? 0 : page[i];
        crc = (crc << 8) ^ table[((crc >> 24) ^ byte) & 0xFF];
    }
    return crc;
}

} // namespace

void COggPages::SetFault(Fault fault)
{
    // Only the first fault counts; later ones leave it and its sample alone.
    if (m_fault != Fault::None)
        return;
    m_fault = fault;
    m_nFaultSample = m_nGoodSample;
    // Swapping with an empty vector also releases the memory.
    std::vector<std::uint8_t>().swap(m_pending);
}

void COggPages::Feed(const std::uint8_t* bytes, std::size_t size)
{
    if (m_bLost || m_fault != Fault::None)
        return;
    m_pending.insert(m_pending.end(), bytes, bytes + size);
    std::size_t used = 0;
    while (m_fault == Fault::None) {
        const std::uint8_t* page = m_pending.data() + used;
        const std::size_t available = m_pending.size() - used;
        // With fewer than 4 bytes, it cannot yet be told whether a page starts here.
        if (available < 4)
            break;
        if (std::memcmp(page, "OggS", 4) != 0) {
            SetFault(Fault::BadPage); // bytes between pages
            return;
        }
        if (available < kPageHeader)
            break;
        const std::size_t segments = page[26];
        if (available < kPageHeader + segments)
            break;
        std::size_t body = 0;
        for (std::size_t i = 0; i < segments; ++i)
            body += page[kPageHeader + i];
        // A page of segments 255, 255 and 10 is 27 + 3 + 520 = 550 bytes.
        const std::size_t whole = kPageHeader + segments + body;
        if (available < whole)
            break;
        TakePage(page, kPageHeader + segments, whole);
        if (m_fault != Fault::None)
            return;
        used += whole;
        // Keeps m_nPendingAt at the next page's file offset, so packet offsets stay exact.
        m_nPendingAt += whole;
    }
    if (m_fault == Fault::None)
        m_pending.erase(m_pending.begin(), m_pending.begin() + std::ptrdiff_t(used));
}

void COggPages::TakePage(const std::uint8_t* page, std::size_t headerSize, std::size_t size)
{
    // Byte 4 is the structure version, which must be 0.
    if (page[4] != 0 || PageCrc(page, size) != Little32(page + 22)) {
        SetFault(Fault::BadPage);
        return;
    }
    const std::uint32_t serial = Little32(page + 14);
    // The first page fixes the serial and the sequence number expected next.
    if (!m_bSerialKnown) {
        m_bSerialKnown = true;
        m_nSerial = serial;
        m_nNextSequence = Little32(page + 18);
    }
    if (serial != m_nSerial)
        return; // another logical stream's page: not this stream's
    if (Little32(page + 18) != m_nNextSequence) {
        SetFault(Fault::BadPage); // pages missing or repeated
        return;
    }
    ++m_nNextSequence;

    // Where each packet begins, for the count of header packets.
    const std::uint8_t* lacing = page + kPageHeader;
    const std::size_t segments = headerSize - kPageHeader;
    std::size_t at = headerSize;
    bool bPacketEnds = false;
    // A page not flagged as continued starts a packet with its first segment, and a segment under
    // 255 ends its packet, so the next one starts another.
    m_bPacketStart = m_bPacketStart || !(page[5] & kContinued);
    for (std::size_t i = 0; i < segments; ++i) {
        // Zero-length segments carry no bytes to look at.
        if (m_bPacketStart && lacing[i] > 0)
            TakePacketStart(page + at, size - at, m_nPendingAt + at);
        m_bPacketStart = lacing[i] < 255;
        bPacketEnds = bPacketEnds || lacing[i] < 255;
        at += lacing[i];
    }
    // A page where a packet ends gives the samples up to that packet.
    const std::uint64_t granule = Little64(page + 6);
    // A page with no packet end carries all ones and leaves m_nGoodSample as it was.
    if (bPacketEnds && granule != ~std::uint64_t(0))
        m_nGoodSample = granule;
}

void COggPages::TakePacketStart(const std::uint8_t* packet, std::size_t available, std::uint64_t at)
{
    ++m_nPackets;
    if (m_nPackets == 1) {
        // The count is read only when this page holds bytes 7 and 8 of a first packet starting
        // with 0x7F.
        if (available > kHeaderCountAt + 1 && packet[0] == 0x7F) {
            m_nStatedHeaders = unsigned(packet[kHeaderCountAt]) << 8 | packet[kHeaderCountAt + 1];
            m_nHeaderCountAt = at + kHeaderCountAt;
        }
        return;
    }
    if (!m_bInHeaders)
        return;
    // A packet starting with 0xFF is taken as the first frame and closes the header count.
    if (packet[0] == 0xFF) {
        // The first frame: the header packets are all counted.
        m_bInHeaders = false;
        m_bHeaderCountWrong = m_nStatedHeaders != 0 && m_nStatedHeaders != m_nHeaderPackets;
        return;
    }
    ++m_nHeaderPackets;
}

void COggPages::End()
{
    if (m_bLost || m_fault != Fault::None)
        return;
    if (!m_pending.empty())
        SetFault(m_pending.size() >= 4 && std::memcmp(m_pending.data(), "OggS", 4) != 0 ? Fault::BadPage : Fault::Cut);
}
