// The simulated PLC on a line: memory, fuzzy block, protocol and the loop
// that moves characters, paces them and runs the fuzzy block's cycles on
// PLC time.
#pragma once

#include "files/safe_write.h"
#include "fuzzy_block.h"
#include "plc_cycle.h"
#include "plc_memory.h"
#include "plc_protocol.h"
#include "sim_options.h"

#include <atomic>
#include <cstdint>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

class Simulator {
public:
    // The fuzzy function block works on block 130.
    static constexpr std::uint8_t fuzzy_number = 130;
    static constexpr std::uint16_t fuzzy_words = 1600;

    explicit Simulator(const SimOptions& options);
    // Builds the PLC; false with a message when an option cannot be honoured.
    bool setup(std::string& error);

    // Serves the line fd until stop_fd becomes readable (or the log cannot
    // be written).
    void run(int fd, int stop_fd);
    // Puts what was logged into the log file: false with the reason when
    // that, or a write of the log before, failed (the file then as it was).
    bool finish_log(std::string& error);

    PlcMemory& memory() { return *memory_; }
    PlcProtocol& protocol() { return *protocol_; }
    PlcCycle& cycle() { return *cycle_; }
    std::uint64_t chars_in() const { return chars_in_; }
    std::uint64_t chars_out() const { return chars_out_; }
    unsigned violations() const { return violations_; }
    // Milliseconds from our last character to the link's next one, per
    // exchange, and how often the link paused for longer than 150 ms.
    std::vector<double> turnarounds();
    unsigned long_pauses() const { return long_pauses_; }
    // Guards memory against the loop while a test looks at it.
    std::mutex& lock() { return lock_; }

private:
    void report(const std::string& text, bool loud);

    SimOptions options_;
    std::unique_ptr<PlcMemory> memory_;
    std::unique_ptr<PlcProtocol> protocol_;
    std::unique_ptr<FuzzyBlock> fuzzy_;
    InputSource inputs_;
    std::unique_ptr<PlcCycle> cycle_;
    files::SafeWrite log_;
    std::atomic<int> log_error_{0};
    std::mutex lock_;
    std::atomic<std::uint64_t> chars_in_{0}, chars_out_{0};
    std::atomic<unsigned> violations_{0}, long_pauses_{0};
    std::vector<double> turnarounds_;
};
