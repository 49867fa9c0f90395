// Any bytes as a FLAC file, checked from Open through Step to a verdict the
// way a run checks it. Every input must end with a verdict, within a number
// of steps bounded by its size, and a checker used a second time must give
// the same verdict (a run reuses one checker for all its files). The same
// bytes cut into ranges that two threads decode must give that verdict
// too; and an input that begins as native FLAC is checked once more as
// Ogg-FLAC, its blocks and frames the packets of an Ogg stream.
#include "checkwyn/core/file_check.h"
#include "checkwyn/core/flac_checker.h"
#include "checkwyn/core/split_check.h"

#include <ogg/ogg.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

namespace {

const std::string& ScratchPath(const char* extension = ".flac") {
    static const std::string folder = [] {
        const char* shm = "/dev/shm";
        return std::string(access(shm, W_OK) == 0 ? shm : "/tmp");
    }();
    static std::string flac, oga;
    std::string& path = std::strcmp(extension, ".oga") == 0 ? oga : flac;
    if (path.empty()) path = folder + "/checkwyn-fuzz-" + std::to_string(getpid()) + extension;
    return path;
}

bool WriteScratch(const std::string& path, const std::uint8_t* data, std::size_t size) {
    std::FILE* f = std::fopen(path.c_str(), "wb");
    if (!f) return false;
    std::fwrite(data, 1, size, f);
    std::fclose(f);
    return true;
}

// The input's metadata blocks, then its bytes cut before every sync code,
// as the packets of one Ogg-FLAC stream (the first with the mapping's
// header around STREAMINFO); nothing when it does not begin "fLaC".
std::vector<std::uint8_t> AsOggFlac(const std::uint8_t* data, std::size_t size) {
    if (size < 8 || std::memcmp(data, "fLaC", 4) != 0) return {};
    std::vector<std::vector<std::uint8_t>> packets;
    std::size_t pos = 4;
    for (bool bLast = false; !bLast && pos + 4 <= size;) {
        bLast = (data[pos] & 0x80) != 0;
        const std::size_t length = std::size_t(data[pos + 1]) << 16 | std::size_t(data[pos + 2]) << 8 | data[pos + 3];
        const std::size_t end = std::min(size, pos + 4 + length);
        packets.emplace_back(data + pos, data + end);
        pos = end;
    }
    const std::size_t headers = packets.size();
    for (std::size_t start = pos, i = pos + 1; start < size; ++i)
        if (i + 1 >= size || (data[i] == 0xFF && (data[i + 1] & 0xFE) == 0xF8)) {
            const std::size_t end = i + 1 >= size ? size : i;
            packets.emplace_back(data + start, data + end);
            start = end;
        }
    std::vector<std::uint8_t> first = {
        0x7F, 'F', 'L', 'A', 'C', 1, 0, std::uint8_t((headers - 1) >> 8), std::uint8_t(headers - 1),
        'f',  'L', 'a', 'C'};
    first.insert(first.end(), packets[0].begin(), packets[0].end());
    packets[0] = first;

    std::vector<std::uint8_t> out;
    ogg_stream_state stream;
    ogg_stream_init(&stream, 1);
    const auto take = [&](ogg_page& page) {
        out.insert(out.end(), page.header, page.header + page.header_len);
        out.insert(out.end(), page.body, page.body + page.body_len);
    };
    for (std::size_t i = 0; i < packets.size(); ++i) {
        ogg_packet packet{};
        packet.packet = packets[i].data();
        packet.bytes = long(packets[i].size());
        packet.b_o_s = i == 0;
        packet.e_o_s = i + 1 == packets.size();
        packet.granulepos = 0;
        packet.packetno = ogg_int64_t(i);
        ogg_stream_packetin(&stream, &packet);
        ogg_page page;
        // The mapping's first page holds its first packet alone; the
        // headers end a page.
        if (i == 0 || i + 1 == headers) {
            while (ogg_stream_flush(&stream, &page)) take(page);
        } else {
            while (ogg_stream_pageout(&stream, &page)) take(page);
        }
    }
    ogg_page page;
    while (ogg_stream_flush(&stream, &page)) take(page);
    ogg_stream_clear(&stream);
    return out;
}

[[noreturn]] void Report(const char* what, const std::string& detail) {
    std::fprintf(stderr, "finding: %s (%s)\n", what, detail.c_str());
    std::abort();
}

FileCheckResult CheckBounded(CFlacChecker& checker, std::size_t size, const std::string& path = ScratchPath()) {
    // Every step that is not the last consumes at least one byte of the
    // file; anything beyond that is a step that goes nowhere.
    const std::size_t limit = 2 * size + 64;
    std::size_t steps = 0;
    FileCheckHooks hooks;
    hooks.keepGoing = [&] {
        if (++steps > limit) Report("no verdict within the step limit", std::to_string(limit));
        return true;
    };
    return CheckFile(checker, path, hooks);
}

// Cut into ranges of a few bytes, with one helper thread beside the owner.
FileCheckResult CheckSplit(CFlacChecker& checker, std::size_t size) {
    std::mutex lock;
    std::shared_ptr<CSplitCheck> offered;
    std::atomic<bool> bDone{false};
    std::thread helper([&] {
        while (!bDone) {
            std::shared_ptr<CSplitCheck> split;
            {
                std::lock_guard<std::mutex> guard(lock);
                split = offered;
            }
            if (split && split->WantsHelp())
                split->Help();
            else
                std::this_thread::yield();
        }
    });
    FileCheckHooks hooks;
    hooks.split.bEnabled = true;
    hooks.split.nSmallestFile = 0;
    hooks.split.nRangeBytes = 1 + size % 61;
    hooks.onSplit = [&](const std::shared_ptr<CSplitCheck>& split) {
        std::lock_guard<std::mutex> guard(lock);
        offered = split;
    };
    const FileCheckResult result = CheckFile(checker, ScratchPath(), hooks);
    bDone = true;
    helper.join();
    return result;
}

void ExpectSound(const FileCheckResult& r) {
    if (r.verdict == FileVerdict::Stopped) Report("a file ended without a verdict", r.text);
    if (r.verdict == FileVerdict::Passed && r.text != "OK") Report("a passed file does not read OK", r.text);
    if (r.verdict == FileVerdict::Failed && r.text.empty()) Report("a failed file has no message", "");
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (!WriteScratch(ScratchPath(), data, size)) return 0;

    CFlacChecker checker;
    const FileCheckResult first = CheckBounded(checker, size);
    ExpectSound(first);
    const FileCheckResult second = CheckBounded(checker, size);
    if (second.verdict != first.verdict || second.text != first.text)
        Report("a reused checker answers differently", first.text + " / " + second.text);
    const FileCheckResult split = CheckSplit(checker, size);
    ExpectSound(split);
    if (split.verdict != first.verdict || split.text != first.text)
        Report("a file cut into ranges answers differently", first.text + " / " + split.text);

    const std::vector<std::uint8_t> ogg = AsOggFlac(data, size);
    if (!ogg.empty() && WriteScratch(ScratchPath(".oga"), ogg.data(), ogg.size()))
        ExpectSound(CheckBounded(checker, ogg.size(), ScratchPath(".oga")));
    return 0;
}
