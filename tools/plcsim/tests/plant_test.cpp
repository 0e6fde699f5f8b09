// The plant file, the process it describes, and the fuzzy block closing the
// loop over it on PLC time: SMALL against its heating process.
#include "cpu_model.h"
#include "image_load.h"
#include "plant.h"
#include "plant_file.h"
#include "plc_cycle.h"

#include <cmath>
#include <filesystem>
#include <gtest/gtest.h>
#include <string>

namespace {

// Checks three layers that build on each other: text parsed into a PlantSpec, a Plant stepped by
// hand on such a spec, and a Plant driven by the fuzzy block through PlcCycle. The hand-made specs
// pass through the same parser as the files, so a parser fault also shows in the process tests.
// Times in the text are in seconds, while Plant and PlcCycle count in milliseconds. The asset
// paths are relative, so the tests must run from the directory that holds assets.
const char* const heating = R"(# a comment line
process second-order
gain 0.2
time-constants 120 20   # the room, the radiator
dead-time 3
rest 15
start 16
setpoint 20
setpoint 22 at 600
input 1 error scale -0.25
input 2 rate scale -15 offset 0.5
input 5 constant 7
output 1 increment scale 0.2 limits 0 100 start 10
)";

TEST(PlantFile, ReadsEveryStatement)
{
    PlantSpec s;
    int line = -1;
    std::string error;
    ASSERT_TRUE(parse_plant(heating, s, line, error)) << line << ": " << error;
    EXPECT_EQ(s.order, 2);
    EXPECT_EQ(s.gain, 0.2);
    EXPECT_EQ(s.t1, 120);
    EXPECT_EQ(s.t2, 20);
    EXPECT_EQ(s.dead_time, 3);
    EXPECT_EQ(s.rest, 15);
    EXPECT_EQ(s.start, 16);
    ASSERT_EQ(s.setpoint.size(), 2u);
    // The number after "at" stays in seconds here; it is not converted to milliseconds.
    EXPECT_EQ(s.setpoint[1].at, 600);
    EXPECT_EQ(s.setpoint[1].value, 22);
    ASSERT_EQ(s.inputs.size(), 3u);
    // Inputs are numbered from 1 in the text but from 0 in the spec: the second statement's "input
    // 2" is stored as 1.
    EXPECT_EQ(s.inputs[1].input, 1);
    EXPECT_EQ(s.inputs[1].kind, PlantInput::rate);
    EXPECT_EQ(s.inputs[1].scale, -15);
    EXPECT_EQ(s.inputs[1].offset, 0.5);
    EXPECT_EQ(s.inputs[2].kind, PlantInput::constant);
    // A constant has no field of its own: its value goes into offset.
    EXPECT_EQ(s.inputs[2].offset, 7);
    EXPECT_TRUE(s.output.increment);
    EXPECT_EQ(s.output.low, 0);
    EXPECT_EQ(s.output.high, 100);
    EXPECT_EQ(s.output.start, 10);

    // The least a file says; start is the rest value, the actuator 0.
    ASSERT_TRUE(parse_plant("PROCESS First-Order\ngain -2\ntime-constant 5\nsetpoint 1\ninput 3 value\noutput 4 absolute\n",
                            s, line, error))
        << error;
    // The spec still held the first file's values before this parse, so order 1 and the zero
    // starts also show that nothing is carried over from it (order 2, start 16, actuator 10). The
    // text also covers keywords in capitals and the singular time-constant.
    EXPECT_EQ(s.order, 1);
    EXPECT_EQ(s.start, 0);
    EXPECT_EQ(s.output.output, 3);
    EXPECT_FALSE(s.output.increment);
    EXPECT_EQ(s.output.start, 0);
}

