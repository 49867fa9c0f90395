// The main of every GoogleTest program here: GoogleTest's own, and a
// skipped test that did not say why it may skip (SKIP_BECAUSE in
// tests/may_skip.h) fails the run, named, instead of passing unseen.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <cstdio>
#include <string>
#include <vector>

#include "tests/may_skip.h"

namespace {

class SkipsNeedAReason : public ::testing::EmptyTestEventListener {
public:
    void OnTestEnd(const ::testing::TestInfo& test) override {
        const ::testing::TestResult& result = *test.result();
        if (!result.Skipped()) return;
        for (int i = 0; i < result.test_property_count(); ++i)
            if (std::string(result.GetTestProperty(i).key()) == flac_testing::kMaySkip) return;
        unexplained_.push_back(std::string(test.test_suite_name()) + "." + test.name());
    }

    void OnTestProgramEnd(const ::testing::UnitTest&) override {
        for (const auto& name : unexplained_)
            std::printf("[  FAILED  ] %s skipped without saying why it may (SKIP_BECAUSE)\n", name.c_str());
        std::fflush(stdout);
    }

    bool Failed() const { return !unexplained_.empty(); }

private:
    std::vector<std::string> unexplained_;
};

}  // namespace

int main(int argc, char** argv) {
    ::testing::InitGoogleMock(&argc, argv);
    auto* skips = new SkipsNeedAReason;  // the listener list owns it
    ::testing::UnitTest::GetInstance()->listeners().Append(skips);
    const int code = RUN_ALL_TESTS();
    return code != 0 ? code : skips->Failed() ? 1 : 0;
}
