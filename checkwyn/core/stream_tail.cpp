/*
 * Names the bytes that follow a stream's last frame, working back from the end of the file: an
 * ID3v1 tag at the very end, then an APEv2 tag ending just before it, then whatever is left in
 * front as trailing bytes. The findings come out in file order.
 */
#include "checkwyn/core/stream_tail.h"

#include <algorithm>
#include <cstring>

namespace {

constexpr std::uint64_t kId3v1Size = 128;
constexpr std::uint64_t kApeFooterSize = 32;
constexpr std::uint32_t kApeHasHeader = 0x80000000u;

std::uint32_t Little32(const std::uint8_t* p)
{
    return std::uint32_t(p[0]) | std::uint32_t(p[1]) << 8 | std::uint32_t(p[2]) << 16 | std::uint32_t(p[3]) << 24;
}

} // namespace

std::vector<Finding> ClassifyTail(std::uint64_t start, std::uint64_t size, const std::vector<std::uint8_t>& last)
{
    std::vector<Finding> found;
    std::uint64_t rest = size; // bytes not yet named, from `start`
    // The byte at offset `at` from `start`, when `last` holds it.
    const std::uint64_t lastFrom = size - std::min<std::uint64_t>(size, last.size());
    auto bytesAt = [&](std::uint64_t at, std::uint64_t count) -> const std::uint8_t* {
        // A field outside the held bytes yields null, so a tag there is not named and its bytes
        // count as trailing.
        if (at < lastFrom || at + count > size)
            return nullptr;
        return last.data() + (at - lastFrom);
    };
    if (rest >= kId3v1Size) {
        const std::uint8_t* tag = bytesAt(rest - kId3v1Size, 3);
        if (tag && std::memcmp(tag, "TAG", 3) == 0) {
            rest -= kId3v1Size;
            found.push_back(Finding::AtByte(FindingWords::kId3v1After, start + rest));
        }
    }
    if (rest >= kApeFooterSize) {
        const std::uint8_t* footer = bytesAt(rest - kApeFooterSize, kApeFooterSize);
        if (footer && std::memcmp(footer, "APETAGEX", 8) == 0) {
            // The size counts the items and the footer; a header may precede them.
            const std::uint64_t tagSize =
                std::uint64_t(Little32(footer + 12)) + ((Little32(footer + 20) & kApeHasHeader) ? kApeFooterSize : 0);
            // A size smaller than the footer, or larger than the bytes still unnamed, is not taken
            // as a tag.
            if (tagSize >= kApeFooterSize && tagSize <= rest) {
                rest -= tagSize;
                // Inserted at the front because the APE tag lies before any ID3v1 tag.
                found.insert(found.begin(), Finding::AtByte(FindingWords::kApeAfter, start + rest));
            }
        }
    }
    if (rest > 0)
        found.insert(found.begin(), Finding::AtByte(FindingWords::kTrailingBytes, start, rest));
    return found;
}
