// Reading the byte transcripts of tests/transcripts (format in its README).
#pragma once

#include <cstdint>
#include <map>
#include <string>
#include <vector>

struct TranscriptLine {
    char kind;  // '>' driver sends, '<' PLC sends, 'b' break
    std::vector<std::uint8_t> bytes;
    int break_ms = 0;
    int lineno = 0;
};

struct TranscriptGroup {
    std::vector<std::string> request;  // call name and arguments
    std::vector<TranscriptLine> lines;
    std::map<std::string, std::string> expect;
    int lineno = 0;
};

struct Transcript {
    std::multimap<std::string, std::string> setup;
    std::vector<TranscriptGroup> groups;
    std::string error;  // empty when the file read well
};

Transcript read_transcript(const std::string& path);
std::vector<std::uint8_t> parse_hex_run(const std::string& digits, bool& ok);

// Plays the PLC's side of g on fd: sends its '<' bytes and checks that the
// driver sends exactly the '>' bytes, then nothing more. Returns "" or what
// went wrong, with the line. A break does not cross a pseudo-terminal and is
// not checked here.
std::string play_plc_side(int fd, const TranscriptGroup& g);
