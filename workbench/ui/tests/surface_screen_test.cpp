// The control surface screen driven headless: the map against direct
// evaluations of the controller, in colour and in monochrome, on both screen
// heights; the selectors, the cursor, the way in from the Options menu and
// the way back.
#include <cmath>
#include <cstring>
#include <string>
#include <vector>

#include "control_surface.h"
#include "curve_generator.h"
#include "inference.h"
#include "main_screen.h"
#include "screen_layout.h"
#include "sound/sound.h"
#include "surface_map.h"
#include "surface_screen.h"
#include "workbench_fixture.h"

namespace {

// Runs the surface screen on scripts of keys and clicks and compares its pixels and globals with
// results computed here from the same project. SetUp fills the global prj with overlapping and
// missing rule coverage; open starts the script and sets up layout and colours, and menue_flaeche
// then plays the script to its end. The helpers turn a map pixel back into input values, run
// modfuzzy on a copy of prj and derive the expected band or contour. A separate test checks the
// list of firing rules without a screen, and the last ones enter the screen through the Options
// menu and compare snapshots.
class SurfaceScreenTest : public UiTest {
protected:
    // Inputs a and b on 0..10, c on 0..1; output y on 0..100, output z on
    // 0..1. While a is low, y rises with b (big needs c too); while a is
    // high, y is 100 but where b is 0; between a = 4 and 6 nothing fires.
    void SetUp() override
    {
        // c and z get only a maximum below, so their minimum stays as the project holds it after
        // this call.
        define_project("SURF", 3, 2);
        // The four numbers are foot, shoulder, shoulder, foot. Low a is gone at 4 and high a
        // starts at 6, which leaves the gap where no rule fires; the two b shapes cross, so at b =
        // 5 both have degree 0.5.
        const float a[2][4] = {{0, 0, 2, 4}, {6, 8, 10, 10}};
        const float b[2][4] = {{0, 0, 0, 10}, {0, 10, 10, 10}};
        for (int k = 0; k < 2; ++k) {
            prj.gri[k][0] = 0;
            prj.gri[k][1] = 10;
            prj.usembi[k] = 2;
            // Copies both functions of the input at once. This relies on a and b having the same
            // type, since sizeof a is used for either.
            std::memcpy(prj.eing_memb[k], k == 0 ? a : b, sizeof a);
        }
        prj.gri[2][1] = 1;
        prj.usembi[2] = 1;
        // The degree of c equals c itself, so a rule that needs c is dead at c = 0 and nowhere
        // else in the range.
        const float hi[4] = {0, 1, 1, 1};
        std::memcpy(prj.eing_memb[2][0], hi, sizeof hi);
        prj.gro[0][0] = 0;
        prj.gro[0][1] = 100;
        prj.usembo[0] = 2;
        prj.ausg_memb[0][0] = 0;
        prj.ausg_memb[0][1] = 100;
        std::strcpy(prj.ausg_mbf[0][0], "small");
        std::strcpy(prj.ausg_mbf[0][1], "big");
        prj.gro[1][1] = 1;
        prj.usembo[1] = 1;
        prj.ausg_memb[1][0] = 1;
        const char* rules[] = {"00-0-", "0101-", "11-1-", "--0-0"};  // a b c y z, '-' not used
        for (const char* r : rules) {
            const int n = add_rule();
            // The first three characters go to the input columns, the rest to the output columns
            // from MAX_INPUTS on. "0101-" thus reads a low, b high, c function 0, y function 1
            // (big), z not used, stored as -1.
            for (int e = 0; e < 5; ++e)
                prj.usebase[n][e < 3 ? e : MAX_INPUTS + e - 3] =
                    static_cast<signed char>(r[e] == '-' ? -1 : r[e] - '0');
        }
        simul_init();
        // c lies on neither axis of the default map, so the map takes it from simmin. A value
        // above 0 is needed or the second rule could not fire anywhere on that map.
        simmin[2] = 0.75f;
        flaeche_reset();
    }

    // Leaves the screen open after the script has run, so that pixels can be read; a test that
    // opens it more than once has to close it in between. Height 350 selects the EGA colours,
    // other heights the VGA ones.
    void open(const std::string& script, int height = 480, bool mono = false)
    {
        start(script, height);
        layout_init();
        standard_farben(height == 350 ? EGA : VGA, mono);
    }

