#include "mouse.h"

#include "key_codes.h"
#include "title_screen.h"
#include "ui_fixture.h"

#include <algorithm>

#include "clock/clock.h"

namespace {

class MouseTest : public UiTest {};

TEST_F(MouseTest, KeysComeBeforeButtonsAndRightBeforeLeft)
{
    int x = 0, y = 0;
    start("rclick 30 40\nclick 50 60\nwait 10\nkey a\nclick 70 80\nwait 10\n");
    EXPECT_EQ(mouse_taste(&x, &y), key::right_button);
    EXPECT_EQ(x, 50);  // where the pointer is now
    EXPECT_EQ(y, 60);
    EXPECT_EQ(mouse_taste(&x, &y), 'a');
    // The press behind the key is still counted, as the driver counts it.
    EXPECT_EQ(mouse_taste(&x, &y), key::left_button);
    EXPECT_EQ(x, 70);
}

TEST_F(MouseTest, NonWaitingReaderReportsPressesHeldButtonsAndKeys)
{
    int x = 0, y = 0;
    start("wait 10\nclick 10 20\nmove 300 300\nwait 10\npress 40 50\nwait 10\nkey Up\nwait 10\n");
    EXPECT_EQ(mouse_taste_nostop(&x, &y), 0);
    screen::wait_input(20);
    EXPECT_EQ(mouse_taste_nostop(&x, &y), key::left_button);  // the counted press, where it was
    EXPECT_EQ(x, 10);
    EXPECT_EQ(y, 20);
    EXPECT_EQ(mouse_taste_nostop(&x, &y), 0);
    screen::wait_input(20);
    EXPECT_EQ(mouse_taste_nostop(&x, &y), key::left_button);  // the press
    EXPECT_EQ(mouse_taste_nostop(&x, &y), key::left_button);  // still held
    screen::wait_input(20);
    EXPECT_EQ(mouse_taste_nostop(&x, &y), key::up);
}

struct release_case {
    const char* name;
    const char* script;
    int result;
    bool key_left;
};

TEST_F(MouseTest, ReleaseTellsWhereTheButtonWasLetGo)
{
    const graph_rect r{100, 100, 200, 150};
    const release_case cases[] = {
        {"not held", "wait 10\n", 1, false},
        {"released inside", "press 150 120\nwait 10\nrelease 160 130\nwait 10\n", 1, false},
        {"dragged off", "press 150 120\nwait 10\nmove 250 130\nwait 10\nrelease 250 130\nwait 10\n", 0, false},
        {"released on the edge", "press 150 120\nwait 10\nrelease 100 130\nwait 10\n", 0, false},
        {"a key confirms at once and stays", "press 150 120\nkey x\nwait 10\nrelease 250 130\n", 1, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        start(c.script);
        screen::wait_input(1);  // the first group arrives
        EXPECT_EQ(mouse_release(r), c.result);
        EXPECT_EQ(screen::key_pending(), c.key_left);
        screen::close();
    }
}

TEST_F(MouseTest, ShowAndHideReachTheDriverOnlyOnChange)
{
    start("");
    mhide();
    EXPECT_EQ(MouseShow, 0);
    mshow();
    mshow();
    EXPECT_EQ(MouseShow, 1);
    mhide();
    EXPECT_EQ(MouseShow, 0);
}

TEST_F(MouseTest, WithoutAMouseTheKeyboardIsAll)
{
    gfx::reset_screen(480);
    screen::Options options;
    options.headless = true;
    options.mouse = false;
    options.script_text = "click 10 10\nkey q\n";
    std::string error;
    ASSERT_EQ(screen::open(gfx::screen(), options, error), 0) << error;
    EXPECT_EQ(mouse_init(639, 479, 80, 30), 0);
    int x, y;
    EXPECT_EQ(mouse_taste(&x, &y), 'q');
    EXPECT_EQ(mouse_release({0, 0, 10, 10}), 1);
    mshow();
    EXPECT_EQ(MouseShow, 0);
}

TEST(Monochrome, RolesAndPaletteTurnBlackAndWhite)
{
    gfx::reset_screen(480);
    const gfx::Palette before = bgi::getpalette();
    reset_colours();
    set_monochrom();
    EXPECT_EQ(GrMonoChrom, 1);
    for (int16_t role : {GrMenueMark, GrMenueText, GrMenueRand, GrEingMark, GrEingTast, GrEingText, GrEingRand,
                         GrUtilText, GrUtilRand, GrSelcText, GrSelcRand})
        EXPECT_EQ(role, 0);
    EXPECT_EQ(GrMenueBack, 10);
    EXPECT_EQ(GrSelcInvs, 8);
    const gfx::Palette p = bgi::getpalette();
    const gfx::Rgb6 black{0, 0, 0}, white{63, 63, 63};
    for (int i : {0, 2}) EXPECT_EQ(p[i], black) << i;
    for (int i : {1, 3, 4, 5, 7, 8, 9, 10, 11, 12, 13, 14}) EXPECT_EQ(p[i], white) << i;
    for (int i : {6, 15}) EXPECT_EQ(p[i], before[i]) << i;
    reset_colours();
    EXPECT_EQ(GrMonoChrom, 0);
    EXPECT_EQ(GrMenueMark, 14);
}

class TitleTest : public UiTest {};

TEST_F(TitleTest, StaysAboutSixSecondsOrUntilAKeyThenClears)
{
    start("wait 5000\nkey x\n");
    const int64_t t0 = clk::now_ms();
    titel_bild(9, false);
    EXPECT_GE(clk::now_ms() - t0, 5000);
    EXPECT_LT(clk::now_ms() - t0, 5100);
    const auto cleared = pixels();
    EXPECT_TRUE(std::all_of(cleared.begin(), cleared.end(), [](uint8_t p) { return p == 0; }));
    EXPECT_EQ(bgi::getpalette()[9], (gfx::Rgb6{25, 25, 63}));

    start("wait 7000\nkey x\n");
    const int64_t t1 = clk::now_ms();
    titel_bild(9, true);
    EXPECT_GE(clk::now_ms() - t1, 6000);
    EXPECT_LT(clk::now_ms() - t1, 6100);
    EXPECT_EQ(bgi::getpalette()[9], gfx::Raster::default_palette()[9]);  // monochrome keeps the palette
}

}  // namespace
