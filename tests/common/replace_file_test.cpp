// Writing a file beside its target that then takes its place, and that
// last step alone: natively and,
// in the Windows build, under Wine with the wide calls; names outside
// ASCII (the paths are UTF-8).
#include "common/replace_file.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#ifdef _WIN32
#include <process.h>
#define getpid _getpid
#else
#include <unistd.h>
#endif

namespace {

namespace fs = std::filesystem;

class ReplaceFile : public ::testing::Test {
protected:
    void SetUp() override {
        const auto* info = ::testing::UnitTest::GetInstance()->current_test_info();
        folder_ = fs::temp_directory_path() / fs::u8path(std::string("replace-file-\xC3\xA9-") + info->name());
        fs::remove_all(folder_);
        fs::create_directories(folder_);
    }
    void TearDown() override { fs::remove_all(folder_); }

    // A file of the folder, by its UTF-8 name.
    fs::path At(const std::string& name) const { return folder_ / fs::u8path(name); }
    std::string Utf8(const fs::path& path) const { return path.u8string(); }
    void Write(const fs::path& path, const std::string& bytes) const { std::ofstream(path, std::ios::binary) << bytes; }
    std::string Read(const fs::path& path) const {
        std::ifstream in(path, std::ios::binary);
        return std::string(std::istreambuf_iterator<char>(in), {});
    }

    fs::path folder_;
};

TEST_F(ReplaceFile, TakesThePlaceOfTheTargetOrMakesIt) {
    for (bool targetThere : {true, false}) {
        SCOPED_TRACE(targetThere ? "over an old file" : "no old file");
        const fs::path target = At("\xE9\x9F\xB3\xE4\xB9\x90.json");  // 音乐
        const fs::path temporary = At("\xE9\x9F\xB3\xE4\xB9\x90.json.tmp");
        fs::remove(target);
        if (targetThere) Write(target, "old contents, longer than the new");
        Write(temporary, "new");
        std::string error;
        ASSERT_TRUE(common::ReplaceWithTemporary(Utf8(temporary), Utf8(target), error)) << error;
        EXPECT_EQ(Read(target), "new");
        EXPECT_FALSE(fs::exists(temporary));
        EXPECT_EQ(error, "");
    }
}

TEST_F(ReplaceFile, AFailureLeavesBothFilesAndSaysWhy) {
    struct Case {
        const char* what;
        bool temporaryThere;
        bool targetIsFolder;
    };
    for (const Case& c : {Case{"no temporary file", false, false}, Case{"the target is a folder", true, true}}) {
        SCOPED_TRACE(c.what);
        const fs::path target = At("report.json");
        const fs::path temporary = At("report.json.tmp");
        fs::remove_all(target);
        fs::remove(temporary);
        if (c.targetIsFolder) {
            fs::create_directory(target);
        } else {
            Write(target, "old");
        }
        if (c.temporaryThere) Write(temporary, "new");
        std::string error;
        EXPECT_FALSE(common::ReplaceWithTemporary(Utf8(temporary), Utf8(target), error));
        EXPECT_NE(error, "");
        EXPECT_EQ(fs::exists(temporary), c.temporaryThere);
        if (c.targetIsFolder) {
            EXPECT_TRUE(fs::is_directory(target));
        } else {
            EXPECT_EQ(Read(target), "old");
        }
    }
}

// The whole write: the new bytes in the target's place, over an old file
// or none, and nothing else left in the folder; names already taken by
// left-overs beside the target are passed over and stay as they were.
TEST_F(ReplaceFile, WritesTheWholeFileBesideAndPutsItInPlace) {
    const fs::path target = At("\xE9\x9F\xB3\xE4\xB9\x90.ini");  // 音乐
    std::vector<fs::path> leftOvers;
    for (int n = 0; n < 64; ++n) {
        leftOvers.push_back(
            At("\xE9\x9F\xB3\xE4\xB9\x90.ini.tmp-" + std::to_string(getpid()) + "-" + std::to_string(n)));
        Write(leftOvers.back(), "left over");
    }
    const std::string big(1 << 20, 'x');
    for (const std::string& bytes : {std::string("first"), big, std::string()}) {
        std::string error;
        ASSERT_TRUE(common::WriteFileReplacing(Utf8(target), bytes, error)) << error;
        EXPECT_EQ(Read(target), bytes);
    }
    for (const fs::path& leftOver : leftOvers) EXPECT_EQ(Read(leftOver), "left over");
    EXPECT_EQ(std::distance(fs::directory_iterator(folder_), fs::directory_iterator()), 1 + 64);
}

TEST_F(ReplaceFile, AWriteThatCannotBeginLeavesNothing) {
    const fs::path folderTarget = At("a folder");
    fs::create_directory(folderTarget);
    for (const fs::path& target : {At("missing") / "state.ini", folderTarget}) {
        SCOPED_TRACE(Utf8(target));
        std::string error;
        EXPECT_FALSE(common::WriteFileReplacing(Utf8(target), "new", error));
        EXPECT_NE(error, "");
    }
    EXPECT_TRUE(fs::is_directory(folderTarget));
    EXPECT_EQ(std::distance(fs::directory_iterator(folder_), fs::directory_iterator()), 1);
}

#ifndef _WIN32
// The new file keeps the permissions of the one it replaces.
TEST_F(ReplaceFile, KeepsTheTargetsPermissions) {
    const fs::path target = At("private.ini");
    Write(target, "old");
    fs::permissions(target, fs::perms::owner_read | fs::perms::owner_write | fs::perms::group_read);
    std::string error;
    ASSERT_TRUE(common::WriteFileReplacing(Utf8(target), "new", error)) << error;
    EXPECT_EQ(fs::status(target).permissions(), fs::perms::owner_read | fs::perms::owner_write | fs::perms::group_read);
}
#endif

}  // namespace
