/*
 * Scans text files one character at a time, never pushing back more than one. The field readers
 * skip blanks but not newlines, so a missing field fails at the end of its line instead of being
 * taken from the next. They may have consumed part of the line when they fail, and a caller starts
 * afresh by finishing it. LineFile owns the open file, lends it to these readers through File(),
 * and counts a line each time NextLine discards the rest of it.
 */
#include "common.h"

#include <cctype>
#include <climits>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <string>
#include <utility>

#include "files/files.h"

namespace {

bool IsBlank(int c)
{
    return c == ' ' || c == '\t' || c == '\r' || c == '\v' || c == '\f';
}

// The next character that is not a blank; it stays unread.
int PeekNonBlank(std::FILE* file)
{
    int c;
    do {
        c = std::getc(file);
    } while (IsBlank(c));
    if (c != EOF) std::ungetc(c, file);
    return c;
}

// Carriage returns are invisible to the word reader.
int GetNoCR(std::FILE* file)
{
    int c;
    do {
        c = std::getc(file);
    } while (c == '\r');
    return c;
}

int Peek(std::FILE* file)
{
    int c = std::getc(file);
    if (c != EOF) std::ungetc(c, file);
    return c;
}

// 99 lies above every base used here, so a character that is no digit ends the number just as an 8
// ends an octal one.
int DigitValue(int c)
{
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return 99;
}

// Reads digits of the base; returns how many were read.
int ReadDigits(std::FILE* file, int base, unsigned long long& magnitude, bool& overflow)
{
    int count = 0;
    for (;;) {
        int c = std::getc(file);
        int d = c == EOF ? 99 : DigitValue(c);
        if (d >= base) {
            if (c != EOF) std::ungetc(c, file);
            return count;
        }
        ++count;
        // Tested before multiplying, since unsigned arithmetic would wrap unnoticed. After an
        // overflow the digits are still consumed, so the tail of an overlong number is not taken
        // for the next field.
        if (magnitude > (ULLONG_MAX - unsigned(d)) / unsigned(base))
            overflow = true;
        else
            magnitude = magnitude * unsigned(base) + unsigned(d);
    }
}

// Appends decimal digits to text; returns how many.
int CollectDigits(std::FILE* file, std::string& text)
{
    int count = 0;
    for (int c = Peek(file); c >= '0' && c <= '9'; c = Peek(file)) {
        text.push_back(char(std::getc(file)));
        ++count;
    }
    return count;
}

// Digits on both sides of the point count together: "5." and ".5" pass, a lone "." fails. An
// exponent without digits is consumed but dropped, so "2e+" gives the text "2".
bool ScanRealText(std::FILE* file, std::string& text)
{
    if (PeekNonBlank(file) == EOF) return false;
    int c = Peek(file);
    if (c == '+' || c == '-') text.push_back(char(std::getc(file)));
    int digits = CollectDigits(file, text);
    if (Peek(file) == '.') {
        text.push_back(char(std::getc(file)));
        digits += CollectDigits(file, text);
    }
    if (digits == 0) return false;
    c = Peek(file);
    if (c == 'e' || c == 'E') {
        std::getc(file);
        std::string exponent = "e";
        c = Peek(file);
        if (c == '+' || c == '-') exponent.push_back(char(std::getc(file)));
        if (CollectDigits(file, exponent) > 0) text += exponent;
    }
    return true;
}

}  // namespace

void FReadNCharacters(std::FILE* file, char* dst, std::uint8_t N)
{
    std::size_t length = std::strlen(dst);
    for (int n = 0; n < N; ++n) {
        int c = std::getc(file);
        if (c == EOF) break;
        dst[length++] = char(c);
        if (c == '\n') break;
    }
    dst[length] = '\0';
}

bool FReadString(std::FILE* file, char* dst)
{
    int c;
    do {
        c = std::getc(file);
        if (c == '\n') {
            std::ungetc(c, file);
            return false;
        }
    } while (c != EOF && c != '"');
    if (c == EOF) return false;

    int n = 0;
    while (n < StringCapacity) {
        c = std::getc(file);
        if (c == EOF || c == '"') break;
        if (c == '\n') {
            std::ungetc(c, file);
            break;
        }
        if (c != '\r') dst[n++] = char(c);
    }
    dst[n] = '\0';
    return true;
}

void FReadRestOfLine(std::FILE* file)
{
    int c;
    do {
        c = std::getc(file);
    } while (c != EOF && c != '\n');
}

void FReadWord(std::FILE* file, char* dst)
{
    int c;
    do {
        c = GetNoCR(file);
    } while (c == ' ');
    int n = 0;
    if (c != EOF) {
        dst[n++] = char(c);
        while (n < WordCapacity) {
            c = GetNoCR(file);
            if (c == EOF || c == ' ') break;
            if (c == '\n') {
                std::ungetc(c, file);
                break;
            }
            dst[n++] = char(c);
        }
    }
    dst[n] = '\0';
}

