// The language tables: every text in every language with the marks the
// programs read in it, the Chinese texts the programs have always shown,
// the choice of language.
#include <gtest/gtest.h>

#include <cwctype>
#include <set>
#include <string>

#include "common/ui_texts.h"

using common::TextId;

namespace {

// What the programs showed before they spoke more than one language.
struct Known {
    TextId id;
    const wchar_t* text;
};
// Each entry must equal the Chinese table's text exactly, so leading spaces, trailing dots and the
// ASCII "!" in these strings are part of what is checked.
const Known kChineseAsAlways[] = {
    {TextId::kFileColumn, L"文件"},
    {TextId::kAddFiles, L"添加文件"},
    {TextId::kRemove, L"移除"},
    {TextId::kClear, L"清除"},
    {TextId::kOnTop, L"总在最前"},
    {TextId::kHelp, L"帮助"},
    {TextId::kAbout, L"关于"},
    {TextId::kTags, L"标签."},
    {TextId::kFingerprints, L"指纹信息"},
    {TextId::kTest, L"测试"},
    {TextId::kDecode, L"解码"},
    {TextId::kEncode, L"编码"},
    {TextId::kEncodingOptions, L"编码选项"},
    {TextId::kVerify, L"检查"},
    {TextId::kTag, L"标签"},
    {TextId::kReplayGain, L"播放完成"},
    {TextId::kSameAlbum, L"把所有文件视为同一专辑"},
    {TextId::kSectorAlign, L"排列行范围"},
    {TextId::kCuesheet, L"提示:"},
    {TextId::kLevel, L"级别:"},
    {TextId::kGeneralOptions, L"综合选项"},
    {TextId::kDeleteInput, L"删除输入文件"},
    {TextId::kDecodingOptions, L"解码选项"},
    {TextId::kDecodeThroughErrors, L"检测错误"},
    {TextId::kOutputFolder, L"输出文件夹"},
    {TextId::kAddFilesTip, L"添加所有文件到列表"},
    {TextId::kRemoveTip, L"从列表移除选定文件"},
    {TextId::kClearTip, L"清除列表内容"},
    {TextId::kOnTopTip, L"钉住 '总在最前'"},
    {TextId::kHelpTip, L" FLAC 设置帮助"},
    {TextId::kAboutTip, L"关于 Sonorell"},
    {TextId::kTagsTip, L"标签设置"},
    {TextId::kFingerprintsTip, L"输出 FLAC 指纹"},
    {TextId::kTestTip, L"测试 FLAC 文件完整性"},
    {TextId::kVerifyTip, L"检查编码进程"},
    {TextId::kSectorAlignTip, L"确保列表中的所有文件顺序正确!"},
    {TextId::kDeleteInputTip, L"谨慎使用!"},
    {TextId::kBrowseOutputTip, L"浏览选择输出文件夹"},
    {TextId::kChooseOutputFolder, L"选择一个输出目录"},
    {TextId::kFilterSupported, L"支持文件 (*.wav, *.flac, *.ogg, *.oga)"},
    {TextId::kFilterWave, L"WAVE 文件 (*.wav)"},
    {TextId::kFilterFlac, L"FLAC 文件 (*.flac)"},
    {TextId::kFilterOgg, L"Ogg 文件 (*.ogg, *.oga)"},
    {TextId::kFilterAll, L"All 文件 (*.*)"},
    {TextId::kTagDialogTitle, L"标签配置"},
    {TextId::kSchemeFrame, L"文件名组合"},
    {TextId::kSchemeAuto, L"自动检测"},
    {TextId::kSchemeCustom, L"自定义:"},
    {TextId::kCaps, L"大写字母"},
    {TextId::kCapsFirst, L"单词开头大写"},
    {TextId::kClearAllFields, L"清除所有区域"},
    {TextId::kArtist, L"艺术家:"},
    {TextId::kAlbum, L"专辑:"},
    {TextId::kYear, L"发行年:"},
    {TextId::kGenre, L"流派:"},
    {TextId::kComment, L"评论:"},
    {TextId::kOk, L"确定"},
    {TextId::kCancel, L"取消"},
    {TextId::kSchemeLegend, L"A = 艺术家, L = 专辑, N = 轨道名, T = 标题, Y = 发行年, C = 评论, G = 流派, X = 忽略"},
    {TextId::kSchemeMissing, L"请输入你的自定义文件名组合或选择 '自动检测'."},
    {TextId::kAboutTitle, L"关于"},
    {TextId::kAboutAuthor, L"Sonorell 团队"},
    {TextId::kAboutAuthorTip, L"访问 Sonorell 团队的网站"},
    {TextId::kAboutMailTip, L"给 Sonorell 团队写信"},
    {TextId::kAboutTagAuthor, L"Tag.exe 作者"},
    {TextId::kAboutTagAuthorTip, L"访问 Tag.exe 作者的网站"},
    {TextId::kAboutFlacTip, L"访问 FLAC 网址"},
    {TextId::kOpenTitle, L"打开"},
    {TextId::kSaveAsTitle, L"另存为"},
    {TextId::kSelectionTooLarge, L"选定的文件太多，无法一次添加。请分几次选择添加。"},
    {TextId::kFilterText, L"文本文档 (*.txt)"},
    {TextId::kNothingToDo, L"   无动作!"},
    {TextId::kNoFlacExe, L"找不到flac.exe !"},
    {TextId::kNoMetaflacExe, L"找不到 metaflac.exe!"},
    {TextId::kOnlyWavEncoded, L"只能够编码 WAV 文件!"},
    {TextId::kFlacNotEncoded, L"无法编码 FLAC 文件!"},
    {TextId::kOggNotEncoded, L"无法编码 OGG 文件!"},
    {TextId::kOnlyFlacDecoded, L"只能够解码 FLAC and Ogg-FLAC 文件!"},
    {TextId::kOnlyFlacTested, L"只能够测试 FLAC 和 Ogg-FLAC 文件!"},
    {TextId::kWildcardInName, L"名称中不能有 * 或 ? 字符!"},
    {TextId::kOutputFolderUnusable, L"无法创建输出文件夹，或者它不是文件夹!"},
    {TextId::kScriptStillRunning, L"上一个脚本还在运行，请等它结束后再试。"},
    {TextId::kScriptNotWritten, L"无法写入脚本文件!"},
    {TextId::kScriptNotStarted, L"无法启动脚本!"},
    {TextId::kOggReplayGain, L"Ogg-FLAC 编码无法计算播放增益 (replay gain)!"},
    {TextId::kUnreadableWav, L"无法读取 WAV 文件头，或者它不是 WAV 文件!"},
    {TextId::kNotSectorAlignable, L"排列行范围只能用于 44.1 kHz、16 位、立体声的 WAV 文件!"},
    {TextId::kNotOneAlbum, L"同一专辑的播放增益要求所有文件为单声道或立体声，且采样率相同!"},
    {TextId::kCheckwynStart, L"开始"},
    {TextId::kCheckwynClose, L"关闭"},
    {TextId::kCheckwynBrowse, L"浏览"},
};
// The marks a text carries that the program or Windows reads: the value
// places %1..%9, the menu's mnemonic (the letter after a single "&") and
// its shortcut (what follows a tab).
struct Marks {
    // A set, so order and repetition do not count: "%2 of %1" marks the same as "%1 of %2", but an
    // added %3 makes a difference.
    std::set<wchar_t> places;
    // Zero means no mnemonic. It is stored upper-cased, so "&c" and "&C" mark the same letter.
    wchar_t mnemonic = 0;
    // Everything after the first tab, or empty when the text has none.
    std::wstring shortcut;
    // All three marks must agree. The tests compare with EXPECT_TRUE(a == b) rather than
    // EXPECT_EQ, so Marks needs no printer.
    bool operator==(const Marks& o) const {
        return places == o.places && mnemonic == o.mnemonic && shortcut == o.shortcut;
    }
};
// The scan stops one short of the end so text[i + 1] is always in range; a "%" or "&" in the last
// position marks nothing. Example: "复制(&C)\tCtrl+C" gives no places, mnemonic 'C' and shortcut
// "Ctrl+C".
Marks MarksOf(const std::wstring& text) {
    Marks marks;
    for (std::size_t i = 0; i + 1 < text.size(); ++i) {
        if (text[i] == L'%' && text[i + 1] >= L'1' && text[i + 1] <= L'9') marks.places.insert(text[i + 1]);
        if (text[i] == L'&') {
            // With several single "&", the last one read sets the mnemonic.
            if (text[i + 1] != L'&') marks.mnemonic = static_cast<wchar_t>(std::towupper(text[i + 1]));
            // The character after "&" is skipped either way. After "&&" this stops the second "&"
            // from taking the next letter, so "(&&C)" has no mnemonic.
            ++i;  // "&&" is a literal "&"
        }
    }
    const std::size_t tab = text.find(L'\t');
    if (tab != std::wstring::npos) marks.shortcut = text.substr(tab + 1);
    return marks;
}

// The language index is looked up by code on each call instead of being fixed, so these helpers
// follow any reordering of the tables.
int Chinese() {
    return common::LanguageByCode(L"zh");
}
int English() {
    return common::LanguageByCode(L"en");
}

}  // namespace

