// Reading what the common file dialogs wrote into their buffers.
//
// Sonorell shows the wide dialogs, whose buffers and file-name offset count
// UTF-16 units, so every name comes back exactly as the file system has it.
// The same reading works on the buffers of the ANSI dialogs, whose offset
// counts bytes of the system code page: there the bytes are split first and
// each piece is converted afterwards, through the converter the caller
// hands in (converting first would move the offset whenever a folder name
// holds double-byte characters).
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

// The same answers from the wide dialogs' buffers.
FileDialogResult ParseOpenAnswer(std::wstring_view nameBuffer, std::wstring_view titleBuffer, std::size_t fileOffset);
FileDialogResult ParseSaveAnswer(std::wstring_view nameBuffer, std::size_t fileOffset);

}  // namespace sonorell
