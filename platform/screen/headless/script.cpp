// Reading the headless event script.
#include "screen/headless/script.h"

#include <cctype>
#include <charconv>
#include <map>
#include <sstream>

#include "fonts/fonts.h"
#include "screen/screen.h"

namespace screen {
namespace {

// Takes the name by value because it lower-cases its own copy. Returns -1 for an unknown name,
// which the caller can tell apart since the codes in the table are positive.
int named_key(std::string name) {
    static const std::map<std::string, int> kNames = {
        {"enter", KEY_ENTER}, {"esc", KEY_ESC}, {"tab", KEY_TAB}, {"backspace", KEY_BACKSPACE},
        {"space", ' '}, {"up", KEY_UP}, {"down", KEY_DOWN}, {"left", KEY_LEFT}, {"right", KEY_RIGHT},
        {"home", KEY_HOME}, {"end", KEY_END}, {"pgup", KEY_PGUP}, {"pgdn", KEY_PGDN}, {"ins", KEY_INS},
        {"del", KEY_DEL}, {"shifttab", KEY_SHIFT_TAB},
        {"f1", KEY_F1}, {"f2", KEY_F2}, {"f3", KEY_F3}, {"f4", KEY_F4}, {"f5", KEY_F5},
        {"f6", KEY_F6}, {"f7", KEY_F7}, {"f8", KEY_F8}, {"f9", KEY_F9}, {"f10", KEY_F10},
    };
    // std::tolower is undefined for negative values other than EOF, and UTF-8 bytes above 127 are
    // negative where char is signed.
    for (char& c : name) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    auto it = kNames.find(name);
    return it == kNames.end() ? -1 : it->second;
}

// The whole word must be a number: "12x" fails because p stops before end, and an overflow shows
// in ec. out may already hold an out-of-range value when this returns false, so it counts only on
// true.
bool parse_int(const std::string& word, int min, int max, int& out) {
    const char* end = word.data() + word.size();
    auto [p, ec] = std::from_chars(word.data(), end, out);
    return ec == std::errc() && p == end && out >= min && out <= max;
}

}  // namespace

// Steps are gathered in a local vector and moved to out at the very end, so a bad line leaves out
// as it was. A script without commands succeeds with no steps.
int parse_script(const std::string& text, std::vector<ScriptStep>& out, std::string& error) {
    std::istringstream in(text);
    std::string line;
    std::vector<ScriptStep> steps;
    // n also counts blank and comment lines, so messages give the line number in the script as
    // written.
    for (int n = 1; std::getline(in, line); ++n) {
        // With CRLF line ends getline leaves the '\r', which would otherwise become a typed key or
        // part of a snap file name.
        if (!line.empty() && line.back() == '\r') line.pop_back();
        const size_t start = line.find_first_not_of(" \t");
        if (start == std::string::npos || line[start] == '#') continue;
        // When nothing follows the command the searches give npos. Cutting that to the line's size
        // keeps substr in range and makes rest empty, as for a bare "close".
        const size_t cmd_end = std::min(line.find_first_of(" \t", start), line.size());
        const std::string cmd = line.substr(start, cmd_end - start);
        const size_t arg_start = std::min(line.find_first_not_of(" \t", cmd_end), line.size());
        const std::string rest = line.substr(arg_start);  // verbatim, for type
        std::istringstream words(rest);
        std::vector<std::string> args;
        for (std::string w; words >> w;) args.push_back(w);
        auto fail = [&](const std::string& why) {
            error = "line " + std::to_string(n) + ": " + why;
            return -1;
        };
        // A new step has kind Key, which is why the key, code and type branches never set it.
        ScriptStep step;
        step.line = n;
        if (cmd == "key" || cmd == "code") {
            if (args.size() != 1) return fail(cmd + " takes one argument");
            std::vector<int> codes;
            if (cmd == "code") {
                if (!parse_int(args[0], 1, 511, step.key)) return fail("bad key code '" + args[0] + "'");
            } else if ((step.key = named_key(args[0])) < 0) {
                // Text that is no key name must convert to exactly one code. The argument itself
                // keeps its case, so "key A" gives 65, not 97.
                if (!fonts::utf8_to_cp437(args[0], codes) || codes.size() != 1) return fail("unknown key '" + args[0] + "'");
                step.key = codes[0];
            }
            steps.push_back(step);
        } else if (cmd == "type") {
            std::vector<int> codes;
            // Works on rest, not args, so blanks count: "type a b" becomes three key steps, 97, 32
            // and 98.
            if (rest.empty() || !fonts::utf8_to_cp437(rest, codes)) return fail("type needs text in code page 437");
            for (int code : codes) {
                step.key = code;
                steps.push_back(step);
            }
        } else if (cmd == "click" || cmd == "rclick" || cmd == "move" || cmd == "press" || cmd == "release" ||
                   cmd == "rpress" || cmd == "rrelease") {
            if (args.size() != 2 || !parse_int(args[0], 0, 32767, step.x) || !parse_int(args[1], 0, 32767, step.y))
                return fail(cmd + " needs two non-negative numbers");
            step.button = (cmd == "rclick" || cmd == "rpress" || cmd == "rrelease") ? 1 : 0;
            // A click passes both tests below: "click 5 7" yields a Press and then a Release at
            // (5, 7), in that order. The press and release commands each match one test, and move
            // matches neither.
            const bool click = cmd.ends_with("click");
            if (cmd == "move") {
                step.kind = ScriptStep::Move;
                steps.push_back(step);
            }
            if (click || cmd.ends_with("press")) {
                step.kind = ScriptStep::Press;
                steps.push_back(step);
            }
            if (click || cmd.ends_with("release")) {
                step.kind = ScriptStep::Release;
                steps.push_back(step);
            }
        } else if (cmd == "close") {
            if (!args.empty()) return fail("close takes no argument");
            step.kind = ScriptStep::Close;
            steps.push_back(step);
        } else if (cmd == "wait") {
            step.kind = ScriptStep::Wait;
            // "wait 0" is valid: it still ends the group of events before it, but then passes at
            // once.
            if (args.size() != 1 || !parse_int(args[0], 0, 100000000, step.ms))
                return fail("wait needs a number of milliseconds");
            steps.push_back(step);
        } else if (cmd == "snap") {
            step.kind = ScriptStep::Snap;
            if (rest.empty()) return fail("snap needs a file name");
            // The name is the rest of the line, so it may contain blanks; trailing ones are kept
            // too.
            step.file = rest;
            steps.push_back(step);
        } else {
            return fail("unknown command '" + cmd + "'");
        }
    }
    out = std::move(steps);
    return 0;
}

}  // namespace screen
