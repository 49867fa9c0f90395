/*
 * Checks that BrowsedFolderText ends a chosen folder with exactly one backslash, adding none to a
 * drive root that has one already, and leaves an empty text empty.
 */
#include "sonorell/dialogs/folder_text.h"

#include <gtest/gtest.h>

namespace sonorell {
namespace {

TEST(BrowsedFolderText, EndsWithOneBackslash) {
    const struct {
        const wchar_t* in;
        const wchar_t* out;
    } cases[] = {
        {L"D:\\Music", L"D:\\Music\\"},
        {L"D:\\", L"D:\\"},
        {L"C:\\音乐", L"C:\\音乐\\"},
        {L"\\\\server\\share", L"\\\\server\\share\\"},
        {L"", L""},
    };
    for (const auto& c : cases) EXPECT_EQ(BrowsedFolderText(c.in), c.out);
}

}  // namespace
}  // namespace sonorell
