/*
 * Sends port reads and writes to one current card and finds the configuration file that describes
 * it. StartIOCard loads that file, opens real or simulated ports and attaches them; on failure the
 * program stays on NoCard with SimOnlyMode set. SimulatedArm works the other way round: from the
 * robot's joint limits and the switch table it builds motors and switches for a simulated card, so
 * robot and configuration must be loaded first.
 */
#include "card_io.h"

#include "common.h"
#include "hardware.h"
#include "hardware_ports.h"
#include "motion.h"
#include "robot.h"

#include "files/files.h"
#include "files/user_dirs.h"

#include <algorithm>
#include <filesystem>
#include <memory>
#include <system_error>

std::int16_t SimOnlyMode = 0;

// Channels are held by address, so the table follows the variables' values at the time of reading.
// Motors 1 to 3 have both limits, 4 and 6 only the upper one, and 5 only a reference.
const SwitchInput SwitchInputs[SwitchCount] = {
    {&Q1MinAdr, 230, 1, AtLowerLimit},  {&Q1MaxAdr, 230, 1, AtUpperLimit},
    {&Q2MinAdr, 230, 2, AtLowerLimit},  {&Q2MaxAdr, 230, 2, AtUpperLimit},
    {&Q3MinAdr, 154, 3, AtLowerLimit},  {&Q3MaxAdr, 154, 3, AtUpperLimit},
    {&Q4UpAdr, 166, 4, AtUpperLimit},   {&Q5ZeroAdr, 166, 5, AtReference},
    {&Q6OpenAdr, 166, 6, AtUpperLimit},
};

namespace {

constexpr const char* LockedText = "\nThe program will stay locked in simulation mode.";
// How far the simulated arm's mechanical stops lie beyond its limits.
constexpr std::int32_t StopMargin = 200;
// Switch levels of the simulated arm: well clear of every threshold.
constexpr std::uint8_t IdleLevel = 250;
constexpr std::uint8_t ActiveBelowThreshold = 50;
constexpr int CardMotors = 6;

// Keeps the card pointer from ever being null: without a card, writes vanish and reads give 0xFF.
class NoCard : public PortIO {
public:
    std::uint8_t in(std::uint16_t) override { return 0xFF; }
    void out(std::uint16_t, std::uint8_t) override {}
};

NoCard no_card;
PortIO* card = &no_card;
// Owns the ports that StartIOCard opened; card and simulated only point at them.
std::unique_ptr<PortIO> opened;
SimulatedCard* simulated = nullptr;

std::uint16_t Port(int offset)
{
    return std::uint16_t(BaseIOAddress + offset);
}

}  // namespace

void CardOut(int offset, std::uint8_t value)
{
    card->out(Port(offset), value);
}

std::uint8_t CardIn(int offset)
{
    return card->in(Port(offset));
}

void AttachCard(PortIO* ports)
{
    // Ownership stays with the caller, who must keep the ports alive until others are attached.
    card = ports ? ports : &no_card;
}

std::uint8_t VoltageCode(float volts)
{
    // Clamped before the cast, so that a code of 300 becomes 255 and does not wrap round to 44.
    return std::uint8_t(std::clamp<int>(Round(VoltToCommand * volts + Volt0Command), 0, 255));
}

std::string StartIOCard(const char* file, CardKind kind, const std::string& name)
{
    // The old ports are detached before they are destroyed, so card never points at a dead object.
    AttachCard(nullptr);
    simulated = nullptr;
    opened.reset();
    const int result = LoadIOData(file);
    std::string message;
    if (result == -1) {
        message = "Error : Cannot open configuration file '" + name + "'" + LockedText;
    } else if (result != 0) {
        message = "While loading configuration file '" + name + "',\nan error occured in line number " +
                  std::to_string(result) + "." + LockedText;
    } else if (kind == CardKind::Simulated) {
        SimulatedCardConfig config;
        config.base = std::uint16_t(BaseIOAddress);
        // This local card hides the pointer of the same name, which changes only in AttachCard
        // below.
        auto card = std::make_unique<SimulatedCard>(config);
        // Moving the unique_ptr leaves the object where it is, so this address stays good.
        simulated = card.get();
        opened = std::move(card);
    } else {
        std::string error;
        opened = OpenHardwarePorts(std::uint16_t(BaseIOAddress), error);
        if (!opened) message = error + "." + LockedText;
    }
    SimOnlyMode = opened ? 0 : 1;
    AttachCard(opened.get());
    return message;
}

