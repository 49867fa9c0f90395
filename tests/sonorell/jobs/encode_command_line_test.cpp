// sonorell-encode's command line: what each one asks for, and the sentence
// that names what was wrong with a bad one.
#include <gtest/gtest.h>

#include "common/text_convert.h"
#include "sonorell/jobs/encode_command_line.h"

namespace sonorell {
namespace {

// Each case pairs the arguments given to the parser with the exact error sentence it must produce,
// so any change to an error's wording has to be made here as well.
TEST(EncodeCommandLine, Table) {
    const struct Case {
        std::vector<std::wstring> args;
        // An empty string means the line is accepted; otherwise this is the parser's whole error
        // text, compared exactly.
        std::wstring error;  // empty: accepted
    } cases[] = {
        {{L"a.wav"}, L""},
        {{L"--verify", L"--level", L"8", L"--jobs", L"2", L"--output", L"D:\\out", L"--show-script", L"a.wav",
          L"b.wav"},
         L""},
        {{L"--", L"--verify.wav"}, L""},
        {{}, L"no file to encode was given"},
        {{L"--verify"}, L"no file to encode was given"},
        {{L"--level", L"9x", L"a.wav"}, L"--level takes 0 to 8, not \"9x\""},
        {{L"--level", L"9", L"a.wav"}, L"--level takes 0 to 8, not \"9\""},
        {{L"--level", L"", L"a.wav"}, L"--level takes 0 to 8, not \"\""},
        {{L"--level", L"-1", L"a.wav"}, L"--level takes 0 to 8, not \"-1\""},
        {{L"--jobs", L"0", L"a.wav"}, L"--jobs takes 1 to 64, not \"0\""},
        {{L"--jobs", L"65", L"a.wav"}, L"--jobs takes 1 to 64, not \"65\""},
        {{L"--jobs", L"two", L"a.wav"}, L"--jobs takes 1 to 64, not \"two\""},
        {{L"--frobnicate", L"a.wav"}, L"unknown option \"--frobnicate\" (--help lists the options)"},
        {{L"-V", L"a.wav"}, L"unknown option \"-V\" (--help lists the options)"},
        {{L"a.wav", L"--output"}, L"--output needs a value"},
        {{L"--level"}, L"--level needs a value"},
        {{L"--output", L"", L"a.wav"}, L"--output needs a folder, not an empty text"},
        {{L"a.wav", L""}, L"an empty file name was given"},
    };
    // Every case goes through the same parse-and-compare steps, so a failure names only the case
    // whose arguments are traced.
    for (const Case& c : cases) {
        std::wstring joined;
        // The brackets make empty arguments and spaces visible in the trace. For example,
        // {"--level", "", "a.wav"} traces as "[--level] [] [a.wav] ".
        for (const auto& a : c.args) joined += L"[" + a + L"] ";
        SCOPED_TRACE(common::WideToUtf8(joined));
        const EncodeCommand command = ParseEncodeCommandLine(c.args);
        // No case here asks for help, so help stays false whether the line is accepted or refused.
        EXPECT_FALSE(command.help);
        EXPECT_EQ(command.error, c.error);
    }
}

// Options may follow file names. "--" ends the options, so "-y.wav" becomes a file. The level is
// kept as text, while jobs is a number. A plain line gets level "5", one job and no output folder.
TEST(EncodeCommandLine, WhatAnAcceptedLineAsksFor) {
    const EncodeCommand c = ParseEncodeCommandLine(
        {L"--verify", L"--level", L"0", L"--jobs", L"3", L"x.wav", L"--output", L"D:\\o", L"--", L"-y.wav"});
    EXPECT_TRUE(c.verify);
    EXPECT_FALSE(c.showScript);
    EXPECT_EQ(c.level, L"0");
    EXPECT_EQ(c.jobs, 3);
    EXPECT_EQ(c.output, L"D:\\o");
    EXPECT_EQ(c.files, (std::vector<std::wstring>{L"x.wav", L"-y.wav"}));
    const EncodeCommand plain = ParseEncodeCommandLine({L"x.wav"});
    EXPECT_EQ(plain.level, L"5");
    EXPECT_EQ(plain.jobs, 1);
    EXPECT_TRUE(plain.output.empty());
}

// Any of --help, -h or /? yields help with no error, even when other arguments are out of range or
// unknown and come before it.
TEST(EncodeCommandLine, HelpWinsOverAnythingWrong) {
    for (const auto& args : std::vector<std::vector<std::wstring>>{
             {L"--help"}, {L"--level", L"99", L"--help"}, {L"--bogus", L"-h"}, {L"/?"}}) {
        const EncodeCommand c = ParseEncodeCommandLine(args);
        EXPECT_TRUE(c.help);
        EXPECT_TRUE(c.error.empty());
    }
    // rfind with position 0 is a starts-with test: the help text must open with the usage line.
    EXPECT_EQ(EncodeHelpText().rfind(EncodeUsageLine(), 0), 0u);
}

}  // namespace
}  // namespace sonorell
