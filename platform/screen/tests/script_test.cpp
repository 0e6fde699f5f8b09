/*
 * Feeds short scripts to screen::parse_script and checks the steps or the error that come back.
 * Scripts expected to parse go through parse, which records a failure on a nonzero result but
 * still returns the steps; keys_of then keeps the key codes alone, so a whole sequence is compared
 * at once. The bad lines call the parser directly, because they need its result and error text.
 */
#include <gtest/gtest.h>

#include "screen/headless/script.h"
#include "screen/screen.h"

using screen::ScriptStep;

namespace {

std::vector<ScriptStep> parse(const std::string& text) {
    std::vector<ScriptStep> steps;
    std::string error;
    EXPECT_EQ(screen::parse_script(text, steps, error), 0) << error;
    return steps;
}

std::vector<int> keys_of(const std::vector<ScriptStep>& steps) {
    std::vector<int> keys;
    for (const auto& s : steps)
        if (s.kind == ScriptStep::Key) keys.push_back(s.key);
    return keys;
}

}  // namespace

TEST(Script, KeysByNameCharacterAndCode) {
    const auto steps = parse(
        "# a comment\n"
        "\n"
        "key Enter\n"
        "key esc\n"
        "key F10\n"
        "key PgDn\n"
        "key Space\n"
        "key #\n"
        "key \xC3\xA4\n"  // a-umlaut, 132 in the code page
        "code 4\n"
        "  key ShiftTab\r\n");
    // The comment and the blank line give no key, yet # after key is a character. F10, PgDn and
    // ShiftTab give codes above 255, clear of the one-byte characters.
    EXPECT_EQ(keys_of(steps), (std::vector<int>{13, 27, 324, 337, 32, '#', 132, 4, 271}));
    EXPECT_EQ(steps[0].line, 3);
}

TEST(Script, TypeTakesTheLineVerbatim) {
    EXPECT_EQ(keys_of(parse("type DB12\n")), (std::vector<int>{'D', 'B', '1', '2'}));
    // Both blanks after the word are dropped, the inner one stays, and # starts no comment.
    EXPECT_EQ(keys_of(parse("type  a b#\n")), (std::vector<int>{'a', ' ', 'b', '#'}));
}

TEST(Script, MouseWaitAndSnap) {
    const auto steps =
        parse("click 52 20\nrclick 1 2\nmove 60 25\npress 3 4\nrelease 5 6\nwait 1000\nsnap out dir/main.png\nclose\n");
    // Eight lines make ten steps, as click and rclick each become a press and a release. ASSERT
    // stops here because the indexes below would run past a shorter vector.
    ASSERT_EQ(steps.size(), 10u);
    EXPECT_EQ(steps[9].kind, ScriptStep::Close);
    EXPECT_EQ(steps[0].kind, ScriptStep::Press);
    EXPECT_EQ(steps[0].x, 52);
    EXPECT_EQ(steps[1].kind, ScriptStep::Release);
    EXPECT_EQ(steps[2].button, 1);
    EXPECT_EQ(steps[4].kind, ScriptStep::Move);
    EXPECT_EQ(steps[5].kind, ScriptStep::Press);
    EXPECT_EQ(steps[6].kind, ScriptStep::Release);
    EXPECT_EQ(steps[6].y, 6);
    EXPECT_EQ(steps[6].button, 0);
    EXPECT_EQ(steps[7].ms, 1000);
    EXPECT_EQ(steps[8].file, "out dir/main.png");
}

TEST(Script, BadLinesAreNamed) {
    const char* bad[] = {
        "jump 1 2", "key", "key Enterr", "key ab", "code 0", "code 99999", "click 1", "click -1 5",
        "click 1 2 3", "move x 5", "wait", "wait -5", "wait 1.5", "snap", "type", "type \x01", "key \xC3",
        "close now",
    };
    for (const char* line : bad) {
        std::vector<ScriptStep> steps;
        std::string error;
        EXPECT_EQ(screen::parse_script(std::string("key A\n") + line + "\n", steps, error), -1) << line;
        EXPECT_EQ(error.rfind("line 2: ", 0), 0u) << line << ": " << error;
    }
}
