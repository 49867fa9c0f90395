/*
 * Reads a script line by line for each part's label and the quoted file name on the line right
 * after it, expanding that name as cmd would, so that the list of failures can name files instead
 * of part numbers. Labels and remarks match without regard to ASCII case, and only the first label
 * of each number in 1..parts counts.
 */
#include "runparts/part_names.h"

#include "common/decimal.h"
#include "runparts/script_contract.h"

namespace runparts {

namespace {

wchar_t Lower(wchar_t c) {
    return c >= L'A' && c <= L'Z' ? static_cast<wchar_t>(c - L'A' + L'a') : c;
}

bool StartsWithNoCase(std::wstring_view text, std::wstring_view prefix) {
    if (text.size() < prefix.size()) return false;
    for (std::size_t i = 0; i < prefix.size(); ++i)
        if (Lower(text[i]) != Lower(prefix[i])) return false;
    return true;
}

std::wstring_view Trimmed(std::wstring_view line) {
    const auto blank = [](wchar_t c) { return c == L' ' || c == L'\t' || c == L'\r'; };
    while (!line.empty() && blank(line.front())) line.remove_prefix(1);
    while (!line.empty() && blank(line.back())) line.remove_suffix(1);
    return line;
}

// The part number of a label line ":sonorell_part_K", or 0.
int PartOfLabel(std::wstring_view line) {
    if (!StartsWithNoCase(line, kPartLabel)) return 0;
    line.remove_prefix(kPartLabel.size());
    std::uint64_t k = 0;
    // A number that ParseDecimal rejects gives 0, which no part has, so the line counts as no
    // label.
    return common::ParseDecimal(line, 9, k) ? static_cast<int>(k) : 0;
}

// The quoted argument of a "rem sonorell-file" line, or nothing.
std::optional<std::wstring_view> FileLineArgument(std::wstring_view line) {
    if (!StartsWithNoCase(line, kFileRemark)) return std::nullopt;
    line = Trimmed(line.substr(kFileRemark.size()));
    // Only a quoted name counts; e.g. "\"a.flac\"" passes with its quotes, which ExpandFileName
    // drops.
    if (line.size() < 2 || line.front() != L'"' || line.back() != L'"') return std::nullopt;
    return line;
}

}  // namespace

std::wstring ExpandFileName(std::wstring_view quoted, const VariableLookup& lookup) {
    if (quoted.size() >= 2 && quoted.front() == L'"' && quoted.back() == L'"')
        quoted = quoted.substr(1, quoted.size() - 2);
    std::wstring name;
    for (std::size_t i = 0; i < quoted.size(); ++i) {
        const wchar_t c = quoted[i];
        if (c == L'%') {
            if (i + 1 < quoted.size() && quoted[i + 1] == L'%') {
                name.push_back(L'%');
                ++i;
                continue;
            }
            const std::size_t close = quoted.find(L'%', i + 1);
            if (close == std::wstring_view::npos) continue;  // a lone %: cmd drops it
            const std::wstring variable(quoted.substr(i + 1, close - i - 1));
            const std::optional<std::wstring> value = lookup(variable);
            // e.g. "%T%.flac" gives "x.flac" with T set to x, and stays "%T%.flac" with T unset.
            name += value ? *value : L"%" + variable + L"%";
            // i moves to the closing %, so the loop's ++i goes on after it.
            i = close;
        } else if (c == L'"' && i + 1 < quoted.size() && quoted[i + 1] == L'"') {
            name.push_back(L'"');
            ++i;
        } else {
            name.push_back(c);
        }
    }
    return name;
}

std::vector<std::wstring> PartNames(std::wstring_view script, int parts, const VariableLookup& lookup) {
    std::vector<std::wstring> names;
    for (int k = 1; k <= parts; ++k) names.push_back(L"part " + std::to_wstring(k));
    // Indexed by part number, so slot 0 stays unused and every k up to parts fits.
    std::vector<bool> seen(static_cast<std::size_t>(parts) + 1, false);
    int labelled = 0;  // the part whose label was the line before, or 0
    std::size_t start = 0;
    // The <= lets the last line be seen whether or not the script ends with a line break (that
    // line may be empty); start = end + 1 then passes the size.
    while (start <= script.size()) {
        std::size_t end = script.find(L'\n', start);
        if (end == std::wstring_view::npos) end = script.size();
        const std::wstring_view line = Trimmed(script.substr(start, end - start));
        // A file line names a part only right after its label, since labelled is set anew on every
        // line.
        if (labelled > 0) {
            if (const auto argument = FileLineArgument(line))
                names[static_cast<std::size_t>(labelled - 1)] = ExpandFileName(*argument, lookup);
        }
        const int k = PartOfLabel(line);
        // cmd goes to the first label of a name; later twins are not parts.
        labelled = k >= 1 && k <= parts && !seen[static_cast<std::size_t>(k)] ? k : 0;
        if (labelled > 0) seen[static_cast<std::size_t>(k)] = true;
        start = end + 1;
    }
    return names;
}

}  // namespace runparts
