// The variable editors driven as a user would, on virtual time. The 480-line
// screen puts the diagram of the range 0..10 at x = 70 + 50.05 * value (the
// 1.001 of the axis), degree 1 at y = 210 and degree 0 at y = 320.
#include "variable_editor.h"

#include <string>
#include <vector>

#include "diagram.h"
#include "screen_layout.h"
#include "sound/sound.h"
#include "ui_fixture.h"
#include "variable_model.h"
#include "variable_screen.h"

namespace {

// Plays scripts of keys, clicks and pauses into the editors of input 0 and output 0, then checks
// the global project, its modification flags, the beep count and some pixels. SetUp gives a
// project with named ranges but without functions; functions and rules add what a test needs, and
// input or output run the editor until the script leaves it with Esc. The checks therefore see the
// state after leaving, with the functions already sorted and the rule references adjusted. The
// screen stays open afterwards, and the diagram window can still be read from MIN and MAX.
class VariableEditorTest : public UiTest {
protected:
    void SetUp() override
    {
        // Some tests call SetUp again for each of their cases, so it has to start from an empty
        // project and not build on the last one.
        prj = fuzzy_project{};
        define_project("T", 2, 2);
        set_name(prj.eing_name[0], VAR_NAME_LEN + 1, "speed");
        prj.gri[0][0] = 0;
        prj.gri[0][1] = 10;
        prj.gro[0][0] = 0;
        prj.gro[0][1] = 100;
    }

    // Input 0 with the given corners, named A, B, C, ...
    static void functions(const std::vector<std::vector<float>>& corners)
    {
        // The one-letter names travel with the shapes, which lets a test tell after sorting or
        // deleting which function went where.
        prj.usembi[0] = static_cast<int16_t>(corners.size());
        for (size_t k = 0; k < corners.size(); ++k) {
            for (int j = 0; j < 4; ++j) prj.eing_memb[0][k][j] = corners[k][j];
            prj.eing_mbf[0][k][0] = static_cast<char>('A' + k);
            prj.eing_mbf[0][k][1] = '\0';
        }
    }

    // Adds one rule per entry, in order, so entry r becomes rule r when the project had none. The
    // column is an input number, or MAX_INPUTS plus an output number; -1 stands for not used.
    static void rules(int column, const std::vector<int>& refs)
    {
        for (int r : refs) prj.usebase[add_rule()][column] = static_cast<signed char>(r);
    }

    // The layout is worked out after start has set the screen height and before the editor draws.
    // bearb_eing returns when the script leaves the editor, so a script without its last Esc would
    // run out inside it.
    void input(const std::string& script, int height = 480)
    {
        start(script, height);
        layout_init();
        bearb_eing(0);
    }

    void output(const std::string& script)
    {
        start(script);
        layout_init();
        bearb_ausg(0);
    }

    static float corner(int k, int j) { return prj.eing_memb[0][k][j]; }