// On a mismatch the failing id is printed as its number.
TEST(UiTexts, ChineseTextsAreTheOnesTheProgramsAlwaysShowed) {
    for (const Known& k : kChineseAsAlways) {
        EXPECT_EQ(common::TextIn(Chinese(), k.id), k.text) << static_cast<int>(k.id);
    }
    // The two messages with values keep their old wording around them.
    EXPECT_EQ(common::FormatText(common::TextIn(Chinese(), TextId::kSettingsNotSaved), {L"C:\\S\\Sonorell.ini"}),
              L"无法保存设置，下次启动时将丢失。请检查程序文件夹是否可写:\r\nC:\\S\\Sonorell.ini");
    // %1 is the window's title and %2 its error number; both are filled into the old Chinese
    // wording.
    EXPECT_EQ(common::FormatText(common::TextIn(Chinese(), TextId::kWindowFailed), {L"标签配置", L"1407"}),
              L"无法创建窗口“标签配置”(错误 1407)。Sonorell 将退出。");
}

// Each language's table is read raw, up to the entry whose text is null. Ids must be in range and
// appear once, and texts must not be empty.
TEST(UiTexts, EveryLanguageHasEveryTextOnceAndNothingElse) {
    for (int l = 0; l < common::LanguageCount(); ++l) {
        std::set<int> seen;
        const common::TextEntry* e = common::Languages()[l].table;
        // The loop leaves e on the terminating entry, which the check below reads.
        for (; e->text; ++e) {
            const int id = static_cast<int>(e->id);
            EXPECT_TRUE(id >= 0 && id < static_cast<int>(TextId::kCount)) << common::Languages()[l].nativeName;
            EXPECT_TRUE(seen.insert(id).second) << "twice: " << id;
            EXPECT_FALSE(std::wstring(e->text).empty()) << id;
        }
        // The terminator carries kCount as its id.
        EXPECT_EQ(e->id, TextId::kCount);
        // Ids are in range and none repeats, so kCount distinct ids means every id is present
        // exactly once.
        EXPECT_EQ(seen.size(), static_cast<std::size_t>(TextId::kCount)) << l;
    }
}

