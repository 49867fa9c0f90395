// A test that may skip itself says why where it skips:
//   if (!linksMade) SKIP_BECAUSE("no folder link could be made here");
// The tests' main (tests/gtest_main.cpp) fails a run in which a test
// skipped without saying so, so a plain GTEST_SKIP() cannot let a test
// pass unseen.
#pragma once

#include <gtest/gtest.h>

#include <string>

namespace flac_testing {

// The property that allows the current test to skip; its value says why.
inline constexpr char kMaySkip[] = "may_skip";

inline std::string MaySkip(const std::string& why) {
    ::testing::Test::RecordProperty(kMaySkip, why);
    return why;
}

}  // namespace flac_testing

#define SKIP_BECAUSE(why) GTEST_SKIP() << ::flac_testing::MaySkip(why)
