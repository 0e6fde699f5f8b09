/*
 * Compiles the text of a move file into a table of timed phases, each with a step target and a
 * pulse period per motor, and works out where the joints stand at a given time. OpenMove finds the
 * start line, resets the table and adds one phase per motion statement, reckoned from the targets
 * of the phase before; phase 0 therefore holds the initial position. Limits, speeds and
 * conversions come from the global Robot, so a robot must be loaded before its move is compiled.
 * CalculatePosition reads the finished table and writes the robot's drawing joint values.
 */
#include "move.h"

#include "common.h"
#include "robot.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <cstring>

#include "files/files.h"

MoveClass Move;
MoveClass ManualMove;

namespace {

constexpr int StartTagLength = 6;
// Targets may pass a joint limit by this many steps.
constexpr std::int64_t LimitSlack = 90;

enum class Statement { MoveJoint, MoveMotor, SetJoint, SetMotor, MoveJoints, MoveMotors,
                       SetJoints, SetMotors, GotoStart, Unknown };

Statement Classify(const char* first, const char* second)
{
    const bool move = EqualNoCase(first, "MOVE"), set = EqualNoCase(first, "SET");
    if (move || set) {
        if (EqualNoCase(second, "JOINT")) return move ? Statement::MoveJoint : Statement::SetJoint;
        if (EqualNoCase(second, "MOTOR")) return move ? Statement::MoveMotor : Statement::SetMotor;
        if (EqualNoCase(second, "JOINTS")) return move ? Statement::MoveJoints : Statement::SetJoints;
        if (EqualNoCase(second, "MOTORS")) return move ? Statement::MoveMotors : Statement::SetMotors;
    }
    if (EqualNoCase(first, "GOTO") && EqualNoCase(second, "START")) return Statement::GotoStart;
    return Statement::Unknown;
}

// One number of a statement: an integer or a real.
struct Field {
    // One of the two pointers is set: ScanFields looks at integer first and otherwise writes
    // through real.
    long* integer = nullptr;
    float* real = nullptr;
};

// Reads comma-separated numbers as the statement formats do: blanks may come
// before a number, none before a comma; stops at the first that cannot be
// scanned, leaving it and the rest unchanged.
void ScanFields(std::FILE* file, const Field* fields, int count)
{
    for (int n = 0; n < count; ++n) {
        // A missing comma ends the scan silently. Callers get no count of what was read, so they
        // check the values themselves.
        if (n > 0 && !FReadLiteral(file, ',')) return;
        const bool scanned = fields[n].integer ? FReadInteger(file, *fields[n].integer)
                                               : FReadReal(file, *fields[n].real);
        if (!scanned) return;
    }
}

// Reads header lines up to the start line. Returns false at the end of the
// file; line is then the number of the line that was not there.
bool FindStartLine(std::FILE* file, int& line)
{
    for (;;) {
        ++line;
        int c;
        do {
            c = std::getc(file);
        } while (c == ' ' || c == '\t');
        if (c == EOF) return false;
        if (c == '\n') continue;
        std::ungetc(c, file);
        char tag[StartTagLength + 1] = "";
        FReadNCharacters(file, tag, StartTagLength);
        const std::size_t length = std::strlen(tag);
        // A tag ending in a newline has already used up its short line; reading the rest of the
        // line here would swallow the next one.
        if (length > 0 && tag[length - 1] == '\n') continue;
        FReadRestOfLine(file);
        if (EqualNoCase(tag, "Start:")) return true;
    }
}

// The pulse period, in motion clock ticks, for a speed in steps per second;
// 0 when it cannot be represented (faster than the clock or slower than an
// idle motor).
int QuantisedPeriod(float speed)
{
    // At 500 steps per second the period is 2000 / 500 = 4 ticks. At 0.05 it would be 40000, which
    // is past IdlePeriod, so the result is 0. IdlePeriod itself is excluded because it marks a
    // motor that does not move.
    const int n = Round(MotionClockHz / speed);
    return n >= 1 && n < IdlePeriod ? n : 0;
}

bool AtEndOfFile(std::FILE* file)
{
    // The end of a file only shows once a read fails, so one character is read and put back.
    int c = std::getc(file);
    if (c == EOF) return true;
    std::ungetc(c, file);
    return false;
}

std::int32_t Saturate(std::int64_t value)
{
    // Targets are summed in 64 bits and cut to the range here, so an oversized step count ends at
    // the limit of the type instead of wrapping round to a plausible position.
    return std::int32_t(std::clamp<std::int64_t>(value, INT32_MIN, INT32_MAX));
}

}  // namespace

PHASESTRUCT::PHASESTRUCT()
{
    std::fill(std::begin(PulsFreq), std::end(PulsFreq), IdlePeriod);
}

MoveClass::MoveClass()
{
    ResetMoveData();
}

void MoveClass::ResetMoveData()
{
    // Phases above 0 keep their old contents; NewPhase overwrites periods and targets as each one
    // comes into use.
    Phases = 0;
    FullTime = 0;
    Defined = 0;
    StopTime = -1;
    for (int i = 1; i <= nMotors; ++i)
        Phase[0].Target[i] = Robot.JointToSteps(std::uint8_t(i), Robot.q0[i]);
}

