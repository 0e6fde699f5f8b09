/*
 * Turns the text of a plant file into a PlantSpec, one statement a line. parse_plant() strips the
 * comment, splits the line into words and wraps them in a Statement, which read_statement() uses
 * to fill a Reading. complete() then checks what only the whole file can show. A failing check
 * writes its reason to the shared error string and returns false, so calls can be chained with &&
 * and the first failure ends the reading. The caller's PlantSpec is assigned only after all checks
 * have passed.
 */
#include "plant_file.h"

#include "cli/numbers.h"
#include "files/files.h"

#include <algorithm>
#include <cerrno>
#include <cmath>
#include <sstream>

namespace {

constexpr double big = 1e9;        // values and times
constexpr double factor = 1e6;     // gains and scales
constexpr double shortest_lag = 0.001, longest_lag = 1e6;
constexpr double longest_dead_time = 1000;

std::string lower(std::string s)
{
    // The unsigned char parameter matters: std::tolower is undefined for negative values, which a
    // plain char above 127 can be.
    std::transform(s.begin(), s.end(), s.begin(), [](unsigned char c) { return char(std::tolower(c)); });
    return s;
}

std::string shown(double v)
{
    // A default stream gives six significant digits, so the bound 1e9 appears in messages as
    // 1e+09.
    std::ostringstream o;
    o << v;
    return o.str();
}

// The words of one statement and where to say what is wrong with them.
class Statement {
public:
    // words must hold at least the keyword, since keyword() reads words_[0]. The error string is
    // the caller's and must outlive the statement.
    Statement(std::vector<std::string> words, std::string& error) : words_(std::move(words)), error_(error) {}

    const std::string& keyword() const { return words_[0]; }
    bool more() const { return next_ < words_.size(); }
    // At the end of the line this returns an empty string, which callers then refuse like any
    // other unexpected word.
    std::string word() { return more() ? lower(words_[next_++]) : std::string(); }

    bool fail(const std::string& why)
    {
        error_ = why;
        return false;
    }

