// The plant file: a process for the fuzzy block's controller to act on, its
// set-point, and how the process meets the controller's inputs and outputs.
// One statement a line, '#' begins a comment:
//
//   process first-order | second-order
//   gain K                      process value per unit of the actuator
//   time-constants T1 [T2]      seconds, one for each order
//   dead-time D                 seconds, 0..1000
//   rest V                      process value with the actuator at 0 (0)
//   start V                     process value at PLC time 0 (the rest value)
//   setpoint V [at T]           from PLC time T seconds (the first from 0)
//   input N error|rate|value [scale F] [offset B]
//   input N constant V
//   output N absolute|increment [scale F] [limits LO HI] [start U]
#pragma once

#include <limits>
#include <string>
#include <vector>

struct PlantInput {
    // error: set-point - process value; rate: the error's change per
    // second; value: the process value; constant: offset alone.
    enum Kind { error, rate, value, constant };
    int input = 0;  // 0..9
    Kind kind = error;
    double scale = 1, offset = 0;  // the input is scale * quantity + offset
};

struct PlantOutput {
    int output = 0;          // 0..3
    bool increment = false;  // the output adds to the actuator each cycle
    double scale = 1;        // actuator = scale * output (or += per cycle)
    double low = -std::numeric_limits<double>::infinity();
    double high = std::numeric_limits<double>::infinity();
    double start = 0;        // the actuator at PLC time 0
};

struct SetpointStep {
    double at = 0;  // seconds of PLC time
    double value = 0;
};

struct PlantSpec {
    int order = 0;  // 1 or 2
    double gain = 0;
    double t1 = 0, t2 = 0;  // time constants, seconds
    double dead_time = 0;
    double rest = 0, start = 0;
    std::vector<SetpointStep> setpoint;  // times rising, the first at 0
    std::vector<PlantInput> inputs;
    PlantOutput output;
};

// Reads the text of a plant file. False with the reason in error and its
// line (0 for something the whole file lacks); out is then unchanged.
bool parse_plant(const std::string& text, PlantSpec& out, int& line, std::string& error);

// Reads a plant file (a regular file of at most 16 MiB). False with
// "FILE:LINE: reason" or "FILE: reason" in error.
bool read_plant_file(const std::string& path, PlantSpec& out, std::string& error);
