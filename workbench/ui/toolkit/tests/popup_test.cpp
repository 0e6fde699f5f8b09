// Message boxes, selection lists and buttons, driven as a user would.
#include "buttons.h"
#include "clock/clock.h"
#include "message_boxes.h"
#include "selection_lists.h"
#include "sound/sound.h"
#include "ui_fixture.h"

namespace {

// Checks the toolkit's pop-ups and buttons by their return values and by exact pixels, with
// scripts in place of a user. The fixture's start() opens a headless screen on a script of keys,
// clicks and waits and paints a pattern; the widget then runs until the script answers it.
// screen_unchanged() compares the pixels with those start() kept, so a pop-up that leaves traces
// fails. This first test needs no screen: an empty text counts as one line, and a final newline
// begins another.
TEST(StringTest, LongestLineAndLineCount)
{
    int lines = 0;
    EXPECT_EQ(string_test("", &lines), 0);
    EXPECT_EQ(lines, 1);
    EXPECT_EQ(string_test("You have changed data!\nDo you really want to read new data ?", &lines), 37);
    EXPECT_EQ(lines, 2);
    EXPECT_EQ(string_test("a\n\nabc\n", &lines), 3);
    EXPECT_EQ(lines, 4);
}

class MessageBoxTest : public UiTest {};

// The 18 characters give w = 18 * 8 + 15 = 159, and h is 64. From 630, 470 the box would run off
// the screen, so graph_util writes back the corner 475, 410.
TEST_F(MessageBoxTest, BoxNearTheCornerIsMovedInsideAndRestored)
{
    start("");
    int x = 630, y = 470, w = 0, h = 0;
    saved_area saved;
    graph_util(&x, &y, &w, &h, "System not loaded!", &saved);
    EXPECT_EQ(w, 18 * 8 + 15);
    EXPECT_EQ(h, 12 * 2 + 40);
    EXPECT_EQ(x, 639 - w - 5);
    EXPECT_EQ(y, 479 - h - 5);
    EXPECT_EQ(bgi::getpixel(x, y), GrUtilBack);
    EXPECT_EQ(bgi::getpixel(x + 1, y + 1), GrUtilRand);
    EXPECT_EQ(bgi::getpixel(x + w, y + h), GrUtilBack);
    EXPECT_FALSE(screen_unchanged());
    saved.restore();
    EXPECT_TRUE(screen_unchanged());
}

TEST_F(MessageBoxTest, NarrowBoxIsAtLeast120Wide)
{
    start("");
    // Two characters would need only 2 * 8 + 15 = 31 pixels, so the minimum width applies. The
    // corner 2, 2 also moves, to the margin of five pixels.
    int x = 2, y = 2, w = 0, h = 0;
    saved_area saved;
    graph_util(&x, &y, &w, &h, "Hi", &saved);
    EXPECT_EQ(w, 120);
    EXPECT_EQ(x, 5);
    EXPECT_EQ(y, 5);
    saved.restore();
}

TEST_F(MessageBoxTest, DelayEndsOnTimeOrKeyAndBeeps)
{
    start("wait 2000\nkey x\n");
    const int beeps = sound::beep_count();
    graph_delay(170, 150, "Mouse not connected !", 1000);
    EXPECT_EQ(sound::beep_count(), beeps + 1);
    EXPECT_TRUE(screen_unchanged());
    // The key is still pending: the box timed out before it came.
    EXPECT_EQ(zeichen(), 'x');

    start("key q\n");
    graph_delay(170, 150, "Mouse not connected !", 1000000);
    EXPECT_TRUE(screen_unchanged());
}

TEST_F(MessageBoxTest, WaitEndsWithEnterEscOrItsButton)
{
    for (const char* script : {"key Enter\n", "key Esc\n", "wait 10\nclick 320 226\n"}) {
        SCOPED_TRACE(script);
        // The box of one short line at (250, 180) is 120 x 64: the button spans 282..338, 219..234.
        start(std::string("wait 10\nclick 5 5\nwait 10\n") + script);
        graph_wait(250, 180, "Hello");
        EXPECT_TRUE(screen_unchanged());
    }
}

TEST_F(MessageBoxTest, QuestionIgnoresEnterAndEsc)
{
    // Enter and Esc come first and must be passed over. The small n is returned as a capital.
    start("key Enter\nkey Esc\nkey n\n");
    EXPECT_EQ(graph_frage(200, 200, "You have changed data!\nDo you really want to abort the program ?"), 'N');
    EXPECT_TRUE(screen_unchanged());
}

TEST_F(MessageBoxTest, ButtonDraggedOffDoesNotAct)
{
    // "Hello" at (250, 180): Yes is 260..300, No 320..360, both at 219..234.
    start("wait 10\npress 280 226\nwait 50\nmove 280 300\nwait 50\nrelease 280 300\nwait 10\nclick 340 226\n");
    // The release at y = 300 is below the button's last row, 234, so the press on Yes is dropped
    // and the question stays open until the click on No.
    EXPECT_EQ(graph_frage(250, 180, "Hello"), 'N');
    EXPECT_TRUE(screen_unchanged());

    start("wait 10\nclick 280 226\n");
    EXPECT_EQ(graph_frage(250, 180, "Hello"), 'Y');
}

using MessageBoxDeathTest = MessageBoxTest;

// The script holds no valid answer, so it runs out while the question still waits. std::exit(0) is
// reached only if graph_frage returns. EXPECT_EXIT runs the block in a child process, so the test
// program itself goes on.
TEST_F(MessageBoxDeathTest, QuestionWaitsForAnAnswer)
{
    EXPECT_EXIT(
        {
            start("key Enter\nkey Esc\nrclick 10 10\n");
            graph_frage(200, 200, "Sure?");
            std::exit(0);
        },
        ::testing::ExitedWithCode(screen::kScriptEndStatus), "");
}

class SelectionListTest : public UiTest {};

// The empty third entry still takes up a row and can be chosen: Down twice gives 2.
const char* const menu[] = {"Read from File", "Write to File", "", "Print", "End of program"};
constexpr int menu_count = 5;

struct list_case {
    const char* name;
    const char* script;
    bool hot_keys;
    int result;
};

// Rows follow from the height of the click: y = 145 gives (145 - 105) / 13 = 3 and y = 125 gives
// 1, rounded down. The beeping cases press Enter afterwards and expect 0, so a refused letter
// neither closes the list nor moves the selection.
TEST_F(SelectionListTest, ChoosesByKeysAndMouse)
{
    // At (100, 100): 14 x 8 + 20 = 132 wide, rows of 13 from y 105. A list
    // tracking the mouse closes at the first poll after the release, so those
    // scripts give it a moment before they end.
    const list_case cases[] = {
        {"Enter takes the first row", "key Enter\n", false, 0},
        {"Up on the first row goes to the last", "key Up\nkey Enter\n", false, 4},
        {"Down on the last row goes to the first", "key Up\nkey Down\nkey Enter\n", false, 0},
        {"Down twice", "key Down\nkey Down\nkey Enter\n", false, 2},
        {"Esc", "key Down\nkey Esc\n", false, -1},
        {"right button", "key Down\nwait 10\nrclick 150 120\n", false, -1},
        {"click on a row", "wait 10\nclick 150 145\nwait 10\n", false, 3},
        {"click outside after the button was up", "wait 10\nclick 400 400\n", false, -1},
        {"hot key", "key p\n", true, 3},
        {"hot key upper case", "key E\n", true, 4},
        {"letter without hot keys beeps", "key p\nkey Enter\n", false, 0},
        {"unknown hot key beeps", "key z\nkey Enter\n", true, 0},
        {"drag over the rows, release on one", "wait 10\npress 150 110\nwait 10\nmove 150 125\nwait 10\nrelease 150 125\nwait 10\n",
         false, 1},
        {"drag out of the list", "wait 10\npress 150 110\nwait 10\nmove 400 125\nwait 10\nrelease 400 125\nwait 10\n", false, -1},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        start(c.script);
        const int result = c.hot_keys ? graph_select_tast(100, 100, menu, menu_count)
                                      : graph_select(100, 100, menu, menu_count);
        EXPECT_EQ(result, c.result);
        EXPECT_TRUE(screen_unchanged());
        screen::close();
    }
}

// What is already there is taken at once: keys typed ahead a millisecond
// apart, and a click whose press and release came together closes the list
// without waiting for more input (here an Esc that comes later).
TEST_F(SelectionListTest, TakesWhatIsThereWithoutWaiting)
{
    // A list that acted only on the next event could still return 3, but some 500 ms late; most_ms
    // catches that.
    const struct {
        const char* name;
        const char* script;
        int result;
        int most_ms;
    } cases[] = {
        {"keys typed ahead", "key Down\nkey Down\nkey Down\nkey Enter\nwait 500\nkey Esc\n", 3, 10},
        {"a click", "wait 10\nclick 150 145\nwait 500\nkey Esc\n", 3, 20},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        start(c.script);
        const int64_t start_ms = clk::now_ms();
        EXPECT_EQ(graph_select(100, 100, menu, menu_count), c.result);
        EXPECT_LE(clk::now_ms() - start_ms, c.most_ms);
        screen::close();
    }
}

TEST_F(SelectionListTest, ListNearTheCornerStaysInside)
{
    // This click is inside the box, which reaches down to 399 + 75 = 474, but below the last row,
    // so it chooses nothing.
    start("wait 10\nclick 600 470\n");
    // Clamped to x = 639 - 132 - 5 = 502, y = 479 - 75 - 5 = 399: the last row is 451..463.
    EXPECT_EQ(graph_select(630, 470, menu, menu_count), -1);
    EXPECT_TRUE(screen_unchanged());
    start("wait 10\nclick 560 460\nwait 10\n");
    EXPECT_EQ(graph_select(630, 470, menu, menu_count), 4);
}

class ButtonTest : public UiTest {};

TEST_F(ButtonTest, LooksFollowTheState)
{
    // The rectangle runs from 13, 15 to 91, 35, yet the frame is found at 12, 14 and the shadow at
    // 92, 36: a button also paints one pixel outside its rectangle.
    start("");
    const graph_rect r{13, 15, 91, 35};
    click_knopf_tast(r, false, true, "File", 0);
    EXPECT_EQ(bgi::getpixel(20, 20), LightGray);
    EXPECT_EQ(bgi::getpixel(12, 14), 15);     // frame
    EXPECT_EQ(bgi::getpixel(50, 35), 13);     // shadow below
    EXPECT_EQ(bgi::getpixel(92, 36), 13);
    click_knopf_tast(r, true, true, "File", 0);
    EXPECT_EQ(bgi::getpixel(20, 20), 10);
    EXPECT_EQ(bgi::getpixel(50, 15), 13);     // shadow above when pressed
    EXPECT_EQ(bgi::getpixel(50, 35), 10);
}

}  // namespace
