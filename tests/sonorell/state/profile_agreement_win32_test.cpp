// Under Windows: the system's private-profile calls and our own INI file
// give the same answers to the same sequence of writes and reads, and each
// reads the file the other wrote.
#include <gtest/gtest.h>

#include <windows.h>

#include <filesystem>
#include <fstream>

#include "sonorell/state/ansi_code_page_win32.h"
#include "sonorell/state/form_state.h"
#include "sonorell/state/ini_file_profile.h"
#include "sonorell/state/private_profile_win32.h"
#include "sonorell/state/state_environment_win32.h"
#include "tests/sonorell/state/test_model.h"
#include "tests/sonorell/state/test_support.h"

namespace sonorell::state::testing {
namespace {

// One write of the sequence: a section, a key and the text written there.
struct Entry {
    std::wstring section;
    std::wstring key;
    std::wstring value;
};

// The writes are applied in order, so later ones for the same key replace earlier ones:
// WindowState becomes empty, and the capitalised chkOgg key turns "1" into "0".
std::vector<Entry> Sequence() {
    std::wstring chinese;
    // The characters run from U+4E00 in steps of seven; in code page 936 each takes two bytes, so
    // 150 of them fill 300 bytes, past the 255-byte first read buffer.
    for (int i = 0; i < 150; ++i) chinese += static_cast<wchar_t>(0x4E00 + i * 7);
    // 253 one-byte letters and two double-byte characters make 257 bytes, so a 255-byte buffer,
    // which holds 254 bytes and the zero, ends inside the first Chinese character.
    return {
        {L"Form Data", L"frmMain.Left", L"1200"},
        {L"Form Data", L"frmMain.WindowState", L"2"},
        {L"Form Data", L"frmMain.WindowState", L""},  // replaced by the empty value
        {L"Form Data", L"frmMain.Tag", L""},
        {L"Control Data", L"frmTag.txtArtist.Value", L"\x738B\x83F2"},
        {L"Control Data", L"frmTag.txtAlbum.Value", L"\x552F\x4E00 Only"},
        {L"Control Data", L"frmTag.txtComment.Value", chinese},  // 300 bytes
        {L"Control Data", L"frmTag.txtScheme.Value",
         std::wstring(253, L'a') + L"\x4E2D\x6587"},  // the buffer's end inside
        {L"Control Data", L"frmTag.txtYear.Value", std::wstring(300, L'9')},
        {L"Control Data", L"frmMain.txtPath.Value", L"  D:\\\x97F3\x4E50\\  "},
        {L"Control Data", L"frmMain.txtCuesheet.Value", L"\"quoted\""},
        {L"Control Data", L"frmMain.chkOgg.Value", L"1"},
        {L"Control Data", L"FRMMAIN.CHKOGG.VALUE", L"0"},  // same key, other capitals
    };
}

// The pairs read back after the sequence. Their order is the order of the expected vector below,
// and they include a missing key, a missing section and a lower-case lookup.
const wchar_t* const kReadKeys[][2] = {
    {L"Form Data", L"frmMain.Left"},
    {L"Form Data", L"frmMain.WindowState"},
    {L"Form Data", L"frmMain.Tag"},
    {L"Form Data", L"frmMain.Missing"},
    {L"Missing Section", L"frmMain.Left"},
    {L"Control Data", L"frmTag.txtArtist.Value"},
    {L"Control Data", L"frmTag.txtAlbum.Value"},
    {L"Control Data", L"frmTag.txtComment.Value"},
    {L"Control Data", L"frmTag.txtScheme.Value"},
    {L"Control Data", L"frmTag.txtYear.Value"},
    {L"Control Data", L"frmMain.txtPath.Value"},
    {L"Control Data", L"frmMain.txtCuesheet.Value"},
    {L"control data", L"frmmain.chkogg.value"},
};

// Returns one string per pair of kReadKeys, in order; a missing key adds an empty string, so both
// vectors always have the same length.
std::vector<std::wstring> ReadAll(IniAccess& ini, const std::wstring& file) {
    std::vector<std::wstring> values;
    for (const auto& key : kReadKeys) values.push_back(ini.ReadIniValue(key[0], key[1], file));
    return values;
}

// Two access layers over the same code page and environment, one through the system's profile
// calls and one through IniFileProfile. Members are built in declaration order, so the folder, the
// code page, the environment and both profiles exist before system and own take references to
// them.
class ProfileAgreement : public ::testing::Test {
protected:
    ProfileAgreement()
        : environment(folder.Wide(), L"Sonorell"),
          system(systemProfile, ansi, environment),
          own(ownProfile, ansi, environment) {}

