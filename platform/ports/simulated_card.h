// A model of the data-acquisition card and the arm behind it, seen through
// the card's port map:
//   B     write: select an A/D input channel and start a conversion
//   B     read:  status, bit 7 set when the conversion is complete
//   B + 1 read:  the 8-bit conversion result
//   B + 4 write: select an analog output channel
//   B + 5 write: the 8-bit D/A code, applied to the selected channel
// Each output channel holds the last code applied to it (selecting a channel
// applies the current D/A code). A motor line going from high to low, an on
// code followed by the off code, is one step of its stepper driver in the
// line's direction. Switches read as analog levels from the arm's true
// position, which the program does not know.
#pragma once

#include "ports.h"

#include <array>
#include <cstdint>
#include <vector>

constexpr int SimulatedMotorSlots = 10;  // motors 1..9
constexpr int OutputChannels = 256;

struct SimulatedMotor {
    bool present = false;
    int up_channel = -1;    // output channel of the up line
    int down_channel = -1;  // and of the down line
    std::int32_t steps = 0; // true position
    // Mechanical stops: the motor does not move beyond them.
    std::int32_t lowest = INT32_MIN;
    std::int32_t highest = INT32_MAX;
};

enum class SwitchKind {
    Lower,     // active at and below position
    Upper,     // active at and above position
    Reference  // active exactly at position
};

struct SimulatedSwitch {
    int channel = 0;  // A/D input channel
    int motor = 1;
    SwitchKind kind = SwitchKind::Upper;
    std::int32_t position = 0;
    std::uint8_t idle_level = 250;
    std::uint8_t active_level = 60;
};

struct SimulatedCardConfig {
    std::uint16_t base = 0x300;
    // A line at this code or above is high.
    std::uint8_t high_code = 64;
    // Status reads after which a conversion is complete; negative: never
    // (a broken card).
    int conversion_polls = 1;
    std::array<SimulatedMotor, SimulatedMotorSlots> motors{};
    std::vector<SimulatedSwitch> switches;
};

class SimulatedCard : public PortIO {
public:
    explicit SimulatedCard(const SimulatedCardConfig& config = {});

    std::uint8_t in(std::uint16_t port) override;
    void out(std::uint16_t port, std::uint8_t value) override;

    // The arm behind the card; changes keep the lines and the registers.
    void set_config(const SimulatedCardConfig& config);
    const SimulatedCardConfig& config() const { return config_; }

    std::int32_t steps(int motor) const;
    void set_steps(int motor, std::int32_t steps);
    std::uint8_t line_code(int channel) const;
    // The level an A/D conversion of channel gives now.
    std::uint8_t level(int channel) const;
    // Steps every motor took, up and down, since construction.
    std::int64_t steps_taken(int motor) const;
    // Reads and writes of ports that are not the card's.
    std::int64_t foreign_accesses() const { return foreign_; }
    std::int64_t conversions() const { return conversions_; }

private:
    void Apply(int channel, std::uint8_t code);
    bool Active(const SimulatedSwitch& s) const;

    SimulatedCardConfig config_;
    std::array<std::uint8_t, OutputChannels> lines_{};
    std::array<std::int64_t, SimulatedMotorSlots> taken_{};
    std::uint8_t output_channel_ = 0;
    std::uint8_t code_ = 0;
    int input_channel_ = 0;
    int polls_left_ = 0;
    bool converting_ = false;
    std::uint8_t result_ = 0;
    std::int64_t foreign_ = 0;
    std::int64_t conversions_ = 0;
};
