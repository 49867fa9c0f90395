/*
 * Runs the tagger once. It parses the arguments and answers --help or --version, with help first
 * when both are given. Otherwise it goes through the files in order, either printing each one's
 * audio MD5 as 'path:hex' or tagging it with TagOneFile.
 */
#include "tag/tag_tool.h"

#include "tag/audio_md5.h"

#include "tag/tag_file.h"
#include "tag/tag_options.h"
#include "tag/version.h"

namespace tag {

int RunTagTool(const std::vector<std::string>& args, FileAccess& files, const LineWriter& out, const LineWriter& err) {
    const ParsedArgs parsed = ParseArgs(args);
    if (!parsed.request) {
        err("Tag.exe: " + parsed.error + " (Tag.exe --help tells more)");
        return 2;
    }
    const TagRequest& r = *parsed.request;
    if (r.help) {
        out(UsageText());
        return 0;
    }
    if (r.version) {
        out(std::string("Tag.exe ") + kVersion);
        return 0;
    }
    // status only goes from 0 to 1: a failed file does not stop the later ones, and an empty file
    // list returns 0 with no output.
    int status = 0;
    if (r.showMd5) {
        for (const auto& path : r.files) {
            std::string hex, error;
            if (ReadAudioMd5(path, hex, error)) {
                out(path + ":" + hex);
            } else {
                err("Tag.exe: " + error);
                status = 1;
            }
        }
        return status;
    }
    for (const auto& path : r.files) {
        const FileOutcome outcome = TagOneFile(files, path, r);
        if (outcome.ok) {
            out(outcome.message);
        } else {
            err("Tag.exe: " + outcome.message);
            status = 1;
        }
    }
    return status;
}

}  // namespace tag
