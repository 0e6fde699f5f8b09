// The curve generator's dialogs driven as a user would, headless on
// virtual time, checked through the generator tables and the screen.
#include <algorithm>
#include <cstring>
#include <string>
#include <vector>

#include "curve_generator.h"
#include "fill_area.h"
#include "input_source.h"
#include "project.h"
#include "raster/bgi.h"
#include "screen_layout.h"
#include "simulation.h"
#include "sound/sound.h"
#include "ui_fixture.h"

namespace {

// Drives the simulation dialog with scripted keys and clicks, then checks the generator tables,
// the returned key and the pixels. SetUp builds a small fuzzy project and resets the tables before
// open() starts a script, so a test can change simtyp, simmin and the other tables in between or
// afterwards. A script is queued first and consumed when simul_data runs, so its last key or click
// has to close the dialog. Tests that open more than one screen close each before the next.
class SimulationTest : public UiTest {
protected:
    void open(const std::string& script, int height = 480)
    {
        start(script, height);
        layout_init();
        // Taken before a dialog draws, so it is the picture a closed dialog has to restore.
        before_ = pixels();
    }

    // Inputs A and B on 0..10 with "low" and "high"; output Y (0 and 100)
    // follows A, output Z follows B being high.
    void SetUp() override
    {
        define_project("SIM", 2, 2);
        for (int k = 0; k < 2; ++k) {
            prj.gri[k][0] = 0;
            prj.gri[k][1] = 10;
            prj.usembi[k] = 2;
            // Trapezoid corners: "low" falls from 1 at 2 to 0 at 8 while "high" rises over the
            // same stretch, so an input of 5 belongs to both by 0.5.
            const float low[4] = {0, 0, 2, 8}, high[4] = {2, 8, 10, 10};
            std::memcpy(prj.eing_memb[k][0], low, sizeof low);
            std::memcpy(prj.eing_memb[k][1], high, sizeof high);
        }
        for (int o = 0; o < 2; ++o) {
            prj.gro[o][0] = 0;
            prj.gro[o][1] = 100;
            prj.usembo[o] = 2;
            prj.ausg_memb[o][0] = 0;
            prj.ausg_memb[o][1] = 100;
        }
        // Columns are the term of A, the term of B and the term of Y; -1 leaves that place out of
        // the rule.
        const signed char rules[3][3] = {{0, -1, 0}, {1, -1, 1}, {-1, 1, -1}};
        for (const auto& r : rules) {
            const int n = add_rule();
            prj.usebase[n][0] = r[0];
            prj.usebase[n][1] = r[1];
            prj.usebase[n][MAX_INPUTS] = r[2];
            // Z takes B's term number, so only the third rule concludes on Z, and with B low no
            // rule does.
            prj.usebase[n][MAX_INPUTS + 1] = static_cast<signed char>(r[1]);
        }
        simul_init();
    }

    static std::string area(int x1, int y1, int x2, int y2)
    {
        // One byte per pixel, row by row with both corners included, so equal strings of equal
        // rectangles mean equal pictures.
        std::string s;
        for (int y = y1; y <= y2; ++y)
            for (int x = x1; x <= x2; ++x) s += static_cast<char>(bgi::getpixel(x, y));
        return s;
    }

