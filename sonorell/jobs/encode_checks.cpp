/*
 * Checks an encode's settings and WAV inputs before any script is written, and returns the first
 * refusal as a message that names the file. Option conflicts are tested first. The WAV headers are
 * read only for sector-aligned or album replay-gain encodes. Each header is then tested for
 * alignment, for album consistency and for audio shorter than it claims.
 */
#include "sonorell/jobs/encode_checks.h"

#include "sonorell/jobs/job_steps.h"
#include "sonorell/jobs/text_helpers.h"
#include "sonorell/jobs/wav_data.h"
#include "sonorell/jobs/wav_header.h"

namespace sonorell {

std::wstring UnreadableWavMessage(const std::wstring& path) {
    return common::TextAndPath(common::TextId::kUnreadableWav, path);
}

std::wstring WavFormatText(const WavFormat& f) {
    const std::wstring channels = f.channels == 1   ? L"mono"
                                  : f.channels == 2 ? L"stereo"
                                                    : std::to_wstring(f.channels) + L" channels";
    // The rate is written in kHz without trailing zeros. 44100 gives 44 and remainder 100.
    // to_wstring(1100).substr(1) gives "100", trimmed to "1", so the result is "44.1". 22050 gives
    // "22.05", and 48000 gives "48".
    const std::uint32_t kHz = f.sampleRate / 1000, rest = f.sampleRate % 1000;
    std::wstring rate = std::to_wstring(kHz);
    if (rest) {
        std::wstring fraction = std::to_wstring(1000 + rest).substr(1);
        // The remainder is nonzero here, so some digit is not '0' and the erase never starts at
        // npos + 1.
        fraction.erase(fraction.find_last_not_of(L'0') + 1);
        rate += L"." + fraction;
    }
    return rate + L" kHz, " + std::to_wstring(f.bitsPerSample) + L"-bit, " + channels;
}

std::wstring NotSectorAlignableMessage(const std::wstring& path, const WavFormat& format) {
    return common::TextAndPath(
        common::Text(common::TextId::kNotSectorAlignable) + L" " +
            common::FormatText(common::Text(common::TextId::kWavFileIs), {WavFormatText(format)}),
        path);
}

std::wstring WavDataShortMessage(const std::wstring& path) {
    return common::TextAndPath(common::TextId::kWavDataShort, path);
}

std::wstring NotOneAlbumMessage(const std::wstring& path) {
    return common::TextAndPath(common::TextId::kNotOneAlbum, path);
}

std::wstring CheckEncodeInputs(const std::vector<FileListEntry>& entries, const JobSettings& s, FileSystem& files) {
    // This conflict is refused before any file is read.
    if (s.ogg && s.replayGain) return kOggReplayGainMessage;
    const bool album = s.replayGain && s.sameAlbum;
    // Only these two modes run flac as one call, where a bad file found part way does harm;
    // otherwise nothing is refused here.
    if (!s.sectorAlign && !album) return {};
    // Zero means no WAV has set the album's rate yet.
    std::uint32_t albumRate = 0;
    for (const FileListEntry& e : entries) {
        if (!IsWavName(e.name)) continue;
        const std::wstring path = e.FullPath();
        // The reader captures this iteration's path and the file system by reference; it is used
        // only within the iteration.
        const ReadFileAt read = [&](std::uint64_t offset, std::size_t size, std::string& bytes) {
            return files.ReadFileBytes(path, offset, size, bytes);
        };
        const WavHeader header = ReadWavHeader(read);
        if (header.status != WavHeaderStatus::Ok) return UnreadableWavMessage(path);
        const WavFormat& f = header.format;
        if (s.sectorAlign && !FitsSectorAlignment(f)) return NotSectorAlignableMessage(path, f);
        if (album) {
            // flac sets up the album's analysis with the first file's rate.
            if (albumRate == 0) albumRate = f.sampleRate;
            // An album needs mono or stereo, a rate replay gain accepts, and the same rate as the
            // first WAV.
            if ((f.channels != 1 && f.channels != 2) || !IsReplayGainRate(f.sampleRate) || f.sampleRate != albumRate)
                return NotOneAlbumMessage(path);
        }
        // After the format tests, which say more where both fail.
        if (CheckWavData(read) == WavDataStatus::Short) return WavDataShortMessage(path);
    }
    return {};
}

}  // namespace sonorell
