#include "checkwyn/core/stream_start.h"

#include "checkwyn/core/file_head.h"

namespace {

const std::uint8_t kMagic[4] = {'f', 'L', 'a', 'C'};

// The bytes from `at` on, against the magic: complete, a cut prefix of it, or other.
StreamStart MagicAt(const std::vector<std::uint8_t>& head, std::size_t at)
{
    for (std::size_t i = 0; i < 4; ++i) {
        if (at + i >= head.size())
            return StreamStart::CutFlac;
        if (head[at + i] != kMagic[i])
            return StreamStart::NotFlac;
    }
    return StreamStart::Flac;
}

bool MayBeId3(const std::vector<std::uint8_t>& head)
{
    static const std::uint8_t kId3[3] = {'I', 'D', '3'};
    if (head.size() < 3)
        return false;
    for (std::size_t i = 0; i < 3; ++i)
        if (head[i] != kId3[i])
            return false;
    return true;
}

} // namespace

std::size_t Id3TagSize(const std::vector<std::uint8_t>& head)
{
    if (!MayBeId3(head) || head.size() < kId3HeaderBytes)
        return 0;
    // Four 7-bit bytes ("synchsafe"), then 10 bytes more with a footer.
    std::size_t size = 0;
    for (std::size_t i = 6; i < 10; ++i)
        size = (size << 7) | (head[i] & 0x7F);
    return kId3HeaderBytes + size + ((head[5] & 0x10) ? kId3HeaderBytes : 0);
}

StreamStart ClassifyStreamStart(const std::vector<std::uint8_t>& head)
{
    if (MayBeId3(head)) {
        if (head.size() < kId3HeaderBytes)
            return StreamStart::CutFlac;
        return MagicAt(head, Id3TagSize(head));
    }
    // "ID" and "I" could still be the start of a cut tag.
    if (head.size() < 3 && !head.empty() && head[0] == 'I' && (head.size() < 2 || head[1] == 'D'))
        return StreamStart::CutFlac;
    return MagicAt(head, 0);
}

StreamStart ReadStreamStart(const std::string& path)
{
    std::vector<std::uint8_t> head;
    if (!ReadFileBytes(path, 0, kId3HeaderBytes, head))
        return StreamStart::NotFlac;
    const std::size_t tag = Id3TagSize(head);
    if (tag == 0)
        return ClassifyStreamStart(head);
    // Only the tag's header and the 4 bytes after it matter: the rest of
    // the tag is never read.
    std::vector<std::uint8_t> after;
    if (!ReadFileBytes(path, tag, 4, after))
        return StreamStart::NotFlac;
    return MagicAt(after, 0);
}

bool IsDamagedMarker(const std::vector<std::uint8_t>& bytes)
{
    if (bytes.size() < 8)
        return false;
    unsigned differ = 0;
    for (std::size_t i = 0; i < 4; ++i)
        differ += bytes[i] != kMagic[i];
    // STREAMINFO: type 0 (last or not), 34 bytes long.
    return differ > 0 && differ <= 2 && (bytes[4] & 0x7F) == 0 && bytes[5] == 0 && bytes[6] == 0 && bytes[7] == 34;
}

bool ReadDamagedMarker(const std::string& path)
{
    std::vector<std::uint8_t> head;
    if (!ReadFileBytes(path, 0, kId3HeaderBytes, head))
        return false;
    std::vector<std::uint8_t> marker;
    return ReadFileBytes(path, Id3TagSize(head), 8, marker) && IsDamagedMarker(marker);
}
