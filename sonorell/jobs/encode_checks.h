// Refusals of the encode job for what flac would fail on part way: option
// pairs flac refuses outright, and WAV files that a sector-aligned or
// album replay-gain encode cannot take. flac runs such an encode as one
// call over all files: it would encode (and with "delete input" delete)
// the files before the one it fails on, and leave out the album gain.
#pragma once

#include <string>
#include <vector>

#include "common/ui_texts.h"
#include "sonorell/jobs/job_environment.h"
#include "sonorell/jobs/job_records.h"
#include "sonorell/jobs/wav_header.h"

namespace sonorell {

// flac 1.4 computes no replay gain when it writes Ogg-FLAC.
inline const common::LocalText kOggReplayGainMessage{common::TextId::kOggReplayGain};

// The messages of the refusals below; each names the file.
std::wstring UnreadableWavMessage(const std::wstring& path);
// The alignment refusal says what the file is, as WavFormatText gives it
// ("48 kHz, 24-bit, mono").
std::wstring NotSectorAlignableMessage(const std::wstring& path, const WavFormat& format);
std::wstring WavFormatText(const WavFormat& format);
std::wstring NotOneAlbumMessage(const std::wstring& path);
std::wstring WavDataShortMessage(const std::wstring& path);

// The first refusal for the settings and entries, empty when there is none.
// Only the single call over all files (sector alignment, album replay gain)
// reads the WAV headers, and refuses a file whose audio is shorter than its
// header states (a file cut short); names not ending ".wav"/".WAV" are left to the
// job's type test.
std::wstring CheckEncodeInputs(const std::vector<FileListEntry>& entries, const JobSettings& settings,
                               FileSystem& files);

}  // namespace sonorell