IOCardSearch StationIOCardSearch(const std::string& named)
{
    IOCardSearch search;
    search.named = named;
    search.dirs.push_back(".");
    const std::string config = files::config_home();
    if (!config.empty()) search.dirs.push_back(config + "/tavinor");
    const std::string installed = files::installed_data_directory();
    if (!installed.empty()) {
        search.dirs.push_back(installed + "/tavinor");
        search.sample = installed + "/korvalin/IOCARD.CFG";
    }
    return search;
}

IOCardFile FindIOCardFile(const IOCardSearch& search, CardKind kind)
{
    // A named file is returned unchecked, so a mistyped name is not silently replaced by another
    // file.
    if (!search.named.empty()) return {search.named, search.named};
    for (const std::string& dir : search.dirs) {
        const std::string found = files::find_nocase(dir, "IOCARD.CFG");
        if (found.empty()) continue;
        const std::string path = dir + "/" + found;
        return {path, dir == "." ? "IOCARD.CFG" : path};
    }
    std::error_code error;
    // The sample serves only a simulated card; for real ports the search ends with the plain name
    // below.
    if (kind == CardKind::Simulated && !search.sample.empty() && std::filesystem::is_regular_file(search.sample, error))
        return {search.sample, search.sample};
    return {"iocard.cfg", "IOCARD.CFG"};
}

SimulatedCard* SimulatedCardInUse()
{
    return simulated;
}

SimulatedCardConfig SimulatedArm(const std::vector<std::int32_t>& start)
{
    SimulatedCardConfig config;
    config.base = std::uint16_t(BaseIOAddress);
    const int on = VoltageCode(Robot.OnVoltage), off = VoltageCode(Robot.OffVoltage);
    // The middle between the two codes, rounded up and at least 1: codes 200 and 55 give 128.
    config.high_code = std::uint8_t(std::max(1, (std::max(on, off) + std::min(on, off) + 1) / 2));
    const int motors = std::min(int(nMotors), CardMotors);
    std::int32_t lower[MotorSlots] = {}, upper[MotorSlots] = {};
    for (int m = 1; m <= motors; ++m) {
        const std::uint8_t i = std::uint8_t(m);
        lower[m] = Robot.JointToSteps(i, Robot.JointMin[m]);
        upper[m] = Robot.JointToSteps(i, Robot.JointMax[m]);
        SimulatedMotor& motor = config.motors[std::size_t(m)];
        motor.present = true;
        motor.up_channel = OutPortAdr[SteppingUp][m];
        motor.down_channel = OutPortAdr[SteppingDown][m];
        // A joint's minimum may lie at the higher step count, hence min and max: limits at 3000
        // and -1000 give stops at -1200 and 3200. The stops lie outside the limits, so the arm can
        // reach its switches.
        motor.lowest = std::min(lower[m], upper[m]) - StopMargin;
        motor.highest = std::max(lower[m], upper[m]) + StopMargin;
        // Entry 0 of start belongs to motor 1. A motor without an entry starts midway; halving
        // before adding keeps the sum from overflowing.
        motor.steps = std::size_t(m) <= start.size() ? start[std::size_t(m) - 1]
                                                     : lower[m] / 2 + upper[m] / 2;
    }
    for (const SwitchInput& input : SwitchInputs) {
        // Such a motor has no limits worked out above, so its switches are left out.
        if (input.motor > motors) continue;
        SimulatedSwitch s;
        s.channel = *input.channel;
        s.motor = input.motor;
        s.idle_level = IdleLevel;
        // Thresholds 230, 154 and 166 give 180, 104 and 116, each below its threshold, while the
        // idle level 250 lies above them all.
        s.active_level = std::uint8_t(input.threshold - ActiveBelowThreshold);
        switch (input.state) {
        case AtLowerLimit:
            s.kind = SwitchKind::Lower;
            s.position = lower[input.motor];
            break;
        case AtUpperLimit:
            s.kind = SwitchKind::Upper;
            s.position = upper[input.motor];
            break;
        default:
            s.kind = SwitchKind::Reference;
            // The reference switch sits where the joint has its q0 value, not at either limit.
            s.position = Robot.JointToSteps(std::uint8_t(input.motor), Robot.q0[input.motor]);
            break;
        }
        config.switches.push_back(s);
    }
    return config;
}