// English is the reference: every other language must carry the same places, mnemonic and
// shortcut, and must differ from it.
TEST(UiTexts, EnglishHasNoChineseAndEveryLanguageKeepsTheMarks) {
    for (int id = 0; id < static_cast<int>(TextId::kCount); ++id) {
        const std::wstring& en = common::TextIn(English(), static_cast<TextId>(id));
        // Code points 0x2E80 to 0x9FFF cover the CJK radicals through the unified ideographs, so
        // any Chinese character in an English text fails here.
        for (wchar_t c : en) EXPECT_FALSE(c >= 0x2E80 && c <= 0x9FFF) << id;
        for (int l = 0; l < common::LanguageCount(); ++l) {
            if (l == English()) continue;
            const std::wstring& other = common::TextIn(l, static_cast<TextId>(id));
            EXPECT_TRUE(MarksOf(other) == MarksOf(en)) << common::Languages()[l].nativeName << " " << id;
            // A text identical to English counts as untranslated, so no language may reuse an
            // English text word for word.
            EXPECT_NE(en, other) << "untranslated: " << id;
        }
    }
}

// Each case changes one mark against "复制(&C)\tCtrl+C": the mnemonic letter, the shortcut, or "&&",
// which removes the mnemonic.
TEST(UiTexts, MarksAreReadAsTheProgramsReadThem) {
    const Marks copy = MarksOf(L"复制(&C)\tCtrl+C");
    EXPECT_TRUE(copy == MarksOf(L"&Copy\tCtrl+C"));
    EXPECT_FALSE(copy == MarksOf(L"复制(&K)\tCtrl+C"));
    EXPECT_FALSE(copy == MarksOf(L"复制(&C)\tCtrl+X"));
    EXPECT_FALSE(copy == MarksOf(L"复制(&&C)\tCtrl+C"));
    EXPECT_FALSE(MarksOf(L"%1 of %2, %3") == MarksOf(L"%1 of %2"));
    // Order of the places does not matter.
    EXPECT_TRUE(MarksOf(L"%2 of %1") == MarksOf(L"%1 of %2"));
}

