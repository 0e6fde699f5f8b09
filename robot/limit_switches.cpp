// The motor lines' refresh and the limit and reference switches.
#include "card_io.h"
#include "hardware.h"
#include "motion.h"
#include "robot.h"

// Both arrays start at 1, which is NoSwitch, so ProcessLimitInfo finds no change before the first
// reading.
std::uint8_t MotorState[MotorSlots] = {1, 1, 1, 1, 1, 1, 1, 1, 1, 1};
std::uint8_t OldMotorState[MotorSlots] = {1, 1, 1, 1, 1, 1, 1, 1, 1, 1};

namespace {

constexpr int FirstMotorLine = 8;
constexpr int LastMotorLine = 19;
constexpr std::uint8_t ConversionComplete = 0x80;
// Status reads before a conversion counts as failed: about a millisecond on
// the card's bus, far beyond its conversion time.
constexpr int ConversionPolls = 2000;
constexpr ColorRef LampColor = Rgb(255, 0, 128);
constexpr ColorRef PanelGrey = Rgb(192, 192, 192);

bool conversion_failed = false;

// The level of an A/D channel; a card that does not finish reads as no switch.
std::uint8_t Convert(std::int16_t channel)
{
    // The same port takes the channel number and then reports completion in its top bit, so the
    // channel has to be written before the polling starts.
    CardOut(ADChannelPort, std::uint8_t(channel));
    for (int poll = 0; poll < ConversionPolls; ++poll)
        if (CardIn(ADChannelPort) & ConversionComplete) return CardIn(ADResultPort);
    // The flag stays set through later good conversions, until ConversionFailedSinceLastCheck
    // clears it.
    conversion_failed = true;
    return 0xFF;
}

void ForgetStates()
{
    // ReadLimitSwitches only writes pressed switches, so the current states must fall back to
    // NoSwitch here. That is how a released switch shows up as a change.
    for (int m = 0; m < MotorSlots; ++m) {
        OldMotorState[m] = MotorState[m];
        MotorState[m] = NoSwitch;
    }
}

// The lamp of a switch state in motor m's column of the switch panel.
void Lamp(Canvas& dc, const InfoRows& rows, int m, std::uint8_t state, ColorRef color)
{
    int k;
    switch (state) {
    case AtUpperLimit: k = 8; break;
    case AtReference: k = 9; break;
    case AtLowerLimit: k = 10; break;
    default: return;
    }
    // The columns share the right 70% of the width inside the margins. With w = 220, dx = 10 and n
    // = 7, motor 1 starts at 70, each column is 20 wide and motor 7 ends at 210. c is a double, so
    // c / n keeps its fraction.
    const int n = nMotors;
    const double c = m - 1;
    const double column = (0.7 * c / n + 0.3) * (rows.w - rows.dx) + (0.7 - 0.7 * c / n) * rows.dx;
    const double cw = 0.7 * (rows.w - 2 * rows.dx) / n;
    const double pitch = rows.rh + rows.g;
    const int left = int(column + 0.2 * cw);
    const int top = int(rows.dy + rows.rh + (k + 0.2) * pitch);
    dc.set_pen(Pen{PenStyle::Solid, 1, color});
    dc.set_brush(Brush{BrushStyle::Solid, color});
    dc.ellipse(left, top, left + int(0.6 * cw), top + int(0.6 * pitch));
}

}  // namespace

void Refresh()
{
    // Fixed at the first refresh: later robots do not change it.
    static const std::uint8_t off = VoltageCode(Robot.OffVoltage);
    CardOut(DADataPort, off);
    for (int channel = FirstMotorLine; channel <= LastMotorLine; ++channel)
        CardOut(DAChannelPort, std::uint8_t(channel));
}

void ReadLimitSwitches(std::int16_t Test)
{
    if (!Test) ForgetStates();
    for (const SwitchInput& input : SwitchInputs) {
        // When several inputs of one motor are pressed, the later entry in SwitchInputs wins.
        if (Convert(*input.channel) < input.threshold) MotorState[input.motor] = input.state;
        // The lower limits of motors 4 and 6 come from the step count, not from a channel, and
        // override the state just read. The comparison is by the variable's address, so equal
        // channel numbers cannot be confused.
        if (input.channel == &Q4UpAdr && Robot.qSteps[4] == Motor4LowerLimit)
            MotorState[4] = AtLowerLimit;
        if (input.channel == &Q6OpenAdr && Robot.qSteps[6] == Motor6LowerLimit)
            MotorState[6] = AtLowerLimit;
    }
    // A test run never stops a motor.
    if (Test) ForgetStates();
}

void ProcessLimitInfo()
{
    for (int m = 1; m <= nMotors; ++m) {
        // Acting on changes only means that a switch held down calibrates the count once, not at
        // every reading.
        if (MotorState[m] == OldMotorState[m]) continue;
        const std::uint8_t motor = std::uint8_t(m);
        std::uint8_t stopped = Idle;
        switch (MotorState[m]) {
        case AtUpperLimit:
            Robot.qSteps[m] = Robot.JointToSteps(motor, Robot.JointMax[m]);
            stopped = SteppingUp;
            break;
        case AtLowerLimit:
            Robot.qSteps[m] = Robot.JointToSteps(motor, Robot.JointMin[m]);
            stopped = SteppingDown;
            break;
        // The reference switch corrects the count but leaves stopped at Idle, so the motor runs on
        // towards its target.
        case AtReference:
            Robot.qSteps[m] = Robot.JointToSteps(motor, Robot.q0[m]);
            break;
        default:
            break;
        }
        // Only a motor moving towards the pressed limit is stopped; one leaving it keeps running.
        // The direction is tested first, so an idle motor is not subtracted from ActiveMotors
        // again.
        if (stopped != Idle && MotorDirection[m] == stopped) {
            MotorDirection[m] = Idle;
            --ActiveMotors;
        }
        if (Display.switch_changed) Display.switch_changed(m, OldMotorState[m], MotorState[m]);
    }
}

void DrawLimitSwitches(std::int16_t DrawAll)
{
    if (!Display.info || nMotors == 0) return;
    Canvas& dc = *Display.info;
    const InfoRows rows(Display.info_width, Display.info_height);
    const Pen pen = dc.pen();
    const Brush brush = dc.brush();
    for (int m = 1; m <= nMotors; ++m) {
        if (!DrawAll && MotorState[m] == OldMotorState[m]) continue;
        // The old lamp is painted over before the new one is lit. This needs both states, so
        // drawing has to come before the next reading shifts them.
        if (OldMotorState[m] != MotorState[m]) Lamp(dc, rows, m, OldMotorState[m], PanelGrey);
        Lamp(dc, rows, m, MotorState[m], LampColor);
    }
    dc.set_pen(pen);
    dc.set_brush(brush);
}

bool ConversionFailedSinceLastCheck()
{
    const bool failed = conversion_failed;
    conversion_failed = false;
    return failed;
}