    // Pixels of colour c strictly inside r.
    static int pixels_of(const graph_rect& r, int c)
    {
        // The frame lines are left out of the count, so that a white frame does not pass for a
        // white label.
        int n = 0;
        for (int y = r.y1 + 1; y < r.y2; ++y)
            for (int x = r.x1 + 1; x < r.x2; ++x) n += bgi::getpixel(x, y) == c;
        return n;
    }
};

TEST_F(VariableEditorTest, EmptyVariableAsksForACountAndSpreadsTheDefaultFunctions)
{
    input("key A\nwait 10\ntype 3\nkey Enter\nwait 10\nkey Esc\n");
    ASSERT_EQ(prj.usembi[0], 3);
    // The plateaus sit at 1, 5 and 9: a tenth of the range is kept free at both ends and the 8
    // between is divided by 2. The outer functions reach on to the limits, and the feet lie on the
    // neighbours' plateaus.
    const float expected[3][4] = {{0, 0, 1, 5}, {1, 5, 5, 9}, {5, 9, 10, 10}};
    for (int k = 0; k < 3; ++k)
        for (int j = 0; j < 4; ++j) EXPECT_FLOAT_EQ(corner(k, j), expected[k][j]) << k << "," << j;
    EXPECT_STREQ(prj.eing_mbf[0][1], "zero");
    EXPECT_EQ(prj.ModWFlg, mod_input(0));
    EXPECT_EQ(prj.ModUFlg, mod_input(0));
}

TEST_F(VariableEditorTest, CountOutsideOneToSevenBeepsAndAddsNothing)
{
    const int beeps = sound::beep_count();
    // 8 is one more than the seven functions a variable can hold. The refusal is a single beep
    // with no message to confirm, so the next key can be the Esc.
    input("key A\nwait 10\ntype 8\nkey Enter\nwait 10\nkey Esc\n");
    EXPECT_EQ(prj.usembi[0], 0);
    EXPECT_EQ(prj.ModWFlg, 0u);
    EXPECT_EQ(sound::beep_count(), beeps + 1);
}

TEST_F(VariableEditorTest, AddingToExistingFunctionsAddsOneOverTheRangeAndSelectsIt)
{
    // Sorting goes by the sum of the two middle corners: 1 for the first function, 17 for the
    // second and 10 for the new one, which therefore lands at index 1 and pushes the old second to
    // 2.
    functions({{0, 0, 1, 2}, {6, 8, 9, 10}});
    rules(0, {0, 1});
    input("key A\nwait 10\nkey Esc\n");
    ASSERT_EQ(prj.usembi[0], 3);
    EXPECT_STREQ(prj.eing_mbf[0][1], "Curve3");
    EXPECT_FLOAT_EQ(corner(1, 0), 0);
    EXPECT_FLOAT_EQ(corner(1, 1), 3.33f);
    EXPECT_FLOAT_EQ(corner(1, 2), 6.67f);
    EXPECT_FLOAT_EQ(corner(1, 3), 10);
    // The rules follow the sorted functions.
    EXPECT_EQ(prj.usebase[0][0], 0);
    EXPECT_EQ(prj.usebase[1][0], 2);
    // The new function is the selected one: "Delete" is enabled.
    EXPECT_GT(pixels_of(b1, 15), 0);
}

TEST_F(VariableEditorTest, AddIsDisabledAtSevenFunctions)
{
    std::vector<std::vector<float>> seven;
    for (int k = 0; k < 7; ++k) seven.push_back({float(k), float(k) + 1, float(k) + 2, float(k) + 3});
    functions(seven);
    // Tries both ways to the command, the key and a click on the button, since each could miss the
    // limit on its own.
    input("key A\nwait 10\nclick 480 455\nwait 10\nkey Esc\n");
    EXPECT_EQ(prj.usembi[0], 7);
    EXPECT_EQ(prj.ModWFlg, 0u);
    // The label is drawn greyed, with nothing in the enabled white.
    EXPECT_EQ(pixels_of(b2, 15), 0);
}

TEST_F(VariableEditorTest, LeftTypedFiveTimesAheadMovesTwentyPixelsAndDropsOtherKeys)
{
    functions({{0, 2, 5, 8}});
    // Tab selects the function with its point 3 (5.0, at x = 320); the 'A'
    // among the Lefts is dropped, not acted on.
    input("key Tab\nwait 10\nkey Left\nkey Left\nkey A\nkey Left\nkey Left\nkey Left\nwait 10\nkey Esc\n");
    EXPECT_EQ(prj.usembi[0], 1);
    // Five steps of 4 pixels lead from x = 320 to 300, and (300 - 70) / 50.05 is 4.595. The editor
    // is expected to store the rounded 4.6.
    EXPECT_FLOAT_EQ(corner(0, 2), 4.6f);
    EXPECT_EQ(prj.ModWFlg, mod_input(0));
}

TEST_F(VariableEditorTest, DeletingFunctionTwoOfFourRewritesTheRules)
{
    functions({{0, 0, 1, 2}, {1, 2, 3, 4}, {3, 4, 5, 6}, {5, 6, 10, 10}});
    rules(0, {0, 1, 2, 3, -1});
    // Rule 45 is not in use, yet its reference must be renumbered too, or it would point to the
    // wrong function if the rule were used later.
    prj.usebase[45][0] = 2;
    input("key Tab\nwait 10\nkey Tab\nwait 10\nkey D\nwait 10\nkey Y\nwait 10\nkey Esc\n");
    ASSERT_EQ(prj.usembi[0], 3);
    EXPECT_STREQ(prj.eing_mbf[0][1], "C");
    // The reference to the deleted function 1 becomes -1, those above it drop by one (2 to 1, 3 to
    // 2), and 0 and -1 stay.
    const int after[] = {0, -1, 1, 2, -1};
    for (int r = 0; r < 5; ++r) EXPECT_EQ(prj.usebase[r][0], after[r]) << r;
    EXPECT_EQ(prj.usebase[45][0], 1);
    // Deleting changes rules as well as functions, hence both flags. ModWFlg and ModUFlg are set
    // alike.
    EXPECT_EQ(prj.ModWFlg, mod_input(0) | MOD_RULES_ALL);
    EXPECT_EQ(prj.ModUFlg, mod_input(0) | MOD_RULES_ALL);
}

TEST_F(VariableEditorTest, DeleteAnsweredNoKeepsEverything)
{
    functions({{0, 0, 1, 2}, {1, 2, 3, 4}});
    input("key Tab\nwait 10\nkey D\nwait 10\nkey N\nwait 10\nkey Esc\n");
    EXPECT_EQ(prj.usembi[0], 2);
    // Asking the question alone must not mark the project as changed.
    EXPECT_EQ(prj.ModWFlg, 0u);
}

TEST_F(VariableEditorTest, SortingAfterADragExchangesTheRuleReferences)
{
    functions({{0, 1, 2, 10}, {2, 3, 4, 5}});
    rules(0, {0, 1});
    // Point 3 of A (2.0) sits at x = 170 on the degree-1 line; dragged to
    // x = 520 it is 9.0, and A's plateau now lies right of B's.
    input("key Tab\nwait 10\npress 171 211\nwait 10\nmove 520 260\nwait 10\nmove 520 210\nwait 10\n"
          "release 520 210\nwait 10\nkey Esc\n");
    // A is now {0, 1, 9, 10} with the key 1 + 9 = 10 against B's 3 + 4 = 7, so the two change
    // places when the editor is left. At 171,211 the press is one pixel off the point and still
    // takes hold of it.
    EXPECT_STREQ(prj.eing_mbf[0][0], "B");
    EXPECT_STREQ(prj.eing_mbf[0][1], "A");
    EXPECT_FLOAT_EQ(corner(1, 2), 9.0f);
    EXPECT_EQ(prj.usebase[0][0], 1);
    EXPECT_EQ(prj.usebase[1][0], 0);
    // The references were exchanged to keep the meaning of the rules, and this counts as a change
    // of the input and not of the rules.
    EXPECT_EQ(prj.ModWFlg, mod_input(0));
}

TEST_F(VariableEditorTest, DraggedPointStopsAtItsNeighboursAndTheDiagramEdge)
{
    // The inner points stop at their neighbours' values, 2 and 6, and may lie exactly on them. The
    // outer points are dragged to x = 5 and x = 635, beyond the diagram at 70..570, and stop at
    // the limits 0 and 10.
    struct drag_case {
        const char* name;
        const char* script;
        int j;
        float value;
    } cases[] = {
        // Clicking point 2 (4.0, x = 270) selects it and drags it.
        {"left into p0", "press 270 210\nwait 10\nmove 100 210\nwait 10\nrelease 100 210\n", 1, 2.0f},
        {"right into p2", "press 270 210\nwait 10\nmove 600 210\nwait 10\nrelease 600 210\n", 1, 6.0f},
        {"p0 off the left edge", "press 170 320\nwait 10\nmove 5 320\nwait 10\nrelease 5 320\n", 0, 0.0f},
        {"p3 off the right edge", "press 470 320\nwait 10\nmove 635 300\nwait 10\nrelease 635 300\n", 3, 10.0f},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        SetUp();
        functions({{2, 4, 6, 8}});
        input(std::string("key Tab\nwait 10\n") + c.script + "wait 10\nkey Esc\n");
        EXPECT_FLOAT_EQ(corner(0, c.j), c.value);
        // Point 3 stays at 6 in all four cases: a dragged point is stopped by its neighbour and
        // does not push it along.
        EXPECT_FLOAT_EQ(corner(0, 2), 6.0f);
        screen::close();
    }
}

TEST_F(VariableEditorTest, TypedValueMustFitTheRangeAndTheNeighbours)
{
    functions({{2, 4, 6, 8}});
    const int beeps = sound::beep_count();
    // Point 3 (6.0): 7 is beyond point 4, 5 fits.
    input("key Tab\nwait 10\nkey X\nwait 10\ntype 9\nkey Enter\nwait 10\nkey X\nwait 10\ntype 5\nkey Enter\n"
          "wait 10\nkey Esc\n");
    EXPECT_FLOAT_EQ(corner(0, 2), 5.0f);
    EXPECT_EQ(sound::beep_count(), beeps + 1);
    EXPECT_EQ(prj.ModWFlg, mod_input(0));
}

TEST_F(VariableEditorTest, CutOffQuestionAnsweredNoLeavesTheRange)
{
    functions({{0, 2, 4, 10}});
    // A minimum of 1 would cut off the function that starts at 0, so the editor asks. The second N
    // is the answer No and not the command for the minimum.
    input("key N\nwait 10\ntype 1\nkey Enter\nwait 10\nkey N\nwait 10\nkey Esc\n");
    EXPECT_FLOAT_EQ(prj.gri[0][0], 0);
    EXPECT_FLOAT_EQ(corner(0, 0), 0);
    EXPECT_EQ(prj.ModWFlg, 0u);
}

TEST_F(VariableEditorTest, UnchangedMinimumAsksNothing)
{
    functions({{0, 2, 4, 10}});
    // A question would swallow the Esc and the script would run out.
    input("key N\nwait 10\nkey Enter\nwait 10\nkey N\nwait 10\ntype 0\nkey Enter\nwait 10\nkey Esc\n");
    EXPECT_FLOAT_EQ(prj.gri[0][0], 0);
    EXPECT_EQ(prj.ModWFlg, 0u);
}

TEST_F(VariableEditorTest, LimitShownRoundedIsKeptWhenConfirmed)
{
    // 0..1234.5 is labelled without decimals: Enter on "1234" keeps 1234.5.
    prj.gri[0][1] = 1234.5f;
    functions({{0, 1, 2, 1234.5f}});
    input("key M\nwait 10\nkey Enter\nwait 10\nkey Esc\n");
    EXPECT_FLOAT_EQ(prj.gri[0][1], 1234.5f);
    EXPECT_EQ(prj.ModWFlg, 0u);
}

TEST_F(VariableEditorTest, NewMaximumWithAdaptationStretchesTheFunctions)
{
    functions({{0, 2, 4, 10}});
    input("key M\nwait 10\ntype 20\nkey Enter\nwait 10\nkey Y\nwait 10\nkey Esc\n");
    EXPECT_FLOAT_EQ(prj.gri[0][1], 20);
    // With the minimum at 0, going from 10 to 20 doubles every corner.
    const float expected[4] = {0, 4, 8, 20};
    for (int j = 0; j < 4; ++j) EXPECT_FLOAT_EQ(corner(0, j), expected[j]);
    EXPECT_EQ(prj.ModWFlg, mod_input(0));
    // The diagram window has to follow the new limit, or the stretched function would run out of
    // it.
    EXPECT_DOUBLE_EQ(MAX, 20);
}

TEST_F(VariableEditorTest, NewMinimumWithoutAdaptationKeepsThePoints)
{
    functions({{2, 3, 4, 10}});
    // Here nothing is cut off, as the range grows to -5. No turns down the adaptation alone, and
    // the new limit is still taken, unlike the No to the cut-off question.
    input("key N\nwait 10\ntype -5\nkey Enter\nwait 10\nkey N\nwait 10\nkey Esc\n");
    EXPECT_FLOAT_EQ(prj.gri[0][0], -5);
    EXPECT_FLOAT_EQ(corner(0, 0), 2);
    EXPECT_EQ(prj.ModWFlg, mod_input(0));
}

TEST_F(VariableEditorTest, MinimumAboveTheMaximumIsExplained)
{
    functions({{2, 3, 4, 10}});
    // The 10 typed here equals the maximum and is refused too, because the range would be empty.
    // The second Enter confirms the message.
    input("key N\nwait 10\ntype 10\nkey Enter\nwait 10\nkey Enter\nwait 10\nkey Esc\n");
    EXPECT_FLOAT_EQ(prj.gri[0][0], 0);
    EXPECT_EQ(prj.ModWFlg, 0u);
}

TEST_F(VariableEditorTest, ZoomStopsAtFiveAndKeepsTheWindowInsideTheRange)
{
    functions({{0, 2, 9.9f, 10}});
    const std::string select = "key Tab\nwait 10\n";
    const std::string plus = "key +\nwait 10\n";
    // Each step in halves the window, so five steps leave 10 / 32 = 0.3125 and one step back gives
    // 10 / 16. The selected point is 9.9: a window of 5 around it would reach 12.4, so it is
    // shifted back to 5..10.
    struct zoom_case {
        int plus, minus;
        double lo, hi;
    } cases[] = {
        {1, 0, 5, 10},
        {5, 0, 10 - 10.0 / 32, 10},
        {6, 0, 10 - 10.0 / 32, 10},  // the sixth does nothing
        {5, 1, 10 - 10.0 / 16, 10},
        {1, 1, 0, 10},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::to_string(c.plus) + " in, " + std::to_string(c.minus) + " out");
        SetUp();
        functions({{0, 2, 9.9f, 10}});
        std::string script = select;
        for (int i = 0; i < c.plus; ++i) script += plus;
        for (int i = 0; i < c.minus; ++i) script += "key -\nwait 10\n";
        input(script + "key Esc\n");
        EXPECT_NEAR(MIN, c.lo, 1e-6);
        EXPECT_NEAR(MAX, c.hi, 1e-6);
        screen::close();
    }
}

