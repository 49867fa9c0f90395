// Finding the line a worker writes after each part in what it has written
// so far: the part's output before it, the code on it, the rest after it.
#include <gtest/gtest.h>

#include "runparts/part_marks.h"

namespace runparts {
namespace {

const std::string kMark = "sonorell-part-end-0123abcd";

TEST(PartMarks, TakesTheOutputAndCodeOnlyOnceTheLineIsWhole) {
    const struct {
        const char* written;
        bool taken;
        const char* before;
        int code;
        const char* left;
    } cases[] = {
        {"flac: wrote\r\n", false, "", 0, "flac: wrote\r\n"},
        {"flac: wrote\r\nsonorell-part-end-0123abcd 0", false, "", 0, "flac: wrote\r\nsonorell-part-end-0123abcd 0"},
        {"flac: wrote\r\nsonorell-part-end-0123abcd 0\r\n", true, "flac: wrote\r\n", 0, ""},
        {"x\r\nsonorell-part-end-0123abcd 1 \r\nnext part", true, "x\r\n", 1, "next part"},
        // After a progress text that ended without a line break.
        {"50% complete\bsonorell-part-end-0123abcd 0\n", true, "50% complete\b", 0, ""},
        {"sonorell-part-end-0123abcd -1073741819\r\n", true, "", -1073741819, ""},
        // A code that is no number counts as a failure.
        {"sonorell-part-end-0123abcd ECHO\r\n", true, "", 1, ""},
        {"sonorell-part-end-0123abcd\r\n", true, "", 1, ""},
        // A file name that looks like a mark, without the run's digits.
        {"sonorell-part-end-0123 0.wav: wrote\r\n", false, "", 0, "sonorell-part-end-0123 0.wav: wrote\r\n"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.written);
        std::string output = c.written, before;
        int code = 0;
        EXPECT_EQ(TakePartEnd(output, kMark, before, code), c.taken);
        EXPECT_EQ(output, c.left);
        if (!c.taken) continue;
        EXPECT_EQ(before, c.before);
        EXPECT_EQ(code, c.code);
    }
}

}  // namespace
}  // namespace runparts
