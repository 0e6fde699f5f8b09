// The table operations of the variable editors, on a project of their own.
#include "variable_model.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

namespace {

// Calls the table functions behind the variable editors directly, without a screen or script. The
// tests work on the member p, or on a local project, and pass it along explicitly, so the global
// project plays no part. A var_ref from input_var or output_var tells the functions which variable
// to change; the checks then read the tables, the rule references and the modification flags.
// Later tests cover helpers that need no project: button spacing, number texts, the diagram window
// and reading numbers.
class VariableModelTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // Two inputs and two outputs are needed so that tests can see that references of another
        // variable stay untouched.
        define_project("T", 2, 2, p);
        p.gri[0][0] = 0;
        p.gri[0][1] = 10;
        p.gro[0][0] = 0;
        p.gro[0][1] = 100;
    }

    // Input 0 with the given corners, named A, B, C, ...
    void inputs(const std::vector<std::vector<float>>& corners)
    {
        p.usembi[0] = static_cast<int16_t>(corners.size());
        for (size_t k = 0; k < corners.size(); ++k) {
            for (int j = 0; j < 4; ++j) p.eing_memb[0][k][j] = corners[k][j];
            p.eing_mbf[0][k][0] = static_cast<char>('A' + k);
            p.eing_mbf[0][k][1] = '\0';
        }
    }

    // The trace names the function, since the four checks would otherwise report the same lines
    // for every call.
    void expect_corners(int k, float a, float b, float c, float d) const
    {
        SCOPED_TRACE("function " + std::to_string(k));
        EXPECT_FLOAT_EQ(p.eing_memb[0][k][0], a);
        EXPECT_FLOAT_EQ(p.eing_memb[0][k][1], b);
        EXPECT_FLOAT_EQ(p.eing_memb[0][k][2], c);
        EXPECT_FLOAT_EQ(p.eing_memb[0][k][3], d);
    }

    fuzzy_project p;
};

TEST_F(VariableModelTest, ThreeFunctionsAtOnceOnZeroToTen)
{
    var_add_spread(input_var(0, p), 3);
    EXPECT_EQ(p.usembi[0], 3);
    // The plateaus lie at 1, 1 + 4 and 1 + 8, as a tenth of the range stays free at both ends.
    // Each foot meets the neighbour's plateau, so where one function falls the next one rises.
    expect_corners(0, 0, 0, 1, 5);
    expect_corners(1, 1, 5, 5, 9);
    expect_corners(2, 5, 9, 10, 10);
    EXPECT_STREQ(p.eing_mbf[0][0], "negativ");
    EXPECT_STREQ(p.eing_mbf[0][1], "zero");
    EXPECT_STREQ(p.eing_mbf[0][2], "positiv");
}

TEST_F(VariableModelTest, SpreadOfOneAndOfSevenFunctions)
{
    var_add_spread(input_var(0, p), 1);
    expect_corners(0, 0, 0, 1, 10);
    EXPECT_STREQ(p.eing_mbf[0][0], "value");

    // A second spread replaces the functions that are there: the count becomes 7 and not 8.
    var_add_spread(input_var(0, p), 7);
    EXPECT_EQ(p.usembi[0], 7);
    // With seven functions the plateaus are 8 / 6 = 1.33 apart, so the first one falls from 1 to
    // 2.33. The last rises from its neighbour's plateau at 7.67 to 9 and stays up to the limit.
    expect_corners(0, 0, 0, 1, 1 + 8.0f / 6);
    expect_corners(6, 1 + 5 * 8.0f / 6, 1 + 6 * 8.0f / 6, 10, 10);
    EXPECT_STREQ(p.eing_mbf[0][3], "zero");
    EXPECT_STREQ(p.eing_mbf[0][6], "p_big");
}

TEST_F(VariableModelTest, OutputSpreadsEvenlyAndASingleOneSitsAtTheMaximum)
{
    var_add_spread(output_var(0, p), 5);
    const float at[5] = {0, 25, 50, 75, 100};
    for (int k = 0; k < 5; ++k) EXPECT_FLOAT_EQ(p.ausg_memb[0][k], at[k]);
    EXPECT_STREQ(p.ausg_mbf[0][4], "p_big");
    // With one function there is no distance to divide the range by, so this case has a position
    // of its own, the maximum.
    var_add_spread(output_var(0, p), 1);
    EXPECT_EQ(p.usembo[0], 1);
    EXPECT_FLOAT_EQ(p.ausg_memb[0][0], 100);
}

