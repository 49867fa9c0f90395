// What the first bytes of a file say about it, for a file whose stream
// information could not be read: a FLAC file cut inside its header (copy
// it again) or something that is no FLAC file at all.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

enum class StreamStart {
    Flac,    // "fLaC" (after an ID3v2 tag, if any)
    CutFlac, // ends before "fLaC" is complete: empty, "fL", an ID3v2 tag alone
    NotFlac, // anything else
};

// `head` is the file's beginning: the bytes of an ID3v2 tag (if it has
// one; they may be zeros beyond its 10-byte header) and 4 bytes after it,
// or the whole file when it is shorter.
StreamStart ClassifyStreamStart(const std::vector<std::uint8_t>& head);

// The whole size of the ID3v2 tag that `head` begins with; 0 for none.
std::size_t Id3TagSize(const std::vector<std::uint8_t>& head);

// Reads only what ClassifyStreamStart needs of the file. A file that
// cannot be read is NotFlac.
StreamStart ReadStreamStart(const std::string& path);

// Whether `bytes` (8 or more, from where "fLaC" should stand) hold a damaged
// marker: four bytes of which at most two differ from "fLaC", then the
// header of a STREAMINFO block as the format writes it.
bool IsDamagedMarker(const std::vector<std::uint8_t>& bytes);
// The same, read from the file (after an ID3v2 tag, if any).
bool ReadDamagedMarker(const std::string& path);

inline constexpr std::size_t kId3HeaderBytes = 10;
