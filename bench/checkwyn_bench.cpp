// checkwyn-bench: makes a corpus of generated FLAC files, and measures what
// the run log costs per file over a very long run.
//   checkwyn-bench corpus DIR FILES SECONDS   stereo 44.1 kHz files of SECONDS each
//   checkwyn-bench long FILE SECONDS BITS RATE   one stereo file
//   checkwyn-bench log FILES                  run log cost, appended vs whole text
//   checkwyn-bench unsigned DIR OUT           copies of DIR's files without an MD5 signature
#include "checkwyn/run/verify_run.h"

#include <FLAC/stream_encoder.h>

#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <algorithm>
#include <random>
#include <string>
#include <vector>

namespace {

bool EncodeFile(const std::string& path, unsigned seconds, unsigned seed, unsigned blockSize, int level,
                unsigned bits = 16, unsigned rate = 44100) {
    FLAC__StreamEncoder* encoder = FLAC__stream_encoder_new();
    FLAC__stream_encoder_set_channels(encoder, 2);
    FLAC__stream_encoder_set_bits_per_sample(encoder, bits);
    FLAC__stream_encoder_set_sample_rate(encoder, rate);
    FLAC__stream_encoder_set_compression_level(encoder, unsigned(level));
    if (blockSize) FLAC__stream_encoder_set_blocksize(encoder, blockSize);
    const std::uint64_t total = blockSize ? blockSize : std::uint64_t(seconds) * rate;
    // Louder words for more bits: the same music, finer.
    const double scale = double(1 << (bits - 16));
    FLAC__stream_encoder_set_total_samples_estimate(encoder, total);
    if (FLAC__stream_encoder_init_file(encoder, path.c_str(), nullptr, nullptr) != FLAC__STREAM_ENCODER_INIT_STATUS_OK)
        return false;
    std::mt19937 noise(seed);
    std::vector<FLAC__int32> buffer(2 * 4096);
    bool ok = true;
    for (std::uint64_t done = 0; done < total && ok;) {
        const unsigned n = unsigned(std::min<std::uint64_t>(4096, total - done));
        for (unsigned i = 0; i < n; ++i) {
            const double t = double(done + i) / double(rate);
            // Music-like: a few tones with a slow swell and some noise.
            const double tone =
                6000 * std::sin(t * 2 * M_PI * (220 + seed % 7 * 30)) * (0.6 + 0.4 * std::sin(t * 0.7)) +
                3000 * std::sin(t * 2 * M_PI * 330.5) + 1500 * std::sin(t * 2 * M_PI * 1234.5);
            buffer[2 * i] = FLAC__int32(tone * scale) + FLAC__int32(noise() % 2001) - 1000;
            buffer[2 * i + 1] = FLAC__int32(tone * 0.8 * scale) + FLAC__int32(noise() % 2001) - 1000;
        }
        ok = FLAC__stream_encoder_process_interleaved(encoder, buffer.data(), n);
        done += n;
    }
    ok = FLAC__stream_encoder_finish(encoder) && ok;
    FLAC__stream_encoder_delete(encoder);
    return ok;
}

class CAppendingView : public IVerifyView {
public:
    bool bWholeText = false;  // refresh with the whole text, as an old-style view would
    std::string box;
    std::string copy;
    std::vector<double> marks;  // seconds at every `step` files
    std::size_t step = 1;
    std::chrono::steady_clock::time_point start = std::chrono::steady_clock::now();
    std::size_t refreshes = 0;

    void ShowLog(const std::string& text, bool bReplace) override {
        if (bReplace)
            box = text;
        else
            box += text;
        if (bWholeText) copy = box;  // what setting the whole text each time costs
        // Two refreshes per file.
        if (++refreshes % (2 * step) == 1 && refreshes > 1)
            marks.push_back(std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count());
    }
    void ShowInProgress(const std::string&) override {}
    void SetProgress(int, bool) override {}
    void ShowState(RunState) override {}
};

void MeasureLog(const std::string& file, std::size_t files, bool bWholeText) {
    CAppendingView view;
    view.bWholeText = bWholeText;
    view.step = files / 10;
    CVerifyRun run(view);
    for (std::size_t i = 0; i < files; ++i) run.AppendPath(file);
    view.start = std::chrono::steady_clock::now();
    run.StartRun();
    run.WaitForEnd();
    const double total = std::chrono::duration<double>(std::chrono::steady_clock::now() - view.start).count();
    std::printf("%s view, %zu one-frame files: %.2f s in all, %.1f us per file; log %zu bytes\n",
                bWholeText ? "whole-text" : "appending", files, total, total * 1e6 / double(files), view.box.size());
    std::printf("  us per file in each tenth of the run:");
    double previous = 0;
    for (double mark : view.marks) {
        std::printf(" %.1f", (mark - previous) * 1e6 / double(view.step));
        previous = mark;
    }
    std::printf("\n");
}

}  // namespace

int main(int argc, char** argv) {
    const std::string command = argc > 1 ? argv[1] : "";
    if (command == "long" && argc == 6) {
        // One long file: checkwyn-bench long FILE SECONDS BITS RATE
        if (!EncodeFile(argv[2], unsigned(std::atoi(argv[3])), 1, 0, 5, unsigned(std::atoi(argv[4])),
                        unsigned(std::atoi(argv[5])))) {
            std::fprintf(stderr, "could not write %s\n", argv[2]);
            return 1;
        }
        return 0;
    }
    if (command == "corpus" && argc == 5) {
        const std::string dir = argv[2];
        const unsigned files = unsigned(std::atoi(argv[3]));
        const unsigned seconds = unsigned(std::atoi(argv[4]));
        for (unsigned i = 0; i < files; ++i) {
            char name[64];
            std::snprintf(name, sizeof name, "/track%03u.flac", i + 1);
            if (!EncodeFile(dir + name, seconds, i, 0, 5)) {
                std::fprintf(stderr, "cannot write %s%s\n", dir.c_str(), name);
                return 1;
            }
        }
        return 0;
    }
    if (command == "log" && argc == 4) {
        const std::size_t files = std::size_t(std::atol(argv[2]));
        const std::string file = argv[3];
        if (!EncodeFile(file, 0, 1, 1152, 0)) {
            std::fprintf(stderr, "cannot write %s\n", file.c_str());
            return 1;
        }
        MeasureLog(file, files, false);
        MeasureLog(file, files / 10, false);
        MeasureLog(file, files / 10, true);
        return 0;
    }
    if (command == "unsigned" && argc == 4) {
        // Copies of the corpus whose encoder stored no MD5 signature.
        namespace fs = std::filesystem;
        fs::create_directories(argv[3]);
        for (const fs::directory_entry& entry : fs::directory_iterator(argv[2])) {
            if (entry.path().extension() != ".flac") continue;
            std::ifstream in(entry.path(), std::ios::binary);
            std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
            // "fLaC", STREAMINFO's block header, then the signature at 18..33.
            if (bytes.size() < 42 || bytes.compare(0, 4, "fLaC") != 0) continue;
            std::fill(bytes.begin() + 26, bytes.begin() + 42, '\0');
            std::ofstream out(fs::path(argv[3]) / entry.path().filename(), std::ios::binary);
            out.write(bytes.data(), std::streamsize(bytes.size()));
        }
        return 0;
    }
    std::fprintf(stderr,
                 "usage: checkwyn-bench corpus DIR FILES SECONDS | long FILE SECONDS BITS RATE | log FILES "
                 "SCRATCH.flac | unsigned DIR OUT\n");
    return 2;
}
