// What the checker keeps in memory for files that hold no stream: a file
// of zeros named ".flac" (a download that never finished), with an ID3v2
// tag's header, or "OggS", before the zeros. Every allocation of this test
// program is counted; the checker's peak must stay far below the file.
#include "checkwyn/core/file_check.h"
#include "tests/checkwyn/fixtures/flac_fixtures.h"

#include <gtest/gtest.h>

#include <atomic>
#include <cstdlib>
#include <filesystem>
#include <new>

namespace {

std::atomic<std::size_t> g_now{0}, g_peak{0};
constexpr std::size_t kHeader = alignof(std::max_align_t);

void* Allocate(std::size_t size)
{
    auto* block = static_cast<unsigned char*>(std::malloc(size + kHeader));
    if (!block)
        return nullptr;
    *reinterpret_cast<std::size_t*>(block) = size;
    const std::size_t now = g_now += size;
    std::size_t peak = g_peak;
    while (now > peak && !g_peak.compare_exchange_weak(peak, now)) {
    }
    return block + kHeader;
}

void Release(void* p)
{
    if (!p)
        return;
    auto* block = static_cast<unsigned char*>(p) - kHeader;
    g_now -= *reinterpret_cast<std::size_t*>(block);
    std::free(block);
}

} // namespace

void* operator new(std::size_t size)
{
    if (void* p = Allocate(size))
        return p;
    throw std::bad_alloc();
}
void* operator new[](std::size_t size)
{
    return operator new(size);
}
void* operator new(std::size_t size, const std::nothrow_t&) noexcept
{
    return Allocate(size);
}
void* operator new[](std::size_t size, const std::nothrow_t&) noexcept
{
    return Allocate(size);
}
void operator delete(void* p) noexcept
{
    Release(p);
}
void operator delete[](void* p) noexcept
{
    Release(p);
}
void operator delete(void* p, std::size_t) noexcept
{
    Release(p);
}
void operator delete[](void* p, std::size_t) noexcept
{
    Release(p);
}

namespace {

TEST(CheckerMemory, FilesOfZerosAreNotHeldInMemory)
{
    TempFolder folder("zeros");
    const std::uintmax_t kSize = std::uintmax_t(64) << 20;
    struct Case {
        const char* name;
        std::vector<std::uint8_t> start;
    };
    const Case cases[] = {
        {"zeros", {}},
        {"an ID3v2 tag's header, then zeros", {'I', 'D', '3', 4, 0, 0, 0, 0, 0, 10}},
        {"\"OggS\", then zeros", {'O', 'g', 'g', 'S'}},
    };
    for (const Case& c : cases) {
        // A sparse file: the zeros take no room on the disk.
        const std::string path = folder.Write("download.flac", c.start);
        std::filesystem::resize_file(std::filesystem::u8path(path), kSize);
        CFlacChecker checker;
        const std::size_t before = g_now;
        g_peak = before;
        const FileCheckResult result = CheckFile(checker, path);
        EXPECT_EQ(result.verdict, FileVerdict::Failed) << c.name;
        EXPECT_EQ(result.text, "ERROR_NOT_FLAC") << c.name;
        EXPECT_LT(g_peak - before, std::size_t(4) << 20) << c.name << ": peak bytes held for a file of " << kSize;
    }
}

} // namespace
