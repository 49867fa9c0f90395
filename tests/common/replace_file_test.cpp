// Putting a finished temporary file in the place of another: natively and,
// in the Windows build, under Wine with the wide calls; names outside
// ASCII (the paths are UTF-8).
#include "common/replace_file.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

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
    void Write(const fs::path& path, const std::string& bytes) const {
        std::ofstream(path, std::ios::binary) << bytes;
    }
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

}  // namespace
