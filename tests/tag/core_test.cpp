// The tagger's portable rules: the Windows command line, schemes, capitals,
// options and the Vorbis comment list.
#include <gtest/gtest.h>

#include "tag/command_line.h"
#include "tag/tag_fields.h"
#include "tag/tag_options.h"
#include "tag/tag_scheme.h"
#include "common/text_convert.h"
#include "tag/vorbis_comment.h"

namespace tag {
namespace {

// SplitCommandLine works on UTF-16, so the UTF-8 literals are converted there and back. This
// exercises the CJK and accented cases through both conversions.
std::vector<std::string> Split(const std::string& utf8Line) {
    std::vector<std::string> out;
    for (const auto& a : SplitCommandLine(common::Utf8ToUtf16(utf8Line))) out.push_back(common::Utf16ToUtf8(a));
    return out;
}

// The program name is dropped from every result. The cases cover runs of spaces and tabs, doubled
// quotes, backslash runs before a quote, and an empty argument list.
TEST(CommandLine, FollowsTheWindowsRules) {
    struct Case {
        const char* line;
        std::vector<std::string> args;
    } cases[] = {
        {"Tag.exe --auto \"D:\\out\\01 x.flac\"", {"--auto", "D:\\out\\01 x.flac"}},
        {"\"C:\\Program Files\\Tag.exe\" a  b\t c", {"a", "b", "c"}},
        {"\"C:\\a\"b\\Tag.exe x", {"b\\Tag.exe", "x"}},  // the program name ends at its closing quote
        {"Tag.exe --comment \"say \"\"hi\"\"\" f", {"--comment", "say \"hi\"", "f"}},
        {"Tag.exe --comment \"\"\"\"", {"--comment", "\""}},
        {"Tag.exe \"\"", {""}},
        {"Tag.exe a\\\\\\\"b", {"a\\\"b"}},     // 3 backslashes + quote: one backslash, a quote
        {"Tag.exe \"a\\\\\" b", {"a\\", "b"}},  // 2 backslashes + quote: one backslash, closes
        {"Tag.exe a\\b\\\\c", {"a\\b\\\\c"}},   // backslashes without a quote stay
        {"Tag.exe \"R&B 100%\" \"晨曲 Café\"", {"R&B 100%", "晨曲 Café"}},
        {"Tag.exe ab\"c d\"e", {"abc de"}},
        {"Tag.exe", {}},
    };
    for (const auto& c : cases) EXPECT_EQ(Split(c.line), c.args) << c.line;
}

using Fields = std::vector<std::pair<Field, std::string>>;

// Capitals are fields (N track, A artist, T title, L album, Y date, G genre, C comment, X a part
// matched but kept nowhere); anything else is literal text that must appear. Extra separators end
// up in the last field ("B - C"). Entries come in a fixed field order, not scheme order, as the
// Björk case shows.
TEST(Scheme, ReadsTheFieldsOfAName) {
    struct Case {
        const char* scheme;
        const char* name;
        bool matches;
        Fields fields;
    } cases[] = {
        {"N - A - T",
         "01 - Artist - Title",
         true,
         {{Field::Artist, "Artist"}, {Field::TrackNumber, "01"}, {Field::Title, "Title"}}},
        {"N - A - T",
         "01 - A - B - C",
         true,
         {{Field::Artist, "A"}, {Field::TrackNumber, "01"}, {Field::Title, "B - C"}}},
        {"N - A - T", "x1 - A - B", false, {}},
        {"A - L (Y) - N - T",
         "Björk - Post (1995) - 03 - Hyperballad",
         true,
         {{Field::Artist, "Björk"},
          {Field::Album, "Post"},
          {Field::TrackNumber, "03"},
          {Field::Title, "Hyperballad"},
          {Field::Date, "1995"}}},
        {"A - L (Y)", "Band - Album (95)", false, {}},  // a year has four digits
        {"N_X_T", "07_ignored_周杰伦", true, {{Field::TrackNumber, "07"}, {Field::Title, "周杰伦"}}},
        {"G; C", "Jazz; live take", true, {{Field::Comment, "live take"}, {Field::Genre, "Jazz"}}},
        {"N-T", "01 - Title", true, {{Field::TrackNumber, "01"}, {Field::Title, "Title"}}},  // parts lose their spaces
        {"N - T", "01 - ", false, {}},                                                       // no part is empty
        {"a - T", "a - x", true, {{Field::Title, "x"}}},  // small letters are literal text
        {"X", "anything", false, {}},                     // a scheme must set something
        {"N T", "01 R&B 100%", true, {{Field::TrackNumber, "01"}, {Field::Title, "R&B 100%"}}},
    };
    for (const auto& c : cases) {
        const auto got = MatchScheme(c.scheme, c.name);
        ASSERT_EQ(got.has_value(), c.matches) << c.scheme << " / " << c.name;
        if (got) {
            EXPECT_EQ(got->Entries(), c.fields) << c.scheme << " / " << c.name;
        }
    }
}

// The name has none of the dashes the scheme needs, so the match must fail. The point is that it
// fails quickly, not by trying every way to split 300 characters into seven parts.
TEST(Scheme, LongNamesDoNotTakeForever) {
    const std::string name(300, 'a');
    EXPECT_FALSE(MatchScheme("A-L-T-C-G-X-Y", name).has_value());
}

// N needs digits, so "Artist - Album - 02 - Title" cannot fit N - A - T. A name with no number and
// no " - " fits no automatic scheme.
TEST(Scheme, AutomaticDetectionTakesTheFirstMatchingScheme) {
    struct Case {
        const char* name;
        const char* scheme;
    } cases[] = {
        {"01 - Artist - Title", "N - A - T"},
        {"Artist - Album - 02 - Title", "A - L - N - T"},
        {"Artist - 02 - Title", "A - N - T"},
        {"02 - Title", "N - T"},
        {"02. Title", "N. T"},
        {"02_Title", "N_T"},
        {"01 晨曲", "N T"},
        {"Artist - Title", "A - T"},
    };
    EXPECT_EQ(AutoSchemes().front(), "N - A - T");
    for (const auto& c : cases) {
        const auto m = MatchAuto(c.name);
        ASSERT_TRUE(m.has_value()) << c.name;
        EXPECT_EQ(m->scheme, c.scheme) << c.name;
    }
    EXPECT_FALSE(MatchAuto("Café Müller").has_value());
}

// WordCapitals raises the first letter after a space, hyphen or parenthesis and keeps the rest
// ("mIxEd" becomes "MIxEd"). AllCapitals maps letter by letter: ß and ǆ stay, while ĳ, Greek and
// Cyrillic change. CJK passes through unchanged.
TEST(Capitals, AllOrFirstOfEachWord) {
    EXPECT_EQ(ApplyCapitals("café müller ǆ straße", Capitals::AllCapitals), "CAFÉ MÜLLER ǆ STRAßE");
    EXPECT_EQ(ApplyCapitals("łódź ÿ ĳ", Capitals::AllCapitals), "ŁÓDŹ Ÿ Ĳ");
    EXPECT_EQ(ApplyCapitals("ελλάδα москва", Capitals::AllCapitals), "ΕΛΛΆΔΑ МОСКВА");
    EXPECT_EQ(ApplyCapitals("the köln concert-part two (live)", Capitals::WordCapitals),
              "The Köln Concert-Part Two (Live)");
    EXPECT_EQ(ApplyCapitals("mIxEd", Capitals::WordCapitals), "MIxEd");
    EXPECT_EQ(ApplyCapitals("晨曲 abc", Capitals::AllCapitals), "晨曲 ABC");
    EXPECT_EQ(ApplyCapitals("as is", Capitals::AsGiven), "as is");
}

// Names match regardless of case, so both "artist=" entries go. Other comments keep their order,
// and new fields are appended upper-case in field order.
TEST(Comments, FieldsReplaceTheirOwnNamesOnly) {
    std::vector<std::string> comments = {"artist=Old", "REPLAYGAIN_TRACK_GAIN=-3 dB", "Artist=Older", "TITLE=t", "X=1"};
    FieldValues v;
    v.Set(Field::Title, "New title");
    v.Set(Field::Artist, "New");
    WriteFields(comments, v);
    EXPECT_EQ(comments,
              (std::vector<std::string>{"REPLAYGAIN_TRACK_GAIN=-3 dB", "X=1", "ARTIST=New", "TITLE=New title"}));
    EXPECT_EQ(Describe(v), "ARTIST=New, TITLE=New title");
}

// The empty comment must survive the round trip. Every strict prefix of the body must be refused,
// so a truncation is never read as fewer comments.
TEST(Comments, VorbisCommentBodyRoundTrips) {
    VorbisComment c{"vendor", {"A=1", "TITLE=晨曲", ""}};
    const std::string body = EncodeVorbisComment(c);
    const auto back = DecodeVorbisComment(body);
    ASSERT_TRUE(back.has_value());
    EXPECT_EQ(back->vendor, "vendor");
    EXPECT_EQ(back->comments, c.comments);
    for (std::size_t cut = 0; cut < body.size(); ++cut)
        EXPECT_FALSE(DecodeVorbisComment(body.substr(0, cut)).has_value()) << cut;
}

// --year fills Date. Fixed values stand beside the scheme for fields the name does not give.
TEST(Options, TheCommandLineSonorellWrites) {
    const auto p = ParseArgs({"--auto", "--scheme", "N - T", "--album", "Live", "--artist", "A", "--year", "1999",
                              "--genre", "Jazz", "--comment", "c", "--caps", "--Caps", "D:\\out\\01 x.flac", "b.oga"});
    ASSERT_TRUE(p.request.has_value()) << p.error;
    EXPECT_EQ(*p.request->scheme, "N - T");
    EXPECT_EQ(p.request->fixed.Entries(), (Fields{{Field::Artist, "A"},
                                                  {Field::Album, "Live"},
                                                  {Field::Date, "1999"},
                                                  {Field::Comment, "c"},
                                                  {Field::Genre, "Jazz"}}));
    EXPECT_EQ(p.request->capitals, Capitals::WordCapitals);  // the last of the two counts
    EXPECT_EQ(p.request->files, (std::vector<std::string>{"D:\\out\\01 x.flac", "b.oga"}));
}

// The refused lines lack files or an option's value, have an empty scheme, or use an unknown
// option. Each refusal must carry a reason.
TEST(Options, BadCommandLinesAreRefusedWithAReason) {
    const std::vector<std::vector<std::string>> bad = {
        {}, {"--auto"}, {"--album"}, {"--scheme", "", "f"}, {"--bogus", "f"}, {"--auto", "--artist"},
    };
    for (const auto& args : bad) {
        const auto p = ParseArgs(args);
        EXPECT_FALSE(p.request.has_value());
        EXPECT_FALSE(p.error.empty());
    }
    EXPECT_TRUE(ParseArgs({"--help"}).request->help);
    // "--" ends option parsing, so "--caps" after it is taken as a file name.
    EXPECT_EQ(ParseArgs({"--", "--caps"}).request->files, std::vector<std::string>{"--caps"});
}

}  // namespace
}  // namespace tag
