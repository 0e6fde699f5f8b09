#include "simulator.h"

#include "image_load.h"
#include "plant_file.h"
#include "serial_line.h"

#include <cerrno>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <deque>
#include <iostream>
#include <vector>

namespace {

using Clock = std::chrono::steady_clock;
// 1 start, 8 data, 1 parity and 2 stop bits at 9600 baud.
constexpr double char_ms = 12.0 * 1000.0 / 9600.0;
// Cycles that fell behind further than this are skipped: PLC time then
// slips behind real time rather than racing to catch up.
constexpr double behind_ms = 100.0;

double ms_since(Clock::time_point t0)
{
    return std::chrono::duration<double, std::milli>(Clock::now() - t0).count();
}

} // namespace

Simulator::Simulator(const SimOptions& options) : options_(options) {}

bool Simulator::setup(std::string& error)
{
    const CpuModel* cpu = find_cpu(options_.cpu);
    if (!cpu) {
        error = "unknown CPU code";
        return false;
    }
    SysparContent syspar;
    syspar.w14 = options_.cpu_second_variant ? 1 : 0;
    memory_ = std::make_unique<PlcMemory>(*cpu, syspar);
    std::uint8_t fuzzy_type = block_db;
    bool have_fuzzy = false;
    for (const BlockSpec& b : options_.blocks) {
        if (b.number == fuzzy_number && !have_fuzzy) {
            have_fuzzy = true;
            fuzzy_type = b.type;
        }
    }
    if (!have_fuzzy && !memory_->add_block(block_db, fuzzy_number, fuzzy_words)) {
        error = "no room for DB130";
        return false;
    }
    for (const BlockSpec& b : options_.blocks) {
        if (!memory_->add_block(b.type, b.number, b.words)) {
            error = "the PLC's memory cannot hold block " + std::to_string(b.number);
            return false;
        }
    }
    memory_->set_running(options_.run);
    fuzzy_ = std::make_unique<FuzzyBlock>(*memory_, fuzzy_type, fuzzy_number);
    fuzzy_->prepare();
    const bool from_source = options_.inputs_enabled && options_.plant.empty();
    if (from_source && !inputs_.open(options_.inputs, error))
        return false;
    cycle_ = std::make_unique<PlcCycle>(*memory_, *fuzzy_, from_source ? &inputs_ : nullptr, options_.cycle_ms);
    if (!options_.plant.empty()) {
        PlantSpec plant;
        if (!read_plant_file(options_.plant, plant, error))
            return false;
        cycle_->use_plant(plant);
    }
    if (!options_.load.empty()) {
        fuzzy_project p;
        std::string warning;
        if (!read_project_file(options_.load, p, error)
            || !load_image(*memory_, *memory_->block(fuzzy_type, fuzzy_number), p, error, warning)) {
            error = options_.load + ": " + error;
            return false;
        }
        if (!warning.empty())
            std::cerr << "plcsim: " << options_.load << ": " << warning << "\n";
    }
    if (!options_.log.empty() && log_.open(options_.log, true) != 0) {
        error = "cannot write the log " + options_.log + ": " + std::strerror(errno);
        return false;
    }
    ProtocolConfig pc;
    pc.mux = options_.mux;
    pc.modem = options_.modem;
    protocol_ = std::make_unique<PlcProtocol>(*memory_, pc, options_.faults);
    protocol_->set_reporting([this](const std::string& t) { report(t, true); },
                             [this](const std::string& t) { report(t, false); });
    return true;
}

void Simulator::report(const std::string& text, bool loud)
{
    if (loud) {
        ++violations_;
        std::cerr << "plcsim: " << text << std::endl;
    }
    std::FILE* log = log_.stream();
    if (log && !log_error_ && (std::fprintf(log, "%s\n", text.c_str()) < 0 || std::fflush(log) != 0))
        log_error_ = errno ? errno : EIO;
}