    TempFolder folder;
    AnsiCodePage ansi;
    FixedStateEnvironment environment;
    Win32PrivateProfile systemProfile;
    IniFileProfile ownProfile;
    IniAccess system;
    IniAccess own;
};

// The Chinese values and byte counts in the sequence are chosen for code page 936; this records
// whether the process runs in it.
TEST_F(ProfileAgreement, RunsInTheChineseCodePage) {
    EXPECT_EQ(GetACP(), 936u);
}

// Each backend writes to its own file; both files are then read through both backends, and all
// four results must match.
TEST_F(ProfileAgreement, TheSameSequenceReadsBackTheSameValues) {
    const std::wstring systemFile = folder.Wide() + L"\\system.ini";
    const std::wstring ownFile = folder.Wide() + L"\\own.ini";
    for (const Entry& e : Sequence()) {
        system.WriteIniValue(e.section, e.key, e.value, systemFile);
        own.WriteIniValue(e.section, e.key, e.value, ownFile);
    }
    std::vector<std::wstring> fromSystem = ReadAll(system, systemFile);
    std::vector<std::wstring> fromOwn = ReadAll(own, ownFile);
    EXPECT_EQ(fromSystem, fromOwn);
    // Each reads the other's file the same way.
    EXPECT_EQ(ReadAll(own, systemFile), fromSystem);
    EXPECT_EQ(ReadAll(system, ownFile), fromSystem);

    // And the values are the ones expected, character for character.
    std::wstring chinese = Sequence()[6].value;
    // In kReadKeys order: WindowState was emptied, Tag was written empty, and the missing key and
    // section read empty; the last value is "0" because the capitalised key replaced the first.
    const std::vector<std::wstring> expected = {
        L"1200",
        L"",
        L"",
        L"",
        L"",
        L"\x738B\x83F2",
        L"\x552F\x4E00 Only",
        // Values longer than the first read buffer come back whole.
        chinese,
        std::wstring(253, L'a') + L"\x4E2D\x6587",
        std::wstring(300, L'9'),
        L"D:\\\x97F3\x4E50\\",  // blanks around a value drop
        L"quoted",              // so do quotes
        L"0",
    };
    EXPECT_EQ(fromSystem, expected);
}

// Both backends write the same file in turn; for each, an empty value, a key never written and
// ReadIniFlag on the empty value all read as nothing.
TEST_F(ProfileAgreement, AnEmptyValueReadsLikeAMissingKeyInBoth) {
    const std::wstring file = folder.Wide() + L"\\e.ini";
    for (IniAccess* ini : {&system, &own}) {
        ini->WriteIniValue(L"S", L"empty", std::wstring(), file);
        EXPECT_EQ(ini->ReadIniValue(L"S", L"empty", file), L"");
        EXPECT_EQ(ini->ReadIniValue(L"S", L"empty", file), ini->ReadIniValue(L"S", L"never", file));
        EXPECT_FALSE(ini->ReadIniFlag(L"S", L"empty", file));
    }
}

// Saves go only through the system calls to the default state file (empty name); restores go
// through each backend in turn. txtLevel's text follows the restored Slider1 value, 8.
TEST_F(ProfileAgreement, BothWindowsSaveAndRestoreAlikeThroughEither) {
    auto saved = MakeTagDialogModel();
    (*saved)[L"optCustom"].properties.SetProperty(L"Value", true);
    (*saved)[L"txtScheme"].properties.SetProperty(L"Text", std::wstring(L"A - L - N - T"));
    (*saved)[L"txtArtist"].properties.SetProperty(L"Text", std::wstring(L"\x5F20\x5B66\x53CB"));
    (*saved)[L"txtComment"].properties.SetProperty(L"Text", std::wstring(L"\x597D\x542C"));
    (*saved)[L"cmbGenre"].properties.SetProperty(L"Text", std::wstring(L"Pop"));
    auto main = MakeMainWindowModel();
    (*main)[L"txtPath"].properties.SetProperty(L"Text", std::wstring(L"D:\\\x97F3\x4E50\\"));
    (*main)[L"Slider1"].properties.SetProperty(L"Value", std::int32_t{8});
    SaveFormState(system, *saved, L"", true);
    SaveFormState(system, *main, L"", true);

    for (IniAccess* ini : {&system, &own}) {
        auto tag = MakeTagDialogModel();
        auto loaded = MakeMainWindowModel();
        RestoreFormState(*ini, *tag, L"", false);
        RestoreFormState(*ini, *loaded, L"", false);
        EXPECT_TRUE((*tag)[L"optCustom"].properties.Flag(L"Value"));
        EXPECT_EQ((*tag)[L"txtArtist"].properties.Text(L"Text"), L"\x5F20\x5B66\x53CB");
        EXPECT_EQ((*tag)[L"txtComment"].properties.Text(L"Text"), L"\x597D\x542C");
        EXPECT_EQ((*tag)[L"txtScheme"].properties.Text(L"Text"), L"A - L - N - T");
        EXPECT_EQ((*loaded)[L"txtPath"].properties.Text(L"Text"), L"D:\\\x97F3\x4E50\\");
        EXPECT_EQ((*loaded)[L"txtLevel"].properties.Text(L"Text"), L"8");
    }
}

// The program folder is the running module's path up to its last backslash, and the state file is
// the application title plus ".ini" in that folder.
TEST(Win32StateEnvironment, TheStateFileIsBesideTheProgram) {
    Win32StateEnvironment environment;
    wchar_t module[MAX_PATH] = {};
    ASSERT_GT(GetModuleFileNameW(nullptr, module, MAX_PATH), 0u);
    std::wstring program(module);
    std::wstring folder = program.substr(0, program.find_last_of(L'\\'));
    EXPECT_EQ(environment.ProgramFolder(), folder);
    EXPECT_EQ(environment.ApplicationTitle(), L"Sonorell");
    Win32PrivateProfile profile;
    AnsiCodePage ansi;
    IniAccess ini(profile, ansi, environment);
    EXPECT_EQ(ini.StateFilePath(), folder + L"\\Sonorell.ini");
    EXPECT_EQ(environment.DecimalMark(), L'.');  // the Chinese locale's mark
}

// The second delete meets a missing file; the test only needs it to return without throwing and
// leave nothing behind.
TEST(Win32StateEnvironment, DeletesAFileAndPassesOverAMissingOne) {
    TempFolder folder;
    std::filesystem::path file = folder.path() / "gone.ini";
    { std::ofstream(file) << "[S]\r\n"; }
    Win32StateEnvironment environment;
    environment.DeleteFileAt(file.wstring());
    EXPECT_FALSE(std::filesystem::exists(file));
    environment.DeleteFileAt(file.wstring());
    EXPECT_FALSE(std::filesystem::exists(file));
}

}  // namespace
}  // namespace sonorell::state::testing
