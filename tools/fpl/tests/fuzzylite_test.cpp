// The FLL and FCL exports evaluated by the fuzzylite command give fpl eval's
// outputs: FLL wherever a rule fires (inputs also outside their ranges), FCL
// for inputs inside their ranges away from the corners of the point lists.
// Besides the samples, a project whose names are rule words and hedges of
// both formats shows that the exports keep what its rules mean.
#include <cmath>
#include <gtest/gtest.h>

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
    write_file(dir.path("in.fld"), input);
    RunResult ours = run_fpl({"eval", sample, "--rules"}, input);
    ASSERT_EQ(ours.status, 0) << ours.err;
    RunResult theirs = run_program("/usr/bin/fuzzylite",
                                   {"-i", engine, "-if", c.format, "-o", dir.path("out.fld"), "-of", "fld",
                                    "-d", dir.path("in.fld"), "-dheader", "false", "-dinputs", "false",
                                    "-decimals", "9"});
    ASSERT_EQ(theirs.status, 0) << theirs.err << theirs.out;

    const auto our_rows = parse_rows(ours.out);
    const auto their_rows = parse_rows(read_file(dir.path("out.fld")));
    ASSERT_EQ(their_rows.size(), our_rows.size());
    int compared = 0;
    for (std::size_t i = 0; i < our_rows.size(); ++i) {
        const auto& mine = our_rows[i];
        ASSERT_EQ(mine.size(), static_cast<std::size_t>(p.useout + p.userule));
        ASSERT_EQ(their_rows[i].size(), static_cast<std::size_t>(p.useout)) << "row " << i;
        for (int o = 0; o < p.useout; ++o) {
            bool fired = false;
            for (int j = 0; j < p.userule; ++j)
                fired |= mine[p.useout + j] > 0 && p.usebase[j][MAX_INPUTS + o] >= 0;
            if (!fired)
                continue;
            const double width = p.gro[o][1] - p.gro[o][0];
            EXPECT_NEAR(their_rows[i][o], mine[o], 1e-5 * width)
                << sample << " sample " << i + 1 << " output " << p.ausg_name[o];
            ++compared;
        }
    }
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
