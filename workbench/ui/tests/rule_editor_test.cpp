// The variable column and the rule matrix, driven through the main loop's
// commands as a user would.
#include "key_codes.h"
#include "rule_fixture.h"

namespace {

class RuleEditorTest : public RuleTest {};

TEST_F(RuleEditorTest, SmallScreenRecomputesRowsAndFrame)
{
    struct geometry_case {
        int height, inputs, outputs;
        int yg, ya, frame_top, frame_bottom;
    };
    // Low screens: (349 - 175 - 19) / rows, at most 19; (5 * YG - 55) / 8 - 1,
    // at least 1 so that the names stay off the row lines.
    const geometry_case cases[] = {
        {350, 10, 4, 11, 1, 15, 16},
        {350, 7, 4, 14, 1, 15, 16},
        {350, 6, 4, 15, 1, 15, 16},
        {350, 5, 4, 17, 2, 15, 16},
        {350, 2, 1, 19, 4, 15, 16},
        {350, 5, 2, 19, 4, 15, 16},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.inputs + c.outputs);
        open("", c.height);
        make_project(c.inputs, c.outputs, 1);
        graph_einaus();
        EXPECT_EQ(YST, 175);
        EXPECT_EQ(YG, c.yg);
        EXPECT_EQ(YA, c.ya);
        const int rows = c.inputs + c.outputs;
        // The panel's white outline above, its shadow below, then the background.
        EXPECT_EQ(bgi::getpixel(XST + 20, YST - c.frame_top - 1), 15);
        EXPECT_EQ(bgi::getpixel(XST + 20, YST + rows * YG + c.frame_bottom + 1), 13);
        EXPECT_EQ(bgi::getpixel(XST + 20, YST + rows * YG + c.frame_bottom + 2), 0);
        EXPECT_LE(YST + rows * YG + c.frame_bottom + 2, YMAX);
        screen::close();
    }

    open("", 480);
    make_project(10, 4, 1);
    const int yg = YG, ya = YA;
    graph_einaus();
    EXPECT_EQ(YG, yg);  // only low screens recompute
    EXPECT_EQ(YA, ya);
    EXPECT_EQ(bgi::getpixel(XST + 20, YST - 21), 15);
    EXPECT_LE(YST + 14 * YG + 22, YMAX);
}

TEST_F(RuleEditorTest, CellTextAndChangeMarks)
{
    open("");
    make_project(3, 2, 30);
    draw(20);
    // Rule 23 is column 2 at scroll 20; it uses term 22 % 3 = 1 on input 0.
    EXPECT_GT(cell_ink(2, 0), 0);
    EXPECT_EQ(cell_ink(2, 1), 0);
    mbf_eingabe(2, 0, -1, 20);
    EXPECT_EQ(cell_ink(2, 0), 0);
    EXPECT_EQ(prj.usebase[22][0], -1);
    EXPECT_EQ(prj.ModWFlg, 1u << 16);
    EXPECT_EQ(prj.ModUFlg, 1u << 16);

    // An output cell lands on the row after the inputs.
    mbf_eingabe(2, MAX_INPUTS + 1, 1, 20);
    EXPECT_GT(cell_ink(2, 4), 0);
    const std::string drawn = matrix_area();
    draw(20);
    EXPECT_EQ(matrix_area(), drawn) << "the cell is drawn as a full redraw draws it";
}

TEST_F(RuleEditorTest, CursorKeysWrapAndTabNeedsRules)
{
    open("");
    make_project(2, 1, 0);
    int scroll = 0;
    EXPECT_EQ(regel_taste(key::tab, &scroll), REGEL_DONE);
    EXPECT_EQ(Reg, 0);
    EXPECT_EQ(regel_taste(key::up, &scroll), REGEL_DONE);
    EXPECT_EQ(Yrg, 2);
    regel_taste(key::down, &scroll);
    EXPECT_EQ(Yrg, 0);
    EXPECT_EQ(regel_taste('Q', &scroll), REGEL_NONE);

    add_rule();
    regel_taste(key::tab, &scroll);
    EXPECT_EQ(Reg, 1);
    regel_taste(key::right, &scroll);
    EXPECT_EQ(Xrg, 0);  // one rule only
}

