// FLAC files made by the tests: synthetic audio encoded with libFLAC into
// memory (with the offset of every frame), then damaged at known bytes.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

struct FlacImage {
    std::vector<std::uint8_t> bytes;
    std::vector<std::size_t> frames; // offset of each frame
    std::size_t FrameEnd(std::size_t k) const { return k + 1 < frames.size() ? frames[k + 1] : bytes.size(); }
};

struct FlacRecipe {
    unsigned sampleRate = 44100;
    unsigned channels = 1;
    unsigned blockSize = 4096;
    std::uint64_t totalSamples = 4096 * 8; // per channel
    bool staircase = false; // each block one constant value (constant subframes)
};

FlacImage EncodeFlac(const FlacRecipe& recipe);

// Damage at known places.
void FlipFrameCrc16(FlacImage& image, std::size_t frame);     // last byte of the frame
void FlipFrameHeaderCrc8(FlacImage& image, std::size_t frame); // the header's own CRC
void InsertGarbage(FlacImage& image, std::size_t frame, std::size_t count); // before the frame
void AlterConstantFrameKeepCrc(FlacImage& image, std::size_t frame); // staircase only
void ZeroTotalSamples(FlacImage& image);
void ZeroMd5(FlacImage& image);
void FlipMd5(FlacImage& image);
void Truncate(FlacImage& image, std::size_t size);
void AppendBytes(FlacImage& image, std::size_t count, std::uint8_t value);

std::uint16_t FlacCrc16(const std::uint8_t* data, std::size_t size);

// A fresh folder under the system's temporary folder, removed with the object.
class TempFolder {
public:
    explicit TempFolder(const std::string& tag);
    ~TempFolder();
    const std::string& Path() const { return m_path; }
    // UTF-8 relative name, sub-folders created; returns the full UTF-8 path.
    std::string Write(const std::string& name, const std::vector<std::uint8_t>& bytes) const;
    std::string Write(const std::string& name, const FlacImage& image) const { return Write(name, image.bytes); }
    std::string MakeFolder(const std::string& name) const;
    std::string Join(const std::string& name) const;

private:
    std::string m_path;
};
