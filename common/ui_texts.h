// The languages the programs speak and the text of every TextId in each.
// Each language is one table (common/texts_*.cpp) and one line in the list
// in common/languages.cpp; no window's code names a language.
#pragma once

#include <initializer_list>
#include <string>
#include <string_view>

#include "common/text_ids.h"

namespace common {

// One line of a language's table; the table ends with {TextId::kCount, nullptr}.
struct TextEntry {
    TextId id;
    const wchar_t* text;
};

struct Language {
    const wchar_t* code;        // what the state file keeps: "zh", "en"
    unsigned short primaryId;   // the Windows primary language it serves (LANG_...); 0 for none
    const wchar_t* nativeName;  // how the language names itself, for the user's choice
    const TextEntry* table;
};

// Every language: the home language (Chinese) first, the fallback for
// other display languages and for missing texts (English) last.
const Language* Languages();
int LanguageCount();
int FallbackLanguage();

// The language for a Windows display language (a LANGID): the one that serves
// its primary language (Chinese for every Chinese variant), else English.
int LanguageForDisplayLanguage(unsigned short langId);
// The language with this code, or -1.
int LanguageByCode(std::wstring_view code);
// A stored choice (a code; empty or unknown: none) wins over the display
// language.
int ResolveLanguage(std::wstring_view storedCode, unsigned short displayLangId);

// The language the texts come from; the programs set it once at start.
// Until then it is the home language.
int CurrentLanguage();
void SetCurrentLanguage(int language);

// The text of `id` in the current language (or in `language`). A table
// that lacks a text gives the fallback language's.
const std::wstring& Text(TextId id);
const std::wstring& TextIn(int language, TextId id);

// The text of `id` and, on a line of its own, the path (or name) it is
// about: the form of every message that names a file or folder.
std::wstring TextAndPath(TextId id, const std::wstring& path);
// The same for a message made of several texts.
std::wstring TextAndPath(const std::wstring& text, const std::wstring& path);

// `text` with %1, %2, ... replaced by the values in order.
std::wstring FormatText(const std::wstring& text, std::initializer_list<std::wstring> values);

// A named text that reads as the current language's wherever a text is
// expected, so a constant of the old form can stay where it stands.
struct LocalText {
    TextId id;
    operator const std::wstring&() const { return Text(id); }
    const wchar_t* c_str() const { return Text(id).c_str(); }
};

}  // namespace common
