// The Ogg layer of an Ogg-FLAC file, checked page by page as its bytes are
// read: every page's CRC-32, the sequence numbers of the FLAC stream's
// pages, and a file that ends inside a page. The decoder's Ogg reader drops
// a page whose CRC fails without a word, and the frames in it with it, so
// these checks are the only witness of such damage. Also counts the
// header packets against what the first packet states.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

class COggPages {
public:
    enum class Fault {
        None,
        BadPage, // a page whose CRC fails, a page missing by its number, or bytes that are no page
        Cut      // the file ends inside a page
    };

    // The file's bytes in order, from its first one, in any pieces.
    void Feed(const std::uint8_t* bytes, std::size_t size);
    // After the last byte.
    void End();
    // The bytes stopped coming in order (the reader sought): no further
    // judgement.
    void Lose() { m_bLost = true; }

    Fault FirstFault() const { return m_fault; }
    // The audio's samples before the first fault: the granule position of
    // the last page intact before it.
    std::uint64_t FaultSample() const { return m_nFaultSample; }
    // The first packet states a count of header packets that is not the
    // count that follows it (where it states one); its offset in the file.
    bool HeaderCountWrong() const { return m_bHeaderCountWrong; }
    std::uint64_t HeaderCountAt() const { return m_nHeaderCountAt; }

private:
    void SetFault(Fault fault);
    // One page whose bytes are all in m_pending from its start.
    void TakePage(const std::uint8_t* page, std::size_t headerSize, std::size_t size);
    void TakePacketStart(const std::uint8_t* packet, std::size_t available, std::uint64_t at);

    std::vector<std::uint8_t> m_pending; // bytes of a page not yet complete
    std::uint64_t m_nPendingAt = 0;      // file offset of m_pending's first byte
    Fault m_fault = Fault::None;
    bool m_bLost = false;
    std::uint64_t m_nFaultSample = 0;
    std::uint64_t m_nGoodSample = 0; // granule of the last intact page with a packet end
    bool m_bSerialKnown = false;
    std::uint32_t m_nSerial = 0, m_nNextSequence = 0;
    // The header packets: the first one's count, and those seen after it.
    bool m_bPacketStart = true; // the next segment begins a packet
    std::uint64_t m_nPackets = 0;
    bool m_bInHeaders = true;
    unsigned m_nStatedHeaders = 0;
    std::uint64_t m_nHeaderPackets = 0;
    bool m_bHeaderCountWrong = false;
    std::uint64_t m_nHeaderCountAt = 0;
};
