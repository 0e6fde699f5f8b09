#include "fuzzylite_compare.h"

#include <gtest/gtest.h>

#include "sample_inputs.h"

int compare_with_fuzzylite(const std::string& project, const fuzzy_project& p, const std::string& engine,
                           const std::string& format, const std::string& input, const TempDir& dir,
                           const std::string& what)
{
    write_file(dir.path("in.fld"), input);
    RunResult ours = run_fpl({"eval", project, "--rules"}, input);
    EXPECT_EQ(ours.status, 0) << ours.err;
    RunResult theirs = run_program("/usr/bin/fuzzylite",
                                   {"-i", engine, "-if", format, "-o", dir.path("out.fld"), "-of", "fld", "-d",
                                    dir.path("in.fld"), "-dheader", "false", "-dinputs", "false", "-decimals", "9"});
    EXPECT_EQ(theirs.status, 0) << theirs.err << theirs.out;

    const auto our_rows = parse_rows(ours.out);
    const auto their_rows = parse_rows(read_file(dir.path("out.fld")));
    EXPECT_EQ(their_rows.size(), our_rows.size()) << what << ": fuzzylite said " << theirs.err << theirs.out;
    int compared = 0;
    for (std::size_t i = 0; i < our_rows.size() && i < their_rows.size(); ++i) {
        const auto& mine = our_rows[i];
        if (mine.size() != static_cast<std::size_t>(p.useout + p.userule) ||
            their_rows[i].size() != static_cast<std::size_t>(p.useout)) {
            ADD_FAILURE() << what << " sample " << i + 1 << ": rows of " << mine.size() << " and "
                          << their_rows[i].size() << " values";
            break;
        }
        for (int o = 0; o < p.useout; ++o) {
            bool fired = false;
            for (int j = 0; j < p.userule; ++j)
                fired |= mine[p.useout + j] > 0 && p.usebase[j][MAX_INPUTS + o] >= 0;
            if (!fired)
                continue;
            const double width = p.gro[o][1] - p.gro[o][0];
            EXPECT_NEAR(their_rows[i][o], mine[o], 1e-5 * width)
                << what << " sample " << i + 1 << " output " << p.ausg_name[o];
            ++compared;
        }
    }
    return compared;
}
