// Whether a WAV file holds all the audio its header states. A file cut
// short (a copy that stopped, a download that broke off) keeps a header
// that passes every format test; flac fails on it only when it reaches its
// end ("got partial sample", "unexpected EOF"), part way through a job.
#pragma once

#include "sonorell/jobs/wav_header.h"

namespace sonorell {

enum class WavDataStatus {
    Whole,    // the file reaches the end of the audio its "data" chunk states
    Short,    // it ends before that
    Unknown,  // no size to go by: no data chunk found, an RF64 file, or a
              // size of 0 or 0xFFFFFFFF (written by a recorder that could
              // not go back to fill it in; flac reads such data to its end)
};

// Walks the RIFF chunks to the "data" chunk and reads the last byte its
// size promises.
WavDataStatus CheckWavData(const ReadFileAt& read);

}  // namespace sonorell
