// The tagger's command line:
//   Tag.exe --auto [--scheme "SCHEME"] [--album "V"] [--artist "V"]
//           [--year "V"] [--genre "V"] [--comment "V"] [--caps] [--Caps] FILE...
//   Tag.exe [--with-filename] --show-md5sum FILE...
// Parsed by hand: a command-line library (CLI11, Debian's libcli11-dev 2.1)
// was weighed and left out. It reads narrow arguments only, and it brings
// its own messages, help layout and exit codes; keeping ours word for word
// would take more code than this parser.
#pragma once

#include <optional>
#include <string>
#include <vector>

#include "tag/tag_fields.h"

namespace tag {

struct TagRequest {
    bool help = false;
    bool version = false;
    bool showMd5 = false;               // print the audio MD5 of each file, tag nothing
    std::optional<std::string> scheme;  // none: the built-in schemes
    FieldValues fixed;                  // --album ... --comment
    Capitals capitals = Capitals::AsGiven;
    std::vector<std::string> files;  // UTF-8
};

struct ParsedArgs {
    std::optional<TagRequest> request;
    std::string error;  // when there is no request
};

// `args` are UTF-8, without the program name. --auto is accepted and
// changes nothing (reading the name is what the tool always does); with
// both --caps and --Caps the last one given counts. "--" ends the options.
ParsedArgs ParseArgs(const std::vector<std::string>& args);

// The text of --help.
std::string UsageText();

}  // namespace tag
