// The contract every INI implementation meets, through the byte-level
// profile calls and through the store's wide-text access layer.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>

#include "tests/sonorell/state/backends.h"
#include "common/text_convert.h"
#include "sonorell/state/ini_access.h"
#include "tests/sonorell/state/test_support.h"
#include "tests/may_skip.h"

namespace sonorell::state::testing {
namespace {

// Each backend supplies a profile and a code page from its factories, and ini wraps them with an
// environment rooted in the temporary folder. profile and codePage are declared before ini, so
// they exist when ini binds to them.
class ProfileContract : public ::testing::TestWithParam<Backend> {
protected:
    ProfileContract()
        : profile(GetParam().makeProfile()),
          codePage(GetParam().makeCodePage()),
          environment(folder.Wide(), L"Sonorell"),
          ini(*profile, *codePage, environment) {}

    // The byte-level calls take the path in the backend's narrow code page; WideFile gives the
    // same path for IniAccess.
    std::string File(const char* name = "t.ini") const { return codePage->FromWide((folder.path() / name).wstring()); }
    std::wstring WideFile(const char* name = "t.ini") const { return (folder.path() / name).wstring(); }
    // The default size of 255 matches the first buffer the access layer reads with.
    std::string Get(const std::string& section, const std::string& key, std::size_t size = 255) {
        return profile->GetString(section, key, size, File());
    }
    // The file's text: as it stands, or a UTF-16 file (with its mark) in
    // UTF-8.
    std::string FileText(const char* name = "t.ini") const {
        // Bytes starting FF FE are decoded as little-endian UTF-16 pairs with any odd last byte
        // dropped; other files are returned as they are, so ASCII searches work on either form.
        std::ifstream in(folder.path() / name, std::ios::binary);
        std::ostringstream text;
        text << in.rdbuf();
        const std::string bytes = text.str();
        if (bytes.size() < 2 || bytes[0] != '\xFF' || bytes[1] != '\xFE') return bytes;
        std::u16string units;
        for (std::size_t i = 2; i + 1 < bytes.size(); i += 2)
            units += static_cast<char16_t>(static_cast<unsigned char>(bytes[i]) |
                                           static_cast<unsigned char>(bytes[i + 1]) << 8);
        return common::Utf16ToUtf8(units);
    }
    // The text if the code page can hold it, so the test can run.
    bool Holds(const std::wstring& text) const { return codePage->ToWide(codePage->FromWide(text)) == text; }