bool Simulator::finish_log(std::string& error)
{
    if (!log_.stream())
        return true;
    if (!log_error_ && log_.commit() != 0)
        log_error_ = errno;
    if (!log_error_)
        return true;
    log_.abandon();
    error = "cannot write the log " + options_.log + ": " + std::strerror(log_error_);
    return false;
}

std::vector<double> Simulator::turnarounds()
{
    std::lock_guard<std::mutex> g(lock_);
    return turnarounds_;
}

void Simulator::run(int fd, int stop_fd)
{
    const auto t0 = Clock::now();
    struct Out {
        double at;
        std::uint8_t c;
    };
    std::deque<Out> pending;
    double line_free = 0;      // when our side of the line can take the next character
    double arrived_free = 0;   // when the link's last character had fully arrived
    // A cycle's length in real time, and when the next one is due.
    const double cycle_real_ms = options_.cycle_ms / options_.time_scale;
    double next_cycle = 0;
    double last_out = -1;      // when our last answer went out, while we wait
    double last_in = 0;
    while (!log_error_) {
        double now = ms_since(t0);
        // Send what is due in one write, so that an answer (and a character
        // added to it) reaches the link together, as from a real PLC.
        std::vector<std::uint8_t> due;
        while (!pending.empty() && pending.front().at <= now) {
            due.push_back(pending.front().c);
            {
                std::lock_guard<std::mutex> g(lock_);
                protocol_->sent_at(pending.front().at);
            }
            pending.pop_front();
        }
        if (!due.empty()) {
            if (serial_write(fd, due.data(), due.size(), 1000) == 0)
                chars_out_ += due.size();
            if (pending.empty())
                last_out = ms_since(t0);
        }
        if (now >= next_cycle) {
            {
                std::lock_guard<std::mutex> g(lock_);
                cycle_->step();
            }
            next_cycle = std::max(next_cycle + cycle_real_ms, now - behind_ms);
        }
        double wake = next_cycle;
        if (!pending.empty())
            wake = std::min(wake, pending.front().at);
        // To the microsecond: a character due in 0.3 ms must not wait 1 ms.
        const auto until = t0 + std::chrono::duration_cast<Clock::duration>(std::chrono::duration<double, std::milli>(wake));
        const unsigned seen = serial_wait_until(fd, until, stop_fd);
        if (seen & wait_wake)
            return;
        if (!(seen & wait_line))
            continue;
        std::uint8_t buf[512];
        std::size_t got = 0;
        if (serial_read(fd, buf, sizeof buf, got) != 0 || got == 0)
            continue;
        chars_in_ += got;
        now = ms_since(t0);
        std::lock_guard<std::mutex> g(lock_);
        if (last_out >= 0)
            turnarounds_.push_back(now - last_out);
        else if (now - last_in > 150 && !protocol_->idle())
            ++long_pauses_;
        last_out = -1;
        last_in = now;
        for (std::size_t i = 0; i < got; ++i) {
            // On a real line a character has fully arrived one character time
            // after it was sent, and not before the one before it.
            double at = now;
            if (options_.line_rate) {
                // A pseudo-terminal never holds the link back, so while it
                // sends it runs ahead of this line and its own pauses overlap
                // the characters still on their way.
                at = std::max(now, arrived_free) + char_ms;
                arrived_free = at;
            }
            const Answer a = protocol_->receive(buf[i], at);
            if (a.new_dialogue && !pending.empty()) {
                pending.clear(); // a late answer to a request the link gave up
                line_free = at;
            }
            double send_at = at + a.delay_ms;
            for (std::uint8_t c : a.bytes) {
                double arrives = send_at;
                if (options_.line_rate) {
                    send_at = std::max(send_at, line_free);
                    line_free = send_at + char_ms;
                    // The link sees it once its last stop bit is through.
                    arrives = line_free;
                }
                pending.push_back({arrives, c});
            }
        }
    }
}
