#include "sonorell/dialogs/dialog_answer.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "tests/sonorell/dialogs/fake_code_page.h"

namespace sonorell {
namespace {

using testing::DecodeFake936;
using testing::kCheng;
using testing::kYin;
using testing::kYue;

// A dialog buffer of `size` bytes whose start holds `content`, the rest NUL,
// as the dialog leaves it.
std::string Buffer(const std::string& content, std::size_t size = 2048) {
    std::string buffer = content;
    buffer.resize(size, '\0');
    return buffer;
}

// What the open dialog writes for one file: the full path in the name
// buffer, the name in the title buffer, and the offset of the name.
FileDialogResult OneFile(const std::string& folder, const std::string& name) {
    return ParseOpenAnswer(Buffer(folder + name), Buffer(name), folder.size(), DecodeFake936);
}

void ExpectNames(const FileDialogResult& r, const std::wstring& folder, const std::vector<std::wstring>& names) {
    EXPECT_FALSE(r.cancelled);
    EXPECT_FALSE(r.selectionTooLarge);
    EXPECT_EQ(r.folderPath, folder);
    EXPECT_EQ(r.fileNames, names);
    EXPECT_EQ(r.fileCount, static_cast<std::int16_t>(names.size()));
}

void ExpectTooLarge(const FileDialogResult& r) {
    EXPECT_TRUE(r.cancelled);
    EXPECT_TRUE(r.selectionTooLarge);
    EXPECT_EQ(r.fileCount, 0);
    EXPECT_TRUE(r.fileNames.empty());
    EXPECT_TRUE(r.folderPath.empty());
}

TEST(CancelledDialogResult, HoldsNothing) {
    const FileDialogResult r = CancelledDialogResult();
    EXPECT_TRUE(r.cancelled);
    EXPECT_FALSE(r.selectionTooLarge);
    EXPECT_EQ(r.fileCount, 0);
    EXPECT_TRUE(r.fileNames.empty());
    EXPECT_TRUE(r.folderPath.empty());
}

TEST(ParseOpenAnswer, OneFileSplitsAtTheOffset) {
    ExpectNames(OneFile("C:\\Music\\", "a.wav"), L"C:\\Music\\", {L"a.wav"});
    ExpectNames(OneFile("D:\\", "track 01.flac"), L"D:\\", {L"track 01.flac"});
}

TEST(ParseOpenAnswer, DoubleByteFolderSplitsByBytes) {
    // C:\音乐\a.wav: the name starts at byte 8, though it is the 6th character.
    const std::string folder = std::string("C:\\") + kYin + kYue + "\\";
    ASSERT_EQ(folder.size(), 8u);
    ExpectNames(OneFile(folder, "a.wav"), L"C:\\音乐\\", {L"a.wav"});
}

TEST(ParseOpenAnswer, TrailByteThatLooksLikeABackslashStaysInTheFolder) {
    // 乗 is 81 5C: a byte-wise search for the last backslash would cut it in half.
    const std::string folder = std::string("C:\\") + kCheng + "\\";
    ExpectNames(OneFile(folder, std::string(kCheng) + ".wav"), L"C:\\乗\\", {L"乗.wav"});
}

TEST(ParseOpenAnswer, TitleWithOnlyBlanksMeansSeveralFiles) {
    // The title counts only once spaces, CRs, LFs and NULs are gone.
    const std::string names = std::string("C:\\Music") + '\0' + "a.wav" + '\0' + "b.wav" + '\0' + '\0';
    ExpectNames(ParseOpenAnswer(Buffer(names), Buffer(" \r\n  "), 9, DecodeFake936), L"C:\\Music",
                {L"a.wav", L"b.wav"});
}

TEST(ParseOpenAnswer, SeveralFilesTable) {
    struct Case {
        const char* label;
        std::string buffer;
        std::wstring folder;
        std::vector<std::wstring> names;
    };
    const std::string z(1, '\0');
    const Case cases[] = {
        {"two files", "C:\\Music" + z + "a.wav" + z + "b.wav" + z + z, L"C:\\Music", {L"a.wav", L"b.wav"}},
        {"order kept",
         "C:\\Music" + z + "b.wav" + z + "a.wav" + z + "c d.ogg" + z + z,
         L"C:\\Music",
         {L"b.wav", L"a.wav", L"c d.ogg"}},
        {"drive root", "D:\\" + z + "x.flac" + z + "y.flac" + z + z, L"D:\\", {L"x.flac", L"y.flac"}},
        {"double-byte folder and names",
         std::string("C:\\") + kYin + kYue + z + kYin + ".wav" + z + kCheng + kYue + ".wav" + z + z,
         L"C:\\音乐",
         {L"音.wav", L"乗乐.wav"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.label);
        // The dialog leaves the title empty and points the offset at the first name.
        const std::size_t offset = c.buffer.find('\0') + 1;
        ExpectNames(ParseOpenAnswer(Buffer(c.buffer), Buffer(""), offset, DecodeFake936), c.folder, c.names);
    }
}

TEST(ParseOpenAnswer, TakesFarMoreThanTwoHundredNames) {
    std::string buffer = "C:\\Big";
    buffer.push_back('\0');
    std::vector<std::wstring> expected;
    for (int i = 0; i < 4000; ++i) {
        const std::string name = "track " + std::to_string(i) + ".wav";
        buffer += name;
        buffer.push_back('\0');
        expected.emplace_back(name.begin(), name.end());
    }
    buffer.push_back('\0');
    ASSERT_LT(buffer.size(), 65536u);
    ExpectNames(ParseOpenAnswer(Buffer(buffer, 65536), Buffer(""), 7, DecodeFake936), L"C:\\Big", expected);
}

TEST(ParseOpenAnswer, AnswerThatDoesNotEndInsideTheBufferIsTooLarge) {
    const std::string z(1, '\0');
    struct Case {
        const char* label;
        std::string buffer;  // taken exactly as it stands: no padding
        std::string title;
        std::size_t offset;
    };
    const Case cases[] = {
        {"list without its closing NUL", "C:\\M" + z + "a.wav" + z + "b.wav" + z, "", 5},
        {"list cut inside a name", "C:\\M" + z + "a.wav" + z + "b.w", "", 5},
        {"folder fills the buffer", "C:\\Music\\very long folder", "", 0},
        {"one path without its NUL", "C:\\Music\\a.wav", "a.wav", 9},
        {"offset beyond the buffer", Buffer("C:\\a.wav", 16), "a.wav", 40},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.label);
        ExpectTooLarge(ParseOpenAnswer(c.buffer, Buffer(c.title), c.offset, DecodeFake936));
    }
}

TEST(ParseOpenAnswer, MoreNamesThanTheCountCanHoldIsTooLarge) {
    std::string buffer = std::string("C:") + '\0';
    for (int i = 0; i < 32768; ++i) buffer += std::string("a") + '\0';
    buffer.push_back('\0');
    ExpectTooLarge(ParseOpenAnswer(buffer, Buffer(""), 3, DecodeFake936));
}

TEST(ParseOpenAnswer, EmptyTitleWithASinglePathStillGivesTheFile) {
    // Nothing is lost if a dialog hands back one path without its title.
    ExpectNames(ParseOpenAnswer(Buffer("C:\\Music\\a.wav"), Buffer(""), 9, DecodeFake936), L"C:\\Music\\", {L"a.wav"});
}

TEST(ParseWideAnswer, KeepsEveryNameAsTheDialogGaveIt) {
    using namespace std::string_literals;
    auto wide = [](const std::wstring& content) {
        std::wstring buffer = content;
        buffer.resize(2048, L'\0');
        return buffer;
    };
    // One file: the offset counts UTF-16 units, whatever the characters.
    const std::wstring folder = L"D:\\한국 音乐\\";
    ExpectNames(ParseOpenAnswer(wide(folder + L"한국어.wav"), wide(L"한국어.wav"), folder.size()), folder,
                {L"한국어.wav"});
    // Several: folder, NUL, names each ended by NUL, one more NUL.
    ExpectNames(ParseOpenAnswer(wide(L"D:\\한국\0abc.wav\0한국어.wav\0\0"s), wide(L" "), 5), L"D:\\한국",
                {L"abc.wav", L"한국어.wav"});
    ExpectNames(ParseSaveAnswer(wide(L"E:\\목록.txt"), 3), L"E:\\", {L"목록.txt"});
    // No closing NUL inside the buffer: too large, as with the ANSI buffers.
    ExpectTooLarge(ParseOpenAnswer(std::wstring(L"D:\\x\0a.wav"s), std::wstring(), 4));
}

TEST(ParseSaveAnswer, SplitsTheOnePathAtTheOffset) {
    const std::string dbFolder = std::string("C:\\") + kYin + kYue + "\\";
    struct Case {
        std::string folder;
        std::string name;
        std::wstring wideFolder;
        std::wstring wideName;
    };
    const Case cases[] = {
        {"C:\\Lists\\", "md5.txt", L"C:\\Lists\\", L"md5.txt"},
        {"D:\\", "list", L"D:\\", L"list"},
        {dbFolder, std::string(kYue) + ".txt", L"C:\\音乐\\", L"乐.txt"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ExpectNames(ParseSaveAnswer(Buffer(c.folder + c.name), c.folder.size(), DecodeFake936), c.wideFolder,
                    {c.wideName});
    }
    ExpectTooLarge(ParseSaveAnswer("C:\\x.txt", 3, DecodeFake936));
}

}  // namespace
}  // namespace sonorell
