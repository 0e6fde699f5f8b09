// Plays the link's side of every hand-written transcript against the
// simulator's protocol and checks each byte it answers, in the form the
// transcripts fix and in the simulator's standard form.
#include "cpu_model.h"
#include "plc_memory.h"
#include "plc_protocol.h"

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <gtest/gtest.h>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

namespace fs = std::filesystem;

namespace {

using Bytes = std::vector<std::uint8_t>;

// Answers are compared as this text, so a mismatch prints as readable bytes. The buffer holds
// exactly two digits, a space and the closing null.
std::string hex(const Bytes& b)
{
    std::string s;
    char buf[4];
    for (std::uint8_t c : b) {
        std::snprintf(buf, sizeof buf, "%02X ", c);
        s += buf;
    }
    return s;
}

// Takes words up to the end of the stream. A word that does not begin with a hexadecimal number
// makes stoul throw, which fails the test.
Bytes parse_hex_words(std::istream& in)
{
    Bytes out;
    std::string w;
    while (in >> w)
        out.push_back(std::uint8_t(std::stoul(w, nullptr, 16)));
    return out;
}

// Digits without gaps, two to a byte: "0102" gives 01 02. An odd digit at the end is dropped.
Bytes parse_hex_run(const std::string& s)
{
    Bytes out;
    for (std::size_t i = 0; i + 1 < s.size(); i += 2)
        out.push_back(std::uint8_t(std::stoul(s.substr(i, 2), nullptr, 16)));
    return out;
}

// Base 0 lets the prefix decide: 0x10 is 16, 10 is ten, and 010 is octal, 8.
std::uint32_t num(const std::string& s)
{
    return std::uint32_t(std::stoul(s, nullptr, 0));
}

// The protocol is built on the memory and declared after it, so it is destroyed first. The
// reporting callback refers to this object, which must therefore not move once build() has filled
// it.
struct Plc {
    std::unique_ptr<PlcMemory> memory;
    std::unique_ptr<PlcProtocol> protocol;
    std::vector<std::string> violations;
};

// The transcripts' own form of the answers, or the simulator's default one,
// whose memory-read headers repeat the request's addresses.
enum class Mode { transcript, standard };

// Builds the PLC the setup line describes; false for a driver-only file.
bool build(const std::string& setup, Plc& plc, Mode mode)
{
    std::istringstream in(setup);
    std::string word;
    in >> word; // "setup"
    std::uint16_t code = 0x0001;
    SysparContent sp;
    sp.length = 44;
    sp.bases[0] = 0x0100, sp.bases[1] = 0x0200, sp.bases[2] = 0x0300, sp.bases[3] = 0x0400, sp.bases[4] = 0x0500;
    sp.plc_version = 0x21, sp.pg_version = 0x05;
    struct BlockAt { std::uint8_t type, number; std::uint16_t words; std::uint32_t at; };
    std::vector<BlockAt> blocks;
    std::vector<std::pair<std::string, Bytes>> data, mem;
    ProtocolConfig pc;
    // Only this mode departs from the protocol's defaults; standard mode runs with the
    // configuration untouched.
    if (mode == Mode::transcript) {
        pc.block_write_first_code = 0x12;
        pc.addresses_in_read_header = false;
    }
    while (in >> word) {
        const auto eq = word.find('=');
        // A word without "=", such as mux, is a key with an empty value.
        const std::string key = word.substr(0, eq), value = eq == std::string::npos ? "" : word.substr(eq + 1);
        if (key == "driver-only")
            return false;
        if (key == "cpu") {
            code = std::uint16_t(num(value));
        } else if (key == "syspar") {
            sp.length = int(num(value));
        } else if (key == "bases") {
            std::istringstream b(value);
            std::string v;
            // Fewer than five bases leave the remaining defaults in place.
            for (int i = 0; i < 5 && std::getline(b, v, ','); ++i)
                sp.bases[i] = std::uint16_t(num(v));
        } else if (key == "w14") {
            sp.w14 = std::uint16_t(num(value));
        } else if (key == "version") {
            // Without a comma, find() + 1 wraps round to 0, so both versions are read from the
            // same number.
            sp.plc_version = std::uint8_t(num(value.substr(0, value.find(','))));
            sp.pg_version = std::uint8_t(num(value.substr(value.find(',') + 1)));
        } else if (key == "block") {
            // DB:NUMBER:WORDS@ADDRESS
            const auto c1 = value.find(':'), c2 = value.find(':', c1 + 1), at = value.find('@');
            // For DB:130:1600@0x2000 the marks lie at 2, 6 and 11, which cuts out number 130, 1600
            // words and address 0x2000.
            blocks.push_back({std::uint8_t(value.substr(0, 2) == "DX" ? block_dx : block_db),
                              std::uint8_t(num(value.substr(c1 + 1, c2 - c1 - 1))),
                              std::uint16_t(num(value.substr(c2 + 1, at - c2 - 1))),
                              num(value.substr(at + 1))});
        } else if (key == "data") {
            // Contents are only collected here, since the memory cannot be built until the whole
            // line, with its CPU and blocks, has been read.
            data.push_back({value.substr(0, value.find(':')), parse_hex_run(value.substr(value.find(':') + 1))});
        } else if (key == "mem") {
            mem.push_back({value.substr(0, value.find(':')), parse_hex_run(value.substr(value.find(':') + 1))});
        } else if (key == "mux") {
            pc.mux = true;
        }
    }
    const CpuModel* cpu = find_cpu(code);
    if (!cpu) {
        ADD_FAILURE() << "unknown CPU " << code;
        return false;
    }
    // On such a CPU the setup's base and block addresses count in steps of 16: 0x0100 becomes
    // 0x1000. The addresses of mem entries are used as written.
    const bool wide = cpu->addr_mode == 0x14;
    if (wide)
        for (auto& b : sp.bases)
            b = std::uint16_t(b * 16);
    plc.memory = std::make_unique<PlcMemory>(*cpu, sp);
    for (const BlockAt& b : blocks)
        plc.memory->add_block_at(b.type, b.number, b.words, wide ? b.at * 16 : b.at);
    for (const auto& [where, bytes] : data) {
        // DB130@WORD
        const std::uint8_t type = where.substr(0, 2) == "DX" ? block_dx : block_db;
        const auto at = where.find('@');
        const DataBlock* b = plc.memory->block(type, std::uint8_t(num(where.substr(2, at - 2))));
        if (!b) {
            ADD_FAILURE() << "data for a missing block " << where;
            continue;
        }
        const std::uint32_t word = num(where.substr(at + 1));
        // Two bytes make one word, high byte first; an odd byte at the end is ignored.
        for (std::size_t i = 0; i + 1 < bytes.size(); i += 2)
            plc.memory->set_data_word(*b, std::uint16_t(word + i / 2), std::uint16_t(bytes[i] << 8 | bytes[i + 1]));
    }
    // A transcript's PLC holds zeros wherever its setup says nothing.
    plc.memory->write_bytes(plc.memory->state_unit(), Bytes(cpu->state_len * unit_size(*cpu), 0));
    plc.memory->write_bytes(0xEA50, Bytes(7, 0));
    // This comes after the zeros above so that the setup's own bytes win where the two overlap.
    for (const auto& [where, bytes] : mem)
        plc.memory->write_bytes(num(where), bytes);
    plc.protocol = std::make_unique<PlcProtocol>(*plc.memory, pc);
    plc.protocol->set_reporting([&plc](const std::string& t) { plc.violations.push_back(t); }, nullptr);
    return true;
}

std::string strip(const std::string& line)
{
    const std::string s = line.substr(0, line.find('#'));
    const auto a = s.find_first_not_of(" \t\r");
    return a == std::string::npos ? "" : s.substr(a, s.find_last_not_of(" \t\r") - a + 1);
}

// The address bytes of a memory request the link sends on one line
// (function byte 04, the addresses, DLE EOT), DLE doubling undone; empty for
// any other line.
Bytes read_request_addresses(const Bytes& sent)
{
    if (sent.size() < 3 || sent[0] != 0x04 || sent[sent.size() - 2] != 0x10 || sent.back() != 0x04)
        return {};
    Bytes out;
    // For 04 10 10 00 20 00 10 04 the result is 10 00 20 00: the second 10 is skipped as the
    // double of the first, and the limit leaves out the closing DLE EOT.
    for (std::size_t i = 1; i + 2 < sent.size(); ++i) {
        out.push_back(sent[i]);
        if (sent[i] == 0x10)
            ++i;
    }
    return out;
}

// Lines with ">" are fed to the protocol and its answers gathered; lines with "<" extend what is
// expected. Neither list is cleared, so each check compares the whole conversation so far, and it
// is made before the link's next bytes, so that an answer given too early or too late shows up.
void play(const fs::path& file, Mode mode)
{
    std::ifstream in(file);
    std::string line;
    Plc plc;
    bool ready = false;
    Bytes expected, answered;
    Bytes read_header;  // standard mode: what the next status-and-header line holds
    int n = 0, group = 0;
    auto check = [&](const char* when) {
        EXPECT_EQ(hex(answered), hex(expected))
            << file.filename().string() << ":" << n << " (" << when << "): the simulator's answer differs";
    };
    while (std::getline(in, line)) {
        ++n;
        const std::string s = strip(line);
        if (s.empty())
            continue;
        if (s.rfind("setup", 0) == 0) {
            // A driver-only file has nothing for the simulator to answer, so it ends here without
            // a failure.
            if (!build(s, plc, mode))
                return;
            ready = true;
            continue;
        }
        ASSERT_TRUE(ready) << file << ": no setup line first";
        std::istringstream words(s.substr(1));
        if (s[0] == '<') {
            Bytes b = parse_hex_words(words);
            // A line that is a zero status followed by as many bytes as the request had addresses
            // is taken as the header, and the addresses replace what the transcript has there.
            // Clearing them afterwards limits this to one line per request.
            if (!read_header.empty() && b.size() == 1 + read_header.size() && b[0] == 0) {
                std::copy(read_header.begin(), read_header.end(), b.begin() + 1);
                read_header.clear();
            }
            expected.insert(expected.end(), b.begin(), b.end());
        } else if (s[0] == '>') {
            check("before the link's next bytes");
            const Bytes sent = parse_hex_words(words);
            for (std::uint8_t c : sent) {
                const Answer a = plc.protocol->receive(c);
                answered.insert(answered.end(), a.bytes.begin(), a.bytes.end());
            }
            if (mode == Mode::standard && !read_request_addresses(sent).empty())
                read_header = read_request_addresses(sent);
        } else if (s.rfind("request", 0) == 0) {
            ++group;
        } else if (s.rfind("expect", 0) == 0) {
            check("end of request");
            // Equal bytes alone do not show that the dialogue was closed; the protocol must also
            // be waiting for a new one.
            EXPECT_TRUE(plc.protocol->idle()) << file.filename().string() << ": request " << group << " left unfinished";
        }
    }
    // The transcripts play a link that keeps to the rules, so anything reported against it is a
    // failure too.
    for (const std::string& v : plc.violations)
        ADD_FAILURE() << file.filename().string() << ": " << v;
}

} // namespace

class Transcripts : public ::testing::TestWithParam<Mode> {};

TEST_P(Transcripts, SimulatorAnswersEveryTranscriptByteForByte)
{
    const char* src = std::getenv("KORV_SOURCE");
    const fs::path dir = fs::path(src ? src : ".") / "toolbox/tests/transcripts";
    if (!fs::is_directory(dir))
        GTEST_SKIP() << "no transcripts in " << dir;
    std::vector<fs::path> files;
    for (const auto& e : fs::directory_iterator(dir))
        if (e.path().extension() == ".txt")
            files.push_back(e.path());
    // Directory order is not specified; sorting gives the same sequence in each run.
    std::sort(files.begin(), files.end());
    for (const fs::path& f : files) {
        SCOPED_TRACE(f.filename().string());
        // A fatal assertion inside play() ends that transcript only, and the loop goes on with the
        // next.
        play(f, GetParam());
    }
}

INSTANTIATE_TEST_SUITE_P(Modes, Transcripts, ::testing::Values(Mode::transcript, Mode::standard),
                         [](const auto& info) { return info.param == Mode::transcript ? "transcript" : "standard"; });
