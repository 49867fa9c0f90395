// Saving a window: which keys are written, in which order, with what.
#include <gtest/gtest.h>

#include "sonorell/state/form_state.h"
#include "tests/sonorell/state/test_model.h"
#include "tests/sonorell/state/test_support.h"

namespace sonorell::state::testing {
namespace {

using Keys = std::vector<std::pair<std::string, std::string>>;

// A main-window save writes Form Data first, in the order Left, Top, Height, Width, Tag,
// WindowState, then the column layout, then each control's value in the model's control order.
// Every value key ends in .Value whatever the property is called.
TEST(SaveFormState, MainWindowWritesItsKeysInOrder) {
    StoreRig rig;
    auto main = MakeMainWindowModel();
    (*main)[L"chkVerify"].properties.SetProperty(L"Value", std::int32_t{1});
    (*main)[L"Slider1"].properties.SetProperty(L"Value", std::int32_t{8});
    (*main)[L"txtCuesheet"].properties.SetProperty(L"Text", std::wstring(L"D:\\cd\\a.cue"));
    // The final true includes text values, so text boxes write their contents.
    SaveFormState(rig.ini, *main, L"", true);

    // A normal window writes an empty WindowState, and the empty tag is still written as a key.
    EXPECT_EQ(rig.Written("Form Data"), (Keys{{"frmMain.Left", "1200"},
                                              {"frmMain.Top", "900"},
                                              {"frmMain.Height", "5370"},
                                              {"frmMain.Width", "6135"},
                                              {"frmMain.Tag", ""},
                                              {"frmMain.WindowState", ""}}));
    // txtLevel writes 8 though the test set only the slider, so the model's reaction updated it
    // before the save.
    EXPECT_EQ(rig.Written("Control Data"), (Keys{{"frmMain.lvMp3.ColumnHeader.Item(1).Width", "4835"},
                                                 {"frmMain.Slider1.Value", "8"},
                                                 {"frmMain.chkVerify.Value", "1"},
                                                 {"frmMain.chkReplayGain.Value", "0"},
                                                 {"frmMain.chkAlbum.Value", "0"},
                                                 {"frmMain.chkAlign.Value", "0"},
                                                 {"frmMain.chkTag.Value", "0"},
                                                 {"frmMain.chkCuesheet.Value", "0"},
                                                 {"frmMain.chkOgg.Value", "0"},
                                                 {"frmMain.chkDelInput.Value", "0"},
                                                 {"frmMain.chkErrors.Value", "0"},
                                                 {"frmMain.chkOntop.Value", "0"},
                                                 {"frmMain.txtPath.Value", "<< same as input directory >>"},
                                                 {"frmMain.txtLevel.Value", "8"},
                                                 {"frmMain.txtCuesheet.Value", "D:\\cd\\a.cue"}}));
    // Form Data keys come first, then the layout, then the values.
    ASSERT_EQ(rig.recorder.writes.size(), 21u);
    // Index 5 is the last Form Data write and index 6 the first control write, which pins where
    // one section ends and the next begins.
    EXPECT_EQ(rig.recorder.writes[5].key, "frmMain.WindowState");
    EXPECT_EQ(rig.recorder.writes[6].key, "frmMain.lvMp3.ColumnHeader.Item(1).Width");
    // Every write went to the state file.
    for (const std::string& path : rig.recorder.paths) EXPECT_EQ(path, rig.codePage.FromWide(rig.ini.StateFilePath()));
}

// Option buttons write the words True and False while check boxes write numbers. Text boxes with
// nothing in them still get an empty key. The wide artist text reaches the file as bytes through
// the code page.
TEST(SaveFormState, TagDialogWritesItsKeysInOrder) {
    StoreRig rig;
    auto tag = MakeTagDialogModel();
    (*tag)[L"optCustom"].properties.SetProperty(L"Value", true);
    (*tag)[L"txtScheme"].properties.SetProperty(L"Text", std::wstring(L"A - T"));
    (*tag)[L"chkCapsFirst"].properties.SetProperty(L"Value", std::int32_t{1});
    (*tag)[L"txtArtist"].properties.SetProperty(L"Text", std::wstring(L"\x738B\x83F2"));
    (*tag)[L"cmbGenre"].properties.SetProperty(L"Text", std::wstring(L"Pop"));
    SaveFormState(rig.ini, *tag, L"", true);

    EXPECT_EQ(rig.Written("Form Data"), (Keys{{"frmTag.Left", "2400"},
                                              {"frmTag.Top", "1800"},
                                              {"frmTag.Height", "4905"},
                                              {"frmTag.Width", "4845"},
                                              {"frmTag.Tag", ""},
                                              {"frmTag.WindowState", ""}}));
    // The artist value is given as raw bytes because the file holds encoded bytes, not wide
    // characters.
    EXPECT_EQ(rig.Written("Control Data"), (Keys{{"frmTag.optAuto.Value", "False"},
                                                 {"frmTag.optCustom.Value", "True"},
                                                 {"frmTag.chkCaps.Value", "0"},
                                                 {"frmTag.chkCapsFirst.Value", "1"},
                                                 {"frmTag.txtScheme.Value", "A - T"},
                                                 {"frmTag.txtArtist.Value", "\xE7\x8E\x8B\xE8\x8F\xB2"},
                                                 {"frmTag.txtAlbum.Value", ""},
                                                 {"frmTag.txtYear.Value", ""},
                                                 {"frmTag.txtComment.Value", ""},
                                                 {"frmTag.cmbGenre.Value", "Pop"}}));
}

// A normal window writes all six geometry keys, its width unrounded (30.5). A minimized one writes
// no Form Data at all. A maximized one writes only Tag and WindowState, the latter as 2.
TEST(SaveFormGeometry, WhatEachWindowStateWrites) {
    struct Case {
        int state;
        Keys expected;
    };
    const Case cases[] = {
        {kWindowNormal,
         {{"w.Left", "10"},
          {"w.Top", "20"},
          {"w.Height", "40"},
          {"w.Width", "30.5"},
          {"w.Tag", "t"},
          {"w.WindowState", ""}}},
        {kWindowMinimized, {}},
        {kWindowMaximized, {{"w.Tag", "t"}, {"w.WindowState", "2"}}},
    };
    // Every row starts from the same geometry and tag; only the state differs.
    for (const Case& c : cases) {
        StoreRig rig;
        TestWindow w(L"w");
        w.left = 10;
        w.top = 20;
        w.width = 30.5f;
        w.height = 40;
        w.tag = L"t";
        w.state = c.state;
        AddValueControl(w, L"chk", L"CheckBox", L"Value", std::int32_t{1});
        SaveFormState(rig.ini, w, L"", true);
        // The state is streamed as the failure label, since the rows have no names.
        EXPECT_EQ(rig.Written("Form Data"), c.expected) << "state " << c.state;
        // Control keys are written in every state.
        EXPECT_EQ(rig.Written("Control Data"), (Keys{{"w.chk.Value", "1"}})) << "state " << c.state;
    }
}

// Minimized saves skip Form Data and maximized saves write only Tag and WindowState, so the file
// keeps the place from the last normal save. Left 100 and Width 300 survive the later -32000, 0
// and 9999, while Tag and WindowState follow the last save.
TEST(SaveFormGeometry, MinimizedAndMaximizedSavesKeepTheLastNormalPlace) {
    StoreRig rig;
    TestWindow w(L"w");
    w.left = 100;
    w.top = 200;
    w.width = 300;
    w.height = 400;
    SaveFormState(rig.ini, w, L"", true);
    w.left = -32000;  // where a minimized window is
    w.state = kWindowMinimized;
    SaveFormState(rig.ini, w, L"", true);
    w.left = 0;
    w.width = 9999;
    w.tag = L"max";
    w.state = kWindowMaximized;
    SaveFormState(rig.ini, w, L"", true);
    EXPECT_EQ(rig.ini.ReadIniValue(kFormDataSection, L"w.Left", L""), L"100");
    EXPECT_EQ(rig.ini.ReadIniValue(kFormDataSection, L"w.Width", L""), L"300");
    EXPECT_EQ(rig.ini.ReadIniValue(kFormDataSection, L"w.Tag", L""), L"max");
    EXPECT_EQ(rig.ini.ReadIniValue(kFormDataSection, L"w.WindowState", L""), L"2");
}

// A text box with a non-empty PasswordChar writes an empty value, and with includeText false every
// text box does the same. Combo boxes write their text either way.
TEST(SaveControlValues, PasswordBoxesAndTheIncludeTextFlagStoreEmptyTexts) {
    struct Case {
        bool includeText;
        Keys expected;
    };
    const Case cases[] = {
        {true, {{"w.txtPlain.Value", "plain"}, {"w.txtSecret.Value", ""}, {"w.cmb.Value", "combo"}}},
        {false, {{"w.txtPlain.Value", ""}, {"w.txtSecret.Value", ""}, {"w.cmb.Value", "combo"}}},
    };
    for (const Case& c : cases) {
        StoreRig rig;
        TestWindow w(L"w");
        // The empty PasswordChar marks a plain box and is defined so that Text can be saved at
        // all.
        AddValueControl(w, L"txtPlain", L"TextBox", L"Text", std::wstring(L"plain"))
            .properties.Define(L"PasswordChar", std::wstring());
        AddValueControl(w, L"txtSecret", L"TextBox", L"Text", std::wstring(L"hunter2"))
            .properties.Define(L"PasswordChar", std::wstring(L"*"));
        AddValueControl(w, L"cmb", L"ComboBox", L"Text", std::wstring(L"combo"));
        SaveFormState(rig.ini, w, L"", c.includeText);
        EXPECT_EQ(rig.Written("Control Data"), c.expected) << c.includeText;
        // The password text must not reach the file in either case.
        EXPECT_EQ(rig.ReadStateFile().find("hunter2"), std::string::npos);
    }
}

// Option buttons, scroll bars, text boxes and combos write a key even when the value is empty.
// Folder, drive, dir and file kinds with an empty value write no key. Kinds outside the table, and
// checkbox with its other capitals, write nothing.
TEST(SaveControlValues, EveryValueKindAndWhatAnEmptyValueWrites) {
    StoreRig rig;
    TestWindow w(L"w");
    AddValueControl(w, L"opt", L"OptionButton", L"Value", true);
    AddValueControl(w, L"hs", L"HScrollBar", L"Value", std::int32_t{-3});
    AddValueControl(w, L"vs", L"VScrollBar", L"Value", std::int32_t{12});
    AddValueControl(w, L"ftv", L"FolderTreeview", L"SelectedFolder", std::wstring(L"C:\\Music"));
    AddValueControl(w, L"ftvEmpty", L"FolderTreeview", L"SelectedFolder", std::wstring());
    // The drive text is stored whole, the bracketed label included.
    AddValueControl(w, L"drv", L"DriveListBox", L"Drive", std::wstring(L"d: [DATA]"));
    AddValueControl(w, L"drvEmpty", L"DriveListBox", L"Drive", std::wstring());
    AddValueControl(w, L"dir", L"DirListBox", L"Path", std::wstring(L"C:\\"));
    AddValueControl(w, L"fil", L"FileListBox", L"Path", std::wstring());
    AddValueControl(w, L"txtEmpty", L"TextBox", L"Text", std::wstring())
        .properties.Define(L"PasswordChar", std::wstring());
    AddValueControl(w, L"cmbEmpty", L"ComboBox", L"Text", std::wstring());
    // Kinds outside the table, and a kind name with other capitals.
    for (const wchar_t* kind : {L"CommandButton", L"Frame", L"Label", L"Menu", L"PictureBox", L"checkbox"}) {
        // Each name gets a prefix so that every control's key is distinct.
        AddValueControl(w, std::wstring(L"other") + kind, kind, L"Value", std::int32_t{1});
    }
    SaveFormState(rig.ini, w, L"", true);
    EXPECT_EQ(rig.Written("Control Data"), (Keys{{"w.opt.Value", "True"},
                                                 {"w.hs.Value", "-3"},
                                                 {"w.vs.Value", "12"},
                                                 {"w.ftv.Value", "C:\\Music"},
                                                 {"w.drv.Value", "d: [DATA]"},
                                                 {"w.dir.Value", "C:\\"},
                                                 {"w.txtEmpty.Value", ""},
                                                 {"w.cmbEmpty.Value", ""}}));
}

// Because an empty folder value writes no key, a later save leaves the earlier path in the file
// instead of erasing it.
TEST(SaveControlValues, AnEmptyFolderControlLeavesItsEarlierKey) {
    StoreRig rig;
    TestWindow w(L"w");
    TestControl& dir = AddValueControl(w, L"dir", L"DirListBox", L"Path", std::wstring(L"C:\\Old"));
    SaveFormState(rig.ini, w, L"", true);
    dir.properties.Define(L"Path", std::wstring());
    SaveFormState(rig.ini, w, L"", true);
    EXPECT_EQ(rig.ini.ReadIniValue(kControlDataSection, L"w.dir.Value", L""), L"C:\\Old");
}

// Each option button writes its own key: True for the selected one and False for the other.
TEST(SaveControlValues, OfTwoOptionButtonsTheSelectedOneIsTrue) {
    StoreRig rig;
    auto tag = MakeTagDialogModel();
    (*tag)[L"optAuto"].properties.SetProperty(L"Value", true);
    SaveFormState(rig.ini, *tag, L"", true);
    EXPECT_EQ(rig.ini.ReadIniValue(kControlDataSection, L"frmTag.optAuto.Value", L""), L"True");
    EXPECT_EQ(rig.ini.ReadIniValue(kControlDataSection, L"frmTag.optCustom.Value", L""), L"False");
}

// An array member's key carries (index) after the name, and index 0 is written out like any other.
TEST(SaveControlValues, ControlArrayMembersCarryTheirIndex) {
    StoreRig rig;
    TestWindow w(L"w");
    AddValueControl(w, L"chkOpt", L"CheckBox", L"Value", std::int32_t{1}, std::int16_t{0});
    AddValueControl(w, L"chkOpt", L"CheckBox", L"Value", std::int32_t{2}, std::int16_t{2});
    SaveFormState(rig.ini, w, L"", true);
    EXPECT_EQ(rig.Written("Control Data"), (Keys{{"w.chkOpt(0).Value", "1"}, {"w.chkOpt(2).Value", "2"}}));
}

// Explorer controls write their keys by name alone, even as array members (xtv is member 1, xlv
// member 3). The tree writes CurrentFolder and RootFolder. A list view with an empty Pattern
// writes *.* for it and also sets *.* back on the control.
TEST(SaveControlValues, CcXploreControlsWriteFolderKeysWithoutTheIndex) {
    StoreRig rig;
    TestWindow w(L"w");
    TestControl& tree = w.Add(L"xtv", L"CcXploreTreeView", std::int16_t{1});
    tree.properties.Define(L"CurrentFolder", std::wstring(L"C:\\Music"));
    tree.properties.Define(L"RootFolder", std::wstring(L"C:\\"));
    TestControl& emptyPattern = w.Add(L"xlv", L"CcXploreListView", std::int16_t{3});
    emptyPattern.properties.Define(L"CurrentFolder", std::wstring(L"C:\\Music\\cd"));
    emptyPattern.properties.Define(L"Pattern", std::wstring());
    TestControl& ownPattern = w.Add(L"xlv2", L"CcXploreListView");
    ownPattern.properties.Define(L"CurrentFolder", std::wstring(L"D:\\"));
    ownPattern.properties.Define(L"Pattern", std::wstring(L"*.flac"));
    SaveFormState(rig.ini, w, L"", true);
    EXPECT_EQ(rig.Written("Control Data"), (Keys{{"w.xtv.CurrentFolder", "C:\\Music"},
                                                 {"w.xtv.RootFolder", "C:\\"},
                                                 {"w.xlv.CurrentFolder", "C:\\Music\\cd"},
                                                 {"w.xlv.Pattern", "*.*"},
                                                 {"w.xlv2.CurrentFolder", "D:\\"}}));
    // The save changed the control itself: its empty pattern now reads *.*.
    EXPECT_EQ(emptyPattern.properties.Text(L"Pattern"), L"*.*");
    EXPECT_EQ(ownPattern.properties.Text(L"Pattern"), L"*.flac");
}

// Column widths and band values are written by 1-based item number with fractions kept (1234.5),
// and an empty column collection writes nothing. Bands write NewRow as True or False. A lone
// divider writes four keys, while an array member first writes its Index and then the four keys
// under name(index).
TEST(SaveControlLayout, ListViewColumnsCoolBarBandsAndSlidingDividers) {
    StoreRig rig;
    TestWindow w(L"w");
    TestControl& three = w.Add(L"lv", L"ListView");
    three.columns = std::make_unique<TestItems>();
    for (float width : {1000.0f, 1234.5f, 10.0f}) {
        three.columns->items.push_back(std::make_unique<TestProperties>());
        three.columns->items.back()->Define(L"Width", width);
    }
    // A column collection with no items, so it must add no key.
    TestControl& none = w.Add(L"lvEmpty", L"ListView");
    none.columns = std::make_unique<TestItems>();
    TestControl& bar = w.Add(L"cb", L"CoolBar");
    bar.bands = std::make_unique<TestItems>();
    for (bool newRow : {false, true}) {
        auto band = std::make_unique<TestProperties>();
        band->Define(L"NewRow", newRow);
        band->Define(L"Position", std::int32_t{newRow ? 2 : 1});
        band->Define(L"Height", 390.0f);
        band->Define(L"Width", 2000.0f);
        bar.bands->items.push_back(std::move(band));
    }
    TestControl& single = w.Add(L"sd", L"SlidingDivider");
    // Index 4 appears both in the key names and as the value of the Index key.
    TestControl& member = w.Add(L"sda", L"SlidingDivider", std::int16_t{4});
    for (TestControl* d : {&single, &member}) {
        d->properties.Define(L"Left", 1.0f);
        d->properties.Define(L"Top", 2.0f);
        d->properties.Define(L"Height", 3.0f);
        d->properties.Define(L"Width", 4.0f);
    }
    SaveFormState(rig.ini, w, L"", true);
    EXPECT_EQ(rig.Written("Control Data"), (Keys{{"w.lv.ColumnHeader.Item(1).Width", "1000"},
                                                 {"w.lv.ColumnHeader.Item(2).Width", "1234.5"},
                                                 {"w.lv.ColumnHeader.Item(3).Width", "10"},
                                                 {"w.cb.Bands.Item(1).NewRow", "False"},
                                                 {"w.cb.Bands.Item(1).Position", "1"},
                                                 {"w.cb.Bands.Item(1).Height", "390"},
                                                 {"w.cb.Bands.Item(1).Width", "2000"},
                                                 {"w.cb.Bands.Item(2).NewRow", "True"},
                                                 {"w.cb.Bands.Item(2).Position", "2"},
                                                 {"w.cb.Bands.Item(2).Height", "390"},
                                                 {"w.cb.Bands.Item(2).Width", "2000"},
                                                 {"w.sd.Left", "1"},
                                                 {"w.sd.Top", "2"},
                                                 {"w.sd.Height", "3"},
                                                 {"w.sd.Width", "4"},
                                                 {"w.sda(4).Index", "4"},
                                                 {"w.sda(4).Left", "1"},
                                                 {"w.sda(4).Top", "2"},
                                                 {"w.sda(4).Height", "3"},
                                                 {"w.sda(4).Width", "4"}}));
}

// A value that cannot be read costs only its own key. The unreadable check box, a text box lacking
// PasswordChar, a column without Width, and a list view with no column collection write nothing,
// and the save carries on with the rest.
TEST(SaveFormState, APropertyThatCannotBeReadCostsOnlyItsKey) {
    StoreRig rig;
    TestWindow w(L"w");
    // Maximized, so Form Data is limited to Tag and WindowState.
    w.state = kWindowMaximized;
    AddValueControl(w, L"chkA", L"CheckBox", L"Value", std::int32_t{1}).properties.MakeUnreadable(L"Value");
    AddValueControl(w, L"txtNoPassword", L"TextBox", L"Text", std::wstring(L"x"));  // lacks PasswordChar
    AddValueControl(w, L"chkB", L"CheckBox", L"Value", std::int32_t{1});
    TestControl& lv = w.Add(L"lv", L"ListView");
    lv.columns = std::make_unique<TestItems>();
    lv.columns->items.push_back(std::make_unique<TestProperties>());  // column without Width
    lv.columns->items.push_back(std::make_unique<TestProperties>());
    lv.columns->items.back()->Define(L"Width", 500.0f);
    w.Add(L"lvNoColumns", L"ListView");  // no column collection at all
    SaveFormState(rig.ini, w, L"", true);
    // The column key precedes chkB's value because layout is written before values, whatever order
    // the controls were added in.
    EXPECT_EQ(rig.Written("Control Data"), (Keys{{"w.lv.ColumnHeader.Item(2).Width", "500"}, {"w.chkB.Value", "1"}}));
    EXPECT_EQ(rig.Written("Form Data"), (Keys{{"w.Tag", ""}, {"w.WindowState", "2"}}));
}

// A non-empty path receives the save, and the state file is not created.
TEST(SaveFormState, AnExplicitFileIsWrittenInsteadOfTheStateFile) {
    StoreRig rig;
    TestWindow w(L"w");
    std::wstring other = rig.folder.Wide() + L"\\other.ini";
    SaveFormState(rig.ini, w, other, true);
    EXPECT_TRUE(std::filesystem::exists(rig.folder.path() / "other.ini"));
    EXPECT_FALSE(std::filesystem::exists(rig.StateFile()));
}

// A save writes only the keys of the window's present controls and leaves the others in the
// section, so both a removed control's key and another window's key survive.
TEST(SaveFormState, ASaveKeepsKeysOfOtherWindowsAndRemovedControls) {
    StoreRig rig;
    rig.WriteStateFile("[Control Data]\r\nfrmMain.chkGone.Value=1\r\nfrmTag.chkCaps.Value=1\r\n");
    auto main = MakeMainWindowModel();
    SaveFormState(rig.ini, *main, L"", true);
    EXPECT_EQ(rig.ini.ReadIniValue(kControlDataSection, L"frmMain.chkGone.Value", L""), L"1");
    EXPECT_EQ(rig.ini.ReadIniValue(kControlDataSection, L"frmTag.chkCaps.Value", L""), L"1");
}

}  // namespace
}  // namespace sonorell::state::testing
