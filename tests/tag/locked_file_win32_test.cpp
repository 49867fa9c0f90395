// A file another program holds open for writing is refused, named and left
// as it was; the next file is still tagged.
#include <windows.h>

#include <gtest/gtest.h>

#include <filesystem>

#include "tag/file_access.h"
#include "tag/tag_file.h"
#include "tests/tag/tag_fixtures.h"

namespace tag {
namespace {

TEST(LockedFile, IsRefusedAndTheNextIsStillDone) {
    const std::string folder = testing::ScratchFolder("locked");
    const std::string locked = folder + "\\01 - Locked 晨曲.flac";
    const std::string next = folder + "\\02 - Next.flac";
    const std::string bytes = testing::MakeFlacBytes(false, {}, 0);
    ASSERT_TRUE(testing::WriteAll(locked, bytes));
    ASSERT_TRUE(testing::WriteAll(next, bytes));
    // Held open for writing, shared for reading only (as an editor would).
    HANDLE holder = CreateFileW(std::filesystem::u8path(locked).wstring().c_str(), GENERIC_READ | GENERIC_WRITE,
                                FILE_SHARE_READ, nullptr, OPEN_EXISTING, 0, nullptr);
    ASSERT_NE(holder, INVALID_HANDLE_VALUE);
    TagRequest request;
    request.scheme = "N - T";
    const FileOutcome first = TagOneFile(SystemFiles(), locked, request);
    const FileOutcome second = TagOneFile(SystemFiles(), next, request);
    CloseHandle(holder);
    EXPECT_FALSE(first.ok);
    EXPECT_NE(first.message.find("01 - Locked 晨曲.flac: cannot open it"), std::string::npos) << first.message;
    EXPECT_EQ(testing::ReadAll(locked), bytes);
    EXPECT_TRUE(second.ok) << second.message;
    EXPECT_NE(testing::ReadAll(next), bytes);
}

}  // namespace
}  // namespace tag
