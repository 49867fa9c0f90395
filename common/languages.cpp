// The languages the programs speak. A new language is a new table file and
// one line here.
#include "common/ui_texts.h"

namespace common {

extern const TextEntry kChineseTexts[];
extern const TextEntry kEnglishTexts[];

namespace {

constexpr unsigned short kLangChinese = 0x04;  // LANG_CHINESE

const Language kLanguages[] = {
    {L"zh", kLangChinese, L"中文", kChineseTexts}, {L"en", 0, L"English", kEnglishTexts},  // the fallback: keep it last
};

}  // namespace

const Language* Languages() {
    return kLanguages;
}

int LanguageCount() {
    return static_cast<int>(sizeof(kLanguages) / sizeof(kLanguages[0]));
}

}  // namespace common