TEST_F(VariableEditorTest, CentringShiftsTheWindowToTheSelectedPoint)
{
    functions({{0, 1, 5, 6}, {5, 9, 10, 10}});
    // Zoomed on point 3 of A (5.0): 2.5..7.5; then centred on B's 10.0.
    input("key Tab\nwait 10\nkey +\nwait 10\nkey Tab\nwait 10\nkey .\nwait 10\nkey Esc\n");
    // Tab goes on to point 3 of B, the 10.0. The window keeps its width of 5; 7.5..12.5 would pass
    // the maximum and is shifted to 5..10.
    EXPECT_NEAR(MIN, 5, 1e-6);
    EXPECT_NEAR(MAX, 10, 1e-6);
}

TEST_F(VariableEditorTest, DoubleClickOnAFunctionButtonRenamesIt)
{
    functions({{0, 2, 5, 8}});
    // The 100 between the clicks is short enough for a double click; the test with the slow clicks
    // waits 400.
    input("click 85 125\nwait 100\nclick 85 125\nwait 10\ntype fast\nkey Enter\nwait 10\nkey Esc\n");
    EXPECT_STREQ(prj.eing_mbf[0][0], "fast");
    EXPECT_EQ(prj.ModWFlg, mod_input(0));
}

TEST_F(VariableEditorTest, NamesThatAreWordsOfTheFileAreRefused)
{
    // The second Enter confirms the message; the name stays as it was.
    const struct { const char* what; const char* script; } cases[] = {
        {"variable END", "key Enter\nwait 10\ntype end\nkey Enter\nwait 10\nkey Enter\nwait 10\nkey Esc\n"},
        {"variable Korvalin", "key Enter\nwait 10\ntype Korvalin\nkey Enter\nwait 10\nkey Enter\nwait 10\nkey Esc\n"},
        {"function ANY", "key Tab\nwait 10\nkey Enter\nwait 10\ntype Any\nkey Enter\nwait 10\nkey Enter\nwait 10\nkey Esc\n"},
        {"function IS", "key Tab\nwait 10\nkey Enter\nwait 10\ntype is\nkey Enter\nwait 10\nkey Enter\nwait 10\nkey Esc\n"},
    };
    // The words are typed partly in small letters, end, Any and is, so the refusal must not depend
    // on case. Without a selected function Enter edits the name of the variable; after Tab it
    // edits that of the function.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        SetUp();
        functions({{0, 2, 5, 8}});
        input(c.script);
        EXPECT_STREQ(prj.eing_name[0], "speed");
        EXPECT_STREQ(prj.eing_mbf[0][0], "A");
        EXPECT_EQ(prj.ModWFlg, 0u);
        screen::close();
    }
}