TEST_F(VariableModelTest, OneAddedFunctionSpansTheRangeAndIsFoundAfterSorting)
{
    inputs({{0, 0, 1, 2}, {6, 8, 9, 10}});
    // Returns the index after sorting, which a caller needs to select the new function. The
    // corners at 3.33 and 6.67 are the thirds of 0..10.
    const int k = var_add_one(input_var(0, p));
    // Its plateau middle (3.33 + 6.67) lies between the two others.
    EXPECT_EQ(k, 1);
    EXPECT_EQ(p.usembi[0], 3);
    EXPECT_STREQ(p.eing_mbf[0][1], "Curve3");
    expect_corners(1, 0, 3.33f, 6.67f, 10);
    EXPECT_STREQ(p.eing_mbf[0][2], "B");

    p.usembo[0] = 1;
    p.ausg_memb[0][0] = 90;
    // The new output value goes to the middle, 50, and sorts before the 90, hence index 0. Its
    // name comes from the new count of two and not from its place.
    EXPECT_EQ(var_add_one(output_var(0, p)), 0);
    EXPECT_FLOAT_EQ(p.ausg_memb[0][0], 50);
    EXPECT_STREQ(p.ausg_mbf[0][0], "Curve2");
}

TEST_F(VariableModelTest, DeletingFunctionTwoOfFourRewritesEveryRule)
{
    inputs({{0, 0, 1, 2}, {1, 2, 3, 4}, {3, 4, 5, 6}, {5, 6, 10, 10}});
    // Just two rules are in use. Rows 2 to 4 and row 40 are filled without add_rule, to show that
    // deleting rewrites the whole table.
    add_rule(p);
    add_rule(p);
    const signed char before[] = {0, 1, 2, 3, -1};
    for (int r = 0; r < 5; ++r) p.usebase[r][0] = before[r];
    p.usebase[40][0] = 3;  // beyond the rules in use
    p.usebase[0][1] = 1;   // another input's reference stays

    var_delete(input_var(0, p), 1);
    EXPECT_EQ(p.usembi[0], 3);
    const signed char after[] = {0, -1, 1, 2, -1};
    for (int r = 0; r < 5; ++r) EXPECT_EQ(p.usebase[r][0], after[r]) << "rule " << r;
    EXPECT_EQ(p.usebase[40][0], 2);
    EXPECT_EQ(p.usebase[0][1], 1);
    // Function 1 now holds the corners of the former function 2, so shapes, names and references
    // have moved down together.
    expect_corners(1, 3, 4, 5, 6);
    EXPECT_STREQ(p.eing_mbf[0][1], "C");
    EXPECT_EQ(p.ModWFlg, mod_input(0) | MOD_RULES_ALL);
    EXPECT_EQ(p.ModUFlg, mod_input(0) | MOD_RULES_ALL);
}

TEST_F(VariableModelTest, SortingMovesRuleReferencesOfRulesInUseWithTheShapes)
{
    inputs({{5, 6, 7, 8}, {0, 1, 2, 3}, {0, 0, 3, 3}});
    add_rule(p);
    add_rule(p);
    p.usebase[0][0] = 0;
    p.usebase[1][0] = 2;
    p.usebase[2][0] = 0;  // not in use: left alone
    var_sort(input_var(0, p));
    // Keys 13, 3, 3: the two equal ones keep their order.
    EXPECT_STREQ(p.eing_mbf[0][0], "B");
    EXPECT_STREQ(p.eing_mbf[0][1], "C");
    EXPECT_STREQ(p.eing_mbf[0][2], "A");
    EXPECT_EQ(p.usebase[0][0], 2);
    EXPECT_EQ(p.usebase[1][0], 1);
    EXPECT_EQ(p.usebase[2][0], 0);
    // Sorting sets no modification flag, unlike var_delete; marking the change is left to the
    // caller.
    EXPECT_EQ(p.ModWFlg, 0u);

    p.usembo[1] = 3;
    // Sorted, the values are 10, 40, 40 with the names b, a, c: equal values keep their order here
    // too. The reference to b changes from 1 to 0, in the column of output 1.
    const float at[3] = {40, 10, 40};
    for (int k = 0; k < 3; ++k) {
        p.ausg_memb[1][k] = at[k];
        p.ausg_mbf[1][k][0] = static_cast<char>('a' + k);
        p.ausg_mbf[1][k][1] = '\0';
    }
    p.usebase[0][MAX_INPUTS + 1] = 1;
    var_sort(output_var(1, p));
    EXPECT_FLOAT_EQ(p.ausg_memb[1][0], 10);
    EXPECT_STREQ(p.ausg_mbf[1][1], "a");
    EXPECT_EQ(p.usebase[0][MAX_INPUTS + 1], 0);
}

TEST_F(VariableModelTest, CutOffAndLinearAdaptationToANewLimit)
{
    inputs({{0, 2, 4, 10}});
    const var_ref v = input_var(0, p);
    // The flag selects the limit, false for the minimum and true for the maximum. The function
    // spans 0..10: a minimum of 1 cuts it, while a minimum of 0 just touches it and does not.
    EXPECT_TRUE(var_cut_off(v, false, 1));
    EXPECT_FALSE(var_cut_off(v, false, 0));
    EXPECT_TRUE(var_cut_off(v, true, 9));
    EXPECT_FALSE(var_cut_off(v, true, 20));

    // var_adapt scales from the range still stored in p, so it has to run before the limit itself
    // is changed.
    var_adapt(v, true, 20);
    expect_corners(0, 0, 4, 8, 20);
    // var_adapt does not store the limit, so this is done here. The next call then maps 0..20 onto
    // 10..20: 4 becomes 10 + 4 / 2 = 12 and 8 becomes 14.
    p.gri[0][1] = 20;
    var_adapt(v, false, 10);
    expect_corners(0, 10, 12, 14, 20);
}

