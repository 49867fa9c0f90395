// Writes the fuzzers' starting corpora into a folder: FLAC files made and
// damaged as the checker's tests make them, state files as Sonorell writes
// them (and as others may have touched them), and dialog answers.
//   fuzz_seeds OUT_DIR   ->  OUT_DIR/{checker,state_file,dialog_answer}/
#include "tests/checkwyn/fixtures/flac_fixtures.h"

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <functional>
#include <string>
#include <vector>

namespace fs = std::filesystem;

namespace {

// Creates the folder first, so each seed group can land in a folder not yet made. The file is
// opened in binary mode, so "\r\n" and NUL bytes are written exactly as given.
void Put(const fs::path& folder, const std::string& name, const std::string& bytes) {
    fs::create_directories(folder);
    std::ofstream(folder / name, std::ios::binary).write(bytes.data(), std::streamsize(bytes.size()));
}

std::string Bytes(const FlacImage& image) {
    return std::string(image.bytes.begin(), image.bytes.end());
}

// Each damage below goes onto both recipes, which gives two seeds per damage. Then three more
// seeds are added: a changed frame, an empty file and a file holding only the FLAC magic.
void CheckerSeeds(const fs::path& out) {
    FlacRecipe stairs;
    stairs.sampleRate = 8000;
    stairs.blockSize = 192;
    // 192 * 4 samples at a block size of 192 fill four blocks. The noisy copy keeps two blocks but
    // carries two channels of non-staircase samples.
    stairs.totalSamples = 192 * 4;
    stairs.staircase = true;
    FlacRecipe noisy = stairs;
    noisy.staircase = false;
    noisy.channels = 2;
    noisy.totalSamples = 192 * 2;

    // Each entry pairs a file-name suffix with a change to an encoded image. "intact" changes
    // nothing, so the undamaged files are seeds too.
    const std::vector<std::pair<std::string, std::function<void(FlacImage&)>>> damage = {
        {"intact", [](FlacImage&) {}},
        {"crc16", [](FlacImage& i) { FlipFrameCrc16(i, 1); }},
        {"crc8", [](FlacImage& i) { FlipFrameHeaderCrc8(i, 0); }},
        {"garbage", [](FlacImage& i) { InsertGarbage(i, 1, 7); }},
        {"md5-zero", [](FlacImage& i) { ZeroMd5(i); }},
        {"md5-flip", [](FlacImage& i) { FlipMd5(i); }},
        {"no-total", [](FlacImage& i) { ZeroTotalSamples(i); }},
        {"truncated", [](FlacImage& i) { Truncate(i, i.frames.back() + 3); }},
        {"tail", [](FlacImage& i) { AppendBytes(i, 9, 0xFF); }},
    };
    // Both images are encoded afresh for each damage, so no damage carries over into the next
    // seed.
    for (const auto& [name, hurt] : damage) {
        FlacImage a = EncodeFlac(stairs);
        hurt(a);
        Put(out, "stairs-" + name + ".flac", Bytes(a));
        FlacImage b = EncodeFlac(noisy);
        hurt(b);
        Put(out, "noisy-" + name + ".flac", Bytes(b));
    }
    // Only the staircase recipe gets this case. One frame is altered while its CRC is kept, so
    // only the MD5 check can notice.
    FlacImage altered = EncodeFlac(stairs);
    AlterConstantFrameKeepCrc(altered, 2);
    Put(out, "stairs-md5-mismatch.flac", Bytes(altered));
    Put(out, "empty.flac", "");
    Put(out, "magic-only.flac", "fLaC");
}

void StateFileSeeds(const fs::path& out) {
    const std::string saved =
        "[Form Data]\r\nfrmMain.Left=1200\r\nfrmMain.Top=900\r\nfrmMain.Height=7395\r\nfrmMain.Width=6135\r\n"
        "frmMain.Tag=\r\n[Control Data]\r\nfrmMain.lvMp3.ColumnHeader.Item(1).Width=2400\r\n"
        "frmMain.Slider1.Value=8\r\nfrmMain.chkVerify.Value=1\r\nfrmMain.chkOgg.Value=0\r\n"
        "frmMain.txtPath.Value=D:\\music\\out\r\nfrmTag.optAuto.Value=True\r\nfrmTag.txtArtist.Value=\"  x  \"\r\n";
    Put(out, "saved.ini", saved);
    Put(out, "repeated-sections.ini",
        "[Control Data]\r\nfrmMain.Slider1.Value=2\r\n[Form Data]\r\nfrmMain.Left=-5\r\n"
        "[control data]\r\nfrmMain.Slider1.Value=7\r\nFRMMAIN.SLIDER1.VALUE=3\r\n");
    Put(out, "no-equals.ini", "[Form Data]\nfrmMain.Left\nfrmMain.Top 77\n=\n==1\n[Control Data\n");
    Put(out, "numbers.ini",
        "[Form Data]\nfrmMain.Left=1.5e3\nfrmMain.Top= -0,5 \nfrmMain.Width=32767.5\n"
        "frmMain.Height=1e999\nfrmMain.WindowState=2\n");
    Put(out, "long-value.ini", "[Control Data]\r\nfrmMain.txtPath.Value=" + std::string(3000, 'v') + "\r\n");
    Put(out, "zeros.ini",
        std::string("[Form Data]\r\nfrmMain.Left=1\0"
                    "2\r\n\0\0\0[x]\r\n",
                    26));
}

void DialogSeeds(const fs::path& out) {
    // offset (2 bytes), dialog and title length, title, name buffer
    auto answer = [](std::size_t offset, bool save, const std::string& title, const std::string& name) {
        std::string s;
        s += char(offset & 0xFF);
        s += char(offset >> 8);
        s += char((save ? 0x80 : 0) | title.size());
        return s + title + name;
    };
    const std::string folder = "C:\\Music\\";
    // The folder "C:\Music\" is 9 characters long, so the seed starts with 0x09, 0x00, 0x06, and
    // the offset points just past the folder in the name buffer.
    Put(out, "one.bin",
        answer(folder.size(), false, std::string("a.wav\0", 6), folder + std::string("a.wav\0\0\0", 8)));
    // Here the buffer holds the folder, a NUL, and then each name ended by its own NUL. An offset
    // of 9 points at the first name.
    Put(out, "many.bin",
        answer(9, false, std::string(4, '\0'), std::string("C:\\Music\0a.wav\0b c.wav\0\xD2\xF4.wav\0\0\0", 33)));
    Put(out, "save.bin", answer(folder.size(), true, "", folder + std::string("list.txt\0\0", 10)));
    // This name buffer holds no NUL at all, and offset 3 points at its last character.
    Put(out, "unended.bin", answer(3, false, "", "D:\\x"));
}

}  // namespace

int main(int argc, char** argv) {
    // Exactly one argument, the output folder, is taken. Anything else returns 2 before anything
    // is written.
    if (argc != 2) return 2;
    const fs::path out = argv[1];
    CheckerSeeds(out / "checker");
    StateFileSeeds(out / "state_file");
    DialogSeeds(out / "dialog_answer");
    return 0;
}
