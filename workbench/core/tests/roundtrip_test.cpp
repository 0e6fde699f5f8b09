/*
 * Writes fuzzy projects as text, reads the text back and compares the result field by field with
 * what should survive the trip. Random projects come from Generator, which its base class drives
 * one variable at a time and which picks numbers that the writer's decimals can print without
 * loss. Sample projects are read from disk first and then take the same path. Rules without a
 * conclusion are lost on writing, so both tests compare against expected_after_read and not
 * against the project they wrote.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <random>
#include <set>

#include "fpl_reader.h"
#include "fpl_writer.h"
#include "test_support.h"

namespace {

// Random projects whose numbers lie on the decimal grid the writer uses.
class Generator : public ProjectGenerator {
public:
    explicit Generator(unsigned seed) : ProjectGenerator(seed) {}

private:
    std::string project_name() override { return plain_name(PROJ_NAME_LEN); }

    // A range min .. min + units * 10^-d whose width gives d decimals, d = 0..4
    // (finer grids hold magnitudes the reader refuses).
    struct grid {
        int d;
        long min_units, width_units;
        float value(long units) const
        {
            char text[64];
            // Going through the decimal text rounds off the error of the division: d = 2 and units
            // = 1234 give the float nearest to 12.34.
            std::snprintf(text, sizeof text, "%.*f", d, units / std::pow(10.0, d));
            return std::strtof(text, nullptr);
        }
    };

    // Draws until the range fits its own d. width_multiple rounds the width down to a multiple:
    // 1234 steps become 1200 for 200 and stay 1234 for 1.
    grid range(int width_multiple)
    {
        for (;;) {
            grid g;
            g.d = pick(0, 4);
            const long lo = g.d == 0 ? 1000 : 1000;
            // From 1000 to 9999 steps the width stays within one decade, for d = 2 from 10.00 to
            // 99.99, which is where the writer uses two decimals. Whole numbers have no decade
            // above them that changes the decimals, so they may go further.
            const long hi = g.d == 0 ? 50000 : 9999;
            g.width_units = pick(lo, hi) / width_multiple * width_multiple;
            g.min_units = pick(-5 * static_cast<int>(g.width_units), 5 * static_cast<int>(g.width_units));
            if (g.d == 0)
                g.min_units = g.min_units / 5;
            // The ends are rounded to floats, and their difference can land on the other side of a
            // decade. The writer would then print with other decimals than g.d, so such a draw is
            // thrown away.
            if (g.width_units >= lo && fpl_scale(g.value(g.min_units), g.value(g.min_units + g.width_units)) == g.d)
                return g;
        }
    }

    void input(fuzzy_project& p, int k) override
    {
        const grid g = range(1);
        p.gri[k][0] = g.value(g.min_units);
        p.gri[k][1] = g.value(g.min_units + g.width_units);
        p.usembi[k] = static_cast<int16_t>(pick(0, MAX_MBF));
        std::set<std::string> names;
        for (int m = 0; m < p.usembi[k]; ++m) {
            set_name(p.eing_mbf[k][m], sizeof p.eing_mbf[k][m], unique(names, MBF_NAME_LEN).c_str());
            long c[4];
            for (long& u : c)
                u = g.min_units + pick(0, static_cast<int>(g.width_units));
            // The corners ascend before the next loop, and copying a left neighbour keeps that
            // order. Copies can chain, so 3 5 8 9 may end as 3 3 3 3.
            std::sort(c, c + 4);
            for (int i = 1; i < 4; ++i)  // vertical edges and single lines
                if (chance(25))
                    c[i] = c[i - 1];
            for (int i = 0; i < 4; ++i)
                p.eing_memb[k][m][i] = g.value(c[i]);
        }
    }

    // Singletons lie on a limit or clear of the rectangle the writer draws
    // around them there (a half-width on the grid needs a width of 200 steps).
    void output(fuzzy_project& p, int o) override
    {
        const grid g = range(200);
        const long delta = g.width_units / 200;
        p.gro[o][0] = g.value(g.min_units);
        p.gro[o][1] = g.value(g.min_units + g.width_units);
        p.usembo[o] = static_cast<int16_t>(pick(0, MAX_MBF));
        std::set<std::string> names;
        for (int m = 0; m < p.usembo[o]; ++m) {
            set_name(p.ausg_mbf[o][m], sizeof p.ausg_mbf[o][m], unique(names, MBF_NAME_LEN).c_str());
            // With min 0 and a width of 1000, delta is 5 and u falls in 10..990, so the rectangle
            // u - 5 .. u + 5 stays a full delta inside both limits.
            long u = g.min_units + 2 * delta + pick(0, static_cast<int>(g.width_units - 4 * delta));
            if (chance(15))
                u = g.min_units;
            else if (chance(15))
                u = g.min_units + g.width_units;
            p.ausg_memb[o][m] = g.value(u);
        }
    }
};

// What reading the written project must give: rules without a conclusion
// dropped and the others numbered without gaps.
fuzzy_project expected_after_read(const fuzzy_project& p)
{
    fuzzy_project e = p;
    e.userule = 0;
    for (int j = 0; j < p.userule; ++j) {
        bool concludes = false;
        for (int o = 0; o < p.useout; ++o)
            concludes |= p.usebase[j][MAX_INPUTS + o] >= 0;
        // Rows are taken from p and packed in e: with rules 0, 1, 2 and no conclusion in 1, rule 2
        // lands in row 1. Rows from e.userule on keep their old contents, which the comparison
        // does not look at.
        if (concludes)
            std::memcpy(e.usebase[e.userule++], p.usebase[j], RULE_WIDTH);
    }
    return e;
}

// A singleton is read back as the mean of the two written corners of its
// rectangle, and a narrowed limit as a corner plus the half-width: both can
// be a float step off, so they are compared on the writer's decimal grid.
void expect_same_on_grid(float got, float want, int d, const std::string& what)
{
    char a[64], b[64];
    // With d = 2, 4.9999995 and 5 both print as 5.00.
    std::snprintf(a, sizeof a, "%.*f", d, got);
    std::snprintf(b, sizeof b, "%.*f", d, want);
    EXPECT_STREQ(a, b) << what << ": " << got << " vs " << want;
}

// The ASSERT lines on the counts guard the loops below them. A failed one leaves only this
// function, so the caller has to look for failures itself.
void expect_same_project(const fuzzy_project& got, const fuzzy_project& want, const std::string& where)
{
    ASSERT_STREQ(got.projname, want.projname) << where;
    ASSERT_EQ(got.useinp, want.useinp) << where;
    ASSERT_EQ(got.useout, want.useout) << where;
    ASSERT_EQ(got.userule, want.userule) << where;
    for (int k = 0; k < want.useinp; ++k) {
        const std::string at = where + " input " + std::to_string(k);
        EXPECT_STREQ(got.eing_name[k], want.eing_name[k]) << at;
        EXPECT_EQ(got.gri[k][0], want.gri[k][0]) << at;
        EXPECT_EQ(got.gri[k][1], want.gri[k][1]) << at;
        ASSERT_EQ(got.usembi[k], want.usembi[k]) << at;
        for (int m = 0; m < want.usembi[k]; ++m) {
            EXPECT_STREQ(got.eing_mbf[k][m], want.eing_mbf[k][m]) << at;
            for (int i = 0; i < 4; ++i)
                EXPECT_EQ(got.eing_memb[k][m][i], want.eing_memb[k][m][i]) << at << " mbf " << m;
        }
    }
    for (int o = 0; o < want.useout; ++o) {
        const std::string at = where + " output " + std::to_string(o);
        EXPECT_STREQ(got.ausg_name[o], want.ausg_name[o]) << at;
        const int d = fpl_scale(want.gro[o][0], want.gro[o][1]);
        expect_same_on_grid(got.gro[o][0], want.gro[o][0], d, at + " min");
        expect_same_on_grid(got.gro[o][1], want.gro[o][1], d, at + " max");
        ASSERT_EQ(got.usembo[o], want.usembo[o]) << at;
        for (int m = 0; m < want.usembo[o]; ++m) {
            EXPECT_STREQ(got.ausg_mbf[o][m], want.ausg_mbf[o][m]) << at;
            expect_same_on_grid(got.ausg_memb[o][m], want.ausg_memb[o][m], d, at + " singleton " + std::to_string(m));
        }
    }
    for (int j = 0; j < want.userule; ++j) {
        for (int k = 0; k < want.useinp; ++k)
            EXPECT_EQ(got.usebase[j][k], want.usebase[j][k]) << where << " rule " << j << " input " << k;
        for (int o = 0; o < want.useout; ++o)
            EXPECT_EQ(got.usebase[j][MAX_INPUTS + o], want.usebase[j][MAX_INPUTS + o])
                << where << " rule " << j << " output " << o;
    }
}

}

TEST(RoundTrip, GeneratedProjects)
{
    for (unsigned seed = 1; seed <= 300; ++seed) {
        const fuzzy_project original = Generator(seed).project();
        const std::string text = fpl_text(original);
        fuzzy_project read{};
        int line = 0;
        const int r = read_fpl_text(text, read, line);
        ASSERT_EQ(r, 0) << "seed " << seed << " line " << line << "\n" << text;
        expect_same_project(read, expected_after_read(original), "seed " + std::to_string(seed));
        // This also catches the fatal failures inside expect_same_project, which do not end the
        // test. The first bad project is printed in full and the run stops there.
        if (::testing::Test::HasFailure()) {
            ADD_FAILURE() << text;
            return;
        }
        // Written again, the file is the same.
        EXPECT_EQ(fpl_text(expected_after_read(read)), fpl_text(expected_after_read(original))) << "seed " << seed;
    }
}

TEST(RoundTrip, SampleProjects)
{
    const std::filesystem::path dir = "assets/projects";
    if (!std::filesystem::exists(dir))
        GTEST_SKIP() << "no sample projects in " << std::filesystem::current_path();
    int samples = 0;
    for (const auto& entry : std::filesystem::directory_iterator(dir)) {
        if (entry.path().extension() != ".FPL")
            continue;
        ++samples;
        RecordingMessages messages;
        fuzzy_project first{};
        ASSERT_EQ(read_fpl(entry.path().c_str(), first), 0) << entry.path() << ": "
                                                            << (messages.waits.empty() ? "" : messages.waits[0].text);
        // gtest evaluates the streamed text only on failure, so waits[0] is read only when there
        // is one.
        EXPECT_TRUE(messages.waits.empty()) << entry.path() << ": " << messages.waits[0].text;
        const std::string text = fpl_text(first);
        fuzzy_project second{};
        int line = 0;
        ASSERT_EQ(read_fpl_text(text, second, line), 0) << entry.path() << " line " << line << "\n" << text;
        expect_same_project(second, expected_after_read(first), entry.path().string());
        EXPECT_EQ(fpl_text(second), fpl_text(expected_after_read(first))) << entry.path();
    }
    // An existing directory with too few .FPL files must not pass as a success; the extension is
    // compared with its case.
    EXPECT_GE(samples, 3);
}
