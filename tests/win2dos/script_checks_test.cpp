// What win2dos checks and marks besides the conversion: only text is
// converted, and its own call becomes a remark of the same length.
#include <gtest/gtest.h>

#include "win2dos/script_checks.h"

namespace win2dos {
namespace {

// Only C0 controls outside the allowed set decide. Bytes from 0x80 up pass, so the fLaC case fails
// on 0x01 and the UTF-16 case on its NUL, while the empty string counts as text.
TEST(ScriptChecks, TextAndNotText) {
    const struct {
        std::string bytes;
        bool text;
    } cases[] = {
        {"@echo off\r\nflac \"Caf\xE9.wav\"\r\n", true},
        {"tab\tform feed\f vertical tab\v escape \x1B[1m end\x1A", true},
        {"", true},
        {std::string("MZ\x90\0\x03\0\0\0", 8), false},       // a program
        {std::string("RIFF\x24\0\0\0WAVEfmt ", 16), false},  // a WAV file
        {"fLaC\x80\x01\x02", false},                         // no NUL, but controls
        {std::string("\xFF\xFE@\0e\0", 6), false},           // UTF-16
        {"a bell\x07 in it", false},
    };
    // Streaming c.bytes shows which case failed.
    for (const auto& c : cases) EXPECT_EQ(LooksLikeText(c.bytes), c.text) << c.bytes;
}

// Each expected line keeps its length: a 7-byte win2dos becomes rem and 4 blanks, and an 11-byte
// WIN2DOS.EXE becomes rem and 8.
TEST(ScriptChecks, OwnCallsBecomeRemarksOfTheSameLength) {
    const struct {
        const char* what;
        std::string script, argument, expected;
        // How many lines must become remarks; 0 where the script has to come back unchanged.
        std::size_t changed;
    } cases[] = {
        {"per-file script", "@echo off\r\nC:\r\ncd \"C:\\tools\"\r\nwin2dos go.bat\r\nflac \"\x82.wav\"\r\n", "go.bat",
         "@echo off\r\nC:\r\ncd \"C:\\tools\"\r\nrem     go.bat\r\nflac \"\x82.wav\"\r\n", 1},
        {"quoted full path, other capitals", "@echo off\r\nwin2dos \"C:\\PROGRA~1\\go.bat\"\r\nD:\r\n",
         "c:\\progra~1\\GO.BAT", "@echo off\r\nrem     \"C:\\PROGRA~1\\go.bat\"\r\nD:\r\n", 1},
        {"with .exe, after @ and blanks, LF only", "  @WIN2DOS.EXE go.bat  \nx", "go.bat", "  @rem         go.bat  \nx",
         1},
        {"last line without a line end", "echo.\r\nwin2dos go.bat", "go.bat", "echo.\r\nrem     go.bat", 1},
        {"another file is left alone", "win2dos other.bat\r\n", "go.bat", "win2dos other.bat\r\n", 0},
        {"a longer name is another file", "win2dos go.bat.bak\r\n", "go.bat", "win2dos go.bat.bak\r\n", 0},
        {"not the command word", "echo win2dos go.bat\r\nwin2doss go.bat\r\nrem win2dos go.bat\r\n", "go.bat",
         "echo win2dos go.bat\r\nwin2doss go.bat\r\nrem win2dos go.bat\r\n", 0},
        {"a call without argument", "win2dos\r\n", "go.bat", "win2dos\r\n", 0},
        {"two calls", "win2dos go.bat\r\nwin2dos \"go.bat\"\r\n", "go.bat", "rem     go.bat\r\nrem     \"go.bat\"\r\n",
         2},
    };
    for (const auto& c : cases) {
        // Names the case in any failure message, since one test loops over all cases.
        SCOPED_TRACE(c.what);
        std::string script = c.script;
        // The returned count must match the lines rewritten, and nothing beyond the command word
        // may change.
        EXPECT_EQ(RemarkOwnCalls(script, c.argument), c.changed);
        EXPECT_EQ(script, c.expected);
        // Length is checked separately because cmd may be reading the script at a byte offset
        // while it is rewritten.
        EXPECT_EQ(script.size(), c.script.size());
    }
}

}  // namespace
}  // namespace win2dos