bool MoveClass::NewPhase()
{
    // Phases is the index of the last phase in use. At 100 the next index would be 101, one past
    // the end of the table.
    if (Phases + 1 >= MaxPhases) return false;
    ++Phases;
    for (int i = 1; i <= nMotors; ++i) {
        Phase[Phases].PulsFreq[i] = IdlePeriod;
        // A motor that the statement does not name keeps its place, because its target equals the
        // one before.
        Phase[Phases].Target[i] = Phase[Phases - 1].Target[i];
    }
    return true;
}

std::int16_t MoveClass::TargetsWithinLimits(std::int16_t phase) const
{
    for (int i = 1; i <= nMotors; ++i) {
        // The limits are ordered by steps below, since a joint's minimum may convert to the larger
        // count. Limits of 0 and 1000 steps accept targets from -90 to 1090.
        const std::int64_t a = Robot.JointToSteps(std::uint8_t(i), Robot.JointMin[i]);
        const std::int64_t b = Robot.JointToSteps(std::uint8_t(i), Robot.JointMax[i]);
        const std::int64_t target = Phase[phase].Target[i];
        if (target < std::min(a, b) - LimitSlack || target > std::max(a, b) + LimitSlack) return 0;
    }
    return 1;
}

int MoveClass::OpenMove(const char* MoveFileName)
{
    std::FILE* file = files::open_regular(MoveFileName, "r");
    if (!file) return -1;
    // Closes the file on every return below.
    struct Closer {
        std::FILE* f;
        ~Closer() { std::fclose(f); }
    } closer{file};

    int line = 0;
    if (!FindStartLine(file, line)) return line;
    ++line;
    // The table is reset only once a start line is found, so a file without one leaves the
    // previous move intact. After an error further down, the table holds the phases compiled so
    // far.
    ResetMoveData();

    // Destinations keep their values when a number cannot be scanned.
    long joint = 0, jointSteps = 0;
    float jointValue = 0, jointSpeed = 0, startSpeed = 0, dt = 0;
    long manySteps[6] = {};
    float manyValues[6] = {}, manySpeeds[6] = {};
    char first[WordCapacity + 1], second[WordCapacity + 1];

    for (;; ++line) {
        // Reaching the end of the file before END is an error, reported at the line where a
        // statement was expected.
        if (AtEndOfFile(file)) return line;
        FReadWord(file, first);
        if (StartsNoCase(first, "END")) return 0;
        if (first[0] == '%') {
            FReadRestOfLine(file);
            continue;
        }
        FReadWord(file, second);
        const Statement kind = Classify(first, second);
        if (kind == Statement::Unknown) return line;

        const bool motors = kind == Statement::MoveMotor || kind == Statement::SetMotor ||
                            kind == Statement::MoveMotors || kind == Statement::SetMotors;
        // This statement's motors with their steps or joint values and speeds.
        int firstMotor = 1, lastMotor = std::min(int(nMotors), 6);
        std::int64_t steps[MaxJointSlots] = {};
        float values[MaxJointSlots] = {}, speeds[MaxJointSlots] = {};
        if (kind == Statement::MoveJoint || kind == Statement::MoveMotor ||
            kind == Statement::SetJoint || kind == Statement::SetMotor) {
            const Field fields[4] = {{&joint, nullptr},
                                     motors ? Field{&jointSteps, nullptr} : Field{nullptr, &jointValue},
                                     {nullptr, &jointSpeed},
                                     {nullptr, &dt}};
            // A number left out takes its value from the last statement of this kind that gave it,
            // the delay from any statement. With no earlier speed it is still 0 and the line is
            // refused.
            ScanFields(file, fields, 4);
            // The joint number is tested first because it indexes MaxRate in the same condition.
            if (joint < 1 || joint > nMotors || jointSpeed > Robot.MaxRate[joint] ||
                jointSpeed <= 0 || dt < 0)
                return line;
            firstMotor = lastMotor = int(joint);
            steps[joint] = Saturate(jointSteps);
            values[joint] = jointValue;
            speeds[joint] = jointSpeed;
        } else if (kind == Statement::GotoStart) {
            const Field fields[2] = {{nullptr, &startSpeed}, {nullptr, &dt}};
            ScanFields(file, fields, 2);
            if (startSpeed <= 0 || dt < 0) return line;
            // Unlike the six-column statements, this one moves all the robot's motors, at one
            // common speed that none of them may find too fast.
            lastMotor = nMotors;
            for (int i = 1; i <= lastMotor; ++i) {
                if (startSpeed > Robot.MaxRate[i]) return line;
                speeds[i] = startSpeed;
            }
        } else {
            // The layout is fixed whatever the robot: six distances or positions, six speeds, then
            // the delay. Columns beyond nMotors are scanned but not checked, and motors beyond the
            // sixth stay where they are.
            Field fields[13];
            for (int i = 0; i < 6; ++i) {
                fields[i] = motors ? Field{&manySteps[i], nullptr} : Field{nullptr, &manyValues[i]};
                fields[6 + i] = Field{nullptr, &manySpeeds[i]};
            }
            fields[12] = Field{nullptr, &dt};
            ScanFields(file, fields, 13);
            for (int i = 1; i <= lastMotor; ++i) {
                // A speed must be positive even for a motor whose distance is 0, since the period
                // is computed from it.
                if (manySpeeds[i - 1] > Robot.MaxRate[i] || manySpeeds[i - 1] <= 0) return line;
                steps[i] = Saturate(manySteps[i - 1]);
                values[i] = manyValues[i - 1];
                speeds[i] = manySpeeds[i - 1];
            }
            if (dt < 0) return line;
        }

        // A motion statement: one more phase.
        const int previous = Phases;
        if (!NewPhase()) return line;
        PHASESTRUCT& phase = Phase[Phases];
        // The delay is a pause between the end of the previous phase and the start of this one.
        phase.StartTime = FullTime + dt;
        double longest = 0;
        for (int i = firstMotor; i <= lastMotor; ++i) {
            const int n = QuantisedPeriod(speeds[i]);
            if (n == 0) return line;
            const std::uint8_t m = std::uint8_t(i);
            const std::int64_t P = Phase[previous].Target[i];
            std::int64_t T = P;
            float value = values[i];
            switch (kind) {
            case Statement::MoveMotor:
            case Statement::MoveMotors:
                T = P + steps[i];
                break;
            case Statement::SetMotor:
            case Statement::SetMotors:
                // SET MOTOR counts its steps from the joint's zero position, MOVE MOTOR from the
                // previous target.
                T = steps[i] + Robot.JointToSteps(m, Robot.JointZero[i]);
                break;
            case Statement::MoveJoint:
            case Statement::MoveJoints:
                // Rotary values are given in degrees. Adding the converted distance to P works
                // only where steps are proportional to the joint value; otherwise the sum has to
                // be formed in joint values and converted as a whole.
                if (Robot.TypeOfJoint[i] == RotaryJoint) value *= DegToRad;
                // The built-in robot's joint 2 converts non-linearly.
                if (Robot.IsQuorvel() && i == 2)
                    T = Robot.JointToSteps(2, Robot.StepsToJoint(2, std::int32_t(P)) + value);
                else
                    T = P + Robot.JointToSteps(m, value);
                break;
            case Statement::SetJoint:
            case Statement::SetJoints:
                if (Robot.TypeOfJoint[i] == RotaryJoint) value *= DegToRad;
                T = Robot.JointToSteps(m, value + Robot.JointZero[i]);
                break;
            case Statement::GotoStart:
                T = Robot.JointToSteps(m, Robot.q0[i]);
                break;
            case Statement::Unknown:
                break;
            }
            const std::int32_t target = Saturate(T);
            // The time follows from the rounded period, not the requested speed, so that it
            // matches the pulses: 1000 steps with n = 4 take 1000 / (2000 / 4) = 2 s. The slowest
            // motor sets the end of the phase.
            const double duration = std::fabs(double(target) - double(P)) / (MotionClockHz / n);
            longest = std::max(longest, duration);
            phase.PulsFreq[i] = std::uint16_t(n);
            phase.Target[i] = target;
        }
        phase.EndTime = float(phase.StartTime + longest);
        FullTime = phase.EndTime;
        if (!TargetsWithinLimits(std::int16_t(Phases))) return line;
        // Text after the last number is ignored.
        FReadRestOfLine(file);
    }
}

