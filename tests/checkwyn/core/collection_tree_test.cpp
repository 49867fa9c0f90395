// Collection over real folder trees of awkward shapes: loops through folder
// links end, a folder that cannot be read is passed over, and paths longer
// than 260 characters are found and verified. Natively and under Wine.
#include "checkwyn/core/collection.h"
#include "checkwyn/core/file_check.h"
#include "tests/checkwyn/fixtures/tree_fixtures.h"
#include "tests/checkwyn/fixtures/tree_links.h"

#include "tests/checkwyn/core/collection_support.h"
#include "tests/may_skip.h"

#include <gtest/gtest.h>

#include <algorithm>

#ifndef _WIN32
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>
#endif

namespace {

} // namespace

TEST(FolderTree, LoopsThroughFolderLinksEnd)
{
    TempFolder root("loops");
    const LoopTree tree = MakeLoopTree(root);
    if (tree.linksMade == 0)
        SKIP_BECAUSE("no folder link could be made here: " + tree.refused);
    if (!tree.refused.empty())
        std::printf("not made: %s\n", tree.refused.c_str());
    // Every link leads to a folder searched already: each file is listed
    // once, by its real path.
    EXPECT_EQ(Sorted(Collect(root.Path())), Sorted(tree.files));
    // From "a", the link up to the root is the way to "c": its file once,
    // through the first link that leads there.
    const std::vector<std::string> fromA = Collect(root.Join("a"));
    ASSERT_EQ(fromA.size(), 2u);
    EXPECT_EQ(fromA[0], tree.files[0]);
    const std::string tail =
        std::string(1, PlatformFileSystem().Separator()) + "c" + PlatformFileSystem().Separator() + "y.flac";
    EXPECT_EQ(fromA[1].compare(0, root.Join("a/b/up-").size(), root.Join("a/b/up-")), 0) << fromA[1];
    EXPECT_EQ(fromA[1].substr(fromA[1].size() - tail.size()), tail) << fromA[1];
}

// A link to a folder outside the one named (another drive's part of the
// library) is followed, after the real folders; a link whose folder holds
// the named one leads back to it, which is not searched twice. Each file
// is listed once, and what was not followed is noted.
TEST(FolderTree, FolderLinksAreFollowedOnceEach)
{
    TempFolder root("follow");
    const FlacImage tiny = TinyFlac();
    const std::string inside = root.Write("lib/a.flac", tiny);
    root.Write("outside/b.flac", tiny);
    root.Write("top.flac", tiny);
    std::string why;
    CFolderLinks links;
    if (!links.Make(root.Join("outside"), root.Join("lib/0 linked"), why))
        SKIP_BECAUSE("no folder link could be made here: " + why);
    ASSERT_TRUE(links.Make(root.Path(), root.Join("lib/up"), why)) << why;
    std::vector<std::string> found;
    ScanNotes notes;
    ScanFolder(
        PlatformFileSystem(), root.Join("lib"), [&](const std::string& p, const FileStamp&) { found.push_back(p); },
        &notes);
    // The real folder first, then the links in listing order.
    EXPECT_EQ(found,
              (std::vector<std::string>{inside, root.Join("lib/0 linked/b.flac"), root.Join("lib/up/top.flac")}));
    EXPECT_EQ(notes.notFollowed, (std::vector<std::string>{root.Join("lib/up/lib"), root.Join("lib/up/outside")}));
    EXPECT_TRUE(notes.unreadable.empty());
}

TEST(FolderTree, PathsLongerThan260CharactersAreFoundAndVerified)
{
    TempFolder root("long");
#ifdef _WIN32
    const std::size_t length = 400;
#else
    const std::size_t length = 3000; // deep, and still inside PATH_MAX
#endif
    const std::vector<std::string> files = MakeLongPathTree(root, length);
    ASSERT_GT(files.back().size(), length);
    EXPECT_EQ(Sorted(Collect(root.Path())), Sorted(files));
    CFlacChecker checker;
    for (const std::string& path : files) {
        EXPECT_EQ(PlatformFileSystem().KindOf(path), IFileSystem::PathKind::File) << path.size();
        EXPECT_EQ(CheckFile(checker, path).text, "OK") << path.size();
    }
    // A long folder given directly (as a drop or a command line gives it).
    const std::string deepFolder = files.back().substr(0, files.back().rfind(PlatformFileSystem().Separator()));
    EXPECT_EQ(Collect(deepFolder), std::vector<std::string>{files.back()});
}

#ifndef _WIN32
// Permissions do not stop root, so the scan runs in a child that gives up
// root first; the found paths come back through a pipe.
TEST(FolderTree, AFolderThatCannotBeReadIsPassedOver)
{
    TempFolder root("unreadable");
    const FlacImage tiny = TinyFlac();
    const std::string readable = root.Write("open/ok.flac", tiny);
    root.Write("closed/hidden.flac", tiny);
    root.Write("closed/deeper/hidden.flac", tiny);
    ASSERT_EQ(::chmod(root.Join("closed").c_str(), 0), 0);

    int fds[2];
    ASSERT_EQ(::pipe(fds), 0);
    const pid_t child = ::fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        ::close(fds[0]);
        if (::geteuid() == 0 && (::setgid(65534) != 0 || ::setuid(65534) != 0))
            ::_exit(3);
        std::string out;
        for (const std::string& p : Collect(root.Path()))
            out += p + "\n";
        const bool wrote = ::write(fds[1], out.data(), out.size()) == ssize_t(out.size());
        ::_exit(wrote ? 0 : 4);
    }
    ::close(fds[1]);
    std::string got;
    char chunk[4096];
    for (ssize_t n; (n = ::read(fds[0], chunk, sizeof chunk)) > 0;)
        got.append(chunk, std::size_t(n));
    ::close(fds[0]);
    int status = 0;
    ::waitpid(child, &status, 0);
    ::chmod(root.Join("closed").c_str(), 0700); // so the folder can be removed
    ASSERT_TRUE(WIFEXITED(status)) << status;
    ASSERT_EQ(WEXITSTATUS(status), 0);
    EXPECT_EQ(got, readable + "\n");
}
#endif