TEST_F(RuleEditorTest, TheColumnOpensTheVariableOfItsRow)
{
    // Enter on a row, or a click on one, which also moves the cursor there;
    // Esc closes the variable's editor.
    for (const bool click : {false, true}) {
        SCOPED_TRACE(click ? "click" : "Enter");
        open("key Esc\n");
        make_project(2, 1, 3);
        draw();
        Reg = click ? 1 : 0;
        Yrg = 1;
        int scroll = 0;
        const int result = click ? regel_click(XST + 10, YST + 2 * YG + 3, &scroll) : regel_taste(key::enter, &scroll);
        EXPECT_NE(result, REGEL_NONE);
        EXPECT_EQ(Reg, 0);
        EXPECT_EQ(Yrg, click ? 2 : 1);
        screen::close();
    }
}

TEST_F(RuleEditorTest, TermsAreChosenFromTheList)
{
    struct term_case {
        const char* name;
        const char* script;
        int row;    // screen row of the cursor
        int entry;  // rule-row entry it edits
        int expected;
    };
    const term_case cases[] = {
        {"second term of an input", "key Down\nkey Enter\n", 1, 1, 1},
        {"-empty- is the last item", "key Up\nkey Enter\n", 0, 0, -1},
        {"output term", "key Enter\n", 3, MAX_INPUTS + 1, 0},
        {"Esc keeps the cell", "key Down\nkey Esc\n", 0, 0, 1},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        open(c.script);
        make_project(2, 2, 5);
        prj.usebase[1][MAX_INPUTS + 1] = 1;
        draw();
        Reg = 1;
        Xrg = 1;
        Yrg = static_cast<int16_t>(c.row);
        int scroll = 0;
        const auto before = pixels();
        regel_taste(key::enter, &scroll);
        EXPECT_EQ(prj.usebase[1][c.entry], c.expected);
        if (std::string(c.name) == "Esc keeps the cell") {
            EXPECT_EQ(pixels(), before);
            EXPECT_EQ(prj.ModWFlg, 0u);
        } else {
            EXPECT_EQ(prj.ModWFlg, mod_rule(1));
            EXPECT_EQ(cell_ink(1, c.row) > 0, c.expected >= 0);
        }
        screen::close();
    }
}

TEST_F(RuleEditorTest, ClickInTheMatrixOpensTheListThere)
{
    open("");  // only to measure the layout the script's positions depend on
    const int x = XSR + 4 * XG + 20, y = YST + YG + 5;
    // The list opens at the click: rows of 13 pixels from y + 5, clamped on screen.
    const std::string script = "wait 10\nclick " + std::to_string(x + 30) + " " + std::to_string(y + 5 + 13 * 2 + 6) +
                               "\nwait 10\n";
    screen::close();
    open(script);
    make_project(2, 1, 12);
    draw();
    int scroll = 0;
    EXPECT_EQ(regel_click(x, y, &scroll), REGEL_DONE);
    EXPECT_EQ(Reg, 1);
    EXPECT_EQ(Xrg, 4);
    EXPECT_EQ(Yrg, 1);
    EXPECT_EQ(prj.usebase[4][1], 2);

    // Clicks outside the rows, the visible columns and the arrows are not the editor's.
    EXPECT_EQ(regel_click(XSR + 11 * XG, y, &scroll), REGEL_NONE);
    EXPECT_EQ(regel_click(x, YST - 5, &scroll), REGEL_NONE);
    EXPECT_EQ(regel_click(300, 20, &scroll), REGEL_NONE);
}

TEST_F(RuleEditorTest, ScrollingWithTheKeysMatchesAFreshDrawing)
{
    open("");
    make_project(3, 2, 12);
    draw();
    Reg = 1;
    Xrg = 9;
    int scroll = 0;
    for (int expected : {1, 2, 2}) {
        regel_taste(key::right, &scroll);
        EXPECT_EQ(scroll, expected);
        EXPECT_EQ(Xrg, 9);
    }
    const std::string scrolled = matrix_area();
    draw(2);
    EXPECT_EQ(matrix_area(), scrolled);

    Xrg = 0;
    regel_taste(key::left, &scroll);
    EXPECT_EQ(scroll, 1);
    regel_taste(key::left, &scroll);
    regel_taste(key::left, &scroll);
    EXPECT_EQ(scroll, 0);
    EXPECT_EQ(Xrg, 0);
    const std::string back = matrix_area();
    draw(0);
    EXPECT_EQ(matrix_area(), back);

    // Without scrolling room Right stops at the last rule.
    make_project(3, 2, 4);
    Xrg = 2;
    regel_taste(key::right, &scroll);
    regel_taste(key::right, &scroll);
    EXPECT_EQ(Xrg, 3);
    EXPECT_EQ(scroll, 0);
}

