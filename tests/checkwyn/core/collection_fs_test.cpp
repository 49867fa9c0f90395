// Collection over the platform's real file system (natively POSIX, under
// Wine the wide Win32 calls), names outside the ANSI code page included.
#include "checkwyn/core/collection.h"
#include "checkwyn/core/file_check.h"
#include "checkwyn/records/file_identity.h"
#include "tests/checkwyn/fixtures/flac_fixtures.h"

#include "tests/checkwyn/core/collection_support.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cstdint>
#include <filesystem>
#include <utility>
#include <vector>

namespace {

FlacImage Tiny()
{
    FlacRecipe recipe;
    recipe.sampleRate = 8000;
    recipe.staircase = true;
    recipe.totalSamples = 4096 * 2;
    return EncodeFlac(recipe);
}

} // namespace

TEST(PlatformCollection, FindsFlacFilesAtEveryDepthWithTheirRealNames)
{
    TempFolder root("collect");
    const FlacImage tiny = Tiny();
    const std::vector<std::string> wanted = {
        root.Write("a.flac", tiny),
        root.Write("B.FLAC", tiny),
        root.Write(u8"子目录/测试歌曲.fla", tiny),
        root.Write(u8"子目录/더 깊은/🎵 ünï.Flac", tiny),
    };
    root.Write("notes.txt", tiny.bytes);
    root.Write("a.flac.bak", tiny);
    root.Write(".hidden/h.flac", tiny);
    root.Write(u8"子目录/.dot/x.flac", tiny);

    EXPECT_EQ(Sorted(Collect(root.Path())), Sorted(wanted));
    // A trailing separator gives the same paths.
    EXPECT_EQ(Sorted(Collect(root.Path() + PlatformFileSystem().Separator())), Sorted(wanted));

    // Each collected name opens: the checker gets names it can use.
    CFlacChecker checker;
    for (const std::string& path : Collect(root.Path()))
        EXPECT_EQ(CheckFile(checker, path).text, "OK") << path;
}

TEST(PlatformCollection, FilesAndMissingPaths)
{
    TempFolder root("collect-files");
    const std::string file = root.Write(u8"单曲.flac", Tiny());
    const std::string other = root.Write("readme.txt", Tiny().bytes);
    EXPECT_EQ(Collect(file), std::vector<std::string>{file});
    EXPECT_TRUE(Collect(other).empty());
    EXPECT_TRUE(Collect(root.Join("gone.flac")).empty());
    EXPECT_EQ(PlatformFileSystem().KindOf(file), IFileSystem::PathKind::File);
    EXPECT_EQ(PlatformFileSystem().KindOf(root.Path()), IFileSystem::PathKind::Folder);
    EXPECT_EQ(PlatformFileSystem().KindOf(root.Join("gone")), IFileSystem::PathKind::Missing);
}

// The size and time a folder's listing gives are the file's own, as the
// ledger reads them file by file (under Windows the listing has them; a
// POSIX listing has none, and each file is then asked).
TEST(PlatformCollection, ListingStampsAreTheFilesOwn)
{
    TempFolder root("stamps");
    const FlacImage tiny = Tiny();
    root.Write(u8"歌/small.flac", tiny);
    const std::string old = root.Write("old.flac", tiny);
    const std::string large = root.Write("large.flac", tiny);
    const std::filesystem::path oldPath = std::filesystem::u8path(old);
    std::filesystem::last_write_time(oldPath, std::filesystem::last_write_time(oldPath) - std::chrono::hours(24 * 400));
    // Past 4 GiB, so both halves of the size count (sparse: no space used).
    std::filesystem::resize_file(std::filesystem::u8path(large), (std::uintmax_t(5) << 30) + 3);

    std::vector<std::pair<std::string, FileStamp>> listed;
    ScanFolder(PlatformFileSystem(), root.Path(),
               [&](const std::string& p, const FileStamp& stamp) { listed.emplace_back(p, stamp); });
    ASSERT_EQ(listed.size(), 3u);
    for (const auto& [path, stamp] : listed) {
        SCOPED_TRACE(path);
        FileStamp own;
        ASSERT_TRUE(ReadFileStamp(path, own));
#ifdef _WIN32
        ASSERT_GE(stamp.size, 0);
#else
        if (stamp.size < 0)
            continue;
#endif
        EXPECT_EQ(stamp.size, own.size);
        EXPECT_EQ(stamp.modified, own.modified);
    }
    FileStamp largeStamp;
    ASSERT_TRUE(ReadFileStamp(large, largeStamp));
    EXPECT_EQ(largeStamp.size, std::int64_t((std::int64_t(5) << 30) + 3));
}
