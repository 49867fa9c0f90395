// Our INI format: how lines read, and what a write does to a file's text.
#include <gtest/gtest.h>

#include <sstream>

#include "sonorell/state/ini_text.h"

namespace sonorell::state::ini {
namespace {

// Feeds the text to FindValue one line at a time through a callable that getline fills; its false
// return at the end of the stream ends the scan.
std::optional<std::string> Find(const std::string& text, const std::string& section, const std::string& key) {
    std::istringstream in(text);
    return FindValue([&in](std::string& line) { return static_cast<bool>(std::getline(in, line)); }, section, key);
}

// Rules the rows show: a trailing "\r" and blanks drop; a header keeps everything from the first
// "[" to the last "]" ("[a]b]" gives "a]b"); without a "]" the line is kOther; only the first "="
// splits; one matching pair of either quote is stripped with the blanks inside kept; an unmatched
// quote stays; a line without "=" is an entry with an empty value.
TEST(IniParseLine, Table) {
    struct Case {
        std::string line;
        LineKind kind;
        std::string name;
        std::string value;
    };
    const Case cases[] = {
        {"", LineKind::kBlank, "", ""},
        {"  \t\r", LineKind::kBlank, "", ""},
        {"[Form Data]\r", LineKind::kSection, "Form Data", ""},
        {"  [a]b] ", LineKind::kSection, "a]b", ""},
        {"[broken", LineKind::kOther, "", ""},
        {"key=value\r", LineKind::kEntry, "key", "value"},
        {"  key  =  value  ", LineKind::kEntry, "key", "value"},
        {"key=", LineKind::kEntry, "key", ""},
        {"key=a=b", LineKind::kEntry, "key", "a=b"},
        {"key=\"  quoted  \"", LineKind::kEntry, "key", "  quoted  "},
        {"key='x'", LineKind::kEntry, "key", "x"},
        {"key=\"half", LineKind::kEntry, "key", "\"half"},
        {"key=\"'", LineKind::kEntry, "key", "\"'"},
        {"lonely", LineKind::kEntry, "lonely", ""},
    };
    // Each failure message carries the line, so a broken row can be told apart from the others.
    for (const Case& c : cases) {
        ParsedLine parsed = ParseLine(c.line);
        EXPECT_EQ(parsed.kind, c.kind) << c.line;
        EXPECT_EQ(parsed.name, c.name) << c.line;
        EXPECT_EQ(parsed.value, c.value) << c.line;
    }
}

// "orphan" stands before any header and is never found; the second "control data" section is not
// searched; the capitalised duplicate key does not replace the first.
TEST(IniFindValue, FirstSectionAndKeyWinAndCapitalsDoNotMatter) {
    const std::string text =
        "orphan=1\r\n[Control Data]\r\nfrmMain.chkOgg.Value=1\r\nFRMMAIN.CHKOGG.VALUE=2\r\n"
        "[Other]\r\nk=3\r\n[control data]\r\nlate=4\r\n";
    EXPECT_EQ(Find(text, "control data", "frmmain.chkogg.value"), "1");
    EXPECT_EQ(Find(text, "Other", "k"), "3");
    EXPECT_EQ(Find(text, "Control Data", "late"), std::nullopt);  // second section of the name
    EXPECT_EQ(Find(text, "", "orphan"), std::nullopt);            // before any header
    EXPECT_EQ(Find(text, "Missing", "k"), std::nullopt);
    EXPECT_EQ(Find("", "Other", "k"), std::nullopt);
}

TEST(IniWithValue, CreatesSectionAndKeyInAnEmptyFile) {
    EXPECT_EQ(WithValue("", "Form Data", "frmMain.Left", "1200"), "[Form Data]\r\nfrmMain.Left=1200\r\n");
}

// The replaced line keeps the file's spelling of the key but loses the blanks around "="; every
// other line, including the "\n" endings, is copied unchanged.
TEST(IniWithValue, ReplacesInPlaceAndKeepsEverythingElse) {
    const std::string before = "; note\r\n[S]\r\nKey = old\r\nother=x\n\n[T]\r\nKey=t\r\n";
    EXPECT_EQ(WithValue(before, "s", "key", "new"), "; note\r\n[S]\r\nKey=new\r\nother=x\n\n[T]\r\nKey=t\r\n");
    // Empty values stay in the file as keys.
    EXPECT_EQ(WithValue(before, "T", "Key", ""), "; note\r\n[S]\r\nKey = old\r\nother=x\n\n[T]\r\nKey=\r\n");
}

// A new key goes after the section's last line that is not blank. When the file lacks a final line
// end, one is added first: "b=2" becomes "b=2\r\nd=4\r\n".
TEST(IniWithValue, AddsAKeyAtTheEndOfItsSectionBeforeBlankLines) {
    const std::string before = "[S]\r\na=1\r\n\r\n[T]\r\nb=2";
    EXPECT_EQ(WithValue(before, "S", "c", "3"), "[S]\r\na=1\r\nc=3\r\n\r\n[T]\r\nb=2");
    EXPECT_EQ(WithValue(before, "T", "d", "4"), "[S]\r\na=1\r\n\r\n[T]\r\nb=2\r\nd=4\r\n");
    EXPECT_EQ(WithValue("[S]", "S", "a", "1"), "[S]\r\na=1\r\n");
}

// A missing section is appended after one blank "\r\n" line, even when the file's own last line
// ends in "\n".
TEST(IniWithValue, AddsAMissingSectionAtTheEnd) {
    EXPECT_EQ(WithValue("[S]\r\na=1", "T", "b", "2"), "[S]\r\na=1\r\n\r\n[T]\r\nb=2\r\n");
    EXPECT_EQ(WithValue("junk without header\n", "T", "b", "2"), "junk without header\n\r\n[T]\r\nb=2\r\n");
}

}  // namespace
}  // namespace sonorell::state::ini