TEST_F(RuleEditorTest, ScrollBarArrows)
{
    open("");
    make_project(3, 2, 14);
    const int bar_y = YST + 5 * YG + 7;
    const int left_x = XSR + 8 + 3, right_x = XSR + 63 * 8 + 3;
    EXPECT_EQ(roll_click(left_x, bar_y + 3), -1);
    EXPECT_EQ(roll_click(right_x, bar_y + 3), 1);
    EXPECT_EQ(roll_click(right_x, bar_y + 9), 0);
    EXPECT_EQ(roll_click(XSR + 30 * 8, bar_y + 3), 0);

    // Held on the right arrow: one rule at once, then one every 50 ms, up to
    // the end or until the button is let go.
    struct hold_case {
        int rules, held_ms, min_scroll, max_scroll;
    };
    for (const hold_case c : {hold_case{14, 500, 4, 4}, hold_case{30, 200, 2, 4}}) {
        SCOPED_TRACE(c.rules);
        screen::close();
        const std::string at = std::to_string(right_x) + " " + std::to_string(bar_y + 3);
        open("press " + at + "\nwait " + std::to_string(c.held_ms) + "\nrelease " + at + "\n");
        make_project(3, 2, c.rules);
        draw();
        int scroll = 0;
        int x = 0, y = 0;
        ASSERT_EQ(mouse_taste(&x, &y), key::left_button);
        EXPECT_EQ(regel_click(x, y, &scroll), REGEL_DONE);
        EXPECT_GE(scroll, c.min_scroll);
        EXPECT_LE(scroll, c.max_scroll);
        const std::string scrolled = matrix_area();
        draw(scroll);
        EXPECT_EQ(matrix_area(), scrolled) << "thumb and cells as a fresh drawing shows them";
    }

    // A click scrolls one rule; none where there is no room.
    screen::close();
    open("");
    make_project(3, 2, 14);
    draw();
    int scroll = 0;
    EXPECT_EQ(regel_click(left_x, bar_y + 3, &scroll), REGEL_DONE);
    EXPECT_EQ(scroll, 0);
    EXPECT_EQ(regel_click(right_x, bar_y + 3, &scroll), REGEL_DONE);
    EXPECT_EQ(scroll, 1);
}

TEST_F(RuleEditorTest, TenRulesHaveNoScrollBar)
{
    open("");
    make_project(3, 2, 10);
    draw();
    const int bar_y = YST + 5 * YG + 7;
    EXPECT_EQ(ink(XSR, bar_y, XSR + 65 * 8, bar_y + 7, 13), 0);
    int scroll = 0;
    EXPECT_EQ(regel_click(XSR + 63 * 8 + 3, bar_y + 3, &scroll), REGEL_NONE);
    EXPECT_EQ(scroll, 0);
}

TEST_F(RuleEditorTest, AddRule)
{
    open("");
    make_project(3, 2, 14);
    draw();
    int scroll = 0;
    EXPECT_EQ(regel_add(&scroll), REGEL_BUTTONS);
    EXPECT_EQ(prj.userule, 15);
    EXPECT_EQ(scroll, 5);  // rules 6 to 15 in view, the new one last
    for (signed char entry : prj.usebase[14]) EXPECT_EQ(entry, -1);
    EXPECT_EQ(prj.ModWFlg, 0u);
    EXPECT_EQ(prj.ModUFlg, 0u);
    const std::string shown = matrix_area();
    draw(5);
    EXPECT_EQ(matrix_area(), shown);

    make_project(3, 2, 50);
    EXPECT_EQ(regel_add(&scroll), REGEL_NONE);
    EXPECT_EQ(prj.userule, 50);
    clear_project();
    EXPECT_EQ(regel_add(&scroll), REGEL_NONE);
}

