// The I/O card as the motion code sees it: the ports of the configured card
// (IOCARD.CFG), opened at start-up as the real card or the simulated one.
#pragma once

#include "ports.h"
#include "simulated_card.h"

#include <cstdint>
#include <string>
#include <vector>

// 1 when no card can be used: real mode is refused and the ports are never
// touched.
extern std::int16_t SimOnlyMode;

// Offsets from BaseIOAddress.
constexpr int ADChannelPort = 0;  // write: start a conversion; read: status
constexpr int ADResultPort = 1;
constexpr int DAChannelPort = 4;
constexpr int DADataPort = 5;

void CardOut(int offset, std::uint8_t value);
std::uint8_t CardIn(int offset);

// The card the motion code drives; nullptr: none (writes go nowhere, reads
// give 0xFF).
void AttachCard(PortIO* card);

// The D/A code of a voltage, within 8 bits.
std::uint8_t VoltageCode(float volts);

// Start-up: reads the configuration file and opens the chosen card. Returns
// the message to show, empty when the card is ready; on any failure
// SimOnlyMode becomes 1. The message calls the file name.
std::string StartIOCard(const char* file, CardKind kind, const std::string& name = "IOCARD.CFG");

// Where the card's configuration is looked for.
struct IOCardSearch {
    std::string named;              // a file named by the user: nothing else is looked for
    std::vector<std::string> dirs;  // else iocard.cfg, in any case, in each in turn
    std::string sample;             // and at last, for the simulated card only, this file
};
// The station's: the working directory, $XDG_CONFIG_HOME/tavinor/ and the
// installation's share/tavinor/, where a laboratory keeps its card's file;
// the sample shipped in share/korvalin/.
IOCardSearch StationIOCardSearch(const std::string& named);

// The configuration file to read, and the name messages give it: the
// working directory's as "IOCARD.CFG", any other by its path. When none is
// found, the working directory's, which then cannot be opened.
struct IOCardFile {
    std::string path;
    std::string name;
};
IOCardFile FindIOCardFile(const IOCardSearch& search, CardKind kind);
// The simulated card opened by StartIOCard, else nullptr.
SimulatedCard* SimulatedCardInUse();

// The arm behind the simulated card for the loaded robot: its motor lines
// and switch channels from IOCARD.CFG, its limits from the robot, its true
// position from start (missing entries: the middle of the joint's range).
SimulatedCardConfig SimulatedArm(const std::vector<std::int32_t>& start);

// The switches in the order they are read: the A/D channel, the level below
// which the switch is active, and the state it gives its motor.
struct SwitchInput {
    const std::int16_t* channel;
    std::uint8_t threshold;
    int motor;
    std::uint8_t state;
};
constexpr int SwitchCount = 9;
extern const SwitchInput SwitchInputs[SwitchCount];
// Motors 4 and 6 have no lower switch: their lower limits are these counts.
constexpr std::int32_t Motor4LowerLimit = -7210;
constexpr std::int32_t Motor6LowerLimit = -2040;

// True when an A/D conversion did not complete since the last call; its
// switch was taken as inactive.
bool ConversionFailedSinceLastCheck();
