// Collection over the platform's real file system (natively POSIX, under
// Wine the wide Win32 calls), names outside the ANSI code page included.
#include "checkwyn/core/collection.h"
#include "checkwyn/core/file_check.h"
#include "tests/checkwyn/fixtures/flac_fixtures.h"

#include "tests/checkwyn/core/collection_support.h"

#include <gtest/gtest.h>

#include <algorithm>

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
