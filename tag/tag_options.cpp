/*
 * Turns the tool's arguments into a TagRequest or an error message in one pass, and holds the
 * usage text. Any argument not starting with "--" is a file, and so is every argument after "--".
 * An option that takes a value consumes the next argument whatever it looks like. A later
 * occurrence of the same option replaces the earlier value, and the first error ends parsing.
 */
#include "tag/tag_options.h"

namespace tag {

ParsedArgs ParseArgs(const std::vector<std::string>& args) {
    TagRequest r;
    bool optionsEnded = false;
    for (std::size_t i = 0; i < args.size(); ++i) {
        const std::string& a = args[i];
        // Arguments shorter than two characters cannot start with "--" and are files.
        if (optionsEnded || a.size() < 2 || a.compare(0, 2, "--") != 0) {
            r.files.push_back(a);
            continue;
        }
        if (a == "--") {
            optionsEnded = true;
            continue;
        }
        if (a == "--help" || a == "-h") {
            r.help = true;
            continue;
        }
        if (a == "--version") {
            r.version = true;
            continue;
        }
        // Accepted and ignored: reading names is always on and the name is always printed.
        if (a == "--auto" || a == "--with-filename") continue;
        if (a == "--show-md5sum") {
            r.showMd5 = true;
            continue;
        }
        // --caps and --Caps share one setting, so the later of them wins.
        if (a == "--caps") {
            r.capitals = Capitals::AllCapitals;
            continue;
        }
        if (a == "--Caps") {
            r.capitals = Capitals::WordCapitals;
            continue;
        }
        // Options that take a value; --scheme has no field and sets the scheme instead.
        const struct {
            const char* option;
            std::optional<Field> field;
        } valued[] = {
            {"--scheme", std::nullopt}, {"--album", Field::Album}, {"--artist", Field::Artist},
            {"--year", Field::Date},    {"--genre", Field::Genre}, {"--comment", Field::Comment},
        };
        bool known = false;
        for (const auto& v : valued) {
            if (a != v.option) continue;
            known = true;
            // A valued option as the last argument has no value to take.
            if (i + 1 >= args.size()) return {std::nullopt, a + " needs a value"};
            // ++i consumes the value so that the loop skips it, even when it starts with "--".
            const std::string& value = args[++i];
            if (v.field) {
                // Set replaces, so "--artist a --artist b" keeps b.
                r.fixed.Set(*v.field, value);
            } else if (value.empty()) {
                return {std::nullopt, "--scheme needs a scheme that is not empty"};
            } else {
                r.scheme = value;
            }
        }
        if (!known) return {std::nullopt, "unknown option " + a};
    }
    // --help or --version alone needs no file; otherwise at least one is required.
    if (!r.help && !r.version && r.files.empty()) return {std::nullopt, "no file given"};
    // The error string is empty on success.
    return {r, {}};
}

std::string UsageText() {
    return "Usage: Tag.exe --auto [--scheme \"SCHEME\"] [--album \"V\"] [--artist \"V\"] [--year \"V\"]\n"
           "               [--genre \"V\"] [--comment \"V\"] [--caps] [--Caps] FILE...\n"
           "       Tag.exe [--with-filename] --show-md5sum FILE...\n"
           "\n"
           "Writes Vorbis comments into FLAC (.flac) and Ogg-FLAC (.ogg, .oga) files, taking\n"
           "the fields from each file's name (without folder and extension).\n"
           "\n"
           "  --scheme S   read the name through S: A artist, L album, N track number,\n"
           "               T title, Y year, C comment, G genre, X a part to ignore; every\n"
           "               other character must appear as it is. N takes digits, Y four.\n"
           "               Without --scheme these are tried in order, the first that\n"
           "               matches is taken: \"N - A - T\", \"A - L - N - T\", \"A - N - T\",\n"
           "               \"N - T\", \"N. T\", \"N_T\", \"N T\", \"A - T\".\n"
           "  --album, --artist, --year, --genre, --comment V\n"
           "               set that field to V whatever the name says\n"
           "  --caps       write every letter of the values as a capital\n"
           "  --Caps       write the first letter of every word as a capital\n"
           "  --auto       read the fields from the names (always on)\n"
           "  --show-md5sum\n"
           "               tag nothing; print \"FILE:MD5\" for each file, the MD5 signature of\n"
           "               its audio from its STREAMINFO (FLAC and Ogg-FLAC), as\n"
           "               metaflac --with-filename --show-md5sum prints it for FLAC files\n"
           "  --with-filename\n"
           "               accepted for metaflac's sake; the name is always printed\n"
           "  --help, --version\n"
           "\n"
           "Fields written: ARTIST, ALBUM, TRACKNUMBER, TITLE, DATE, COMMENT, GENRE; they\n"
           "replace earlier values of the same fields; other tags, pictures and the audio\n"
           "stay as they were. Exit status 0 when every file was tagged, 1 when a file\n"
           "failed (the others are still done), 2 for a bad command line.\n";
}

}  // namespace tag