TEST(PlantFile, FaultsByLine)
{
    const std::string minimal = "process first-order\ngain 1\ntime-constants 5\nsetpoint 1\ninput 1 error\noutput 1 absolute\n";
    struct Case {
        std::string text;
        int line;
        const char* says;
    };
    // Lines count from 1, blank ones included; 0 means that the file as a whole lacks a statement.
    // The one-line fragments lack statements too, yet must report their own line: a faulty
    // statement comes before the check for completeness. A second-order process with one time
    // constant is reported at the time-constants line.
    const Case cases[] = {
        {"gian 1\n", 1, "unknown statement \"gian\""},
        {"\n\nprocess third-order\n", 3, "expected first-order or second-order"},
        {"process first-order\nprocess first-order\n", 2, "process is given twice"},
        {"gain\n", 1, "gain: a number is missing"},
        {"gain 1e400\n", 1, "gain: \"1e400\" is not a number"},
        {"gain 0x10\n", 1, "is not a number"},
        {"gain 2 3\n", 1, "one word too many"},
        {"time-constants 0\n", 1, "0 lies outside 0.001..1e+06"},
        {"time-constants 1 2 3\n", 1, "at most two"},
        {"dead-time 2000\n", 1, "2000 lies outside 0..1000"},
        {"setpoint 5 at 10\n", 1, "the first one holds from PLC time 0"},
        {"setpoint 5\nsetpoint 6 at 10\nsetpoint 7 at 10\n", 3, "rising order"},
        {"setpoint 5 after 3\n", 1, "expected \"at\""},
        {"input 11 error\n", 1, "11 lies outside 1..10"},
        {"input 1.5 error\n", 1, "not a whole number"},
        {"input 1 error\ninput 1 rate\n", 2, "input 1 is given twice"},
        {"input 1 speed\n", 1, "expected error, rate, value or constant"},
        {"input 1 error gain 2\n", 1, "expected scale or offset"},
        {"input 1 constant\n", 1, "a number is missing"},
        {"output 1 relative\n", 1, "expected absolute or increment"},
        {"output 1 absolute limits 5 5\n", 1, "lower limit must lie below"},
        {"output 1 absolute limits 0 10 start 11\n", 1, "outside the limits"},
        {"output 5 absolute\n", 1, "5 lies outside 1..4"},
        {minimal + "output 2 absolute\n", 7, "output is given twice"},
        {"process second-order\ngain 1\ntime-constants 5\nsetpoint 1\ninput 1 error\noutput 1 absolute\n", 3,
         "a second-order process has two"},
        {"gain 1\ntime-constants 5\nsetpoint 1\ninput 1 error\noutput 1 absolute\n", 0, "no process statement"},
        {"process first-order\ngain 1\ntime-constants 5\ninput 1 error\noutput 1 absolute\n", 0, "no setpoint"},
        {"process first-order\ngain 1\ntime-constants 5\nsetpoint 1\noutput 1 absolute\n", 0, "no input"},
        {"process first-order\ngain 1\ntime-constants 5\nsetpoint 1\ninput 1 error\n", 0, "no output"},
        {"", 0, "no process statement"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        PlantSpec s;
        // A marker that must survive the failure. Several cases hold a valid gain before their
        // fault, so a parser writing straight into the caller's spec would leave 1 here.
        s.gain = 99;
        // Neither a line number nor the 0 for the whole file, so a parser that fails without
        // setting the line is noticed.
        int line = -1;
        std::string error;
        EXPECT_FALSE(parse_plant(c.text, s, line, error));
        EXPECT_EQ(line, c.line) << error;
        EXPECT_NE(error.find(c.says), std::string::npos) << error;
        EXPECT_EQ(s.gain, 99) << "the spec was touched";
    }
    PlantSpec s;
    std::string error;
    EXPECT_FALSE(read_plant_file("/nonexistent/x.plant", s, error));
    EXPECT_NE(error.find("cannot read the plant /nonexistent/x.plant"), std::string::npos) << error;
}

TEST(PlantFile, TheSamplesRead)
{
    // Counted because the loop would also pass over an empty directory without checking anything.
    // Every entry in the directory must parse, whatever its extension.
    int samples = 0;
    for (const auto& entry : std::filesystem::directory_iterator("assets/plants")) {
        PlantSpec s;
        std::string error;
        EXPECT_TRUE(read_plant_file(entry.path().string(), s, error)) << error;
        ++samples;
    }
    EXPECT_GT(samples, 0);
}

// Uses EXPECT because a fatal ASSERT needs a function returning void. After a parse fault the test
// is marked failed, but the caller still goes on with the returned spec.
PlantSpec spec_of(const std::string& text)
{
    PlantSpec s;
    int line = 0;
    std::string error;
    EXPECT_TRUE(parse_plant(text, s, line, error)) << line << ": " << error;
    return s;
}

TEST(Plant, StepResponsesOfBothOrdersWithDeadTime)
{
    // An absolute output of 2 from PLC time 0, gain 3, rest 10: the process
    // follows the exact lag responses, shifted by the dead time.
    const double k = 3, u = 2, rest = 10, dead = 1.5;
    struct Case {
        const char* process;
        double t1, t2;
    };
    // t1 and t2 repeat the numbers in the text and must be changed together with them; t2 = 0
    // stands for first order.
    for (const Case& c : {Case{"first-order\ntime-constants 4", 4, 0}, Case{"second-order\ntime-constants 4 1.5", 4, 1.5},
                          Case{"second-order\ntime-constants 2 2", 2, 2}}) {
        SCOPED_TRACE(c.process);
        Plant plant(spec_of(std::string("process ") + c.process +
                            "\ngain 3\nrest 10\ndead-time 1.5\nsetpoint 0\ninput 1 value\noutput 1 absolute\n"),
                    100);
        for (int n = 1; n <= 200; ++n) {
            plant.step(u, true);
            // The value is compared at the end of cycle n. With 100 ms cycles, cycle 15 ends
            // exactly at the dead time of 1.5 s, and cycle 16 is the first to show a response.
            const double t = n * 0.1 - dead;
            double response = 0;
            if (t > 0) {
                // Equal time constants need their own formula, since the general one divides by t1
                // - t2.
                if (c.t2 == 0)
                    response = 1 - std::exp(-t / c.t1);
                else if (c.t1 == c.t2)
                    response = 1 - (1 + t / c.t1) * std::exp(-t / c.t1);
                else
                    response = 1 - (c.t1 * std::exp(-t / c.t1) - c.t2 * std::exp(-t / c.t2)) / (c.t1 - c.t2);
            }
            // The tolerance demands an exact discrete solution. In the first-order case cycle 16
            // gives 10 + 6 * (1 - exp(-0.025)), about 10.1481; a simple Euler step would give
            // 10.15 and fail.
            ASSERT_NEAR(plant.value(), rest + k * u * response, 1e-9) << "cycle " << n;
        }
    }
}

TEST(Plant, InputsFromSetpointAndProcessValue)
{
    Plant plant(spec_of("process first-order\ngain 1\ntime-constants 1\nrest 4\nsetpoint 5\nsetpoint 9 at 0.25\n"
                        "input 1 error scale 2 offset 1\ninput 2 rate\ninput 3 value scale -1\ninput 4 constant 6\n"
                        "output 1 absolute\n"),
                100);
    // The step at 0.25 s takes effect at 250 ms itself, not after it.
    EXPECT_EQ(plant.setpoint(249), 5);
    EXPECT_EQ(plant.setpoint(250), 9);
    std::vector<double> v = plant.inputs(0);
    // The vector has a place for all ten inputs, however few the plant feeds.
    ASSERT_EQ(v.size(), 10u);
    EXPECT_EQ(v[0], 2 * (5 - 4) + 1);
    EXPECT_EQ(v[1], 0) << "no rate at the first cycle";
    EXPECT_EQ(v[2], -4);
    EXPECT_EQ(v[3], 6);
    EXPECT_EQ(v[4], 0) << "an input the plant does not feed";
    plant.step(0, true);
    v = plant.inputs(300);  // the set-point stepped to 9
    // The error was 5 - 4 = 1 at the first call. An output of 0 keeps the process at its rest
    // value 4, so the error is now 5 and the rate (5 - 1) / 0.1 = 40. The divisor is the 100 ms
    // cycle, not the 300 ms between the two times passed in.
    EXPECT_DOUBLE_EQ(v[1], ((9 - plant.value()) - (5 - 4)) / 0.1);
}

TEST(Plant, AnIncrementMovesTheActuatorOnlyWhenTheControllerRanAndWithinItsLimits)
{
    Plant plant(spec_of("process first-order\ngain 1\ntime-constants 1\nsetpoint 0\ninput 1 error\n"
                        "output 1 increment scale 2 limits -1 5 start 1\n"),
                100);
    EXPECT_EQ(plant.actuator(), 1);
    // The increment is scaled before it is added: 1 + 2 * 1 = 3.
    plant.step(1, true);
    EXPECT_EQ(plant.actuator(), 3);
    plant.step(1, false);  // a transfer: the block computes nothing
    EXPECT_EQ(plant.actuator(), 3);
    plant.step(1, true);
    EXPECT_EQ(plant.actuator(), 5);
    // 5 + 2 * -10 would be -15; the actuator stops at the lower limit -1.
    plant.step(-10, true);
    EXPECT_EQ(plant.actuator(), -1);
}

// SMALL's heating loop on PLC time alone: no clock, no line.
TEST(ClosedLoop, SmallSettlesOnItsHeatingPlant)
{
    PlcMemory memory(*find_cpu(0x00FF));
    // The block must exist before the image is loaded, as load_image gets it by dereferencing the
    // lookup.
    memory.add_block(block_db, 130, 1600);
    FuzzyBlock block(memory, block_db, 130);
    block.prepare();
    fuzzy_project p;
    std::string error, warning;
    ASSERT_TRUE(read_project_file("assets/projects/SMALL.FPL", p, error)) << error;
    ASSERT_TRUE(load_image(memory, *memory.block(block_db, 130), p, error, warning)) << error;
    PlantSpec spec;
    ASSERT_TRUE(read_plant_file("assets/plants/SMALL-heating.plant", spec, error)) << error;
    PlcCycle cycle(memory, block, nullptr, 100);
    cycle.use_plant(spec);
    // From 15 to 20 degrees: within 0.1 degree from 300 s of PLC time on;
    // after the step to 22 at 600 s, again from 800 s on.
    const double bound = 0.1;
    double worst_first = 0, worst_second = 0;
    // 20 minutes of PLC time, which leaves 10 minutes after the set-point step at 600 s.
    while (cycle.time_ms() < 1200000) {
        cycle.step();
        // The time has already moved on after step(), so one cycle is taken off to get the time
        // the cycle ran at: 0 for the first one.
        const double t = (cycle.time_ms() - cycle.cycle_ms()) / 1000.0;
        const double e = std::fabs(cycle.plant()->error());
        // The window closes before 600 s because the step from 20 to 22 alone makes an error of
        // about 2 degrees, far beyond the bound.
        if (t >= 300 && t < 600)
            worst_first = std::max(worst_first, e);
        if (t >= 800)
            worst_second = std::max(worst_second, e);
    }
    EXPECT_LT(worst_first, bound);
    EXPECT_LT(worst_second, bound);
    // The errors above are relative to the set-point in force; this pins the absolute temperature,
    // so a set-point that never stepped to 22 would fail here.
    EXPECT_NEAR(cycle.plant()->value(), 22, bound);
    // The heating power that holds 22 degrees: (22 - 15) / 0.2.
    EXPECT_NEAR(cycle.plant()->actuator(), 35, 1);
}

}  // namespace
