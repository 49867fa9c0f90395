// Damaged, truncated, binary and huge state files: the restore passes over
// what it cannot read and keeps the design there.
#include <gtest/gtest.h>

#include <random>

#include "sonorell/state/form_state.h"
#include "tests/sonorell/state/test_model.h"
#include "tests/sonorell/state/test_support.h"

namespace sonorell::state::testing {
namespace {

std::string RandomBytes(std::size_t count, unsigned seed, char without = '\0') {
    std::mt19937 engine(seed);
    std::uniform_int_distribution<int> byte(0, 255);
    std::string bytes(count, '\0');
    for (char& c : bytes) {
        do c = static_cast<char>(byte(engine));
        while (without != '\0' && c == without);
    }
    return bytes;
}

// Restores both windows from the file; each value is either the design or
// one that a control accepts, since the setters check them.
void ExpectDesignedMainWindow(TestWindow& main) {
    EXPECT_EQ(main.left, 1200);
    EXPECT_EQ(main.top, 900);
    EXPECT_EQ(main[L"Slider1"].properties.Number(L"Value"), 5);
    EXPECT_EQ(main[L"chkOgg"].properties.Number(L"Value"), 0);
    EXPECT_EQ(main[L"txtPath"].properties.Text(L"Text"), L"<< same as input directory >>");
}

TEST(GarbageStateFile, RandomBytesRestoreTheDesign) {
    for (unsigned seed = 1; seed <= 20; ++seed) {
        StoreRig rig;
        rig.WriteStateFile(RandomBytes(64 * 1024, seed));
        auto main = MakeMainWindowModel();
        auto tag = MakeTagDialogModel();
        RestoreFormState(rig.ini, *main, L"", false);
        RestoreFormState(rig.ini, *tag, L"", false);
        ExpectDesignedMainWindow(*main);
        EXPECT_FALSE((*tag)[L"optAuto"].properties.Flag(L"Value")) << seed;
    }
}

TEST(GarbageStateFile, ValidKeysAmongRandomBytesAreStillFound) {
    StoreRig rig;
    // No "[" in the junk, so it opens no section of its own.
    std::string file = RandomBytes(10000, 7, '[');
    file += "\n[Control Data]\r\nfrmMain.chkOgg.Value=1\r\n";
    file += RandomBytes(10000, 8, '[');
    file += "\nfrmMain.Slider1.Value=3\r\n";
    rig.WriteStateFile(file);
    auto main = MakeMainWindowModel();
    RestoreFormState(rig.ini, *main, L"", false);
    EXPECT_EQ((*main)[L"chkOgg"].properties.Number(L"Value"), 1);
    EXPECT_EQ((*main)[L"Slider1"].properties.Number(L"Value"), 3);
}

TEST(GarbageStateFile, BinaryZerosAndBrokenLines) {
    StoreRig rig;
    std::string file(
        "[Form Data]\r\nfrmMain.Left=12\0"
        "34\r\nfrmMain.Top=\xFF\xFE\r\n[Control Data\r\n"
        "frmMain.txtPath.Value=D:\\\0hidden\r\n\r\r\r=\r\n==\r\n[]\r\n",
        100);
    rig.WriteStateFile(file);
    auto main = MakeMainWindowModel();
    RestoreFormState(rig.ini, *main, L"", false);
    EXPECT_EQ(main->left, 12);  // the value ends at the zero byte
    EXPECT_EQ(main->top, 900);  // not a number: the rest of the geometry is dropped
    EXPECT_EQ(main->width, 6135);
    // "[Control Data" has no "]": the key stays in the Form Data section.
    EXPECT_EQ((*main)[L"txtPath"].properties.Text(L"Text"), L"<< same as input directory >>");
}

TEST(GarbageStateFile, VeryLongLinesAreCutNotLoadedWhole) {
    StoreRig rig;
    std::string file = "[Control Data]\r\n";
    file += "frmMain.txtPath.Value=" + std::string(3 * 1024 * 1024, 'p') + "\r\n";
    file += std::string(2 * 1024 * 1024, 'j') + "\r\n";  // one line of junk, no "="
    file += "frmMain.chkOgg.Value=1\r\n";
    rig.WriteStateFile(file);
    auto main = MakeMainWindowModel();
    RestoreFormState(rig.ini, *main, L"", false);
    // Read as far as the line limit and the longest value a read takes,
    // not loaded whole.
    const std::wstring path = (*main)[L"txtPath"].properties.Text(L"Text");
    EXPECT_GT(path.size(), 60000u);
    EXPECT_LT(path.size(), kLongestReadUnits);
    EXPECT_EQ(path, std::wstring(path.size(), L'p'));
    EXPECT_EQ((*main)[L"chkOgg"].properties.Number(L"Value"), 1);
}

TEST(GarbageStateFile, KeysWithoutASectionHeaderAreNotRead) {
    StoreRig rig;
    rig.WriteStateFile("frmMain.Left=1\r\nfrmMain.chkOgg.Value=1\r\nfrmMain.txtPath.Value=x\r\n");
    auto main = MakeMainWindowModel();
    RestoreFormState(rig.ini, *main, L"", false);
    ExpectDesignedMainWindow(*main);
}

TEST(GarbageStateFile, TruncatedInTheMiddleOfAKey) {
    StoreRig rig;
    rig.WriteStateFile("[Form Data]\r\nfrmMain.Left=1500\r\nfrmMain.Top=1\r\n[Control Data]\r\nfrmMain.chkOgg.Val");
    auto main = MakeMainWindowModel();
    RestoreFormState(rig.ini, *main, L"", false);
    EXPECT_EQ(main->left, 1500);
    EXPECT_EQ(main->top, 1);
    EXPECT_EQ((*main)[L"chkOgg"].properties.Number(L"Value"), 0);
}

TEST(GarbageStateFile, AHugeFileRestoresAndASaveKeepsItsContent) {
    StoreRig rig;
    // 16 MiB of short junk lines (a state file is a few KiB), then the real
    // sections at the end.
    std::string file;
    file.reserve(16u << 20);
    const std::string junk = "x=0123456789abcdefghijklmnopqrstuvwxyz0123456789abcdefghijklmn\r\n";
    while (file.size() < (16u << 20)) file += junk;
    file += "[Form Data]\r\nfrmMain.Left=7\r\n[Control Data]\r\nfrmMain.chkOgg.Value=1\r\n";
    rig.WriteStateFile(file);
    auto main = MakeMainWindowModel();
    RestoreFormState(rig.ini, *main, L"", false);
    EXPECT_EQ(main->left, 7);
    EXPECT_EQ((*main)[L"chkOgg"].properties.Number(L"Value"), 1);

    // A save adds its keys and loses nothing of the rest.
    rig.ini.WriteIniValue(kControlDataSection, L"frmMain.chkVerify.Value", std::int32_t{1}, L"");
    std::string after = rig.ReadStateFile();
    EXPECT_EQ(after.substr(0, file.size() - 2), file.substr(0, file.size() - 2));
    EXPECT_EQ(after.size(), file.size() + std::string("frmMain.chkVerify.Value=1\r\n").size());
}

TEST(GarbageStateFile, RepeatedSectionsAndKeysAndLinesWithoutEquals) {
    StoreRig rig;
    // Someone merged two state files and edited by hand.
    const std::string file =
        "[Control Data]\r\nfrmMain.Slider1.Value=2\r\njust a note\r\nfrmMain.Slider1.Value=7\r\n"
        "frmMain.chkOgg.Value\r\n[Form Data]\r\nfrmMain.Left=300\r\n"
        "[CONTROL DATA]\r\nfrmMain.Slider1.Value=4\r\nfrmMain.chkOgg.Value=1\r\n[Form Data]\r\nfrmMain.Left=600\r\n";
    rig.WriteStateFile(file);
    auto main = MakeMainWindowModel();
    RestoreFormState(rig.ini, *main, L"", false);
    // The first section of a name and the first key in it win; a line
    // without "=" names a key with no value (as the Windows functions read
    // it), which restores nothing; later sections of the name are not read.
    EXPECT_EQ((*main)[L"Slider1"].properties.Number(L"Value"), 2);
    EXPECT_EQ((*main)[L"chkOgg"].properties.Number(L"Value"), 0);
    EXPECT_EQ(main->left, 300);

    // A save writes where the restore reads, and the rest stays as it was.
    (*main)[L"Slider1"].properties.SetProperty(L"Value", std::int32_t{8});
    (*main)[L"txtPath"].properties.SetProperty(L"Text", std::wstring(5000, L'd'));
    SaveFormState(rig.ini, *main, L"", true);
    auto again = MakeMainWindowModel();
    RestoreFormState(rig.ini, *again, L"", false);
    EXPECT_EQ((*again)[L"Slider1"].properties.Number(L"Value"), 8);
    EXPECT_EQ(again->left, 300);
    // A value of thousands of characters is written and read whole.
    EXPECT_EQ((*again)[L"txtPath"].properties.Text(L"Text"), std::wstring(5000, L'd'));
    const std::string after = rig.ReadStateFile();
    EXPECT_NE(after.find("frmMain.txtPath.Value=" + std::string(5000, 'd') + "\r\n"), std::string::npos);
    // The line without "=" got its value; every other line is still there,
    // in its order (new keys go between).
    std::size_t at = 0;
    for (const char* kept : {"just a note\r\n", "frmMain.Slider1.Value=7\r\n", "frmMain.chkOgg.Value=0\r\n",
                             "[CONTROL DATA]\r\nfrmMain.Slider1.Value=4\r\nfrmMain.chkOgg.Value=1\r\n[Form Data]\r\n"
                             "frmMain.Left=600\r\n"}) {
        const std::size_t found = after.find(kept, at);
        EXPECT_NE(found, std::string::npos) << kept;
        if (found != std::string::npos) at = found;
    }
}

TEST(GarbageStateFile, AFolderWhereTheFileShouldBe) {
    StoreRig rig;
    std::filesystem::create_directory(rig.StateFile());
    auto main = MakeMainWindowModel();
    RestoreFormState(rig.ini, *main, L"", false);
    SaveFormState(rig.ini, *main, L"", true);  // refused, unnoticed
    ExpectDesignedMainWindow(*main);
    EXPECT_TRUE(std::filesystem::is_directory(rig.StateFile()));
}

}  // namespace
}  // namespace sonorell::state::testing
