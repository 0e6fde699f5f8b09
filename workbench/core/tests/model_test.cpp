/*
 * Checks the operations on the project table itself: defining, adding rules, clearing and marking
 * changes, along with the preset term names. Where a test must show that old contents are
 * overwritten, it first puts stale values in by hand.
 */
#include <gtest/gtest.h>

#include <cstring>

#include "project.h"

TEST(Model, DefineSetsDefaultsAndEmptyRules)
{
    fuzzy_project p{};
    // Both stale entries lie outside the 3 inputs and 0 rules asked for, so this shows that the
    // whole table is reset, not only the part in use.
    p.usebase[7][3] = 2;
    p.usembi[9] = 5;
    define_project("A project name that is longer than thirty-four", 3, 2, p);
    // The name is cut after 34 characters.
    EXPECT_STREQ(p.projname, "A project name that is longer than");
    EXPECT_EQ(p.useinp, 3);
    EXPECT_EQ(p.useout, 2);
    EXPECT_EQ(p.userule, 0);
    EXPECT_STREQ(p.eing_name[0], "Input01");
    EXPECT_STREQ(p.eing_name[9], "Input10");
    EXPECT_STREQ(p.ausg_name[3], "Output04");
    for (int k = 0; k < MAX_INPUTS; ++k) {
        EXPECT_EQ(p.gri[k][0], -1.0f);
        EXPECT_EQ(p.gri[k][1], 1.0f);
        EXPECT_EQ(p.usembi[k], 0);
    }
    for (int o = 0; o < MAX_OUTPUTS; ++o) {
        EXPECT_EQ(p.gro[o][0], -1.0f);
        EXPECT_EQ(p.gro[o][1], 1.0f);
        EXPECT_EQ(p.usembo[o], 0);
    }
    for (auto& row : p.usebase)
        for (signed char e : row)
            ASSERT_EQ(e, -1);
}

TEST(Model, AddRuleStopsAtFifty)
{
    fuzzy_project p{};
    define_project("x", 1, 1, p);
    p.usebase[0][0] = 3;  // a stale row is refilled
    for (int j = 0; j < MAX_RULES; ++j)
        ASSERT_EQ(add_rule(p), j);
    EXPECT_EQ(p.usebase[0][0], -1);
    // A full table refuses the next rule and keeps its count.
    EXPECT_EQ(add_rule(p), -1);
    EXPECT_EQ(p.userule, MAX_RULES);
}

TEST(Model, ClearKeepsTables)
{
    fuzzy_project p{};
    define_project("x", 2, 1, p);
    add_rule(p);
    mark_changed(MOD_PROJECT, p);
    clear_project(p);
    EXPECT_EQ(p.useinp + p.useout + p.userule, 0);
    EXPECT_STREQ(p.projname, "");
    EXPECT_EQ(p.ModWFlg, 0u);
    EXPECT_EQ(p.ModUFlg, 0u);
    // Clearing resets the counts, the project name and the change flags, while names set earlier
    // stay.
    EXPECT_STREQ(p.eing_name[1], "Input02");
}

TEST(Model, ChangeMaskBits)
{
    EXPECT_EQ(mod_input(0), 1u);
    EXPECT_EQ(mod_input(9), 1u << 9);
    EXPECT_EQ(mod_output(3), 1u << 13);
    EXPECT_EQ(mod_rule(0), 1u << 14);
    // Ten rules share a bit from bit 14 on, after ten input and four output bits: rule 49 gives 14
    // + 49 / 10 = 18.
    EXPECT_EQ(mod_rule(9), 1u << 14);
    EXPECT_EQ(mod_rule(10), 1u << 15);
    EXPECT_EQ(mod_rule(49), 1u << 18);
    fuzzy_project p{};
    mark_changed(mod_input(2) | mod_rule(25), p);
    EXPECT_EQ(p.ModWFlg, (1u << 2) | (1u << 16));
    EXPECT_EQ(p.ModUFlg, p.ModWFlg);
}

TEST(Model, DefaultTermNames)
{
    EXPECT_STREQ(mbfstd[0][0], "value");
    EXPECT_STREQ(mbfstd[2][1], "zero");
    EXPECT_STREQ(mbfstd[5][1], "n_middl");
    EXPECT_STREQ(mbfstd[6][6], "p_big");
    // Row n - 1 holds the names for a variable with n functions, so only its first n entries are
    // checked.
    for (int n = 1; n <= MAX_MBF; ++n)
        for (int m = 0; m < n; ++m)
            EXPECT_GT(std::strlen(mbfstd[n - 1][m]), 0u) << n << " " << m;
}