    // The value and band at a pixel of the map, straight from the inference.
    static float value_at(const graph_rect& map, int x, int y)
    {
        // Inputs off the axes keep their simmin value; the two axis inputs are overwritten next.
        // The vertical axis is counted from map.y2 upwards because screen rows grow downwards.
        float point[MAX_INPUTS] = {};
        for (int i = 0; i < prj.useinp; ++i) point[i] = simmin[i];
        point[xdx] = surface_coord(prj.gri[xdx][0], prj.gri[xdx][1], x - map.x1, map.x2 - map.x1 + 1);
        point[ydx] = surface_coord(prj.gri[ydx][0], prj.gri[ydx][1], map.y2 - y, map.y2 - map.y1 + 1);
        // modfuzzy writes the rule strengths into the project it is given, so it works on a copy
        // and prj keeps what the screen left there.
        fuzzy_project p = prj;
        // NaN marks an output that modfuzzy did not write. The list covers four outputs; with a
        // larger MAX_OUTPUTS the remaining ones would start at 0 instead.
        float out[MAX_OUTPUTS] = {NAN, NAN, NAN, NAN};
        modfuzzy(point, out, p);
        return out[zdx];
    }
    static int band_at(const graph_rect& map, int x, int y)
    {
        return karte_band(value_at(map, x, y), prj.gro[zdx][0], prj.gro[zdx][1]);
    }
    // A contour pixel: its right or lower neighbour lies in another band.
    static bool on_contour(const graph_rect& map, int x, int y)
    {
        // Looking right and down but not left and up keeps contours one pixel wide: a change
        // between columns 9 and 10 marks column 9 alone. The range checks stop the last column and
        // row from looking outside the map.
        const int b = band_at(map, x, y);
        return (x < map.x2 && band_at(map, x + 1, y) != b) || (y < map.y2 && band_at(map, x, y + 1) != b);
    }
    static graph_rect map() { return karte_rect(flaeche_panel()); }
    static bool on_cursor(const graph_rect& m, int x, int y)
    {
        // The cursor's column and row through the middle of the map cover what lies below them.
        // This fits scripts that leave the cursor where flaeche_reset puts it.
        return x == (m.x1 + m.x2) / 2 || y == (m.y1 + m.y2) / 2;
    }
};

TEST_F(SurfaceScreenTest, MapBandsAreTheInferenceAtEveryPixel)
{
    for (int height : {480, 350}) {
        SCOPED_TRACE(height);
        open("wait 10\nkey Esc\n", height);
        menue_flaeche();
        const graph_rect m = map();
        ASSERT_LT(m.y2, YMAX - 15);
        int bands_seen = 0, hatched = 0, contours = 0;
        bool seen[KARTE_BANDS] = {};
        // Samples every third pixel both ways, about one in nine, because a single check can run
        // the inference four times.
        for (int y = m.y1; y <= m.y2; y += 3)
            for (int x = m.x1; x <= m.x2; x += 3) {
                if (on_cursor(m, x, y)) continue;
                const int b = band_at(m, x, y), pixel = bgi::getpixel(x, y);
                // Contours are tested before bands and hatching, since a contour pixel is white
                // whatever band it belongs to, also along the edge of the area where nothing
                // fires.
                if (on_contour(m, x, y)) {
                    ASSERT_EQ(pixel, 15) << x << "," << y;
                    ++contours;
                } else if (b < 0) {
                    ASSERT_TRUE(pixel == 7 || pixel == 8) << x << "," << y << ": " << pixel;
                    ++hatched;
                } else {
                    ASSERT_EQ(pixel, band_farbe[b]) << x << "," << y;
                    // Adds 1 the first time a band turns up and 0 afterwards, so bands_seen ends
                    // as the number of different bands met.
                    bands_seen += !seen[b];
                    seen[b] = true;
                }
            }
        // Without these three counts the loop could pass on a map that lacks a band, the hatching
        // or the contours.
        EXPECT_EQ(bands_seen, KARTE_BANDS);
        EXPECT_GT(hatched, 100);
        EXPECT_GT(contours, 10);
        screen::close();
    }
}

TEST_F(SurfaceScreenTest, MonochromeBandsAreDotDensitiesAndTheHatchLines)
{
    open("wait 10\nkey Esc\n", 480, true);
    menue_flaeche();
    const graph_rect m = map();
    int blocks = 0;
    // 4 x 4 blocks from the map's corner that lie in one band, off the contours.
    for (int y = m.y1; y + 3 <= m.y2; y += 8)
        for (int x = m.x1; x + 3 <= m.x2; x += 8) {
            const int b = band_at(m, x, y);
            bool plain = true;
            int lit = 0;
            for (int j = 0; j < 4; ++j)
                for (int i = 0; i < 4; ++i) {
                    // One pixel of another band, of a contour or of the cursor spoils the dot
                    // count, so such a block is left out instead of being judged.
                    plain &= band_at(m, x + i, y + j) == b && !on_contour(m, x + i, y + j) &&
                             !on_cursor(m, x + i, y + j);
                    lit += bgi::getpixel(x + i, y + j) == 15;
                }
            if (!plain) continue;
            ++blocks;
            // Of the 16 dots, band 0 lights 1, band 1 lights 3, band 2 lights 5 and so on. The
            // hatching lights 4, an even number, so it cannot be mistaken for a band.
            ASSERT_EQ(lit, b < 0 ? 4 : 2 * b + 1) << "band " << b << " at " << x << "," << y;
        }
    EXPECT_GT(blocks, 100);
}

TEST_F(SurfaceScreenTest, SelectorsPickFromTheirListsAndAxesChangePlaces)
{
    const struct {
        const char* keys;
        int z, x, y;
    } cases[] = {
        {"key x\nwait 10\nkey Down\nkey Enter\n", 0, 1, 0},  // b stood on Y: a goes there
        {"key y\nwait 10\nkey Up\nkey Enter\n", 0, 0, 2},    // Up from the first is the last
        {"key y\nwait 10\nkey Esc\n", 0, 0, 1},               // nothing chosen
        {"key z\nwait 10\nkey Down\nkey Enter\n", 1, 0, 1},
        {"click 80 50\nwait 10\nclick 80 85\n", 0, 1, 0},     // X's button, then b in its list
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.keys);
        // The selection outlives the screen in globals, so each case is put back to z = 0, x = 0,
        // y = 1, the state its expected values start from.
        flaeche_reset();
        // The right click ends the screen here, where the other tests use Esc.
        open(std::string(c.keys) + "wait 10\nrclick 300 300\n");
        menue_flaeche();
        EXPECT_EQ(zdx, c.z);
        EXPECT_EQ(xdx, c.x);
        EXPECT_EQ(ydx, c.y);
        screen::close();
    }
}

