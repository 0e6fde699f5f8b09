// The fuzzy function block's side of its data block: it prepares an empty
// image at start and, while the PLC runs, keeps the current input values in
// the block's first words and computes the controller the block holds.
#pragma once

#include "plc_memory.h"
#include "project.h"

#include <cstdint>
#include <string>
#include <utility>
#include <vector>

// The PLC's KG floating format: exponent byte, then a 24-bit two's-complement
// mantissa read as a fraction with the point after the sign.
std::uint32_t kg_encode(double v);
double kg_decode(std::uint32_t kg);

// The span a generated input runs over: minimum and maximum.
using InputRange = std::pair<double, double>;

class InputSource {
public:
    // "sine", "ramp" or the name of a CSV file: up to ten values a line, or a
    // file the archive service wrote (its input columns).
    bool open(const std::string& spec, std::string& error);
    // The values of the ten inputs at time t seconds (CSV: the next line).
    // A sine or ramp of input k spans ranges[k] where there is one, else
    // -100..100 (sine) or 0..100 (ramp).
    std::vector<double> next(double t, const std::vector<InputRange>& ranges = {});

private:
    enum { sine, ramp, table } kind_ = sine;
    std::vector<std::vector<double>> rows_;
    std::size_t row_ = 0;
};

class FuzzyBlock {
public:
    static constexpr int inputs = 10;

    FuzzyBlock(PlcMemory& memory, std::uint8_t type, std::uint8_t number);
    bool integer_layout() const;
    // An empty image: status word 0, all-zero name, marker 0xA55A low byte first.
    void prepare();
    // Reads the controller the block holds now: false while it holds none
    // it can run (status word 0 during a transfer, an empty or bad image).
    bool load();
    // The ranges of the inputs of the controller loaded; none when the last
    // load found none.
    std::vector<InputRange> input_ranges() const;
    void write_inputs(const std::vector<double>& values);
    // Evaluates the controller loaded on the inputs as the block holds them
    // and writes its outputs into words 22 + 2o (KG) or 12 + o (KF). An
    // output that no rule fires for keeps its last value. False, and nothing
    // written, when the last load found no controller.
    bool run();
    // Output o as the block holds it.
    double output(int o) const;

private:
    const DataBlock* block() const { return memory_.block(type_, number_); }

    PlcMemory& memory_;
    std::uint8_t type_, number_;
    bool loaded_ = false;
    fuzzy_project controller_;
    float last_[MAX_OUTPUTS] = {};
};