// The five Chinese ids share primary language 0x04 in their low ten bits; German, US English,
// Japanese and the zero id must all fall to English.
TEST(UiTexts, ChineseForEveryChineseDisplayLanguageEnglishForTheRest) {
    struct Case {
        unsigned short langId;
        int language;
    };
    const Case cases[] = {
        {0x0804, Chinese()},  // zh-CN
        {0x0404, Chinese()},  // zh-TW
        {0x0C04, Chinese()},  // zh-HK
        {0x1004, Chinese()},  // zh-SG
        {0x7C04, Chinese()},  // zh-Hant
        {0x0407, English()},  // de-DE
        {0x0409, English()},  // en-US
        {0x0411, English()},  // ja-JP
        {0x0000, English()},
    };
    for (const Case& c : cases) EXPECT_EQ(common::LanguageForDisplayLanguage(c.langId), c.language) << c.langId;
}

// A stored code that names a language wins over the display language. An empty or unknown code
// falls back to the display language: 0x0804 gives Chinese and 0x0407 gives English.
TEST(UiTexts, AStoredChoiceOverridesTheDisplayLanguage) {
    EXPECT_EQ(common::ResolveLanguage(L"en", 0x0804), English());
    EXPECT_EQ(common::ResolveLanguage(L"zh", 0x0407), Chinese());
    EXPECT_EQ(common::ResolveLanguage(L"", 0x0804), Chinese());
    EXPECT_EQ(common::ResolveLanguage(L"klingon", 0x0407), English());
    // "EN" names no language, so the display language 0x0804 decides.
    EXPECT_EQ(common::ResolveLanguage(L"EN", 0x0804), Chinese());  // codes are exact
}

// This test changes the process-wide current language and leaves it at the home language. A
// LocalText built once reads the text of whichever language is current when it is read, not when
// it was made.
TEST(UiTexts, TextFollowsTheCurrentLanguage) {
    common::SetCurrentLanguage(English());
    EXPECT_EQ(common::Text(TextId::kAddFiles), L"Add files");
    const common::LocalText nothing{TextId::kNothingToDo};
    // Only the beginning of the English text is pinned, through rfind at position 0.
    EXPECT_EQ(static_cast<const std::wstring&>(nothing).rfind(L"Nothing to do: the list is empty.", 0), 0u);
    common::SetCurrentLanguage(Chinese());
    EXPECT_EQ(common::Text(TextId::kAddFiles), L"添加文件");
    EXPECT_EQ(static_cast<const std::wstring&>(nothing), L"   无动作!");
    // -1 chooses no language, and CurrentLanguage then reports Chinese.
    common::SetCurrentLanguage(-1);  // none chosen: the home language
    EXPECT_EQ(common::CurrentLanguage(), Chinese());
}

// %n takes the nth value, counting from 1. A "%" not followed by a digit stays as it is, and so
// does a %n with no value. Text that was filled in is not scanned again, so a value "%2" stays
// literal.
TEST(UiTexts, FormatFillsNumberedPlacesAndLeavesOtherPercentSigns) {
    EXPECT_EQ(common::FormatText(L"%2 then %1", {L"a", L"b"}), L"b then a");
    EXPECT_EQ(common::FormatText(L"100% of %1, %3 stays", {L"x"}), L"100% of x, %3 stays");
    EXPECT_EQ(common::FormatText(L"%1", {L"%2"}), L"%2");  // a value is not read again
}