TEST(VariableModel, ValueFitsTheRangeAndTheNeighbours)
{
    fuzzy_project p;
    define_project("T", 1, 1, p);
    p.gri[0][0] = 0;
    p.gri[0][1] = 10;
    p.usembi[0] = 1;
    const float corners[4] = {1, 2, 3, 4};
    std::memcpy(p.eing_memb[0][0], corners, sizeof corners);
    const var_ref v = input_var(0, p);
    // The arguments after v are function, point and value. Point 1 may lie from 1 to 3, its
    // neighbours' values included; the outer points have the range limit on their free side.
    EXPECT_TRUE(var_value_fits(v, 0, 1, 1));
    EXPECT_TRUE(var_value_fits(v, 0, 1, 3));
    EXPECT_FALSE(var_value_fits(v, 0, 1, 3.5f));
    EXPECT_FALSE(var_value_fits(v, 0, 1, 0.5f));
    EXPECT_TRUE(var_value_fits(v, 0, 0, 0));
    EXPECT_FALSE(var_value_fits(v, 0, 0, -0.1f));
    EXPECT_FALSE(var_value_fits(v, 0, 3, 10.5f));
}

TEST(VariableModel, ButtonSpacingSpansTheRow)
{
    EXPECT_EQ(button_spacing(0), 0);
    EXPECT_EQ(button_spacing(1), 0);
    for (int n = 2; n <= 7; ++n) {
        // The last button ends at 590 up to the rounding of the division.
        const int end = 50 + (n - 1) * button_spacing(n) + 70;
        EXPECT_LE(end, 590) << n;
        EXPECT_GT(end, 590 - n) << n;
    }
    EXPECT_EQ(button_spacing(2), 470);
    EXPECT_EQ(button_spacing(7), 78);
}

TEST(VariableModel, PointTextDecimalsFollowTheDigits)
{
    // Four digits are shown, so decimals shrink as the number grows: 0.500, 42.00, 123.4, 2500.
    // The count is chosen after rounding, or 9.9996 would come out as 10.000. A blank takes the
    // place of a missing minus, and a single point has no number after the X.
    struct text_case {
        int points, j;
        float value;
        const char* text;
    } cases[] = {
        {4, 0, 0.5f, "X1:  0.500"},    {4, 3, -2.25f, "X4: -2.250"},  {4, 1, 9.9996f, "X2:  10.00"},
        {4, 2, 42.f, "X3:  42.00"},    {4, 1, -123.4f, "X2: -123.4"}, {4, 1, 2500.f, "X2:  2500"},
        {1, 0, 50.f, "X:  50.00"},     {1, 0, -0.25f, "X: -0.250"},
    };
    for (const auto& c : cases) {
        char text[48];
        point_text(text, sizeof text, c.points, c.j, c.value);
        EXPECT_STREQ(text, c.text);
    }
}

TEST(VariableModel, ViewWindowIsShiftedInsideTheRange)
{
    struct window_case {
        double c, width, lo, hi;
    } cases[] = {
        {5, 4, 3, 7},   // inside
        {1, 4, 0, 4},   // reaches below the minimum
        {9.5, 4, 6, 10},  // reaches above the maximum
        {0, 10, 0, 10},
    };
    for (const auto& c : cases) {
        double lo, hi;
        // The window is moved and not cut, so it keeps its width: around 1 with width 4 it would
        // be -1..3 and becomes 0..4, and around 9.5 it would be 7.5..11.5 and becomes 6..10.
        view_window(c.c, c.width, 0, 10, &lo, &hi);
        EXPECT_DOUBLE_EQ(lo, c.lo) << c.c;
        EXPECT_DOUBLE_EQ(hi, c.hi) << c.c;
    }
}

TEST(VariableModel, NumbersAreReadWhole)
{
    float v = 0;
    EXPECT_TRUE(parse_number("-2.5", &v));
    EXPECT_FLOAT_EQ(v, -2.5f);
    EXPECT_TRUE(parse_number("+.5", &v));
    EXPECT_FLOAT_EQ(v, 0.5f);
    // The whole text must form a number, so 5x is refused although it begins with one, and a sign
    // or point without digits does not count as zero. 1e99 would not fit into a float either.
    for (const char* bad : {"", "-", ".", "1.2.3", "1e99", "5x"}) EXPECT_FALSE(parse_number(bad, &v)) << bad;
}

}  // namespace