TEST_F(SurfaceScreenTest, TheMapFollowsTheChoice)
{
    // z over b and c: z is 1 wherever c is above 0.
    open("key z\nwait 10\nkey Down\nkey Enter\nwait 10\nkey y\nwait 10\nkey Up\nkey Enter\nwait 10\n"
         "key x\nwait 10\nkey Down\nkey Enter\nwait 10\nkey Esc\n");
    menue_flaeche();
    // Y moves to c before X takes b, so the two axes do not meet on one input. These three must
    // hold before the pixels below mean anything.
    ASSERT_EQ(zdx, 1);
    ASSERT_EQ(xdx, 1);
    ASSERT_EQ(ydx, 2);
    const graph_rect m = map();
    // The top row has c near 1, the last rule concludes z = 1, and z runs over 0..1, so the value
    // falls into the highest band.
    EXPECT_EQ(bgi::getpixel(m.x1 + 5, m.y1 + 5), band_farbe[KARTE_BANDS - 1]);
    // At c = 0, the bottom row, nothing fires.
    const int bottom = bgi::getpixel(m.x1 + 5, m.y2);
    EXPECT_TRUE(bottom == 7 || bottom == 8) << bottom;
}

TEST_F(SurfaceScreenTest, TheCursorReadsOutThePointItStandsOn)
{
    const graph_rect m = map();
    const int x = m.x1 + 60, y = m.y1 + 100;
    // A click puts the cursor there; after a pause an arrow moves one pixel,
    // at once after it four.
    open("click " + std::to_string(x) + " " + std::to_string(y) + "\nwait 300\nkey Left\nkey Left\nkey Up\nkey Esc\n");
    menue_flaeche();
    // c keeps its simmin value; the zeros for a and b are replaced by the cursor's coordinates.
    float point[MAX_INPUTS] = {0, 0, simmin[2]};
    // The first Left comes after a pause and moves 1 pixel, the second follows at once and moves
    // 4, together 5. Up follows at once as well and moves 4.
    point[0] = surface_coord(0, 10, x - 5 - m.x1, m.x2 - m.x1 + 1);
    point[1] = surface_coord(0, 10, m.y2 - (y - 4), m.y2 - m.y1 + 1);
    fuzzy_project p = prj;
    float out[MAX_OUTPUTS] = {};
    modfuzzy(point, out, p);
    // The strengths left in prj belong to the last point the screen evaluated. They are compared
    // exactly, so the expected point has to come from surface_coord and not from rounded numbers.
    for (int j = 0; j < prj.userule; ++j) EXPECT_EQ(prj.regelakt[j], p.regelakt[j]) << "rule " << j + 1;
    // Makes sure two rules really fire at this point; otherwise the comparison could hold with
    // zeros on both sides.
    EXPECT_GT(p.regelakt[0], 0);
    EXPECT_GT(p.regelakt[1], 0);
}

