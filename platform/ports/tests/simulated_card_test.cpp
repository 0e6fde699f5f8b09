/*
 * Drives the simulated card through its ports as a program would, then compares the outcome with
 * the model's own view of positions, lines and counters. The tests share one motor setup and two
 * helpers, one that sends a step pulse and one that runs a conversion to its end.
 */
#include "simulated_card.h"

#include <gtest/gtest.h>

namespace {

constexpr std::uint16_t B = 0x300;
constexpr std::uint8_t On = 127, Off = 0;

// The motor starts at 100, two steps below both its upper switch and its stop at 102, so a few
// pulses reach them. The switches idle at 240 and read 100 when active.
SimulatedCardConfig OneMotor()
{
    SimulatedCardConfig config;
    config.base = B;
    SimulatedMotor& m = config.motors[1];
    m.present = true;
    m.up_channel = 8;
    m.down_channel = 9;
    m.steps = 100;
    m.lowest = 0;
    m.highest = 102;
    config.switches = {{1, 1, SwitchKind::Lower, 0, 240, 100},
                       {2, 1, SwitchKind::Upper, 102, 240, 100},
                       {3, 1, SwitchKind::Reference, 50, 240, 100}};
    return config;
}

// Ends with the off code current, so the next call can select another channel without raising its
// line.
void Pulse(SimulatedCard& card, std::uint8_t channel)
{
    card.out(B + 4, channel);
    card.out(B + 5, On);
    card.out(B + 5, Off);
}

// Loops until the status bit is set, so it must not be used with a negative conversion_polls.
std::uint8_t Convert(SimulatedCard& card, std::uint8_t channel)
{
    card.out(B, channel);
    while (!(card.in(B) & 0x80)) {
    }
    return card.in(B + 1);
}

}  // namespace

TEST(SimulatedCard, AnOnCodeFollowedByTheOffCodeIsOneStepOfThatLine)
{
    SimulatedCard card(OneMotor());
    Pulse(card, 8);
    EXPECT_EQ(card.steps(1), 101);
    Pulse(card, 9);
    Pulse(card, 9);
    EXPECT_EQ(card.steps(1), 99);
    // An off code alone, or a pulse on another line, moves nothing.
    card.out(B + 4, 8);
    card.out(B + 5, Off);
    Pulse(card, 20);
    EXPECT_EQ(card.steps(1), 99);
    EXPECT_EQ(card.steps_taken(1), 3);
}

TEST(SimulatedCard, SelectingAChannelAppliesTheCurrentCode)
{
    SimulatedCard card(OneMotor());
    card.out(B + 4, 8);
    card.out(B + 5, On);  // line 8 high
    card.out(B + 4, 9);   // line 9 takes the on code too
    EXPECT_EQ(card.line_code(9), On);
    card.out(B + 5, Off);  // ends the pulse on line 9 only
    EXPECT_EQ(card.steps(1), 99);
    EXPECT_EQ(card.line_code(8), On);
    card.out(B + 4, 8);  // the off code reaches line 8: its pulse ends
    EXPECT_EQ(card.steps(1), 100);
}

TEST(SimulatedCard, SwitchesFallBelowTheirLevelsAtTheirPositions)
{
    SimulatedCard card(OneMotor());
    EXPECT_EQ(Convert(card, 1), 240);
    EXPECT_EQ(Convert(card, 2), 240);
    Pulse(card, 8);
    EXPECT_EQ(Convert(card, 2), 240);
    Pulse(card, 8);
    EXPECT_EQ(Convert(card, 2), 100) << "at the upper limit";
    // The motor is already at 102, so this pulse cannot move it.
    Pulse(card, 8);
    EXPECT_EQ(card.steps(1), 102) << "the mechanical stop";
    card.set_steps(1, 50);
    EXPECT_EQ(Convert(card, 3), 100);
    Pulse(card, 8);
    EXPECT_EQ(Convert(card, 3), 240) << "the reference switch is a point";
    card.set_steps(1, 0);
    EXPECT_EQ(Convert(card, 1), 100);
    EXPECT_EQ(Convert(card, 7), 255) << "nothing on the channel";
}

TEST(SimulatedCard, AConversionTakesItsPollsOrNeverEnds)
{
    SimulatedCardConfig config = OneMotor();
    config.conversion_polls = 3;
    SimulatedCard card(config);
    card.out(B, 2);
    EXPECT_FALSE(card.in(B) & 0x80);
    EXPECT_FALSE(card.in(B) & 0x80);
    EXPECT_TRUE(card.in(B) & 0x80);
    EXPECT_EQ(card.in(B + 1), 240);

    // The same card gets the new configuration, which takes effect with the conversion started
    // next.
    config.conversion_polls = -1;
    card.set_config(config);
    card.out(B, 2);
    for (int i = 0; i < 1000; ++i) ASSERT_FALSE(card.in(B) & 0x80);
}

TEST(SimulatedCard, CountsAccessesToPortsThatAreNotTheCards)
{
    SimulatedCard card(OneMotor());
    // Offsets 2 and 5 lie within the six ports, so these accesses are not foreign even though the
    // model does nothing with them.
    card.out(B + 2, 1);
    card.in(B + 5);
    EXPECT_EQ(card.foreign_accesses(), 0);
    card.out(B + 6, 1);
    card.in(B - 1);
    card.out(0x80, 1);
    EXPECT_EQ(card.foreign_accesses(), 3);
}
