// A controller as the import reads it from FLL, FCL or FIS, before it
// becomes a project: the source's names, shapes already turned into
// trapezoids, and the line of everything, for the messages.
#pragma once

#include <string>
#include <utility>
#include <vector>

#include "format_words.h"

// Why a controller cannot be imported, and where. Thrown by the readers and
// the project builder; import_controller turns it into its result.
struct import_refusal {
    int line = 0;          // 0: the file as a whole
    std::string reason;
};

// A change the import had to make, reported on one line.
struct import_warning {
    int line = 0;
    std::string text;
};
using import_log = std::vector<import_warning>;

struct source_term {
    std::string name;
    int line = 0;
    std::string shape;         // the source's word for it ("Triangle", "trimf", "points"), for messages
    bool singleton = false;
    float corners[4] = {};     // a shape: the trapezoid p0 <= p1 <= p2 <= p3
    float value = 0;           // a singleton's position
    float beyond[2] = {};      // degree left and right of every corner, where the source does not clamp
};

struct source_variable {
    std::string name;
    int line = 0;
    float range[2] = {};
    bool clamped = false;      // input: the source takes values outside the range at the nearest limit
    std::vector<source_term> terms{};
    std::string any_term{};    // input: a term that holds everywhere, which rules test for "any"
    bool weighted = false;     // output: defuzzified as the weighted mean of its singletons
    std::string method{};      // output: the source's defuzzification, for messages
    int method_line = 0;
};

struct source_rule {
    int line = 0;
    std::vector<std::pair<int, int>> premise;     // input, term (-1: any), in the source's order
    std::vector<std::pair<int, int>> conclusion;  // output, term
};

struct source_controller {
    controller_format format = controller_format::fll;
    std::string name;
    int line = 0;
    std::vector<source_variable> inputs;
    std::vector<source_variable> outputs;
    std::vector<source_rule> rules;
};

// The readers. Each refuses what the workbench cannot hold with the line and
// the reason, and adds a warning for each behaviour of the source that the
// project will not keep.
source_controller read_fll(const std::string& text, import_log& log);
source_controller read_fcl(const std::string& text, import_log& log);
source_controller read_fis(const std::string& text, import_log& log);
