#include "form_engine.h"

#include <cstring>

#include "sound/sound.h"
#include "ui_fixture.h"

namespace {

// The form's variables and what its callbacks saw.
float gain;
int16_t lines_per_page;
char name[9];
int16_t device;
int16_t refresh_flag;
int changes, actions, last_action_key;

bool lines_ok(int16_t n) { return n >= 30 && n <= 80; }
bool gain_ok(float v) { return v >= 0; }
bool name_ok(const char* t) { return std::strcmp(t, "bad") != 0; }
void device_changed(int16_t) { ++changes; }
int print_action(int key)
{
    ++actions;
    last_action_key = key;
    return 27;
}
int test_action(int key)
{
    ++actions;
    last_action_key = key;
    return key;
}

const char* const devices[] = {"LPT1 ", "LPT2 ", "LPT3 ", "File "};

class FormTest : public UiTest {
protected:
    // A form at (50, 50)-(347, 158) with every kind of item, opened with
    // the caller's drawing state when one is given.
    int run(const std::string& script, const gfx::DrawingState* caller = nullptr)
    {
        start(script);
        if (caller) gfx::screen().set_drawing_state(*caller);
        gain = 1.5f;
        lines_per_page = 65;
        std::strcpy(name, "PRJ");
        device = 0;
        refresh_flag = 1;
        changes = actions = last_action_key = 0;
        beeps_ = sound::beep_count();
        static menue_label title(15, 15, 0, "Printout of the project");
        static menue_line rule(15, 30, 282, 30);
        static menue_label install(15, 39, 1, "Install");
        static menue_button abort_button('A', 132, 78, 196, 93, 1, "Abort", print_action);
        static menue_button test_button('T', 218, 78, 282, 93, 1, "Test", test_action);
        static menue_choice choice('I', 123, 39, 5, devices, 4, &device, device_changed);
        static menue_refresh file(180, 39, 13, "PROJECT.PRN", &refresh_flag);
        static menue_label lines(15, 56, 1, "Lines per pg.");
        static menue_int count('L', 123, 56, 2, &lines_per_page, lines_ok);
        static menue_float factor('G', 180, 56, 8, &gain, gain_ok);
        static menue_string text('N', 123, 22, 8, name, name_ok);
        static menue_item* const items[] = {&title, &rule, &install, &abort_button, &test_button,
                                            &choice, &file, &lines, &count, &factor, &text};
        const int key = graph_menue(50, 50, 347, 158, items, 11);
        beeps_ = sound::beep_count() - beeps_;
        return key;
    }

    int beeps_ = 0;
};

TEST_F(FormTest, ClosesWithEnterEscOrTheRightButtonAndRestores)
{
    EXPECT_EQ(run("key Enter\n"), 13);
    EXPECT_TRUE(screen_unchanged());
    EXPECT_EQ(refresh_flag, 0);
    EXPECT_EQ(run("key Esc\n"), 27);
    EXPECT_TRUE(screen_unchanged());
    EXPECT_EQ(run("rclick 200 100\n"), 27);
    EXPECT_TRUE(screen_unchanged());
}

TEST_F(FormTest, FieldKeepsItsValueUntilTheCheckAccepts)
{
    EXPECT_EQ(run("key l\ntype 99\nkey Enter\ntype 50\nkey Enter\nkey Enter\n"), 13);
    EXPECT_EQ(lines_per_page, 50);
    EXPECT_EQ(beeps_, 1);
    EXPECT_TRUE(screen_unchanged());

    EXPECT_EQ(run("key l\ntype 12\nkey Esc\nkey Enter\n"), 13);
    EXPECT_EQ(lines_per_page, 65);

    EXPECT_EQ(run("key g\ntype -2\nkey Enter\ntype 2.25\nkey Enter\nkey Enter\n"), 13);
    EXPECT_FLOAT_EQ(gain, 2.25f);
    EXPECT_EQ(beeps_, 1);

    EXPECT_EQ(run("key n\ntype bad\nkey Enter\ntype good\nkey Enter\nkey Enter\n"), 13);
    EXPECT_STREQ(name, "good");
}

TEST_F(FormTest, ClickOnAFieldActsAsItsHotKey)
{
    // The integer field's box is 170..190, 103..115 on the screen.
    EXPECT_EQ(run("wait 10\nclick 171 104\nwait 10\ntype 44\nkey Enter\nkey Enter\n"), 13);
    EXPECT_EQ(lines_per_page, 44);
}

TEST_F(FormTest, ChoiceOpensAListAndCallsTheChangeFunction)
{
    EXPECT_EQ(run("key i\nkey Down\nkey Down\nkey Down\nkey Enter\nkey Enter\n"), 13);
    EXPECT_EQ(device, 3);
    EXPECT_EQ(changes, 1);
    EXPECT_TRUE(screen_unchanged());
    EXPECT_EQ(run("key i\nkey Esc\nkey Enter\n"), 13);
    EXPECT_EQ(device, 0);
    EXPECT_EQ(changes, 0);
}

TEST_F(FormTest, ButtonActsOnItsHotKeyOrAConfirmedClick)
{
    EXPECT_EQ(run("key a\n"), 27);
    EXPECT_EQ(actions, 1);
    EXPECT_EQ(last_action_key, 'A');
    EXPECT_TRUE(screen_unchanged());

    // Test returns its key, which keeps the form open.
    EXPECT_EQ(run("key t\nkey Enter\n"), 13);
    EXPECT_EQ(actions, 1);

    // Abort spans 182..246, 128..143 on the screen.
    EXPECT_EQ(run("wait 10\nclick 200 135\n"), 27);
    EXPECT_EQ(actions, 1);

    EXPECT_EQ(run("wait 10\npress 200 135\nwait 10\nmove 200 300\nwait 10\nrelease 200 300\nwait 10\nkey Enter\n"), 13);
    EXPECT_EQ(actions, 0);
    EXPECT_TRUE(screen_unchanged());
}

TEST_F(FormTest, TheCallersDrawingStateComesBack)
{
    // A caller drawing clipped to the screen's upper part, with its own
    // colour, line style and text settings.
    gfx::DrawingState caller;
    caller.view = {0, 0, 400, 300, true};
    caller.colour = 7;
    caller.line_style = bgi::DOTTED_LINE;
    caller.hjust = bgi::CENTER_TEXT;
    caller.font = bgi::SMALL_FONT;
    caller.charsize = 4;
    for (const char* script : {"key Enter\n", "key i\nkey Down\nkey Enter\nkey Enter\n", "key a\n",
                               "key l\ntype 50\nkey Enter\nkey Esc\n"}) {
        SCOPED_TRACE(script);
        run(script, &caller);
        EXPECT_TRUE(gfx::screen().drawing_state() == caller);
    }
}

}  // namespace