    // The next word as a number of lo..hi.
    bool number(const char* what, double lo, double hi, double& out)
    {
        // out is written only after every check has passed, so a default in it survives a failure.
        // Both bounds are allowed values.
        if (!more())
            return fail(std::string(what) + ": a number is missing");
        const std::string& w = words_[next_++];
        double v = 0;
        if (!cli::whole_number(w, v))
            return fail(std::string(what) + ": \"" + w + "\" is not a number");
        if (v < lo || v > hi)
            return fail(std::string(what) + ": " + w + " lies outside " + shown(lo) + ".." + shown(hi));
        out = v;
        return true;
    }
    // The file counts from 1 and the program from 0: with count 10, "10" becomes 9. A number such
    // as 2.5 passes the range check and is then refused as not whole.
    bool index(const char* what, int count, int& out)
    {
        double v = 0;
        if (!number(what, 1, count, v))
            return false;
        if (v != std::floor(v))
            return fail(std::string(what) + ": " + shown(v) + " is not a whole number");
        out = int(v) - 1;
        return true;
    }
    bool end()
    {
        if (more())
            return fail(keyword() + ": \"" + words_[next_] + "\" is one word too many");
        return true;
    }

private:
    std::vector<std::string> words_;
    // Word 0 is the keyword, so the arguments start at 1.
    std::size_t next_ = 1;
    std::string& error_;
};

// What has been read so far. The line numbers also tell whether a statement was given: lines count
// from 1, so 0 means not seen yet.
struct Reading {
    PlantSpec spec;
    int process_line = 0, lags_line = 0, output_line = 0;
    int lags = 0;
    bool gain = false, dead_time = false, rest = false, start = false;
};

bool once(Statement& s, bool& given)
{
    if (given)
        return s.fail(s.keyword() + " is given twice");
    // Set before the value is read; that does no harm because a bad value ends the whole reading.
    given = true;
    return true;
}

bool read_input(Statement& s, Reading& r)
{
    PlantInput in;
    if (!s.index("input", 10, in.input))
        return false;
    for (const PlantInput& other : r.spec.inputs)
        if (other.input == in.input)
            return s.fail("input " + std::to_string(in.input + 1) + " is given twice");
    const std::string kind = s.word();
    if (kind == "constant") {
        in.kind = PlantInput::constant;
        // The value goes into offset. Plant::inputs() takes the quantity of a constant as 0, so
        // the offset alone remains.
        if (!s.number("input constant", -big, big, in.offset))
            return false;
    } else {
        if (kind == "error")
            in.kind = PlantInput::error;
        else if (kind == "rate")
            in.kind = PlantInput::rate;
        else if (kind == "value")
            in.kind = PlantInput::value;
        else
            return s.fail("input: expected error, rate, value or constant, not \"" + kind + "\"");
        // Options may come in any order, and a repeated one overrides the earlier value.
        while (s.more()) {
            const std::string option = s.word();
            if (option == "scale") {
                if (!s.number("input scale", -factor, factor, in.scale))
                    return false;
            } else if (option == "offset") {
                if (!s.number("input offset", -big, big, in.offset))
                    return false;
            } else {
                return s.fail("input: expected scale or offset, not \"" + option + "\"");
            }
        }
    }
    r.spec.inputs.push_back(in);
    return s.end();
}

bool read_output(Statement& s, Reading& r, int line)
{
    if (r.output_line)
        return s.fail("output is given twice");
    PlantOutput out;
    if (!s.index("output", 4, out.output))
        return false;
    const std::string kind = s.word();
    if (kind != "absolute" && kind != "increment")
        return s.fail("output: expected absolute or increment, not \"" + kind + "\"");
    out.increment = kind == "increment";
    bool has_start = false;
    while (s.more()) {
        const std::string option = s.word();
        if (option == "scale") {
            if (!s.number("output scale", -factor, factor, out.scale))
                return false;
        } else if (option == "limits") {
            // The || reads the lower limit first and stops there if it fails, so the order of the
            // two calls is the order in the file.
            if (!s.number("output limits", -big, big, out.low) || !s.number("output limits", -big, big, out.high))
                return false;
            // Equal limits are refused too. std::clamp in Plant::step() needs low not above high.
            if (out.low >= out.high)
                return s.fail("output limits: the lower limit must lie below the upper one");
        } else if (option == "start") {
            if (!s.number("output start", -big, big, out.start))
                return false;
            has_start = true;
        } else {
            return s.fail("output: expected scale, limits or start, not \"" + option + "\"");
        }
    }
    // Checked only after all options, because start may stand before limits on the line.
    if (has_start && (out.start < out.low || out.start > out.high))
        return s.fail("output start: " + shown(out.start) + " lies outside the limits");
    // Without a start the actuator begins at 0, or at the limit nearest to it: limits 20 and 100
    // give 20.
    if (!has_start)
        out.start = std::clamp(0.0, out.low, out.high);
    r.spec.output = out;
    r.output_line = line;
    // The loop above has used up every word, so no call of end() is needed.
    return true;
}

bool read_setpoint(Statement& s, Reading& r)
{
    SetpointStep step;
    if (!s.number("setpoint", -big, big, step.value))
        return false;
    if (s.more()) {
        if (s.word() != "at")
            return s.fail("setpoint: expected \"at\" and a time after the value");
        if (!s.number("setpoint at", 0, big, step.at))
            return false;
    }
    // Plant::setpoint() uses the first step for all times before the second, so it has to hold
    // from 0.
    if (r.spec.setpoint.empty() && step.at != 0)
        return s.fail("setpoint: the first one holds from PLC time 0 (no \"at\", or \"at 0\")");
    // Equal times are refused as well. A later step without "at" has time 0 and fails here.
    if (!r.spec.setpoint.empty() && step.at <= r.spec.setpoint.back().at)
        return s.fail("setpoint: the steps must come in rising order of time");
    r.spec.setpoint.push_back(step);
    return s.end();
}

bool read_statement(Statement& s, Reading& r, int line)
{
    // Keywords match in any case, while messages show them as written in the file.
    const std::string key = lower(s.keyword());
    PlantSpec& p = r.spec;
    if (key == "process") {
        if (r.process_line)
            return s.fail("process is given twice");
        const std::string kind = s.word();
        if (kind != "first-order" && kind != "second-order")
            return s.fail("process: expected first-order or second-order, not \"" + kind + "\"");
        p.order = kind == "first-order" ? 1 : 2;
        r.process_line = line;
        return s.end();
    }
    // The chain checks for a repeat first, then reads the number, then refuses extra words.
    if (key == "gain")
        return once(s, r.gain) && s.number("gain", -factor, factor, p.gain) && s.end();
    if (key == "time-constants" || key == "time-constant") {
        if (r.lags_line)
            return s.fail("time-constants is given twice");
        // The first number goes to t1 and the second to t2; r.lags counts them and picks the
        // target.
        double* lags[2] = {&p.t1, &p.t2};
        r.lags = 0;
        while (s.more()) {
            // Must come before the read below, which would otherwise index past the two pointers.
            if (r.lags == 2)
                return s.fail("time-constants: at most two, one for each order");
            if (!s.number("time-constants", shortest_lag, longest_lag, *lags[r.lags++]))
                return false;
        }
        if (r.lags == 0)
            return s.fail("time-constants: a number is missing");
        r.lags_line = line;
        return true;
    }
    if (key == "dead-time")
        return once(s, r.dead_time) && s.number("dead-time", 0, longest_dead_time, p.dead_time) && s.end();
    if (key == "rest")
        return once(s, r.rest) && s.number("rest", -big, big, p.rest) && s.end();
    if (key == "start")
        return once(s, r.start) && s.number("start", -big, big, p.start) && s.end();
    if (key == "setpoint")
        return read_setpoint(s, r);
    if (key == "input")
        return read_input(s, r);
    if (key == "output")
        return read_output(s, r, line);
    return s.fail("unknown statement \"" + s.keyword() + "\"");
}

// What a complete file must have said.
bool complete(Reading& r, int& line, std::string& error)
{
    auto fail = [&](int at, const std::string& why) {
        line = at;
        error = why;
        return false;
    };
    if (!r.process_line)
        return fail(0, "no process statement (first-order or second-order)");
    if (!r.gain)
        return fail(0, "no gain statement");
    if (!r.lags_line)
        return fail(0, "no time-constants statement");
    // The two are compared only here because process and time-constants may come in either order.
    if (r.lags != r.spec.order)
        return fail(r.lags_line, r.spec.order == 1 ? "time-constants: a first-order process has one"
                                                   : "time-constants: a second-order process has two");
    if (r.spec.setpoint.empty())
        return fail(0, "no setpoint statement");
    if (r.spec.inputs.empty())
        return fail(0, "no input statement: the controller would not see the process");
    if (!r.output_line)
        return fail(0, "no output statement: nothing would act on the process");
    // Left until the end, since rest may follow anywhere in the file. With rest 20 and no start,
    // the process begins at 20.
    if (!r.start)
        r.spec.start = r.spec.rest;
    return true;
}

} // namespace

