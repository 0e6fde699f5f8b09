// The FLL and FCL exports evaluated by the fuzzylite command give fpl eval's
// outputs wherever a rule fires: FLL for inputs also outside their ranges,
// FCL (in the dialect fuzzylite reads) for inputs inside them, and both for
// inputs that lie exactly on the corners of the membership functions.
// Besides the samples, a project whose names are rule words and hedges of
// both formats shows that the exports keep what its rules mean.
#include <gtest/gtest.h>

#include <cmath>
#include <utility>

#include "fuzzylite_compare.h"
#include "run_program.h"
#include "sample_inputs.h"

namespace {

struct ExportCase {
    const char* format;
    std::vector<std::string> options;  // of fpl export
    double margin;                      // inputs this far outside each range (fraction of the width)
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
    std::vector<std::string> args = {"export"};
    args.insert(args.end(), c.options.begin(), c.options.end());
    args.push_back(sample);
    RunResult exported = run_fpl(args);
    ASSERT_EQ(exported.status, 0) << exported.err;
    const std::string engine = dir.path(std::string("engine.") + c.format);
    write_file(engine, exported.out);

    const std::string spread = sample_text(spread_samples(p, 300, 11, c.margin));
    EXPECT_GT(compare_with_fuzzylite(sample, p, engine, c.format, spread, dir, sample), 150)
        << "too few samples with a rule firing";
    const std::string corners = sample_text(corner_samples(p, 300, 12));
    EXPECT_GT(compare_with_fuzzylite(sample, p, engine, c.format, corners, dir, sample + ", on corners"), 150)
        << "too few samples with a rule firing";
}

std::vector<std::string> exported_projects()
{
    std::vector<std::string> projects = sample_projects();
    projects.push_back(RESERVED_NAMES_PROJECT);
    return projects;
}

INSTANTIATE_TEST_SUITE_P(Samples, ExportTest,
                         ::testing::Combine(::testing::ValuesIn(exported_projects()),
                                            ::testing::Values(ExportCase{"fll", {"--fll"}, 0.25},
                                                              ExportCase{"fcl", {"--fcl", "--fcl-dialect=fuzzylite"}, 0})),
                         [](const auto& info) {
                             std::string name = std::get<0>(info.param);
                             name = name.substr(name.rfind('/') + 1);
                             return name.substr(0, name.find('.')) + "_" + std::get<1>(info.param).format;
                         });

// A corner that no short decimal holds (100.3 is 100.30000305 as a float),
// on a vertical edge, with an input exactly on it: the exports must carry the
// float's own value for fuzzylite to see the input on the corner.
TEST(ExportNumbers, AnInputOnACornerIsOnItInFuzzyliteToo)
{
    TempDir dir;
    const std::string project = dir.path("EDGE.FPL");
    write_file(project,
               "PROJECT edge\n"
               "VAR a MIN 0 MAX 200 MEMBER low POINTS 0,1 100.3,1 END MEMBER all POINTS 0,1 200,1 END END\n"
               "VAR y MIN 0 MAX 100 MEMBER zero POINTS 0 END MEMBER full POINTS 100 END END\n"
               "FUZZY f RULE r1 IF a IS low THEN y = zero END RULE r2 IF a IS all THEN y = full END END\n"
               "CONNECT FROM a TO f END CONNECT FROM f TO y END END\n");
    const fuzzy_project p = read_project(project);
    const std::string input = sample_text({{100.3f}, {std::nextafter(100.3f, 200.f)}, {std::nextafter(100.3f, 0.f)}});
    const std::pair<const char*, std::vector<std::string>> exports[] = {
        {"fll", {"export", "--fll", project}}, {"fcl", {"export", "--fcl", "--fcl-dialect=fuzzylite", project}}};
    for (const auto& [format, args] : exports) {
        RunResult exported = run_fpl(args);
        ASSERT_EQ(exported.status, 0) << exported.err;
        const std::string engine = dir.path(std::string("engine.") + format);
        write_file(engine, exported.out);
        EXPECT_EQ(compare_with_fuzzylite(project, p, engine, format, input, dir, format), 3);
    }
}

}  // namespace
