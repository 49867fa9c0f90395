// The ANSI direction under Wine's Chinese locale (ANSI code page 936), and
// the portable UTF-8 conversion against Windows' own.
#include <windows.h>

#include <gtest/gtest.h>

#include "common/text_convert.h"

namespace {

using namespace std::string_literals;

class AnsiText : public ::testing::Test {
protected:
    void SetUp() override { ASSERT_EQ(GetACP(), 936u) << "run with LANG=zh_CN.UTF-8 (scripts/wine-run.sh does)"; }
};

TEST_F(AnsiText, ChineseRoundTripsExactly) {
    const std::wstring name = L"\x4E2D\x6587\x540D.flac";  // 中文名.flac
    const std::string gbk = "\xD6\xD0\xCE\xC4\xC3\xFB.flac";
    EXPECT_EQ(common::WideToAnsi(name), gbk);
    EXPECT_EQ(common::AnsiToWide(gbk), name);
    std::string out = "stale";
    EXPECT_TRUE(common::ToAnsiExact(name, out));
    EXPECT_EQ(out, gbk);
}

TEST_F(AnsiText, EmbeddedNulsSurvive) {
    const std::wstring list = L"a.wav\0\x4E2D.wav\0"s;
    const std::string bytes = "a.wav\0\xD6\xD0.wav\0"s;
    EXPECT_EQ(common::WideToAnsi(list), bytes);
    EXPECT_EQ(common::AnsiToWide(bytes), list);
}

TEST_F(AnsiText, ExactRefusesWhatThePageCannotCarry) {
    struct Case {
        const char* what;
        std::wstring text;
    };
    const Case cases[] = {
        {"Hangul", L"\xD55C\xAE00.flac"},  // 한글
        {"Arabic", L"\x0639.flac"},        // ع
        {"outside the basic plane", std::wstring{L'a', wchar_t(0xD83C), wchar_t(0xDFB5)}},
        {"one character among many", L"\x4E2D\x6587 \xD55C"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        std::string out = "stale";
        EXPECT_FALSE(common::ToAnsiExact(c.text, out));
        EXPECT_TRUE(out.empty());
        // The plain conversion still gives bytes, but they do not read back.
        const std::string lossy = common::WideToAnsi(c.text);
        EXPECT_FALSE(lossy.empty());
        EXPECT_NE(common::AnsiToWide(lossy), c.text);
    }
}

TEST_F(AnsiText, EmptyTextIsExact) {
    std::string out = "stale";
    EXPECT_TRUE(common::ToAnsiExact(L"", out));
    EXPECT_TRUE(out.empty());
    EXPECT_EQ(common::WideToAnsi(L""), "");
    EXPECT_EQ(common::AnsiToWide(""), L"");
}

std::wstring WindowsUtf8ToWide(const std::string& utf8) {
    const int n = MultiByteToWideChar(CP_UTF8, 0, utf8.data(), static_cast<int>(utf8.size()), nullptr, 0);
    std::wstring out(static_cast<std::size_t>(n), L'\0');
    MultiByteToWideChar(CP_UTF8, 0, utf8.data(), static_cast<int>(utf8.size()), out.data(), n);
    return out;
}

// Checkwyn hands these names to the wide file calls: the portable
// conversion must agree with Windows' own for valid text.
TEST(Utf8Text, AgreesWithWindowsForValidText) {
    const std::string cases[] = {
        "C:\\Music\\plain.flac",
        "C:\\\xE9\x9F\xB3\xE4\xB9\x90\\\xED\x95\x9C.flac",  // 音乐\한.flac
        "\xF0\x9F\x8E\xB5 \xC3\xA9\xC3\xB8",
    };
    for (const std::string& c : cases) {
        const std::wstring wide = common::Utf8ToWide(c);
        EXPECT_EQ(wide, WindowsUtf8ToWide(c)) << c;
        EXPECT_EQ(common::WideToUtf8(wide), c);
    }
}

}  // namespace

// What a script carries exactly through the pairs of code pages it meets
// (written in the ANSI page, converted by win2dos to the console's), with
// the real code page tables: these texts go inline, the others through
// the script's environment.
TEST(ScriptCodePages, EachPairCarriesExactlyWhatBothPagesHold) {
    const struct {
        const char* what;
        std::wstring text;
        bool w1252_850, w936_936, w1250_852;
    } cases[] = {
        {"ASCII with & and %", L"D:\\R&B 100%.wav", true, true, true},
        {"é ü", L"Café Müller.wav", true, true, true},
        {"curly apostrophe", L"Don\u2019t.wav", false, true, false},
        {"en dash", L"A \u2013 B.wav", false, true, false},
        {"ellipsis", L"Live\u2026.wav", false, true, false},
        {"Polish", L"\u0141\u00f3d\u017a.wav", false, false, true},
        {"ö", L"Mot\u00f6rhead.wav", true, false, true},
        {"Chinese", L"\u6b4c\u66f2.wav", false, true, false},
        {"Korean", L"\ud55c\uad6d\uc5b4.wav", false, false, false},
        {"outside the basic plane", std::wstring{L'a', wchar_t(0xD83C), wchar_t(0xDFB5)}, false, false, false},
        {"empty", L"", true, true, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(common::CarriedThroughCodePages(c.text, 1252, 850), c.w1252_850);
        EXPECT_EQ(common::CarriedThroughCodePages(c.text, 936, 936), c.w936_936);
        EXPECT_EQ(common::CarriedThroughCodePages(c.text, 1250, 852), c.w1250_852);
    }
}
