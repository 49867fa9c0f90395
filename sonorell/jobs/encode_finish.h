// How an encode makes sure that an input is deleted only once its output
// is complete, and that a failed encode leaves nothing that looks finished.
//
// flac's own --delete-input-file deletes a WAV as soon as its FLAC is
// encoded (and verified): before the tag line runs, and in a one-call job
// before the album gain is written. A stop in between (the console closed,
// Ctrl+C, a power cut) would leave an untagged FLAC and no WAV to make it
// again. So wherever a later step belongs to the file, the script deletes
// the input itself, after that step succeeded.
//
// A failed flac leaves a partial output behind it on Windows (it cannot
// remove a file it still holds open). The script removes it, but only when
// the output was not there before flac ran: flac refuses to overwrite a
// file, and that earlier file is not ours to remove.
#pragma once

#include <string>
#include <vector>

#include "sonorell/jobs/file_parts.h"
#include "sonorell/jobs/script_blocks.h"

namespace sonorell {

// Whether flac deletes the inputs itself in a per-file job: only when
// nothing follows the encode. Otherwise the script does, after the tag.
bool FlacDeletesInput(bool deleteInput, bool tagFiles);

// One file of an encode: its lines, each piece already quoted for the
// script (ScriptValues::Quoted).
struct EncodeFile {
    std::wstring input;    // the input, as a full path
    std::wstring output;   // the file flac writes
    std::wstring tagLine;  // empty without tagging
    // The lines that leave the file's marks for the window (job_marks.h);
    // empty without.
    std::wstring doneMark{}, failedMark{};
};

// A per-file job's block for one file: the output's state before flac, the
// flac line (its failure removes a new partial output and ends the block),
// the tag line (its failure ends the block) and, when `deleteAfter`, the
// deletion of the input.
void AddEncodeBlock(FileBlocks& blocks, const std::wstring& flacLine, const EncodeFile& file, bool deleteAfter);

// A one-call job's lines from its flac line on: the outputs' state before
// flac, the flac line, then on success each file's tag line and the
// deletion of its input (when `deleteAfter`; a file whose tag line failed
// keeps its input); on failure no tag and no deletion, the new outputs
// removed (flac names no file that failed, and a good one lacks its album
// gain), and `failureText` (flac failed; what was and was not done) said
// at the end.
void AddOneCallEncode(ScriptText& script, const std::wstring& flacLine, const std::vector<EncodeFile>& files,
                      bool deleteAfter, const std::wstring& failureText);

}  // namespace sonorell
