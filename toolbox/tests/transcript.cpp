/*
 * Reads a transcript into groups, each a request with the bytes that cross the line and the
 * results expected, and plays the PLC's part of one group on an open descriptor. read_transcript
 * cuts a line into words and decides by the first; byte and expect lines join the group of the
 * latest request, so a request has to come before them. play_plc_side walks a group's lines in
 * file order and takes the driver's bytes one at a time through read_byte. Errors come back as
 * text, in Transcript::error from the reader and as the return value from the player.
 */
#include "transcript.h"

#include "serial_line.h"

#include <cctype>
#include <chrono>
#include <fstream>
#include <sstream>

namespace {

// Splits on blanks, keeping "quoted text" (with its quotes) as one word.
std::vector<std::string> words(const std::string& line)
{
    std::vector<std::string> out;
    std::string cur;
    bool quoted = false;
    for (char c : line) {
        if (c == '"')
            quoted = !quoted;
        // Blanks inside quotes fall through to the else branch, so text="AB CD" stays one word.
        // The cast is needed because isspace is undefined for negative char values.
        if (!quoted && std::isspace(static_cast<unsigned char>(c))) {
            if (!cur.empty())
                out.push_back(cur);
            cur.clear();
        } else {
            cur += c;
        }
    }
    // The last word has no blank after it to push it out.
    if (!cur.empty())
        out.push_back(cur);
    return out;
}

// Starts at word 1, as word 0 is the kind of line. status=0 gives put the pair "status" and "0"; a
// word without an equals sign becomes a key with an empty value.
void key_values(const std::vector<std::string>& w, auto&& put)
{
    for (std::size_t i = 1; i < w.size(); ++i) {
        const auto eq = w[i].find('=');
        std::string value = eq == std::string::npos ? "" : w[i].substr(eq + 1);
        // The size test keeps a lone quote from passing as both the opening and the closing one.
        if (value.size() >= 2 && value.front() == '"' && value.back() == '"')
            value = value.substr(1, value.size() - 2);
        put(w[i].substr(0, eq), value);
    }
}

} // namespace

// Two digits make a byte, so "1003" gives 0x10 and 0x03. An odd count clears ok and gives no
// bytes, a bad digit clears ok and keeps the bytes before it, and an empty string is accepted as
// no bytes.
std::vector<std::uint8_t> parse_hex_run(const std::string& digits, bool& ok)
{
    std::vector<std::uint8_t> out;
    ok = digits.size() % 2 == 0;
    for (std::size_t i = 0; ok && i < digits.size(); i += 2) {
        if (!std::isxdigit(static_cast<unsigned char>(digits[i]))
            || !std::isxdigit(static_cast<unsigned char>(digits[i + 1]))) {
            ok = false;
            break;
        }
        out.push_back(static_cast<std::uint8_t>(std::stoi(digits.substr(i, 2), nullptr, 16)));
    }
    return out;
}

Transcript read_transcript(const std::string& path)
{
    Transcript t;
    std::ifstream in(path);
    if (!in) {
        t.error = path + ": cannot open";
        return t;
    }
    std::string line;
    int lineno = 0;
    // Returns a copy of t with the error filled in, so a caller has to look at error before using
    // the groups, which may be incomplete.
    auto fail = [&](const std::string& why) {
        t.error = path + ":" + std::to_string(lineno) + ": " + why;
        return t;
    };
    while (std::getline(in, line)) {
        ++lineno;
        // The comment is cut before the words are split, so a # inside quotes starts one too.
        if (const auto hash = line.find('#'); hash != std::string::npos)
            line.erase(hash);
        const auto w = words(line);
        if (w.empty())
            continue;
        const std::string& kind = w[0];
        if (kind == "setup") {
            // setup is a multimap and keeps repeated keys, whereas a repeated expect key replaces
            // the earlier value.
            key_values(w, [&](const std::string& k, const std::string& v) { t.setup.emplace(k, v); });
        } else if (kind == "request") {
            if (w.size() < 2)
                return fail("request without a call");
            TranscriptGroup g;
            g.request.assign(w.begin() + 1, w.end());
            g.lineno = lineno;
            t.groups.push_back(g);
        } else if (kind == ">" || kind == "<" || kind == "break") {
            if (t.groups.empty())
                return fail("bytes before the first request");
            TranscriptLine l{kind == "break" ? 'b' : kind[0], {}, 0, lineno};
            if (l.kind == 'b') {
                if (w.size() != 2)
                    return fail("break needs its milliseconds");
                l.break_ms = std::stoi(w[1]);
            }
            // A break's second word is its milliseconds, so the byte loop is skipped for it.
            for (std::size_t i = 1; l.kind != 'b' && i < w.size(); ++i) {
                bool ok = false;
                const auto b = parse_hex_run(w[i], ok);
                // Each byte stands as a word of its own: "10 03" is accepted, "1003" is not,
                // although parse_hex_run can read it.
                if (!ok || b.size() != 1)
                    return fail("not a hex byte: " + w[i]);
                l.bytes.push_back(b[0]);
            }
            t.groups.back().lines.push_back(l);
        } else if (kind == "expect") {
            if (t.groups.empty())
                return fail("expect before the first request");
            key_values(w, [&](const std::string& k, const std::string& v) { t.groups.back().expect[k] = v; });
        } else {
            return fail("unknown line: " + kind);
        }
    }
    if (t.groups.empty())
        return fail("no request");
    return t;
}

namespace {

// One byte from fd, waiting up to ms; -1 when none came.
int read_byte(int fd, int ms)
{
    // One deadline for the whole call, so that waits which end without a byte do not lengthen the
    // time allowed.
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(ms);
    for (;;) {
        std::uint8_t c;
        std::size_t got = 0;
        // Reading comes before the deadline check, so a byte already there is returned even when
        // no time is left.
        serial_read(fd, &c, 1, got);
        if (got)
            return c;
        const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(
            deadline - std::chrono::steady_clock::now()).count();
        if (left <= 0)
            return -1;
        serial_wait(fd, static_cast<int>(left));
    }
}

} // namespace

std::string play_plc_side(int fd, const TranscriptGroup& g)
{
    for (const auto& line : g.lines) {
        if (line.kind == '<' && serial_write(fd, line.bytes.data(), line.bytes.size(), 2000) != 0)
            return "line " + std::to_string(line.lineno) + ": cannot send";
        if (line.kind != '>')
            continue;
        for (std::size_t i = 0; i < line.bytes.size(); ++i) {
            const int got = read_byte(fd, 3000);
            // A time-out gives -1, which no byte equals, so silence and a wrong byte both end
            // here.
            if (got != line.bytes[i]) {
                char what[96];
                std::snprintf(what, sizeof what, "line %d byte %zu: expected %02X, driver sent %s%02X", line.lineno, i,
                    line.bytes[i], got < 0 ? "nothing " : "", got < 0 ? 0 : got);
                return what;
            }
        }
    }
    // Anything more would be a byte the transcript does not list.
    if (const int extra = read_byte(fd, 30); extra >= 0)
        return "request at line " + std::to_string(g.lineno) + ": driver sent more than listed: " + std::to_string(extra);
    return "";
}
