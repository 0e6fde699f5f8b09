/*
 * Checks how link error codes become texts, looked up by number or copied into a caller's buffer,
 * and that the error display hands its text to the installed message handler.
 */
#include "link_library.h"
#include "messages.h"

#include <gtest/gtest.h>

namespace {

TEST(LinkMessages, Lookup)
{
    EXPECT_EQ(telvora_text(518), "Data block too small,\nDW is not available");
    EXPECT_EQ(telvora_text(264), "Availble working memory\ntoo small");
    EXPECT_EQ(telvora_text(65530), "Undefined character\nfrom the PLC");
    // Codes without a text are printed as signed 16-bit numbers, so 65534 becomes -2.
    EXPECT_EQ(telvora_text(65534), "Unknown fault VELTRIC connection\nNumber -2");
    EXPECT_EQ(telvora_text(0), "Unknown fault VELTRIC connection\nNumber 0");
    EXPECT_EQ(telvora_text(770), "Unknown fault VELTRIC connection\nNumber 770");
    char small[6];
    // Six bytes leave room for five characters and the terminator.
    telvora_message(258, small, sizeof small);
    EXPECT_STREQ(small, "File ");
}

struct Recorder : CoreMessages {
    int x = 0, y = 0;
    std::string text;
    void wait(int ax, int ay, const std::string& t) override { x = ax, y = ay, text = t; }
    void delay(int, int, const std::string&, int) override {}
    char ask(int, int, const std::string&) override { return 'N'; }
};

TEST(LinkMessages, ErrorVeltricWaitsInABoxAt100)
{
    Recorder r;
    set_core_messages(&r);
    error_veltric(802);
    // The handler is a local, so it is taken out before it goes out of scope.
    set_core_messages(nullptr);
    EXPECT_EQ(r.x, 100);
    EXPECT_EQ(r.y, 100);
    EXPECT_EQ(r.text, "PLC responded with NAK");
}

} // namespace
