// Two tests that skip, one saying why it may and one not, for
// skip_guard_test.sh: the tests' main must fail a run of the second alone.
#include <gtest/gtest.h>

#include "tests/may_skip.h"

TEST(Probe, SkipsWithAReason) {
    SKIP_BECAUSE("a probe of the tests' main");
}

TEST(Probe, SkipsWithoutAReason) {
    GTEST_SKIP() << "a probe of the tests' main";
}