    TempFolder folder;
    std::unique_ptr<PrivateProfile> profile;
    std::unique_ptr<CodePage> codePage;
    FixedStateEnvironment environment;
    IniAccess ini;
};

TEST_P(ProfileContract, WritesCreateTheFileSectionAndKeyAndReplaceEarlierValues) {
    profile->WriteString("Form Data", "frmMain.Left", "1200", File());
    profile->WriteString("Control Data", "frmMain.chkOgg.Value", "1", File());
    EXPECT_EQ(Get("Form Data", "frmMain.Left"), "1200");
    EXPECT_EQ(Get("Control Data", "frmMain.chkOgg.Value"), "1");
    profile->WriteString("Control Data", "frmMain.chkOgg.Value", "0", File());
    EXPECT_EQ(Get("Control Data", "frmMain.chkOgg.Value"), "0");
    EXPECT_EQ(Get("Form Data", "frmMain.Left"), "1200");
}

// A read alone must not create the file; after the write, other keys and sections still read
// empty.
TEST_P(ProfileContract, MissingFileSectionOrKeyReadsEmptyAndCreatesNothing) {
    EXPECT_EQ(Get("Form Data", "frmMain.Left"), "");
    EXPECT_FALSE(std::filesystem::exists(folder.path() / "t.ini"));
    profile->WriteString("Form Data", "frmMain.Left", "1200", File());
    EXPECT_EQ(Get("Form Data", "frmMain.Top"), "");
    EXPECT_EQ(Get("Control Data", "frmMain.Left"), "");
}

// The emptied key must stay in the file as a line, yet read the same as a key never written.
TEST_P(ProfileContract, AnEmptyValueStaysAsAKeyAndReadsLikeAMissingOne) {
    profile->WriteString("Form Data", "frmMain.WindowState", "2", File());
    profile->WriteString("Form Data", "frmMain.WindowState", "", File());
    EXPECT_EQ(Get("Form Data", "frmMain.WindowState"), "");
    EXPECT_EQ(Get("Form Data", "frmMain.WindowState"), Get("Form Data", "never.written"));
    EXPECT_NE(FileText().find("frmMain.WindowState="), std::string::npos);
}

// A read returns at most one byte less than the buffer, since one byte holds the zero: 255 gives
// 254, 10 gives 9.
TEST_P(ProfileContract, ALongValueIsWrittenWholeAndReadCutToTheBuffer) {
    profile->WriteString("S", "long", std::string(300, 'b'), File());
    EXPECT_EQ(Get("S", "long"), std::string(254, 'b'));
    EXPECT_EQ(Get("S", "long", 10), std::string(9, 'b'));
    EXPECT_NE(FileText().find(std::string(300, 'b')), std::string::npos);
}

// Section and key match whatever their capitals; blanks around a value drop, and one pair of
// double or single quotes is stripped with the blanks inside kept.
TEST_P(ProfileContract, NamesMatchWithoutRegardToCapitalsAndBlanksAndQuotesDropOnReading) {
    profile->WriteString("Control Data", "frmTag.txtArtist.Value", "  padded  ", File());
    profile->WriteString("Control Data", "frmTag.txtAlbum.Value", "\"  quoted  \"", File());
    profile->WriteString("Control Data", "frmTag.txtYear.Value", "'1999'", File());
    EXPECT_EQ(Get("CONTROL DATA", "FRMTAG.TXTARTIST.VALUE"), "padded");
    EXPECT_EQ(Get("Control Data", "frmTag.txtAlbum.Value"), "  quoted  ");
    EXPECT_EQ(Get("Control Data", "frmTag.txtYear.Value"), "1999");
}

// Skipped where the code page cannot carry the characters there and back.
TEST_P(ProfileContract, WideTextReadsBackCharacterForCharacter) {
    const std::wstring artist = L"\x738B\x83F2";                         // 王菲
    const std::wstring album = L"\x552F\x4E00 Only \x4E00\x4E8C\x4E09";  // 唯一 Only 一二三
    if (!Holds(artist) || !Holds(album)) SKIP_BECAUSE("code page cannot hold Chinese");
    ini.WriteIniValue(kControlDataSection, L"frmTag.txtArtist.Value", artist, WideFile());
    ini.WriteIniValue(kControlDataSection, L"frmTag.txtAlbum.Value", album, WideFile());
    std::wstring read = ini.ReadIniValue(kControlDataSection, L"frmTag.txtArtist.Value", WideFile());
    EXPECT_EQ(read, artist);
    // Two, not 254: the conversion stops at the zero byte and keeps nothing of the rest of the
    // buffer.
    EXPECT_EQ(read.size(), 2u);  // no zero character or blanks after it
    EXPECT_EQ(ini.ReadIniValue(kControlDataSection, L"frmTag.txtAlbum.Value", WideFile()), album);
}

TEST_P(ProfileContract, AValueOfAnyLengthReadsBackWhole) {
    // Around the first read buffer's end (254 units fit in it), well past
    // it, and the 311 characters of an output folder that came back cut.
    std::wstring chinese;
    // 1,500 consecutive characters from U+4E00, so each length below can be cut from one string.
    for (int i = 0; i < 1500; ++i) chinese += static_cast<wchar_t>(0x4E00 + i);
    std::wstring folder = L"D:\\Musik\\";
    while (folder.size() < 311) folder += L"Ausgabe vier mit einem recht langen Namen\\";
    // Cut to 310 and closed with a backslash, the folder is 311 characters long and ends in a
    // character that is not a blank.
    folder.resize(310);
    folder += L'\\';  // a value's blanks at its ends would not come back
    // 12,000 characters are read four times (255, 1,020, 4,080, 16,320).
    // Wine 8 faults writing one of 40,000 through the ANSI call, so the
    // test stays below that.
    std::vector<std::wstring> values = {folder, std::wstring(12000, L'x')};
    // The lengths straddle the buffer edges at 255 and 1,020. For each n: n letters; n-1 letters
    // and two Chinese characters, so the edge falls inside a character where those take two bytes;
    // and n/2 and n Chinese characters.
    for (std::size_t n : {251u, 252u, 253u, 254u, 255u, 256u, 257u, 1019u, 1020u, 1021u}) {
        values.push_back(std::wstring(n, L'x'));
        values.push_back(std::wstring(n - 1, L'a') + L"\x4E2D\x6587");  // the buffer's end inside a character
        values.push_back(chinese.substr(0, n / 2));
        values.push_back(chinese.substr(0, n));
    }
    int key = 0;
    for (const std::wstring& value : values) {
        if (!Holds(value)) continue;
        const std::wstring name = L"k" + std::to_wstring(key++);
        ini.WriteIniValue(L"S", name, value, WideFile());
        EXPECT_EQ(ini.ReadIniValue(L"S", name, WideFile()), value) << value.size() << " characters";
    }
    // The folder, the 12,000 letters and the ten all-letter values hold in any code page, so every
    // backend runs at least 12.
    EXPECT_GE(key, 12);
}

// Only "1" and "true" in any capitals count as set; "-1", "yes", an empty value and a missing key
// are all false.
TEST_P(ProfileContract, ReadIniFlagTable) {
    struct Case {
        const wchar_t* stored;
        bool expected;
    };
    const Case cases[] = {{L"1", true}, {L"true", true}, {L"True", true}, {L"TRUE", true},
                          {L"", false}, {L"0", false},   {L"-1", false},  {L"yes", false}};
    int n = 0;
    for (const Case& c : cases) {
        std::wstring key = L"flag" + std::to_wstring(n++);
        ini.WriteIniValue(L"Flags", key, std::wstring(c.stored), WideFile());
        EXPECT_EQ(ini.ReadIniFlag(L"Flags", key, WideFile()), c.expected)
            << ::testing::PrintToString(std::wstring(c.stored));
    }
    EXPECT_FALSE(ini.ReadIniFlag(L"Flags", L"missing", WideFile()));
}

// An empty name reaches the state file for writes and plain reads, but ReadIniFlag with an empty
// name returns false even though "1" is stored; the same flag given the state file's full path
// reads true.
TEST_P(ProfileContract, AnEmptyFileNameMeansTheStateFileExceptForTheFlag) {
    EXPECT_EQ(ini.StateFilePath(), folder.Wide() + L"\\Sonorell.ini");
    ini.WriteIniValue(L"Flags", L"on", std::wstring(L"1"), L"");
    EXPECT_TRUE(std::filesystem::exists(folder.path() / "Sonorell.ini"));
    EXPECT_EQ(ini.ReadIniValue(L"Flags", L"on", L""), L"1");
    EXPECT_TRUE(ini.ReadIniFlag(L"Flags", L"on", ini.StateFilePath()));
    EXPECT_FALSE(ini.ReadIniFlag(L"Flags", L"on", L""));
}

// Integers are written in decimal and booleans as True or False; the float is read back and
// compared with the environment's decimal mark, not a fixed point.
TEST_P(ProfileContract, ValuesAreWrittenInTheirTextForms) {
    ini.WriteIniValue(L"S", L"int", std::int32_t{7575}, WideFile());
    ini.WriteIniValue(L"S", L"neg", std::int32_t{-15}, WideFile());
    ini.WriteIniValue(L"S", L"single", 1234.5f, WideFile());
    ini.WriteIniValue(L"S", L"yes", true, WideFile());
    ini.WriteIniValue(L"S", L"no", false, WideFile());
    const std::string text = FileText();
    for (const char* line : {"int=7575", "neg=-15", "yes=True", "no=False"}) {
        EXPECT_NE(text.find(line), std::string::npos) << line;
    }
    const std::wstring single = ini.ReadIniValue(L"S", L"single", WideFile());
    EXPECT_EQ(single, std::wstring(L"1234") + environment.DecimalMark() + L"5");
}

// One instance of each test per backend, named after the backend.
INSTANTIATE_TEST_SUITE_P(Backends, ProfileContract, ::testing::ValuesIn(Backends()),
                         [](const ::testing::TestParamInfo<Backend>& info) { return info.param.name; });

// Latin-1 keeps é, but the Chinese character has no byte in it and comes back as "?".
TEST(IniAccessCodePage, CharactersTheCodePageCannotHoldDoNotSurvive) {
    TempFolder folder;
    IniFileProfile profile;
    Latin1CodePage latin1;
    FixedStateEnvironment environment(folder.Wide(), L"Sonorell");
    IniAccess ini(profile, latin1, environment);
    ini.WriteIniValue(L"S", L"k", std::wstring(L"caf\x00E9 \x738B"), L"");
    EXPECT_EQ(ini.ReadIniValue(L"S", L"k", L""), L"caf\x00E9 ?");
}

// The recorder keeps every call. 2000 bytes do not fit in 1020 (1019 bytes and the zero), so the
// long read tries 255, then 1020, then 4080; the first 255 is left over from the short read.
TEST(IniAccessCalls, AShortValueIsOneCallWithA255ByteBufferALongOneReadsAgainWithLargerOnes) {
    StoreRig rig;
    rig.ini.WriteIniValue(L"S", L"k", std::wstring(L"v"), L"");
    EXPECT_EQ(rig.ini.ReadIniValue(L"S", L"k", L""), L"v");
    ASSERT_EQ(rig.recorder.writes.size(), 1u);
    ASSERT_EQ(rig.recorder.reads.size(), 1u);
    EXPECT_EQ(rig.recorder.bufferSizes, std::vector<std::size_t>{255});
    EXPECT_EQ(rig.recorder.paths[0], rig.codePage.FromWide(rig.ini.StateFilePath()));

    rig.ini.WriteIniValue(L"S", L"long", std::wstring(2000, L'p'), L"");
    EXPECT_EQ(rig.ini.ReadIniValue(L"S", L"long", L""), std::wstring(2000, L'p'));
    EXPECT_EQ(rig.recorder.bufferSizes, (std::vector<std::size_t>{255, 255, 1020, 4080}));
}

}  // namespace
}  // namespace sonorell::state::testing
