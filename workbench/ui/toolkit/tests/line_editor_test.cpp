#include "line_editor.h"

#include <cstring>

#include "input_boxes.h"
#include "sound/sound.h"
#include "ui_fixture.h"

namespace {

struct filter_case {
    eing_filter filter;
    int ch, pos;
    bool accepted;
};

TEST(Filters, DecideByCharacterAndPosition)
{
    const filter_case cases[] = {
        {is_print, ' ', 0, true},   {is_print, '~', 3, true},  {is_print, 127, 1, false},
        {is_print, 0x100 + 'a', 0, true},  // only the low 8 bits count
        {is_name, 'a', 0, true},    {is_name, 'Z', 0, true},   {is_name, '1', 0, false},
        {is_name, '_', 0, false},   {is_name, '1', 1, true},   {is_name, '_', 2, true},
        {is_name, '-', 1, false},   {is_zahl, '-', 0, true},   {is_zahl, '+', 0, true},
        {is_zahl, '.', 0, true},    {is_zahl, '-', 1, false},  {is_zahl, '5', 4, true},
        {is_zahl, 'e', 1, false},
    };
    for (const auto& c : cases)
        EXPECT_EQ(c.filter(c.ch, c.pos), c.accepted) << "char " << c.ch << " at " << c.pos;
}

class LineEditorTest : public UiTest {
protected:
    // Runs the editor on start_text and returns the closing key.
    int edit(const char* start_text, const std::string& script, eing_filter filter, int length = 8)
    {
        start(script);
        std::strcpy(buffer, start_text);
        beeps = sound::beep_count();
        const int key = zeilen_eing_util(100, 100, buffer, length, filter);
        beeps = sound::beep_count() - beeps;
        return key;
    }

    char buffer[32] = {};
    int beeps = 0;
};

struct edit_case {
    const char* name;
    const char* start;
    const char* script;
    eing_filter filter;
    int key;
    const char* result;
    int beeps;
};

TEST_F(LineEditorTest, EditsAsTheFirstKeyDecides)
{
    const edit_case cases[] = {
        {"printable first key replaces", "12.5", "type 7\nkey Enter\n", is_zahl, 13, "7", 0},
        {"arrow first key keeps, cursor at end", "12.5", "key Left\ntype 9\nkey Enter\n", is_zahl, 13, "12.95", 0},
        {"End then append", "ab", "key End\ntype cd\nkey Enter\n", is_print, 13, "abcd", 0},
        {"Enter at once keeps", "xyz", "key Enter\n", is_print, 13, "xyz", 0},
        {"Esc at once keeps", "xyz", "key Esc\n", is_print, 27, "xyz", 0},
        {"right button is Esc", "xyz", "rclick 5 5\n", is_print, 27, "xyz", 0},
        {"Esc while editing restores", "abc", "type q\nkey Esc\nkey Esc\n", is_print, 27, "abc", 0},
        {"trailing blanks go", "", "type ab  \nkey Enter\n", is_print, 13, "ab", 0},
        {"empty Enter is refused", "", "key Enter\ntype k\nkey Enter\n", is_print, 13, "k", 1},
        {"too long input beeps", "", "type abcdefghij\nkey Enter\n", is_print, 13, "abcdefgh", 2},
        {"Backspace and Del", "abcd", "key End\nkey Backspace\nkey Home\nkey Del\nkey Enter\n", is_print, 13, "bc", 0},
        {"name: digit first refused", "", "type 1ab\nkey Enter\n", is_name, 13, "ab", 1},
        {"name: '_' first refused", "", "type _x_1\nkey Enter\n", is_name, 13, "x_1", 1},
        {"name: Del may not bring a digit first", "a1b", "key Home\nkey Del\nkey Enter\n", is_name, 13, "a1b", 1},
        {"name: Backspace may not bring a digit first", "a1b", "key Home\nkey Right\nkey Backspace\nkey Enter\n",
         is_name, 13, "a1b", 1},
        {"name: a blank may come first", "a b", "key Home\nkey Del\nkey Enter\n", is_name, 13, " b", 0},
        {"number: sign only first", "", "type -1-2\nkey Enter\n", is_zahl, 13, "-12", 1},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(edit(c.start, c.script, c.filter), c.key);
        EXPECT_STREQ(buffer, c.result);
        EXPECT_EQ(beeps, c.beeps);
        screen::close();
    }
}

TEST_F(LineEditorTest, ClickOnTheFieldConfirms)
{
    EXPECT_EQ(edit("", "type ok\nwait 10\nclick 110 104\n", is_print), 13);
    EXPECT_STREQ(buffer, "ok");
}

TEST_F(LineEditorTest, ClickOnTheFieldPutsTheCursorUnderThePointer)
{
    // The first click lands on column 2 of "abcd"; X then goes in there.
    EXPECT_EQ(edit("abcd", "click 117 104\nwait 10\ntype X\nkey Enter\n", is_print), 13);
    EXPECT_STREQ(buffer, "abXcd");
}

TEST_F(LineEditorTest, TheFieldFollowsTheCallersVerticalJustification)
{
    // Centred on y = 100 the field spans 94..104, else 98..108: a click at 96
    // confirms only the centred one; Esc ends the other.
    const struct {
        int vjust, key;
    } cases[] = {{bgi::VCENTER_TEXT, 13}, {bgi::TOP_TEXT, 27}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.vjust);
        start("type ok\nwait 10\nclick 110 96\nwait 10\nkey Esc\n");
        bgi::settextjustify(bgi::LEFT_TEXT, c.vjust);
        std::strcpy(buffer, "");
        EXPECT_EQ(zeilen_eing_util(100, 100, buffer, 8, is_print), c.key);
        screen::close();
    }
}

class InputBoxTest : public UiTest {};

TEST_F(InputBoxTest, EntryIsCutToItsFirstWordAndTheScreenRestored)
{
    start("key Space\nkey Space\ntype ab cd\nkey Enter\n");
    char buffer[21] = "";
    EXPECT_EQ(graph_eingabe(100, 100, "File Name: ", buffer, 20), 13);
    EXPECT_STREQ(buffer, "ab");
    EXPECT_TRUE(screen_unchanged());
}

TEST_F(InputBoxTest, EscRestoresTheStartingValue)
{
    start("type 999\nkey Esc\nkey Esc\n");
    char buffer[6] = "220";
    EXPECT_EQ(graph_eingzahl(600, 470, "Interrupt time (min.220 ms): ", buffer, 5), 27);
    EXPECT_STREQ(buffer, "220");
    EXPECT_TRUE(screen_unchanged());
}

TEST_F(InputBoxTest, NameBoxRefusesABadName)
{
    start("type 9lives\nkey Enter\n");
    char buffer[9] = "";
    EXPECT_EQ(graph_eingname(10, 10, "Name: ", buffer, 8), 13);
    EXPECT_STREQ(buffer, "lives");
}

using InputBoxDeathTest = InputBoxTest;

TEST_F(InputBoxDeathTest, EmptyBoxCannotBeLeftWithEsc)
{
    // The box keeps asking, so the run ends when the script is used up.
    EXPECT_EXIT(
        {
            start("key Esc\nkey Esc\n");
            char buffer[21] = "";
            graph_eingabe(100, 100, "File Name: ", buffer, 20);
            std::exit(0);
        },
        ::testing::ExitedWithCode(screen::kScriptEndStatus), "");
}

}  // namespace