TEST_F(VariableEditorTest, SlowSecondClickOnlySelects)
{
    functions({{0, 2, 5, 8}});
    // The second click on the name button deselects; Enter then renames the variable.
    input("click 85 125\nwait 400\nclick 100 95\nwait 400\nkey Enter\nwait 10\ntype rpm\nkey Enter\nwait 10\nkey Esc\n");
    EXPECT_STREQ(prj.eing_mbf[0][0], "A");
    // The new name went to the variable, which shows that the function was no longer selected when
    // Enter came.
    EXPECT_STREQ(prj.eing_name[0], "rpm");
}

TEST_F(VariableEditorTest, OutputFunctionsLieEvenlyAndANewOneInTheMiddle)
{
    // The first Enter accepts the proposed count of five. The second A asks nothing, because
    // functions exist by then, and adds a single one.
    output("key A\nwait 10\nkey Enter\nwait 10\nkey A\nwait 10\nkey Esc\n");
    ASSERT_EQ(prj.usembo[0], 6);
    // Five functions lie 100 / 4 = 25 apart and the new one starts in the middle at 50. Of the two
    // at 50 the older stays in front, so Curve6 is found at index 3.
    const float at[6] = {0, 25, 50, 50, 75, 100};
    for (int k = 0; k < 6; ++k) EXPECT_FLOAT_EQ(prj.ausg_memb[0][k], at[k]) << k;
    EXPECT_STREQ(prj.ausg_mbf[0][2], "zero");
    EXPECT_STREQ(prj.ausg_mbf[0][3], "Curve6");
    EXPECT_EQ(prj.ModWFlg, mod_output(0));
}

