// The extended-length form that lets the wide calls take paths longer than
// 260 characters.
#include "checkwyn/core/long_path.h"

#include <gtest/gtest.h>

TEST(ExtendedLengthPath, Table)
{
    const std::string longName(250, 'n');
    struct Case {
        std::string path;
        std::string expected;
    };
    const Case cases[] = {
        // Short paths are left to the system's own parsing.
        {"C:\\music\\a.flac", "C:\\music\\a.flac"},
        {"C:\\" + longName + "\\a.flac", "\\\\?\\C:\\" + longName + "\\a.flac"},
        // Slashes, doubled separators, "." and ".." are resolved first,
        // since the system will not do it for this form.
        {"d:/x//./" + longName + "/../" + longName + "\\", "\\\\?\\d:\\x\\" + longName + "\\"},
        {"C:\\..\\..\\" + longName, "\\\\?\\C:\\" + longName},
        {"\\\\server\\share\\" + longName + "\\a.flac", "\\\\?\\UNC\\server\\share\\" + longName + "\\a.flac"},
        {"\\\\server\\share\\..\\" + longName, "\\\\?\\UNC\\server\\share\\" + longName},
        // Already in the form, or not a full path: unchanged.
        {"\\\\?\\C:\\" + longName, "\\\\?\\C:\\" + longName},
        {"\\\\.\\C:\\" + longName, "\\\\.\\C:\\" + longName},
        {"music\\" + longName, "music\\" + longName},
        {"\\" + longName, "\\" + longName},
        {"C:" + longName, "C:" + longName},
        {"\\\\\\" + longName, "\\\\\\" + longName},
    };
    for (const Case& c : cases)
        EXPECT_EQ(ExtendedLengthPath(c.path), c.expected) << c.path.substr(0, 30);
}
