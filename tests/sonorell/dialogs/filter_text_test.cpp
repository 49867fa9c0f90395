/*
 * Tests the three filter helpers: OpenDialogFilter accepts elements separated by bars, NULs or
 * both and gives the NUL-separated list ended by a double NUL. SaveDialogFilter ends the list the
 * same way but splits only at NULs, so a bar stays part of the text. FilterPairs reads description
 * and pattern pairs back from an ended list. The pair checks run on a converted list, so they also
 * show that the conversion splits each element where expected.
 */
#include "sonorell/dialogs/filter_text.h"

#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

namespace sonorell {
namespace {

using namespace std::string_literals;
using Pairs = std::vector<std::pair<std::wstring, std::wstring>>;

// The `s` suffix makes the embedded NULs part of the std::wstring; built from a plain wide string
// literal, the text would stop at the first NUL.
const std::wstring kListFilterWithNuls =
    L"支持文件 (*.wav, *.flac, *.ogg)\0*.wav;*.flac;*.ogg\0WAVE 文件 (*.wav)\0*.wav\0"
    L"FLAC 文件 (*.flac)\0*.flac\0Ogg 文件 (*.ogg)\0*.ogg\0All 文件 (*.*)\0*.*"s;

// Expected pairs for the list above: each description followed by its semicolon-separated
// patterns, in list order.
const Pairs kListPairs = {
    {L"支持文件 (*.wav, *.flac, *.ogg)", L"*.wav;*.flac;*.ogg"},
    {L"WAVE 文件 (*.wav)", L"*.wav"},
    {L"FLAC 文件 (*.flac)", L"*.flac"},
    {L"Ogg 文件 (*.ogg)", L"*.ogg"},
    {L"All 文件 (*.*)", L"*.*"},
};

TEST(OpenDialogFilter, BarsAndNulsOfferTheSamePairs) {
    const std::wstring withBars =
        L"支持文件 (*.wav, *.flac, *.ogg)|*.wav;*.flac;*.ogg|WAVE 文件 (*.wav)|*.wav|"
        L"FLAC 文件 (*.flac)|*.flac|Ogg 文件 (*.ogg)|*.ogg|All 文件 (*.*)|*.*";
    // Equal results show that a bar and a NUL end an element alike.
    EXPECT_EQ(OpenDialogFilter(withBars), OpenDialogFilter(kListFilterWithNuls));
    EXPECT_EQ(FilterPairs(OpenDialogFilter(withBars)), kListPairs);
}

// Each element gets a NUL after it, and the list gets one more; an input already ending in two
// NULs gains nothing, and an empty input stays empty.
TEST(OpenDialogFilter, EndsEveryElementAndTheList) {
    const struct {
        std::wstring in;
        std::wstring out;
    } cases[] = {
        {L"Text|*.txt", L"Text\0*.txt\0\0"s},
        {L"Text|*.txt|", L"Text\0*.txt\0\0"s},  // a closing bar is an ended last element
        {L"Text\0*.txt\0"s, L"Text\0*.txt\0\0"s},
        {L"Text\0*.txt\0\0"s, L"Text\0*.txt\0\0"s},          // already closed: unchanged
        {L"A|*.a;*.b|B\0*.b"s, L"A\0*.a;*.b\0B\0*.b\0\0"s},  // both separators at once
        {L"", L""},                                          // no filter at all
    };
    for (const auto& c : cases) EXPECT_EQ(OpenDialogFilter(c.in), c.out);
}

TEST(SaveDialogFilter, KeepsBarsAsText) {
    const std::wstring filter = L"文本文档 (*.txt)\0*.txt"s;
    EXPECT_EQ(SaveDialogFilter(filter), L"文本文档 (*.txt)\0*.txt\0\0"s);
    EXPECT_EQ(FilterPairs(SaveDialogFilter(filter)), (Pairs{{L"文本文档 (*.txt)", L"*.txt"}}));
    // Here "a|b" stays one description, where OpenDialogFilter would have split it at the bar.
    EXPECT_EQ(SaveDialogFilter(L"a|b\0*.x"s), L"a|b\0*.x\0\0"s);
}

TEST(FilterPairs, UnpairedLastDescriptionOffersNothing) {
    // "B" has no pattern after it, so it forms no pair and only the first pair is returned.
    EXPECT_EQ(FilterPairs(L"A\0*.a\0B\0\0"s), (Pairs{{L"A", L"*.a"}}));
    // An empty list gives no pairs.
    EXPECT_TRUE(FilterPairs(L"").empty());
}

}  // namespace
}  // namespace sonorell
