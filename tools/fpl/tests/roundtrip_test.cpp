// fpl write as a normaliser: what it writes reads back to the same controller.
#include <gtest/gtest.h>

#include "run_program.h"
#include "sample_inputs.h"

namespace {

class RoundTrip : public ::testing::TestWithParam<std::string> {};

TEST_P(RoundTrip, WrittenProjectEvaluatesAlike)
{
    const std::string original = GetParam();
    TempDir dir;
    const std::string written = dir.path("WRITTEN.FPL");
    // The sample itself stays untouched: the rewritten project goes to the scratch directory,
    // which is gone when the test ends.
    RunResult w = run_fpl({"write", original, written});
    ASSERT_EQ(w.status, 0) << w.err;

    RunResult check = run_fpl({"check", written});
    EXPECT_EQ(check.status, 0) << check.err;
    EXPECT_EQ(check.err, "");

    // Samples come from the original's ranges and feed both runs. With a margin of 0.25, an input
    // of 0 to 10 is drawn from -2.5 to 12.5, so behaviour outside the range must survive too.
    const std::string input = sample_text(spread_samples(read_project(original), 400, 7, 0.25));
    RunResult before = run_fpl({"eval", original}, input);
    RunResult after = run_fpl({"eval", written}, input);
    // Two failed runs could print the same nothing, so both must succeed before their outputs are
    // compared.
    ASSERT_EQ(before.status, 0) << before.err;
    ASSERT_EQ(after.status, 0) << after.err;
    EXPECT_EQ(after.out, before.out);

    // Normalising the normalised text changes nothing.
    const std::string again = dir.path("AGAIN.FPL");
    ASSERT_EQ(run_fpl({"write", written, again}).status, 0);
    EXPECT_EQ(read_file(again), read_file(written));
}

INSTANTIATE_TEST_SUITE_P(Samples, RoundTrip, ::testing::ValuesIn(sample_projects()),
                         [](const auto& info) {
                             // "assets/projects/SMALL.FPL" becomes "SMALL"; gtest allows no slash
                             // or dot in a test name.
                             std::string name = info.param.substr(info.param.rfind('/') + 1);
                             return name.substr(0, name.find('.'));
                         });

}  // namespace
