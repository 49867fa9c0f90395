/*
 * Looks up each TextId's text in the current language, falling back to the last language in the
 * list. On first use, every language's table (a list that ends at a null text) is copied once into
 * an array indexed by id, so each later lookup is two array reads. An entry a table lacks stays
 * null and sends the lookup on to the fallback table. Helpers then add a path on its own line, or
 * fill in the %1 to %9 placeholders.
 */
#include "common/ui_texts.h"

#include <array>
#include <vector>

namespace common {
namespace {

constexpr std::size_t kTextCount = static_cast<std::size_t>(TextId::kCount);
using Indexed = std::array<const std::wstring*, kTextCount>;

// Each table indexed by id once, on first use.
const std::vector<Indexed>& IndexedTables() {
    static const std::vector<Indexed> tables = [] {
        // Reserved to the full count first, so that no emplace_back reallocates and moves a text
        // that a table already points at.
        static std::vector<std::wstring> storage;  // keeps the texts the tables point at
        std::size_t total = 0;
        for (int l = 0; l < LanguageCount(); ++l) {
            for (const TextEntry* e = Languages()[l].table; e->text; ++e) ++total;
        }
        storage.reserve(total);
        std::vector<Indexed> result(static_cast<std::size_t>(LanguageCount()));
        for (int l = 0; l < LanguageCount(); ++l) {
            result[static_cast<std::size_t>(l)].fill(nullptr);
            for (const TextEntry* e = Languages()[l].table; e->text; ++e) {
                const auto index = static_cast<std::size_t>(e->id);
                // An id at or beyond kCount is skipped rather than written past the array; when
                // one table repeats an id, its later text wins.
                if (index >= kTextCount) continue;
                storage.emplace_back(e->text);
                result[static_cast<std::size_t>(l)][index] = &storage.back();
            }
        }
        return result;
    }();
    return tables;
}

int g_current = -1;  // not set: the home language, the first of the list

}  // namespace

int FallbackLanguage() {
    return LanguageCount() - 1;
}

int LanguageForDisplayLanguage(unsigned short langId) {
    const unsigned short primary = langId & 0x3FF;  // PRIMARYLANGID
    for (int l = 0; l < LanguageCount(); ++l) {
        // A language whose primaryId is 0 serves no display language and is never matched here.
        if (Languages()[l].primaryId != 0 && Languages()[l].primaryId == primary) return l;
    }
    return FallbackLanguage();
}

int LanguageByCode(std::wstring_view code) {
    for (int l = 0; l < LanguageCount(); ++l) {
        if (code == Languages()[l].code) return l;
    }
    return -1;
}

int ResolveLanguage(std::wstring_view storedCode, unsigned short displayLangId) {
    const int stored = LanguageByCode(storedCode);
    return stored >= 0 ? stored : LanguageForDisplayLanguage(displayLangId);
}

int CurrentLanguage() {
    // An unset or out-of-range choice reads as 0, the home language.
    return g_current >= 0 && g_current < LanguageCount() ? g_current : 0;
}

void SetCurrentLanguage(int language) {
    g_current = language;
}

const std::wstring& TextIn(int language, TextId id) {
    static const std::wstring empty;
    const auto index = static_cast<std::size_t>(id);
    if (index >= kTextCount) return empty;
    const auto& tables = IndexedTables();
    // A language index outside the list reads from the fallback table.
    if (language < 0 || language >= LanguageCount()) language = FallbackLanguage();
    if (const std::wstring* text = tables[static_cast<std::size_t>(language)][index]) return *text;
    if (const std::wstring* text = tables[static_cast<std::size_t>(FallbackLanguage())][index]) return *text;
    return empty;
}

const std::wstring& Text(TextId id) {
    return TextIn(CurrentLanguage(), id);
}

std::wstring TextAndPath(TextId id, const std::wstring& path) {
    return TextAndPath(Text(id), path);
}

std::wstring TextAndPath(const std::wstring& text, const std::wstring& path) {
    return text + L"\r\n" + path;
}

std::wstring FormatText(const std::wstring& text, std::initializer_list<std::wstring> values) {
    std::wstring out;
    out.reserve(text.size());
    for (std::size_t i = 0; i < text.size(); ++i) {
        // Only %1 to %9 are placeholders. With values {"a"}, "%1 of %2" gives "a of %2", because
        // %2 has no value and stays as written.
        if (text[i] == L'%' && i + 1 < text.size() && text[i + 1] >= L'1' && text[i + 1] <= L'9') {
            const auto n = static_cast<std::size_t>(text[i + 1] - L'1');
            if (n < values.size()) {
                out += *(values.begin() + n);
                ++i;
                continue;
            }
        }
        out += text[i];
    }
    return out;
}

}  // namespace common