TEST(SurfaceRules, FiringRulesOfTheOutputInRuleOrderWithinTheRows)
{
    // This test has no fixture, and prj is global, so what earlier tests left in it is cleared
    // first.
    prj = fuzzy_project{};
    define_project("R", 1, 2);
    prj.usembo[0] = 2;
    std::strcpy(prj.ausg_mbf[0][0], "small");
    std::strcpy(prj.ausg_mbf[0][1], "big");
    // For output 0 the second rule drops out with strength 0 and the fourth because it concludes
    // nothing for that output. The others keep their own numbers, 01, 03 and 05.
    const struct {
        int term[2];  // the rule's conclusions for the two outputs
        float regelakt;
    } rules[] = {{{0, -1}, 0.5f}, {{1, -1}, 0.0f}, {{1, 0}, 0.25f}, {{-1, 0}, 0.5f}, {{0, -1}, 0.05f}};
    for (const auto& r : rules) {
        const int n = add_rule();
        prj.usebase[n][MAX_INPUTS] = static_cast<signed char>(r.term[0]);
        prj.usebase[n][MAX_INPUTS + 1] = static_cast<signed char>(r.term[1]);
        prj.regelakt[n] = r.regelakt;
    }
    // When the rows do not suffice, the last one counts what is missing: three firing rules in 2
    // rows give one rule and "2 more", in 1 row just "3 more". With 0 rows even the count is left
    // out.
    const struct {
        int rows;
        std::vector<std::string> lines;
    } cases[] = {
        {5, {"Rule_01 small 1.000", "Rule_03 big 0.500", "Rule_05 small 0.100"}},
        {3, {"Rule_01 small 1.000", "Rule_03 big 0.500", "Rule_05 small 0.100"}},
        {2, {"Rule_01 small 1.000", "... 2 more  "}},
        {1, {"... 3 more  "}},
        {0, {}},
    };
    for (const auto& c : cases) {
        std::vector<std::string> lines;
        // The row with the count has empty term and strength, which is why its expected text ends
        // in two blanks.
        for (const regel_zeile& l : flaeche_regeln(0, c.rows))
            lines.push_back(std::string(l.rule) + " " + l.term + " " + l.strength);
        EXPECT_EQ(lines, c.lines) << c.rows << " rows";
    }
}

class SurfaceMenuTest : public WorkbenchTest {};

TEST_F(SurfaceMenuTest, OptionsOpensTheScreenAndEscReturnsToTheMainScreen)
{
    const std::string before = (dir_ / "before.png").string(), after = (dir_ / "after.png").string();
    const std::string surface = (dir_ / "surface.png").string();
    // The menu entry is reached with one Up after opening Options, so moving the entry within the
    // menu breaks this script. The closing f and e leave the program.
    run("wait 10\nsnap " + before + "\nkey o\nkey Up\nkey Enter\nwait 10\nsnap " + surface +
            "\nkey Esc\nwait 10\nsnap " + after + "\nkey f\nkey e\n",
        "SMALL.FPL");
    // Whole picture files are compared, so a single pixel left behind by the surface screen fails
    // the test. The second check proves that the screen did open in between.
    EXPECT_EQ(read(before), read(after));
    EXPECT_NE(read(before), read(surface));
}

TEST_F(SurfaceMenuTest, WithoutTwoInputsTheScreenIsRefusedWithAMessage)
{
    std::ofstream(dir_ / "ONE.FPL") << "PROJECT one\n"
                                       "VAR a MIN 0 MAX 1 MEMBER lo POINTS 0,1 1,0 END END\n"
                                       "VAR y MIN 0 MAX 1 MEMBER z POINTS 0 END END\n"
                                       "FUZZY f RULE r IF a IS lo THEN y = z END END\n"
                                       "CONNECT FROM a TO f END CONNECT FROM f TO y END END\n";
    // The cast gives both list elements the type const char*; a bare nullptr would keep the list
    // from having one element type.
    for (const char* file : {"ONE.FPL", static_cast<const char*>(nullptr)}) {
        SCOPED_TRACE(file ? file : "no project");
        const std::string before = (dir_ / "before.png").string(), after = (dir_ / "after.png").string();
        // The first pass left its project loaded, so the case without a file has to empty prj
        // itself.
        if (!file) prj = fuzzy_project{};
        const int beeps = sound::beep_count();
        // The Enter after the menu choice confirms the message; without it the keys for leaving
        // the program would go to the message.
        run("wait 10\nsnap " + before + "\nkey o\nkey Up\nkey Enter\nwait 10\nkey Enter\nwait 10\nsnap " + after +
                "\nkey f\nkey e\n",
            file);
        // The beep counter runs on across tests, so the difference is checked and not the total.
        EXPECT_EQ(sound::beep_count(), beeps + 1);
        EXPECT_EQ(read(before), read(after));
        screen::close();
    }
}

}  // namespace