void MoveClass::CalculatePosition(float t) const
{
    // This default serves times past the last phase, and a table with no phases, where it is the
    // initial position.
    const PHASESTRUCT* at = &Phase[Phases];
    const PHASESTRUCT* moving = nullptr;
    for (int i = 1; i <= Phases; ++i) {
        // A time in the pause before phase i finds the robot standing at the targets of phase i -
        // 1. With phases at 0 to 2 s and 3 to 4 s, t = 2.5 gives the targets of phase 1.
        if (Phase[i].StartTime >= t) {
            at = &Phase[i - 1];
            break;
        }
        if (t < Phase[i].EndTime) {
            moving = &Phase[i];
            at = &Phase[i - 1];
            break;
        }
    }
    for (int k = 1; k <= nMotors; ++k) {
        std::int32_t steps = at->Target[k];
        if (moving) {
            const double P = at->Target[k], T = moving->Target[k];
            const double v = MotionClockHz / moving->PulsFreq[k];
            const double elapsed = double(t) - moving->StartTime;
            // Each motor runs at its own speed and waits at its target once there. From 1000 to
            // 400 with a period of 4, half a second gives 1000 - 500 * 0.5 = 750. A motor with no
            // distance to go takes the other branch at once.
            if (elapsed < std::fabs(T - P) / v)
                steps = TruncateToInt32(P + v * elapsed * (T > P ? 1 : -1));
            else
                steps = moving->Target[k];
        }
        // Only the drawing values change; the step counts of the real motors are left alone.
        Robot.aq[k] = Robot.StepsToJoint(std::uint8_t(k), steps);
    }
}
