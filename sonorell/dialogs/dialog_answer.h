// Reading what the common file dialogs wrote into their buffers.
//
// The dialogs are the ANSI ones, so their buffers hold bytes in the system
// code page and the file-name offset they report counts bytes. The bytes are
// split first and each piece is converted afterwards, through the converter
// the caller hands in: converting first would move the offset whenever a
// folder name holds double-byte characters.
#pragma once

#include <cstddef>
#include <functional>
#include <string>
#include <string_view>

#include "sonorell/dialogs/file_dialog_result.h"

namespace sonorell {

// Turns bytes of the system's ANSI code page into wide text.
using AnsiDecoder = std::function<std::wstring(std::string_view)>;

// The result of a dialog that gave no file.
FileDialogResult CancelledDialogResult();

// The open dialog's answer. `nameBuffer` is the whole file-name buffer the
// dialog filled, `titleBuffer` the whole file-title buffer, `fileOffset` the
// dialog's nFileOffset. A non-empty file title means one file (a full path
// split at the offset); an empty one means several (folder, NUL, names each
// ended by NUL, and one more NUL). A buffer whose answer does not end inside
// it gives a cancelled result marked selectionTooLarge.
FileDialogResult ParseOpenAnswer(std::string_view nameBuffer, std::string_view titleBuffer, std::size_t fileOffset,
                                 const AnsiDecoder& decode);

// The save dialog's answer: always one full path, split at the offset.
FileDialogResult ParseSaveAnswer(std::string_view nameBuffer, std::size_t fileOffset, const AnsiDecoder& decode);

}  // namespace sonorell
