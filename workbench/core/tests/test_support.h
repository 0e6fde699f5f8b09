// Shared fixtures of the core's tests: a recorder for the core's messages and
// the disk-error question, and a small project builder.
#pragma once

#include <cstdio>
#include <functional>
#include <random>
#include <set>
#include <string>
#include <vector>

#include "fpl_text.h"
#include "messages.h"
#include "project.h"

class RecordingMessages : public CoreMessages, public DiskErrors {
public:
    RecordingMessages() { set_core_messages(this); set_disk_errors(this); }
    ~RecordingMessages() override { set_core_messages(nullptr); set_disk_errors(nullptr); }

    void wait(int x, int y, const std::string& text) override { waits.push_back({x, y, text}); }
    void delay(int, int, const std::string& text, int) override { waits.push_back({0, 0, text}); }
    char ask(int, int, const std::string&) override { return 'N'; }
    DiskAnswer failed_open(const char*, int) override
    {
        ++questions;
        if (retries > 0) {
            --retries;
            return DiskAnswer::retry;
        }
        return answer;
    }

    struct shown { int x, y; std::string text; };
    std::vector<shown> waits;
    int questions = 0;
    int retries = 0;                    // answer "retry" this many times first
    DiskAnswer answer = DiskAnswer::none;
};

// A project built in a few lines: inputs and outputs with their functions,
// rules as strings of entries ("0 1 - | 2 -": '-' is -1, '|' separates the
// input entries from the output entries).
struct ProjectBuilder {
    fuzzy_project p{};
    ProjectBuilder(const char* name, int inputs, int outputs) { define_project(name, inputs, outputs, p); }

    ProjectBuilder& input(int k, const char* name, float min, float max,
                          std::vector<std::pair<std::string, std::vector<float>>> mbfs);
    ProjectBuilder& output(int o, const char* name, float min, float max,
                           std::vector<std::pair<std::string, float>> singletons);
    ProjectBuilder& rule(const std::string& entries);
};

// Two inputs and one output, with a skipped empty rule, a rule without
// premise and a rule without conclusion.
ProjectBuilder valve_project();

// Random projects: 1..10 inputs and 1..4 outputs, then 0..50 rules, each
// testing an input with functions at 60 % and concluding an output at 50 %.
// A generator decides the names, ranges and functions.
class ProjectGenerator {
public:
    virtual ~ProjectGenerator() = default;
    fuzzy_project project();

protected:
    explicit ProjectGenerator(unsigned seed) : rng_(seed) {}

    int pick(int lo, int hi) { return std::uniform_int_distribution<int>(lo, hi)(rng_); }
    bool chance(int percent) { return pick(1, 100) <= percent; }
    double uniform(double lo, double hi) { return std::uniform_real_distribution<double>(lo, hi)(rng_); }

    // 1..max_len letters, digits and '_', not beginning with a digit.
    std::string plain_name(int max_len);
    // A name from name() that the editors take and used does not hold yet;
    // added to used. The reader tells variables, and the functions of one
    // variable, apart by name.
    std::string unique(std::set<std::string>& used, int max_len);

    virtual std::string project_name() = 0;
    virtual std::string name(int max_len) { return plain_name(max_len); }
    // Range and functions of input k / output o, whose name is set.
    virtual void input(fuzzy_project& p, int k) = 0;
    virtual void output(fuzzy_project& p, int o) = 0;

private:
    void rule(fuzzy_project& p, int j);

    std::mt19937 rng_;
};

// What write writes to a memory stream; write's result must be 0.
std::string stream_text(const std::function<int(std::FILE*)>& write);

// Reads a whole file as bytes.
std::string file_bytes(const std::string& path);
// Text with LF line ends turned into CR LF, for expected writer output.
std::string crlf(const std::string& text);
// A fresh path in the temporary directory, removed by the caller.
std::string temp_path(const std::string& stem);
