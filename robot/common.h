// Text reading shared by the robot, scenery, move and I/O card readers.
//
// The readers work line by line: every field helper below stops at the end of
// its line and leaves the newline for FReadRestOfLine, so the line count a
// reader keeps always names the physical line being read.
#pragma once

#include <cstdint>
#include <cstdio>
#include <string>

// Longest text FReadString stores, and FReadWord (without the terminating NUL).
constexpr int StringCapacity = 1024;
constexpr int WordCapacity = 1023;

// Reads characters until N have been read or a newline has been read, and
// appends every one of them, the newline included, to the NUL-terminated dst
// (which needs room for N more characters).
void FReadNCharacters(std::FILE* file, char* dst, std::uint8_t N);

// Skips to the first double quote of the line, then stores the characters up
// to the next double quote or the end of the line, at most StringCapacity of
// them; carriage returns are dropped. dst needs StringCapacity + 1 chars.
// Returns false, with dst untouched, when the line holds no opening quote.
bool FReadString(std::FILE* file, char* dst);

// Reads and discards characters up to and including the next newline.
void FReadRestOfLine(std::FILE* file);

// Skips spaces, stores the first other character whatever it is (a newline
// included), then the characters up to a space or newline, at most
// WordCapacity in all; carriage returns are dropped. A terminating newline is
// left unread. dst needs WordCapacity + 1 chars.
void FReadWord(std::FILE* file, char* dst);

// x > 0: ceiling when the fraction exceeds 0.5, else floor; Round(-x) =
// -Round(x). Saturates at the 16-bit range; NaN gives 0.
std::int16_t Round(float x);

// Truncates toward zero into 32 bits, saturating; NaN gives 0.
std::int32_t TruncateToInt32(double x);

// Field reading within the current line. Blanks (space, tab, carriage
// return) before the field are skipped; a field that cannot be scanned
// leaves value unchanged and the function returns false.
//
// An integer: optional sign, then 0x/0X and hexadecimal digits, 0 and octal
// digits, or decimal digits; saturates at the range of long.
bool FReadInteger(std::FILE* file, long& value);
// A real: optional sign, digits with an optional fraction, optional exponent;
// a value beyond the range of a float is not scanned (consumed, unchanged).
bool FReadReal(std::FILE* file, float& value);

// Skips a label word (any run of non-blank characters), blanks and a colon;
// false when no colon follows the label.
bool FReadLabel(std::FILE* file);

// True when the next character is c; it is then consumed.
bool FReadLiteral(std::FILE* file, char c);

// Case-insensitive comparisons of NUL-terminated texts.
bool EqualNoCase(const char* a, const char* b);
bool StartsNoCase(const char* text, const char* prefix);

// A text file open for reading that counts its lines; closes on destruction.
class LineFile {
public:
    explicit LineFile(const char* path);
    ~LineFile();
    LineFile(const LineFile&) = delete;
    LineFile& operator=(const LineFile&) = delete;

    bool IsOpen() const { return file_ != nullptr; }
    std::FILE* File() const { return file_; }
    // 1-based number of the line being read.
    int Line() const { return line_; }
    // True when no character is left: the line being read does not exist.
    bool AtEnd();
    // Finishes the current line and counts it.
    void NextLine();
    // Skips n free lines.
    void SkipLines(int n);
    // Records why the line being read is refused, for a reader whose message
    // names the reason; false, so that it can end a failing condition.
    bool Refuse(std::string reason);
    // The reason recorded last, empty when none was.
    const std::string& Reason() const { return reason_; }

private:
    std::FILE* file_;
    int line_ = 1;
    std::string reason_;
};