TEST_F(RuleEditorTest, AddRuleDraggedOffDoesNothing)
{
    open("press 30 140\nwait 10\nrelease 400 400\n");
    make_project(3, 2, 2);
    draw();
    int scroll = 0;
    int x = 0, y = 0;
    ASSERT_EQ(mouse_taste(&x, &y), key::left_button);
    EXPECT_EQ(regel_add(&scroll), REGEL_BUTTONS);
    EXPECT_EQ(prj.userule, 2);
}

TEST_F(RuleEditorTest, CompressRemovesEmptyRules)
{
    open("");
    make_project(3, 2, 14);
    // Rules 2, 5 and 12 empty; rule 7 only tests an input that is not in use.
    for (int r : {1, 4, 11, 6}) {
        prj.usebase[r][0] = -1;
        prj.usebase[r][MAX_INPUTS] = -1;
    }
    prj.usebase[6][5] = 2;
    prj.usebase[6][MAX_INPUTS + 3] = 0;
    const signed char kept_first = prj.usebase[2][0];
    draw(4);
    Reg = 1;
    Xrg = 9;
    int scroll = 4;
    EXPECT_EQ(regel_compress(&scroll), REGEL_BUTTONS);
    EXPECT_EQ(prj.userule, 10);
    EXPECT_EQ(prj.usebase[1][0], kept_first);
    EXPECT_EQ(scroll, 0);
    EXPECT_EQ(Xrg, 9);
    EXPECT_EQ(prj.ModWFlg, MOD_RULES_ALL);
    EXPECT_EQ(prj.ModUFlg, MOD_RULES_ALL);
    const std::string shown = matrix_area();
    draw(0);
    EXPECT_EQ(matrix_area(), shown) << "the scroll bar and the old columns are gone";

    // Nothing to remove: still marked, the view back at rule 1.
    make_project(3, 2, 12);
    scroll = 2;
    regel_compress(&scroll);
    EXPECT_EQ(prj.userule, 12);
    EXPECT_EQ(scroll, 0);
    EXPECT_EQ(prj.ModWFlg, MOD_RULES_ALL);

    // Every rule empty: none left, the cursor back in the column.
    make_project(3, 2, 3);
    for (int r = 0; r < 3; ++r) std::memset(prj.usebase[r], -1, RULE_WIDTH);
    Reg = 1;
    Xrg = 2;
    regel_compress(&scroll);
    EXPECT_EQ(prj.userule, 0);
    EXPECT_EQ(Reg, 0);
    EXPECT_EQ(Xrg, 0);
    EXPECT_EQ(regel_compress(&scroll), REGEL_NONE);
}

TEST_F(RuleEditorTest, CursorStaysOnExistingCells)
{
    open("");
    make_project(4, 2, 8);
    draw();
    Reg = 1;
    Xrg = 7;
    Yrg = 5;
    rect_drw();
    EXPECT_EQ(bgi::getpixel(XSR + 7 * XG + 1, YST + 5 * YG + 3), 5);
    rect_del();
    EXPECT_EQ(bgi::getpixel(XSR + 7 * XG + 1, YST + 5 * YG + 3), LightGray);

    // The project shrank under the cursor (a deleted variable, fewer rules).
    prj.useinp = 2;
    prj.userule = 3;
    rect_drw();
    EXPECT_EQ(Yrg, 3);
    EXPECT_EQ(Xrg, 2);
    prj.userule = 0;
    rect_drw();
    EXPECT_EQ(Reg, 0);
    clear_project();
    rect_drw();
    EXPECT_EQ(Xrg, 0);
    EXPECT_EQ(Yrg, 0);
}

TEST_F(RuleEditorTest, SingleRuleForTheMonitoring)
{
    open("");
    make_project(3, 2, 12);
    graph_regeln(7, 0);
    // One column with rule 8's terms; its number also in yellow.
    EXPECT_GT(cell_ink(0, 0), 0);
    EXPECT_EQ(cell_ink(1, 0), 0);
    EXPECT_GT(ink(XSR, YST - 13, XSR + XG, YST - 3, Yellow), 0);
}

}  // namespace
