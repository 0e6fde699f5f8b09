/*
 * Decodes each port access as an offset from the configured base and keeps the card's registers,
 * output lines and motor positions in step with it. Writes to the output ports go through Apply,
 * where a falling line moves the motors wired to it. Those positions decide which switches are
 * active, and so what level a finished conversion returns through the status and result ports.
 */
#include "simulated_card.h"

namespace {

constexpr std::uint8_t ConversionComplete = 0x80;
// An A/D input with nothing on it.
constexpr std::uint8_t OpenInputLevel = 255;

enum Offset { InputChannel = 0, Result = 1, OutputChannel = 4, Data = 5 };

bool ValidMotor(int motor)
{
    return motor >= 1 && motor < SimulatedMotorSlots;
}

}  // namespace

SimulatedCard::SimulatedCard(const SimulatedCardConfig& config) : config_(config) {}

void SimulatedCard::set_config(const SimulatedCardConfig& config)
{
    // The motor positions are replaced along with the rest. A conversion already started keeps its
    // poll count; the new conversion_polls counts from the next one.
    config_ = config;
}

std::uint8_t SimulatedCard::in(std::uint16_t port)
{
    const int offset = int(port) - int(config_.base);
    if (offset == InputChannel) {
        // With conversion_polls 3 the count goes 2, 1, 0 and the third read completes; 0 and 1
        // both complete on the first read. A negative count is never decremented, so the
        // conversion stays busy. The level is sampled on completion, and until then the result
        // port gives the previous result.
        if (converting_ && polls_left_ >= 0 && --polls_left_ <= 0) {
            converting_ = false;
            result_ = level(input_channel_);
        }
        return converting_ ? 0 : ConversionComplete;
    }
    if (offset == Result) return result_;
    if (offset < 0 || offset >= CardPortCount) ++foreign_;
    return 0xFF;
}

void SimulatedCard::out(std::uint16_t port, std::uint8_t value)
{
    const int offset = int(port) - int(config_.base);
    switch (offset) {
    case InputChannel:
        input_channel_ = value;
        converting_ = true;
        polls_left_ = config_.conversion_polls;
        ++conversions_;
        break;
    case OutputChannel:
        output_channel_ = value;
        Apply(value, code_);
        break;
    case Data:
        code_ = value;
        Apply(output_channel_, value);
        break;
    default:
        if (offset < 0 || offset >= CardPortCount) ++foreign_;
        break;
    }
}

void SimulatedCard::Apply(int channel, std::uint8_t code)
{
    // Read before the new code is stored, since a step needs both the old and the new state of the
    // line.
    const bool wasHigh = lines_[std::size_t(channel)] >= config_.high_code;
    lines_[std::size_t(channel)] = code;
    if (!wasHigh || code >= config_.high_code) return;
    // The end of a pulse: the drivers on this line take one step.
    for (int m = 1; m < SimulatedMotorSlots; ++m) {
        SimulatedMotor& motor = config_.motors[std::size_t(m)];
        if (!motor.present) continue;
        int direction = 0;
        if (channel == motor.up_channel) direction = 1;
        if (channel == motor.down_channel) direction = -1;
        if (direction == 0) continue;
        // Counted before the stop is checked, so a pulse against a mechanical stop adds to taken_
        // while steps stays put.
        ++taken_[std::size_t(m)];
        if (direction > 0 ? motor.steps < motor.highest : motor.steps > motor.lowest)
            motor.steps += direction;
    }
}

bool SimulatedCard::Active(const SimulatedSwitch& s) const
{
    if (!ValidMotor(s.motor) || !config_.motors[std::size_t(s.motor)].present) return false;
    const std::int32_t steps = config_.motors[std::size_t(s.motor)].steps;
    switch (s.kind) {
    case SwitchKind::Lower: return steps <= s.position;
    case SwitchKind::Upper: return steps >= s.position;
    case SwitchKind::Reference: return steps == s.position;
    }
    return false;
}

std::uint8_t SimulatedCard::level(int channel) const
{
    // Several switches may share a channel: the first active one in list order gives the level,
    // otherwise the first one listed gives its idle level.
    std::uint8_t result = OpenInputLevel;
    bool wired = false;
    for (const SimulatedSwitch& s : config_.switches) {
        if (s.channel != channel) continue;
        if (Active(s)) return s.active_level;
        if (!wired) result = s.idle_level;
        wired = true;
    }
    return result;
}

std::int32_t SimulatedCard::steps(int motor) const
{
    return ValidMotor(motor) ? config_.motors[std::size_t(motor)].steps : 0;
}

void SimulatedCard::set_steps(int motor, std::int32_t steps)
{
    if (ValidMotor(motor)) config_.motors[std::size_t(motor)].steps = steps;
}

std::uint8_t SimulatedCard::line_code(int channel) const
{
    return channel >= 0 && channel < OutputChannels ? lines_[std::size_t(channel)] : 0;
}

std::int64_t SimulatedCard::steps_taken(int motor) const
{
    return ValidMotor(motor) ? taken_[std::size_t(motor)] : 0;
}
