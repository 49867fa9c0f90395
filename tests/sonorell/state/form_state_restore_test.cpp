// Restoring a window: what comes back, through which setters, and what a
// missing or bad value costs.
#include <gtest/gtest.h>

#include <algorithm>
#include <fstream>

#include "sonorell/state/form_state.h"
#include "tests/sonorell/state/test_model.h"
#include "tests/sonorell/state/test_support.h"

namespace sonorell::state::testing {
namespace {

// True if the window's setter log holds this exact entry at any position.
bool Logged(const TestWindow& w, const std::wstring& entry) {
    return std::find(w.log.begin(), w.log.end(), entry) != w.log.end();
}

// Round trip through the store: each value saved from one model must come back into a fresh model,
// and assigning it must run the same reactions a user change would, in a fixed order.
TEST(RestoreFormState, ASavedMainWindowComesBackWithItsReactions) {
    StoreRig rig;
    auto saved = MakeMainWindowModel();
    saved->left = 3000;
    saved->top = 1500;
    saved->width = 9000;
    saved->height = 7000;
    TestWindow& s = *saved;
    s[L"Slider1"].properties.SetProperty(L"Value", std::int32_t{8});
    s[L"chkReplayGain"].properties.SetProperty(L"Value", std::int32_t{1});
    s[L"chkAlbum"].properties.SetProperty(L"Value", std::int32_t{1});
    s[L"chkCuesheet"].properties.SetProperty(L"Value", std::int32_t{1});
    s[L"chkOntop"].properties.SetProperty(L"Value", std::int32_t{1});
    s[L"txtPath"].properties.SetProperty(L"Text", std::wstring(L"D:\\\x8F93\x51FA\\"));  // D:\输出\ (UTF-8 here)
    s[L"txtCuesheet"].properties.SetProperty(L"Text", std::wstring(L"a.cue"));
    (*s.controls[0]->columns->items[0]).SetProperty(L"Width", 6000.0f);
    // The final true includes text values in the save, so txtPath and txtCuesheet reach the file
    // with their contents.
    SaveFormState(rig.ini, s, L"", true);

    auto loaded = MakeMainWindowModel();
    TestWindow& l = *loaded;
    // Reset is false, so the file is read rather than deleted.
    RestoreFormState(rig.ini, l, L"", false);
    EXPECT_EQ(l.left, 3000);
    EXPECT_EQ(l.top, 1500);
    EXPECT_EQ(l.width, 9000);
    EXPECT_EQ(l.height, 7000);
    // A normal window writes an empty WindowState, and an empty state leaves the window normal.
    EXPECT_EQ(l.state, kWindowNormal);
    EXPECT_EQ(l[L"lvMp3"].columns->items[0]->Number(L"Width"), 6000);
    EXPECT_EQ(l[L"Slider1"].properties.Number(L"Value"), 8);
    EXPECT_EQ(l[L"chkAlbum"].properties.Number(L"Value"), 1);
    // chkVerify was saved with its design value 0, and that 0 comes back.
    EXPECT_EQ(l[L"chkVerify"].properties.Number(L"Value"), 0);
    EXPECT_EQ(l[L"txtPath"].properties.Text(L"Text"), L"D:\\\x8F93\x51FA\\");
    EXPECT_EQ(l[L"txtCuesheet"].properties.Text(L"Text"), L"a.cue");
    // The reactions ran as the values were assigned.
    EXPECT_EQ(l[L"txtLevel"].properties.Text(L"Text"), L"8");
    // Enabled is never saved, so a true value here and its log entry can only come from a reaction
    // that ran during the restore.
    EXPECT_TRUE(l[L"chkAlbum"].properties.Flag(L"Enabled"));
    EXPECT_TRUE(Logged(l, L"chkAlbum.Enabled=True"));
    // BackColor is not a stored key either; its value shows that a reaction to a restored value
    // ran.
    EXPECT_EQ(l[L"txtCuesheet"].properties.Number(L"BackColor"), 5);
    // topmost has no key of its own and is set only by a reaction.
    EXPECT_TRUE(l.topmost);
    // Geometry first, in its order, then the layout, then the values.
    ASSERT_GE(l.log.size(), 6u);
    // The window setters run in the order Left, Top, Height, Width, the same order a save writes
    // the Form Data keys, and the column width comes before any control value.
    EXPECT_EQ(std::vector<std::wstring>(l.log.begin(), l.log.begin() + 5),
              (std::vector<std::wstring>{L"frmMain.Left=3000", L"frmMain.Top=1500", L"frmMain.Height=7000",
                                         L"frmMain.Width=9000", L"lvMp3.Column(1).Width=6000"}));
    EXPECT_EQ(l.log[5], L"Slider1.Value=8");
    EXPECT_EQ(l.log[6], L"txtLevel.Text=8");  // the slider's reaction, before the next control
}

// Round trip for the tag dialog: option buttons, a pair of check boxes, text boxes, and a combo
// whose text need not be one of its list entries.
TEST(RestoreFormState, ASavedTagDialogComesBackWithItsReactions) {
    StoreRig rig;
    auto saved = MakeTagDialogModel();
    TestWindow& s = *saved;
    s[L"optCustom"].properties.SetProperty(L"Value", true);
    s[L"txtScheme"].properties.SetProperty(L"Text", std::wstring(L"N - T"));
    s[L"chkCaps"].properties.SetProperty(L"Value", std::int32_t{1});
    s[L"txtArtist"].properties.SetProperty(L"Text", std::wstring(L"\x738B\x83F2"));
    s[L"txtYear"].properties.SetProperty(L"Text", std::wstring(L"1999"));
    s[L"cmbGenre"].properties.SetProperty(L"Text", std::wstring(L"Not In The List"));
    SaveFormState(rig.ini, s, L"", true);

    auto loaded = MakeTagDialogModel();
    TestWindow& l = *loaded;
    RestoreFormState(rig.ini, l, L"", false);
    // Both option buttons are stored, so the unselected one is written False and comes back false.
    EXPECT_FALSE(l[L"optAuto"].properties.Flag(L"Value"));
    EXPECT_TRUE(l[L"optCustom"].properties.Flag(L"Value"));
    EXPECT_TRUE(l[L"txtScheme"].properties.Flag(L"Enabled"));  // optCustom's reaction
    EXPECT_EQ(l[L"txtScheme"].properties.Text(L"Text"), L"N - T");
    EXPECT_EQ(l[L"chkCaps"].properties.Number(L"Value"), 1);
    EXPECT_EQ(l[L"chkCapsFirst"].properties.Number(L"Value"), 0);
    EXPECT_EQ(l[L"txtArtist"].properties.Text(L"Text"), L"\x738B\x83F2");
    EXPECT_EQ(l[L"txtYear"].properties.Text(L"Text"), L"1999");
    // txtAlbum was saved empty, and an empty stored text keeps the design text, which is empty
    // here too.
    EXPECT_EQ(l[L"txtAlbum"].properties.Text(L"Text"), L"");
    // The combo takes any stored text, whether or not it is in its list.
    EXPECT_EQ(l[L"cmbGenre"].properties.Text(L"Text"), L"Not In The List");
}

// With no state file, restore finds no keys, so the design values stay and no setter runs. Option
// buttons are the exception: a missing option key still assigns false, so even a button selected
// in the design ends up unselected.
TEST(RestoreFormState, WithoutAStateFileTheDesignStaysAndOptionButtonsEndUnselected) {
    StoreRig rig;
    auto main = MakeMainWindowModel();
    auto tag = MakeTagDialogModel();
    (*tag)[L"optAuto"].properties.Define(L"Value", true);  // selected in this design
    RestoreFormState(rig.ini, *main, L"", false);
    RestoreFormState(rig.ini, *tag, L"", false);
    EXPECT_EQ(main->left, 1200);
    EXPECT_EQ(main->width, 6135);
    EXPECT_EQ((*main)[L"Slider1"].properties.Number(L"Value"), 5);
    EXPECT_EQ((*main)[L"txtPath"].properties.Text(L"Text"), L"<< same as input directory >>");
    EXPECT_EQ((*main)[L"lvMp3"].columns->items[0]->Number(L"Width"), 4835);
    // The empty log proves that no setter ran at all, not merely that the values happen to match
    // the design.
    EXPECT_TRUE(main->log.empty());  // nothing was assigned
    EXPECT_FALSE((*tag)[L"optAuto"].properties.Flag(L"Value"));
    EXPECT_FALSE((*tag)[L"optCustom"].properties.Flag(L"Value"));
    // Restoring never creates the state file.
    EXPECT_FALSE(std::filesystem::exists(rig.StateFile()));
}

// One row of the geometry table: the Form Data text to store, and the left, top, height, width,
// tag and state expected after the restore.
struct GeometryCase {
    const char* name;
    std::string formData;
    float left, top, height, width;
    std::wstring tag;
    int state;
};

// The rows show the rules: keys are read in the order Left, Top, Height, Width, Tag, WindowState,
// and the first unparsable or out-of-range value stops the rest (40000 is refused, while -20000
// and 32000 are placed as given); a missing key is skipped and reading goes on; any non-empty
// WindowState text maximizes and an empty one keeps the state; halves round to even, so 2.5 gives
// 2 and 3.5 gives 4.
TEST(RestoreFormGeometry, Table) {
    // Designed: 100, 200, height 400, width 300, no tag, normal.
    const GeometryCase cases[] = {
        {"all keys", "w.Left=1\r\nw.Top=2\r\nw.Height=3\r\nw.Width=4\r\nw.Tag=t\r\nw.WindowState=2\r\n", 1, 2, 3, 4,
         L"t", 2},
        {"state 1 maximizes", "w.WindowState=1\r\n", 100, 200, 400, 300, L"", 2},
        {"any state text maximizes", "w.WindowState=normal\r\n", 100, 200, 400, 300, L"", 2},
        {"empty state keeps", "w.WindowState=\r\n", 100, 200, 400, 300, L"", 0},
        {"left out of range drops the rest",
         "w.Left=40000\r\nw.Top=2\r\nw.Height=3\r\nw.Width=4\r\nw.Tag=t\r\nw.WindowState=2\r\n", 100, 200, 400, 300,
         L"", 0},
        {"bad top keeps the left", "w.Left=1\r\nw.Top=abc\r\nw.Height=3\r\nw.Width=4\r\nw.Tag=t\r\nw.WindowState=2\r\n",
         1, 200, 400, 300, L"", 0},
        {"bad width keeps height", "w.Height=3\r\nw.Width=4.5x\r\nw.Tag=t\r\n", 100, 200, 3, 300, L"", 0},
        {"missing keys are skipped", "w.Height=3\r\nw.Tag=t\r\n", 100, 200, 3, 300, L"t", 0},
        {"off the screen is placed there", "w.Left=-20000\r\nw.Top=32000\r\n", -20000, 32000, 400, 300, L"", 0},
        {"halves round to even", "w.Left=2.5\r\nw.Top=3.5\r\n", 2, 4, 400, 300, L"", 0},
        {"other window's keys", "x.Left=1\r\n", 100, 200, 400, 300, L"", 0},
    };
    // Each row gets its own rig and file, so no row sees the keys of another.
    for (const GeometryCase& c : cases) {
        StoreRig rig;
        // A control key follows the form data in every file, so each row also checks that the
        // geometry outcome never stops the control restore.
        rig.WriteStateFile("[Form Data]\r\n" + c.formData + "[Control Data]\r\nw.chk.Value=1\r\n");
        TestWindow w(L"w");
        w.left = 100;
        w.top = 200;
        w.width = 300;
        w.height = 400;
        TestControl& chk = AddValueControl(w, L"chk", L"CheckBox", L"Value", std::int32_t{0});
        // Reset is false and the path is empty, so the rig's own state file is the one read.
        RestoreFormState(rig.ini, w, L"", false);
        EXPECT_EQ(w.left, c.left) << c.name;
        EXPECT_EQ(w.top, c.top) << c.name;
        EXPECT_EQ(w.height, c.height) << c.name;
        EXPECT_EQ(w.width, c.width) << c.name;
        EXPECT_EQ(w.tag, c.tag) << c.name;
        EXPECT_EQ(w.state, c.state) << c.name;
        // The control keys are restored whatever happened to the geometry.
        EXPECT_EQ(chk.properties.Number(L"Value"), 1) << c.name;
    }
}

// One row of the value table: the control kind, the property its value goes to, the designed
// value, the stored text, and the value expected afterwards.
struct ValueCase {
    const char* name;
    std::wstring kind;
    std::wstring property;
    PropertyValue designed;
    // A null stored text writes no key for the control, which is unlike an empty string.
    const char* stored;  // nullptr: no key
    PropertyValue expected;
};

// The rows show the rules. Numeric kinds round (1.4 gives 1) and keep the design when the text is
// empty, not a number, beyond 16 bits, or refused by the control. Option buttons become true only
// for exactly True and false for anything else, even with no key. Text, combo and drive kinds keep
// the design when the text is empty. Kind names must match with their exact capitals, and kinds
// outside the table are left alone.
TEST(RestoreControlValues, Table) {
    // A default wide string is the design value for the folder, dir and file rows.
    const std::wstring none;
    const ValueCase cases[] = {
        {"check box", L"CheckBox", L"Value", std::int32_t{0}, "1", std::int32_t{1}},
        {"check box grey", L"CheckBox", L"Value", std::int32_t{0}, "2", std::int32_t{2}},
        {"check box not a number", L"CheckBox", L"Value", std::int32_t{1}, "x", std::int32_t{1}},
        {"check box rejected value", L"CheckBox", L"Value", std::int32_t{1}, "7", std::int32_t{1}},
        {"check box empty", L"CheckBox", L"Value", std::int32_t{1}, "", std::int32_t{1}},
        {"check box rounds", L"CheckBox", L"Value", std::int32_t{0}, "1.4", std::int32_t{1}},
        {"slider", L"Slider", L"Value", std::int32_t{5}, "8", std::int32_t{8}},
        {"slider outside its range", L"Slider", L"Value", std::int32_t{5}, "9", std::int32_t{5}},
        {"slider outside 16 bits", L"Slider", L"Value", std::int32_t{5}, "40000", std::int32_t{5}},
        {"h scroll", L"HScrollBar", L"Value", std::int32_t{0}, "-7", std::int32_t{-7}},
        {"v scroll", L"VScrollBar", L"Value", std::int32_t{0}, "32767", std::int32_t{32767}},
        {"option True", L"OptionButton", L"Value", false, "True", true},
        {"option true in lower case", L"OptionButton", L"Value", true, "true", false},
        {"option False", L"OptionButton", L"Value", true, "False", false},
        {"option no key", L"OptionButton", L"Value", true, nullptr, false},
        {"option empty", L"OptionButton", L"Value", true, "", false},
        {"text", L"TextBox", L"Text", std::wstring(L"design"), "stored", std::wstring(L"stored")},
        {"text empty keeps design", L"TextBox", L"Text", std::wstring(L"design"), "", std::wstring(L"design")},
        {"combo", L"ComboBox", L"Text", std::wstring(L"design"), "Pop", std::wstring(L"Pop")},
        {"combo empty keeps design", L"ComboBox", L"Text", std::wstring(L"design"), "", std::wstring(L"design")},
        {"folder tree", L"FolderTreeview", L"SelectedFolder", none, "C:\\M", std::wstring(L"C:\\M")},
        {"drive", L"DriveListBox", L"Drive", std::wstring(L"c:"), "d:", std::wstring(L"d:")},
        {"drive empty", L"DriveListBox", L"Drive", std::wstring(L"c:"), "", std::wstring(L"c:")},
        {"dir", L"DirListBox", L"Path", none, "C:\\", std::wstring(L"C:\\")},
        {"file", L"FileListBox", L"Path", none, "C:\\x", std::wstring(L"C:\\x")},
        {"other kind", L"Label", L"Value", std::int32_t{0}, "1", std::int32_t{0}},
        {"kind with other capitals", L"checkBox", L"Value", std::int32_t{0}, "1", std::int32_t{0}},
    };
    for (const ValueCase& c : cases) {
        StoreRig rig;
        std::string file = "[Control Data]\r\n";
        // Every stored value sits under a .Value key whatever the property is called, matching
        // what a save writes.
        if (c.stored) file += std::string("w.ctl.Value=") + c.stored + "\r\n";
        // A second control after the one under test shows that one control's bad or missing value
        // does not stop the next.
        file += "w.next.Value=1\r\n";
        rig.WriteStateFile(file);
        TestWindow w(L"w");
        TestControl& ctl = AddValueControl(w, L"ctl", c.kind, c.property, c.designed);
        // The accept hook makes a check box refuse any assignment outside 0 to 2, so the stored 7
        // is rejected and the design 1 stays.
        if (c.kind == L"CheckBox") {
            ctl.properties.accept = [](const std::wstring&, const PropertyValue& v) {
                return std::get<std::int32_t>(v) >= 0 && std::get<std::int32_t>(v) <= 2;
            };
        }
        // The slider refuses anything outside 0 to 8, so a stored 9 fits in 16 bits yet still
        // leaves the design 5.
        if (c.kind == L"Slider") {
            ctl.properties.accept = [](const std::wstring&, const PropertyValue& v) {
                return std::get<std::int32_t>(v) >= 0 && std::get<std::int32_t>(v) <= 8;
            };
        }
        TestControl& next = AddValueControl(w, L"next", L"CheckBox", L"Value", std::int32_t{0});
        RestoreFormState(rig.ini, w, L"", false);
        // GetProperty returns the variant, so the comparison checks its type as well as its value.
        EXPECT_EQ(*ctl.properties.GetProperty(c.property), c.expected) << c.name;
        EXPECT_EQ(next.properties.Number(L"Value"), 1) << c.name << ": the next control is still restored";
    }
}

// Array members are matched by their own indexed keys, and the unindexed w.chk.Value reaches
// neither member. Controls with no key keep their design, except option buttons, which become
// false. Keys of controls no longer in the window stay in the file and are never read.
TEST(RestoreControlValues, ControlArraysAndControlsAddedOrRemovedSinceTheSave) {
    StoreRig rig;
    rig.WriteStateFile(
        "[Control Data]\r\nw.chk(0).Value=1\r\nw.chk(2).Value=2\r\nw.chk.Value=0\r\nw.removed.Value=1\r\n");
    TestWindow w(L"w");
    TestControl& first = AddValueControl(w, L"chk", L"CheckBox", L"Value", std::int32_t{0}, std::int16_t{0});
    TestControl& third = AddValueControl(w, L"chk", L"CheckBox", L"Value", std::int32_t{0}, std::int16_t{2});
    // added has design value 1 and no key, so it must still read 1 afterwards.
    TestControl& added = AddValueControl(w, L"added", L"CheckBox", L"Value", std::int32_t{1});
    TestControl& addedOption = AddValueControl(w, L"optAdded", L"OptionButton", L"Value", true);
    RestoreFormState(rig.ini, w, L"", false);
    EXPECT_EQ(first.properties.Number(L"Value"), 1);
    EXPECT_EQ(third.properties.Number(L"Value"), 2);
    EXPECT_EQ(added.properties.Number(L"Value"), 1);
    EXPECT_FALSE(addedOption.properties.Flag(L"Value"));
    // Restore does not rewrite the file, so the removed control's key is still there byte for
    // byte.
    EXPECT_NE(rig.ReadStateFile().find("w.removed.Value=1"), std::string::npos);
    // Only keys of the window's own controls were read.
    for (const ProfileCall& read : rig.recorder.reads) EXPECT_EQ(read.key.find("removed"), std::string::npos);
}

TEST(RestoreControlValues, CcXploreControls) {
    StoreRig rig;
    rig.WriteStateFile(
        "[Control Data]\r\nw.xtv.CurrentFolder=C:\\Music\r\nw.xtv.RootFolder=C:\\\r\n"
        "w.xlv.CurrentFolder=D:\\cd\r\nw.xlv.Pattern=*.flac\r\nw.xlvEmpty.CurrentFolder=E:\\\r\n"
        "w.bad.CurrentFolder=Z:\\gone\r\nw.bad.Pattern=*.wav\r\n");
    TestWindow w(L"w");
    // The index is given so the restore must drop it when building the key.
    TestControl& tree = w.Add(L"xtv", L"CcXploreTreeView", std::int16_t{1});  // keys without the index
    tree.properties.Define(L"CurrentFolder", std::wstring(L"design"));
    tree.properties.Define(L"RootFolder", std::wstring(L"root"));
    TestControl& list = w.Add(L"xlv", L"CcXploreListView");
    TestControl& emptyPattern = w.Add(L"xlvEmpty", L"CcXploreListView");
    // xlvMissing has no key at all, and the expectation below shows an empty folder assigned to
    // it.
    TestControl& missing = w.Add(L"xlvMissing", L"CcXploreTreeView");
    TestControl& bad = w.Add(L"bad", L"CcXploreListView");
    // The three list views share one design, so any difference after the restore comes from the
    // file.
    for (TestControl* c : {&list, &emptyPattern, &bad}) {
        c->properties.Define(L"CurrentFolder", std::wstring(L"design"));
        c->properties.Define(L"Pattern", std::wstring(L"*.txt"));
    }
    missing.properties.Define(L"CurrentFolder", std::wstring(L"design"));
    // A folder that does not exist is refused by the control.
    bad.properties.accept = [](const std::wstring& name, const PropertyValue& v) {
        // Only this exact folder is refused; every other assignment goes through.
        return !(name == L"CurrentFolder" && std::get<std::wstring>(v) == L"Z:\\gone");
    };
    RestoreFormState(rig.ini, w, L"", false);
    EXPECT_EQ(tree.properties.Text(L"CurrentFolder"), L"C:\\Music");
    EXPECT_EQ(tree.properties.Text(L"RootFolder"), L"root");
    EXPECT_EQ(list.properties.Text(L"CurrentFolder"), L"D:\\cd");
    EXPECT_EQ(list.properties.Text(L"Pattern"), L"*.flac");
    EXPECT_EQ(emptyPattern.properties.Text(L"CurrentFolder"), L"E:\\");
    EXPECT_EQ(emptyPattern.properties.Text(L"Pattern"), L"*.*");
    EXPECT_EQ(missing.properties.Text(L"CurrentFolder"), L"");  // assigned even when empty
    // Once the folder is refused the Pattern is not assigned either, so the stored *.wav never
    // lands and *.txt stays.
    EXPECT_EQ(bad.properties.Text(L"CurrentFolder"), L"design");
    EXPECT_EQ(bad.properties.Text(L"Pattern"), L"*.txt");
    // RootFolder is both defined on the tree and present in the file, yet no read asked for it.
    for (const ProfileCall& read : rig.recorder.reads) EXPECT_EQ(read.key.find("RootFolder"), std::string::npos);
}

// Column widths are read by 1-based item number. 1234.5 rounds to even, giving 1234; a non-number,
// the out-of-range 40000, and columns with no key keep their width of 100.
TEST(RestoreControlLayout, ListViewColumns) {
    StoreRig rig;
    rig.WriteStateFile(
        "[Control Data]\r\nw.lv.ColumnHeader.Item(1).Width=1234.5\r\nw.lv.ColumnHeader.Item(3).Width=abc\r\n"
        "w.lv.ColumnHeader.Item(4).Width=900\r\nw.lv.ColumnHeader.Item(5).Width=40000\r\n");
    TestWindow w(L"w");
    TestControl& lv = w.Add(L"lv", L"ListView");
    lv.columns = std::make_unique<TestItems>();
    // Six columns, one more than the highest stored item number, so a column past the file's keys
    // is checked too.
    for (int i = 0; i < 6; ++i) {
        lv.columns->items.push_back(std::make_unique<TestProperties>());
        lv.columns->items.back()->Define(L"Width", 100.0f);
    }
    RestoreFormState(rig.ini, w, L"", false);
    std::vector<double> widths;
    // Number returns double, so the widths compare as doubles against whole numbers.
    for (auto& column : lv.columns->items) widths.push_back(column->Number(L"Width"));
    EXPECT_EQ(widths, (std::vector<double>{1234, 100, 100, 900, 100, 100}));
}

// Each band property is read and assigned on its own. NewRow becomes true only for True; band 2's
// design is already false, so maybe only shows it does not become true. Position takes plain
// integers.
TEST(RestoreControlLayout, CoolBarBands) {
    StoreRig rig;
    rig.WriteStateFile(
        "[Control Data]\r\nw.cb.Bands.Item(1).NewRow=True\r\nw.cb.Bands.Item(1).Position=2\r\n"
        "w.cb.Bands.Item(1).Height=abc\r\nw.cb.Bands.Item(1).Width=2500\r\n"
        "w.cb.Bands.Item(2).NewRow=maybe\r\nw.cb.Bands.Item(2).Position=1\r\n");
    TestWindow w(L"w");
    TestControl& bar = w.Add(L"cb", L"CoolBar");
    bar.bands = std::make_unique<TestItems>();
    for (int i = 0; i < 2; ++i) {
        auto band = std::make_unique<TestProperties>();
        band->Define(L"NewRow", false);
        band->Define(L"Position", std::int32_t{0});
        band->Define(L"Height", 390.0f);
        band->Define(L"Width", 1000.0f);
        bar.bands->items.push_back(std::move(band));
    }
    RestoreFormState(rig.ini, w, L"", false);
    TestProperties& b1 = *bar.bands->items[0];
    TestProperties& b2 = *bar.bands->items[1];
    EXPECT_TRUE(b1.Flag(L"NewRow"));
    EXPECT_EQ(b1.Number(L"Position"), 2);
    // The Width key after the bad Height on the same band is still applied.
    EXPECT_EQ(b1.Number(L"Height"), 390);  // bad value costs only itself
    EXPECT_EQ(b1.Number(L"Width"), 2500);
    EXPECT_FALSE(b2.Flag(L"NewRow"));
    EXPECT_EQ(b2.Number(L"Position"), 1);
}

// A lone divider reads its four geometry keys directly. An array member's keys include an Index
// whose value picks which member gets the other values. A member whose keys carry no Index, like
// lost(1), is given nothing.
TEST(RestoreControlLayout, SlidingDividersAloneAndInAControlArray) {
    StoreRig rig;
    rig.WriteStateFile(
        "[Control Data]\r\nw.sd.Left=10\r\nw.sd.Top=20\r\nw.sd.Height=x\r\nw.sd.Width=40\r\n"
        "w.arr(1).Index=2\r\nw.arr(1).Left=11\r\nw.arr(1).Top=21\r\nw.arr(1).Height=31\r\nw.arr(1).Width=41\r\n"
        "w.lost(1).Left=5\r\n");
    TestWindow w(L"w");
    // Each divider starts with all four geometry properties at 0, so any value left unassigned
    // shows as 0.
    auto divider = [&w](const wchar_t* name, std::optional<std::int16_t> index) -> TestControl& {
        TestControl& d = w.Add(name, L"SlidingDivider", index);
        for (const wchar_t* p : {L"Left", L"Top", L"Height", L"Width"}) d.properties.Define(p, 0.0f);
        return d;
    };
    TestControl& alone = divider(L"sd", std::nullopt);
    TestControl& member1 = divider(L"arr", std::int16_t{1});
    TestControl& member2 = divider(L"arr", std::int16_t{2});
    TestControl& lost = divider(L"lost", std::int16_t{1});  // no stored index: nowhere to put the values
    RestoreFormState(rig.ini, w, L"", false);
    EXPECT_EQ(alone.properties.Number(L"Left"), 10);
    EXPECT_EQ(alone.properties.Number(L"Top"), 20);
    // Height x is skipped while Width after it is still applied.
    EXPECT_EQ(alone.properties.Number(L"Height"), 0);
    EXPECT_EQ(alone.properties.Number(L"Width"), 40);
    // The values under arr(1)'s keys go to the member with the stored index.
    EXPECT_EQ(member2.properties.Number(L"Left"), 11);
    EXPECT_EQ(member2.properties.Number(L"Width"), 41);
    // member1 receives nothing even though the keys name its index, because the stored Index
    // points elsewhere.
    EXPECT_EQ(member1.properties.Number(L"Left"), 0);
    EXPECT_EQ(lost.properties.Number(L"Left"), 0);
}

// With reset true the state file is deleted before anything is read. Every control keeps its
// design, option buttons included (unlike a restore that finds no file), and the recorder logs no
// read.
TEST(RestoreFormState, TheResetFlagDeletesTheFileAndRestoresNothing) {
    StoreRig rig;
    rig.WriteStateFile("[Form Data]\r\nw.Left=1\r\n[Control Data]\r\nw.chk.Value=1\r\n");
    TestWindow w(L"w");
    w.left = 100;
    TestControl& chk = AddValueControl(w, L"chk", L"CheckBox", L"Value", std::int32_t{0});
    TestControl& opt = AddValueControl(w, L"opt", L"OptionButton", L"Value", true);
    // The window is given the design left 100 and a file saying 1, so any read would show.
    RestoreFormState(rig.ini, w, L"", true);
    EXPECT_FALSE(std::filesystem::exists(rig.StateFile()));
    EXPECT_EQ(w.left, 100);
    EXPECT_EQ(chk.properties.Number(L"Value"), 0);
    EXPECT_TRUE(opt.properties.Flag(L"Value"));
    EXPECT_TRUE(rig.recorder.reads.empty());
    // Again, with no file there: nothing happens.
    RestoreFormState(rig.ini, w, L"", true);
    EXPECT_FALSE(std::filesystem::exists(rig.StateFile()));
    // A second reset with no file present runs no setter and leaves nothing behind.
    EXPECT_TRUE(w.log.empty());
}

// A non-empty path argument replaces the state file for reading, so that file's 2 wins over the
// state file's 1.
TEST(RestoreFormState, AnExplicitFileIsReadInsteadOfTheStateFile) {
    StoreRig rig;
    rig.WriteStateFile("[Control Data]\r\nw.chk.Value=1\r\n");
    {
        // Binary mode keeps the CRLF line ends exactly as written, on every platform.
        std::ofstream other(rig.folder.path() / "other.ini", std::ios::binary);
        other << "[Control Data]\r\nw.chk.Value=2\r\n";
    }
    TestWindow w(L"w");
    TestControl& chk = AddValueControl(w, L"chk", L"CheckBox", L"Value", std::int32_t{0});
    // The path is built by hand with a backslash, the same form the save test uses.
    RestoreFormState(rig.ini, w, rig.folder.Wide() + L"\\other.ini", false);
    EXPECT_EQ(chk.properties.Number(L"Value"), 2);
}

}  // namespace
}  // namespace sonorell::state::testing
