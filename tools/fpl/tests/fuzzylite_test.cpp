// The FLL and FCL exports evaluated by the fuzzylite command give fpl eval's
// outputs: FLL wherever a rule fires (inputs also outside their ranges), FCL
// for inputs inside their ranges away from the corners of the point lists.
// Besides the samples, a project whose names are rule words and hedges of
// both formats shows that the exports keep what its rules mean.
#include <gtest/gtest.h>

#include "fuzzylite_compare.h"
#include "run_program.h"
#include "sample_inputs.h"

namespace {

struct ExportCase {
    const char* format;
    double margin;      // inputs this far outside each range (fraction of the width)
    double corner_gap;  // keep inputs this far from every corner
};

void PrintTo(const ExportCase& c, std::ostream* os)
{
    *os << c.format;
}

class ExportTest : public ::testing::TestWithParam<std::tuple<std::string, ExportCase>> {};

TEST_P(ExportTest, FuzzyliteGivesTheSameOutputs)
{
    const auto& [sample, c] = GetParam();
    const fuzzy_project p = read_project(sample);
    TempDir dir;
    RunResult exported = run_fpl({"export", std::string("--") + c.format, sample});
    ASSERT_EQ(exported.status, 0) << exported.err;
    const std::string engine = dir.path(std::string("engine.") + c.format);
    write_file(engine, exported.out);

    const std::string input = sample_text(spread_samples(p, 300, 11, c.margin, c.corner_gap));
    const int compared = compare_with_fuzzylite(sample, p, engine, c.format, input, dir, sample);
    EXPECT_GT(compared, 150) << "too few samples with a rule firing";
}

std::vector<std::string> exported_projects()
{
    std::vector<std::string> projects = sample_projects();
    projects.push_back(RESERVED_NAMES_PROJECT);
    return projects;
}

INSTANTIATE_TEST_SUITE_P(Samples, ExportTest,
                         ::testing::Combine(::testing::ValuesIn(exported_projects()),
                                            ::testing::Values(ExportCase{"fll", 0.25, 0},
                                                              ExportCase{"fcl", 0, 0.002})),
                         [](const auto& info) {
                             std::string name = std::get<0>(info.param);
                             name = name.substr(name.rfind('/') + 1);
                             return name.substr(0, name.find('.')) + "_" + std::get<1>(info.param).format;
                         });

}  // namespace