std::int16_t Round(float x)
{
    if (std::isnan(x)) return 0;
    if (x > 0) {
        // 2.5 leaves a fraction of exactly 0.5 and gives 2, while 2.75 gives 3. The limit is
        // tested on the double, because converting an out-of-range value to an integer is
        // undefined.
        double whole = std::floor(double(x));
        double rounded = double(x) - whole > 0.5 ? whole + 1 : whole;
        return rounded >= 32767.0 ? std::int16_t(32767) : std::int16_t(rounded);
    }
    if (x == 0) return 0;
    // Negative input is mirrored, so the lowest result is -32767, not -32768: -40000 gives -32767,
    // and -2.5 gives -2.
    return std::int16_t(-Round(-x));
}

std::int32_t TruncateToInt32(double x)
{
    if (std::isnan(x)) return 0;
    if (x >= 2147483647.0) return INT32_MAX;
    if (x <= -2147483648.0) return INT32_MIN;
    return std::int32_t(x);
}

bool FReadInteger(std::FILE* file, long& value)
{
    if (PeekNonBlank(file) == EOF) return false;
    bool negative = false;
    int c = Peek(file);
    if (c == '+' || c == '-') {
        negative = c == '-';
        std::getc(file);
    }
    unsigned long long magnitude = 0;
    bool overflow = false;
    int base = 10;
    int digits = 0;
    // A leading 0 already counts as a digit, which makes "0" alone and a bare "0x" read as 0.
    // "010" is octal and gives 8; "09" gives 0 and leaves the 9 unread.
    if (Peek(file) == '0') {
        std::getc(file);
        digits = 1;
        c = Peek(file);
        if (c == 'x' || c == 'X') {
            std::getc(file);
            base = 16;
        } else {
            base = 8;
        }
    }
    digits += ReadDigits(file, base, magnitude, overflow);
    if (digits == 0) return false;

    if (negative) {
        // The magnitude of LONG_MIN is one more than LONG_MAX. Sending it to the first branch
        // keeps it from being negated as a long, which cannot hold it.
        unsigned long long limit = static_cast<unsigned long long>(LONG_MAX) + 1;
        value = overflow || magnitude >= limit ? LONG_MIN : -static_cast<long>(magnitude);
    } else {
        value = overflow || magnitude > static_cast<unsigned long long>(LONG_MAX)
                    ? LONG_MAX
                    : static_cast<long>(magnitude);
    }
    return true;
}

bool FReadReal(std::FILE* file, float& value)
{
    std::string text;
    if (!ScanRealText(file, text)) return false;
    // A number beyond the range of a real is not one the model can hold.
    const float scanned = std::strtof(text.c_str(), nullptr);
    if (!std::isfinite(scanned)) return false;
    value = scanned;
    return true;
}

// The label runs to the next blank, so the colon is recognised only when a blank stands before it:
// "Joints : 6" passes, while in "Joints: 6" the colon is skipped as part of the word.
bool FReadLabel(std::FILE* file)
{
    int c = PeekNonBlank(file);
    if (c == EOF || c == '\n') return false;
    do {
        c = std::getc(file);
    } while (c != EOF && c != '\n' && !IsBlank(c));
    if (c == '\n') {
        std::ungetc(c, file);
        return false;
    }
    PeekNonBlank(file);
    return FReadLiteral(file, ':');
}

bool FReadLiteral(std::FILE* file, char c)
{
    if (Peek(file) != c) return false;
    std::getc(file);
    return true;
}

bool EqualNoCase(const char* a, const char* b)
{
    for (; *a && *b; ++a, ++b)
        if (std::tolower(static_cast<unsigned char>(*a)) != std::tolower(static_cast<unsigned char>(*b)))
            return false;
    return *a == *b;
}

bool StartsNoCase(const char* text, const char* prefix)
{
    for (; *prefix; ++text, ++prefix)
        if (!*text || std::tolower(static_cast<unsigned char>(*text)) !=
                          std::tolower(static_cast<unsigned char>(*prefix)))
            return false;
    return true;
}

// Only a regular file: a directory cannot be read, a device or FIFO may
// never end.
LineFile::LineFile(const char* path) : file_(files::open_regular(path, "r")) {}

LineFile::~LineFile()
{
    if (file_) std::fclose(file_);
}

// Needs an open file. Once the last newline has been consumed nothing is left, so a trailing
// newline does not add an empty line.
bool LineFile::AtEnd()
{
    return Peek(file_) == EOF;
}

// The count rises even at the end of the file, so SkipLines can pass the end without notice; AtEnd
// is what tells the next reader.
void LineFile::NextLine()
{
    FReadRestOfLine(file_);
    ++line_;
}

void LineFile::SkipLines(int n)
{
    for (int i = 0; i < n; ++i) NextLine();
}

bool LineFile::Refuse(std::string reason)
{
    reason_ = std::move(reason);
    return false;
}
