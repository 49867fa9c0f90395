/*
 * Tags one file. TagOneFile takes the fields from the base name, through the given scheme or the
 * automatic schemes; the fixed values override them, and the capitals are applied. It then opens
 * the file and picks the tagger by its first four bytes. Every failure goes through Failed, which
 * names the file and says it was left as it was.
 */
#include "tag/tag_file.h"

#include <cstring>

#include "tag/flac_tagger.h"
#include "tag/ogg_tagger.h"
#include "tag/tag_scheme.h"

namespace tag {
namespace {

FileOutcome Failed(const std::string& path, const std::string& why) {
    return {false, path + ": " + why + "; file left as it was"};
}

}  // namespace

// Strips the folder at the last slash of either kind, then the last extension: "C:\m\01 -
// Song.flac" gives "01 - Song", "a.b.flac" gives "a.b", and ".x" stays whole since its dot is at
// 0.
std::string BaseName(const std::string& path) {
    const std::size_t slash = path.find_last_of("\\/");
    std::string name = slash == std::string::npos ? path : path.substr(slash + 1);
    const std::size_t dot = name.rfind('.');
    if (dot != std::string::npos && dot > 0) name.erase(dot);
    return name;
}

FileOutcome TagOneFile(FileAccess& files, const std::string& path, const TagRequest& request) {
    const std::string base = BaseName(path);
    FieldValues values;
    std::string how;
    if (request.scheme) {
        auto fields = MatchScheme(*request.scheme, base);
        if (!fields)
            return Failed(path, "the name \"" + base + "\" does not match the scheme \"" + *request.scheme + "\"");
        values = *fields;
    } else {
        auto match = MatchAuto(base);
        if (!match) {
            // No scheme matched, but fixed values alone still allow tagging; `how` then stays
            // empty.
            if (request.fixed.Empty())
                return Failed(path, "the name \"" + base + "\" matches none of the known schemes");
        } else {
            values = match->fields;
            how = " (scheme \"" + match->scheme + "\")";
        }
    }
    for (const auto& [field, value] : request.fixed.Entries()) values.Set(field, value);
    FieldValues written;
    // Capitals are applied after merging, so the fixed values get them too.
    for (const auto& [field, value] : values.Entries()) written.Set(field, ApplyCapitals(value, request.capitals));

    if (files.IsReadOnly(path)) return Failed(path, "it is read-only");
    std::string error;
    FilePtr file = files.OpenForUpdate(path, error);
    if (!file) return Failed(path, "cannot open it (" + error + ")");
    char magic[4] = {};
    const std::size_t got = std::fread(magic, 1, 4, file.get());
    // Rewind so that the chosen tagger reads from the first byte.
    std::rewind(file.get());
    bool ok = false;
    if (got == 4 && (std::memcmp(magic, "fLaC", 4) == 0 || std::memcmp(magic, "ID3", 3) == 0)) {
        ok = TagFlacFile(files, path, file, written, error);
    } else if (got == 4 && std::memcmp(magic, "OggS", 4) == 0) {
        ok = TagOggFlacFile(files, path, file, written, error);
    } else {
        return Failed(path, "it is neither a FLAC nor an Ogg-FLAC file");
    }
    if (!ok) return Failed(path, error);
    return {true, path + ": " + Describe(written) + how};
}

}  // namespace tag