    // The value column of simul_calc at (x, y) holds these texts.
    static void expect_lines(int x, int y, int spacing, const std::vector<std::string>& texts)
    {
        // The shown pixels must be read first, because the expected texts are then drawn over the
        // same place. The width of 56 fits seven characters of the 8-pixel font, as in " 50.000".
        const std::string shown = area(x, y, x + 56, y + spacing * (prj.useout - 1) + 8);
        clear_ber(x, y, x + 56, y + spacing * (prj.useout - 1) + 8, GrMenueBack);
        bgi::settextstyle(bgi::DEFAULT_FONT, bgi::HORIZ_DIR, 1);
        bgi::settextjustify(bgi::LEFT_TEXT, bgi::TOP_TEXT);
        bgi::setcolor(GrMenueText);
        for (size_t o = 0; o < texts.size(); ++o) bgi::outtextxy(x, y + spacing * static_cast<int>(o), texts[o]);
        EXPECT_TRUE(shown == area(x, y, x + 56, y + spacing * (prj.useout - 1) + 8));
    }
};

// The kind list opens below the row's button; Down moves to a kind.
std::string choose_kind(int row, int kind)
{
    // Rows count from 0 but keys from 1, and the tenth row (9) gives key 0. Kind 0 needs no Down,
    // so choose_kind(1, 3) sends key 2, three Downs and Enter.
    std::string s = "key " + std::to_string((row + 1) % 10) + "\nwait 10\n";
    for (int i = 0; i < kind; ++i) s += "key Down\n";
    return s + "key Enter\nwait 10\n";
}

// With A at 5 both Y rules fire by 0.5: (0.5 * 0 + 0.5 * 100) / 1 = 50. Z is undefined until B
// reaches "high".
TEST_F(SimulationTest, OutputsOfConstantInputs)
{
    open("");
    simmin[0] = 5;
    simul_calc(300, 100, 24);
    expect_lines(300, 100, 24, {" 50.000", " undef"});

    simmin[1] = 10;
    simul_calc(300, 100, 24);
    expect_lines(300, 100, 24, {" 50.000", " 100.00"});

    // One curve among the inputs takes the value from every output, even from Y, which does not
    // use B.
    simtyp[1] = SIM_CURVE;
    simul_calc(300, 100, 24);
    expect_lines(300, 100, 24, {" ???", " ???"});
}

TEST_F(SimulationTest, KindsOfConstantsAreStoredAtOnceAndKeptAfterEsc)
{
    // Row 1 is set twice, and the later typed constant must win. It lies below the range 0..10 and
    // is still expected unaltered.
    open("wait 10\n" + choose_kind(0, 1) + choose_kind(1, 3) + choose_kind(1, 0) +
         "type -2.5\nkey Enter\nwait 10\nkey Esc\n");
    // Values that neither choice produces, so the results below can only come from the dialog.
    simmin[0] = 3;
    simmin[1] = 3;
    EXPECT_EQ(simul_data(120, 50), 27);
    EXPECT_EQ(simtyp[0], SIM_CONSTANT);
    EXPECT_EQ(simmin[0], 10.0f);
    EXPECT_EQ(simmin[1], -2.5f);
    EXPECT_TRUE(screen_unchanged());
}

TEST_F(SimulationTest, CurveWithItsMinimumRaisedToTheMaximumBecomesThatConstant)
{
    // The click lands at y = 50 + 48 + 86 - 17 = 167, 17 pixels above the bottom edge of a two-row
    // dialog, and ends it like Enter (13) instead of Esc (27).
    open("wait 10\n" + choose_kind(0, 4) + "key n\nwait 10\ntype 10\nkey Enter\nwait 10\n" +
         "key Enter\nwait 10\nclick 480 " + std::to_string(50 + 24 * 2 + 86 - 17) + "\n");
    const int beeps = sound::beep_count();
    EXPECT_EQ(simul_data(120, 50), 13);
    EXPECT_EQ(simtyp[0], SIM_CONSTANT);
    EXPECT_EQ(simmin[0], 10.0f);
    EXPECT_EQ(sound::beep_count(), beeps);
    EXPECT_TRUE(screen_unchanged());
}

TEST_F(SimulationTest, CurveDialogCorrectsItsEntries)
{
    struct Case {
        const char* what;
        std::string keys;
        float lo, hi;
        int rise, fall;
        int beeps;
    };
    // A new curve has rise 100 and fall 100, a cycle of 200. Duty 100 would leave no fall, so it
    // becomes 199 and 1; a refused entry beeps and leaves the old value.
    const Case cases[] = {
        {"a new curve spans the range", "", 0, 10, 100, 100, 0},
        {"duty 100 is corrected", "key D\nwait 10\ntype 100\nkey Enter\nwait 10\n", 0, 10, 199, 1, 0},
        {"cycle 10 with duty 50",
         "key c\nwait 10\ntype 10\nkey Enter\nwait 10\nkey d\nwait 10\ntype 50\nkey Enter\nwait 10\n", 0, 10, 5,
         5, 0},
        {"cycle out of range beeps", "key C\nwait 10\ntype 5\nkey Enter\nwait 10\n", 0, 10, 100, 100, 1},
        {"maximum below the minimum", "key N\nwait 10\ntype 4\nkey Enter\nwait 10\nkey M\nwait 10\ntype 2\n"
                                      "key Enter\nwait 10\n", 4, 4, 100, 100, 1},
        {"Esc in an entry changes nothing", "key M\nwait 10\ntype 2\nkey Esc\nwait 10\n", 0, 10, 100, 100, 0},
        {"a minimum that is no number beeps", "key N\nwait 10\ntype -\nkey Enter\nwait 10\n", 0, 10, 100, 100, 1},
        {"other keys beep", "key X\nwait 10\n", 0, 10, 100, 100, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // The previous case left its curve in the tables; each case has to start from the
        // defaults.
        simul_init();
        // The first Esc after the case's keys leaves the curve dialog, the second the input list;
        // the entries made before them stay.
        open("wait 10\n" + choose_kind(1, 4) + c.keys + "key Esc\nwait 10\nkey Esc\n");
        const int beeps = sound::beep_count();
        EXPECT_EQ(simul_data(120, 50), 27);
        EXPECT_EQ(simmin[1], c.lo);
        EXPECT_EQ(simmax[1], c.hi);
        EXPECT_EQ(simrise[1], c.rise);
        EXPECT_EQ(simfall[1], c.fall);
        // Equal limits, as in the 4 and 4 case, turn the curve into a constant.
        EXPECT_EQ(simtyp[1], c.lo < c.hi ? SIM_CURVE : SIM_CONSTANT);
        EXPECT_EQ(sound::beep_count() - beeps, c.beeps);
        EXPECT_TRUE(screen_unchanged());
        screen::close();
    }
}

TEST_F(SimulationTest, PreviewRampsAreAtLeastOnePixelWide)
{
    struct Case {
        int width, rise, fall;
        std::vector<int> peaks;  // columns where the curve touches its maximum
    };
    // The box width stands for 400 units of time. Width 200 with rise 100 gives a ramp of 200 *
    // 100 / 400 = 50 pixels, so peaks at 50 and 150; width 46 with 100 and 300 gives 11 and 34,
    // and the next peak at 56 falls outside.
    const Case cases[] = {
        {200, 100, 100, {50, 150}},
        {200, 5, 5, {}},  // every 4th column from 2
        {46, 5, 5, {}},   // 1 pixel per ramp: every 2nd column from 1
        {46, 100, 300, {11}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.width * 1000 + c.rise);
        open("");
        simtyp[0] = SIM_CURVE;
        simmin[0] = 0;
        simmax[0] = 10;
        simrise[0] = static_cast<int16_t>(c.rise);
        simfall[0] = static_cast<int16_t>(c.fall);
        simul_graph(100, 100, c.width, 80, 0, 5, 7);
        std::vector<int> peaks = c.peaks;
        if (peaks.empty()) {
            // 46 * 5 / 400 rounds down to 0 and is raised to 1. Stepping by twice the rise holds
            // only because rise and fall are equal in the cases without listed peaks.
            const int rise = std::max(1, c.width * c.rise / 400);
            for (int px = rise; px <= c.width; px += 2 * rise) peaks.push_back(px);
        }
        // The maximum lies on the box's top line, y = 100, so curve-coloured pixels there are the
        // peaks.
        std::vector<int> top;
        for (int px = 0; px <= c.width; ++px)
            if (bgi::getpixel(100 + px, 100) == 5) top.push_back(px);
        EXPECT_EQ(top, peaks);
        EXPECT_EQ(bgi::getpixel(100, 180), 5);         // starts at the minimum
        EXPECT_NE(bgi::getpixel(99, 180), 5);          // clipped to the box
        screen::close();
    }
}

TEST_F(SimulationTest, DialogMovesUpAtTheBottomOfTheScreen)
{
    struct Case {
        int lines, inputs, outputs, y;
        int top, bottom;
    };
    // The height is 24 per row plus 86, with as many rows as the larger of inputs and outputs. A
    // dialog that would pass the bottom moves up to end 5 pixels above the last line: 10 rows at y
    // = 50 would reach 376 on 350 lines, so it spans 18 to 344.
    const Case cases[] = {
        {480, 2, 2, 50, 50, 50 + 48 + 86},
        {480, 10, 4, 50, 50, 50 + 240 + 86},
        {350, 8, 4, 50, 50, 50 + 192 + 86},
        {350, 10, 1, 50, 349 - 240 - 91, 344},
        {480, 1, 4, 300, 479 - 96 - 91, 474},  // the outputs' rows stay inside
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.lines * 100 + c.inputs * 10 + c.outputs);
        define_project("TALL", c.inputs, c.outputs);
        // The tables must be reset after the project is replaced, since the number of inputs has
        // changed.
        simul_init();
        open("wait 10\nkey Esc\n", c.lines);
        const graph_rect r = simul_data_rect(120, c.y);
        EXPECT_EQ(r.x1, 120);
        EXPECT_EQ(r.x2, 523);
        EXPECT_EQ(r.y1, c.top);
        EXPECT_EQ(r.y2, c.bottom);
        EXPECT_EQ(simul_data(120, c.y), 27);
        EXPECT_TRUE(screen_unchanged());
        screen::close();
    }
}

}  // namespace