bool parse_plant(const std::string& text, PlantSpec& out, int& line, std::string& error)
{
    Reading r;
    std::istringstream in(text);
    std::string content;
    for (int n = 1; std::getline(in, content); ++n) {
        // Without a '#', find() returns npos and min() keeps the whole line. For "gain 2 # note"
        // the first 7 characters remain.
        content.resize(std::min(content.size(), content.find('#')));
        std::istringstream words(content);
        std::vector<std::string> list;
        for (std::string w; words >> w;)
            list.push_back(w);
        // Skips blank and comment-only lines, which also ensures that each Statement has a
        // keyword.
        if (list.empty())
            continue;
        Statement s(std::move(list), error);
        if (!read_statement(s, r, n)) {
            line = n;
            return false;
        }
    }
    if (!complete(r, line, error))
        return false;
    out = r.spec;
    return true;
}

bool read_plant_file(const std::string& path, PlantSpec& out, std::string& error)
{
    std::string text;
    // errno is read straight after the failure, before another call can change it.
    if (!files::read_regular(path.c_str(), text)) {
        error = "cannot read the plant " + path + ": " + files::read_failure(errno);
        return false;
    }
    int line = 0;
    std::string why;
    if (!parse_plant(text, out, line, why)) {
        error = path + (line ? ":" + std::to_string(line) : std::string()) + ": " + why;
        return false;
    }
    return true;
}