TEST_F(VariableEditorTest, OutputPointMovesAcrossTheWholeWindowAndIsSortedOnLeaving)
{
    prj.usembo[0] = 2;
    prj.ausg_memb[0][0] = 20;
    prj.ausg_memb[0][1] = 40;
    rules(MAX_INPUTS, {0, 1});
    // 20 is marked at x = 170, degree 0.2 (y = 298); singletons have no
    // neighbours to stop at, so it goes past 40 to 90.
    output("key Tab\nwait 10\npress 170 298\nwait 10\nmove 520 298\nwait 10\nrelease 520 298\nwait 10\n"
           "key Esc\n");
    // The moved function ends behind the other, so the values come out as 40 and 90 and the two
    // rule references are exchanged with them.
    EXPECT_FLOAT_EQ(prj.ausg_memb[0][0], 40);
    EXPECT_FLOAT_EQ(prj.ausg_memb[0][1], 90);
    EXPECT_EQ(prj.usebase[0][MAX_INPUTS], 1);
    EXPECT_EQ(prj.usebase[1][MAX_INPUTS], 0);
    EXPECT_EQ(prj.ModWFlg, mod_output(0));
}

TEST_F(VariableEditorTest, OutputValueIsTypedAnywhereInTheRange)
{
    prj.usembo[0] = 2;
    prj.ausg_memb[0][0] = 20;
    prj.ausg_memb[0][1] = 40;
    // 75 lies beyond the other function's 40 and is accepted, since single values have no order to
    // keep while editing. 101 is above the maximum of 100 and changes nothing.
    output("key Tab\nwait 10\nkey X\nwait 10\ntype 75\nkey Enter\nwait 10\nkey X\nwait 10\ntype 101\nkey Enter\n"
           "wait 10\nkey Esc\n");
    EXPECT_FLOAT_EQ(prj.ausg_memb[0][1], 75);
    EXPECT_FLOAT_EQ(prj.ausg_memb[0][0], 40);
}

TEST_F(VariableEditorTest, LowScreenKeepsThePanelsApartAndTheButtonsAtTheBottom)
{
    // "Add" sits at y 315..335 on the 350-line screen.
    input("click 480 325\nwait 10\nkey Enter\nwait 10\nkey Esc\n", 350);
    // Enter accepted the proposed count of five, which proves that the click at y = 325 hit the
    // button on the low screen.
    EXPECT_EQ(prj.usembi[0], 5);
    EXPECT_EQ(b2.y2, 349 - 14);
    EXPECT_EQ(dg_panel.y2, 349 - 49);
    EXPECT_LT(bk.y2, dg_panel.y1);
    EXPECT_LT(dg_panel.y2, b2.y1);
    // The degree 0 line keeps 30 pixels to the lower edge of the panel, and more than 60 pixels of
    // height must be left for the curves above it.
    EXPECT_EQ(Y0, dg_panel.y2 - 30);
    EXPECT_GT(YLEN, 60);
}

}  // namespace
