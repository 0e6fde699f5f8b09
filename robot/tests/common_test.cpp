/*
 * Checks the rounding and the text-field readers by running each on a short text and comparing the
 * result with a table or a literal. The text goes into a temporary stream, a reader takes its
 * part, and Rest then shows exactly where it stopped. That position matters as much as the value,
 * since the next reader starts there. Output variables are preset to a marker such as 77, 9 or
 * "old", so a failed read that still wrote something is noticed.
 */
#include "common.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <string>
#include <vector>

namespace {

// A read-only stream over text, closed when it goes.
class TextStream {
public:
    explicit TextStream(const std::string& text) : file_(std::tmpfile())
    {
        std::fwrite(text.data(), 1, text.size(), file_);
        // Besides going back to the start, this is the repositioning that C requires between
        // writing to an update stream and reading from it.
        std::rewind(file_);
    }
    ~TextStream() { std::fclose(file_); }
    // Lets the object be passed straight to the readers; the stream stays owned here and must not
    // be closed by the caller.
    operator std::FILE*() const { return file_; }
    // Consumes the stream, so a second call returns an empty string. c is an int because EOF must
    // stay distinct from every character.
    std::string Rest()
    {
        std::string rest;
        for (int c; (c = std::getc(file_)) != EOF;) rest.push_back(char(c));
        return rest;
    }

private:
    std::FILE* file_;
};

}  // namespace

// An exact half goes towards zero on both sides: 2.5 gives 2 and -2.5 gives -2. Values out of
// range are held at 32767 and -32767.
TEST(Round, HalvesGoDown)
{
    const std::vector<std::pair<float, int>> cases = {
        {2.5f, 2}, {2.51f, 3}, {-2.51f, -3}, {-2.5f, -2}, {0.0f, 0}, {0.49f, 0}, {7.0f, 7},
        {1e9f, 32767}, {-1e9f, -32767},
    };
    for (auto [x, expected] : cases) EXPECT_EQ(Round(x), expected) << x;
}

TEST(FieldReading, IntegersDetectTheirBase)
{
    struct Case {
        const char* text;
        bool scanned;
        long value;
        const char* rest;
    };
    // In "09" the leading 0 selects octal, where 9 is no digit, so 0 is read and the 9 stays.
    // Blanks and tabs are skipped but a newline is not, and a number too large is clamped yet
    // still counts as scanned.
    const std::vector<Case> cases = {
        {"010", true, 8, ""},          {"0x1F,", true, 31, ","},  {"-12 7", true, -12, " 7"},
        {"+5", true, 5, ""},           {"  \t42\n", true, 42, "\n"}, {"09", true, 0, "9"},
        {"abc", false, 77, "abc"},     {"\n5", false, 77, "\n5"}, {"", false, 77, ""},
        {"99999999999999999999999", true, LONG_MAX, ""},
        {"-99999999999999999999999", true, LONG_MIN, ""},
    };
    for (const Case& c : cases) {
        TextStream in(c.text);
        long value = 77;
        EXPECT_EQ(FReadInteger(in, value), c.scanned) << c.text;
        EXPECT_EQ(value, c.value) << c.text;
        EXPECT_EQ(in.Rest(), c.rest) << c.text;
    }
}

TEST(FieldReading, RealsInDecimalAndExponentForm)
{
    struct Case {
        const char* text;
        bool scanned;
        double value;
    };
    // The limit is that of float: -4e38 would fit a double but is refused, while 3e38 passes. An
    // exponent letter without digits is ignored, so "7e" gives 7.
    const std::vector<Case> cases = {
        {"1.5", true, 1.5},   {"-.25", true, -0.25}, {"3.", true, 3.0},  {"2e3", true, 2000},
        {"1.5E-2", true, 0.015}, {"7e", true, 7},    {"-", false, 9},    {".", false, 9},
        {"x1", false, 9},     {"\n1", false, 9},  {"1e400", false, 9}, {"-4e38", false, 9},
        {"3e38", true, 3e38},
    };
    for (const Case& c : cases) {
        TextStream in(c.text);
        float value = 9;
        EXPECT_EQ(FReadReal(in, value), c.scanned) << c.text;
        EXPECT_FLOAT_EQ(value, float(c.value)) << c.text;
    }
}

TEST(FieldReading, LabelNeedsABlankBeforeItsColon)
{
    const std::vector<std::pair<const char*, bool>> cases = {
        {"Joints : 6", true}, {"Joints:6", false}, {"Joints\t:6", true},
        {"Joints 6", false},  {"", false},          {"Joints\n: 6", false},
    };
    for (auto [text, expected] : cases) {
        TextStream in(text);
        EXPECT_EQ(FReadLabel(in), expected) << text;
    }
}

TEST(TextReading, StringStaysOnItsLine)
{
    char dst[StringCapacity + 1] = "old";
    {
        // The carriage return inside the quotes is dropped, and reading ends just after the
        // closing quote.
        TextStream in("Name : \"Arm\r 1\" rest\nnext");
        EXPECT_TRUE(FReadString(in, dst));
        EXPECT_STREQ(dst, "Arm 1");
        EXPECT_EQ(in.Rest(), " rest\nnext");
    }
    {
        TextStream in("Name : \"unterminated\nnext\"");
        EXPECT_TRUE(FReadString(in, dst));
        EXPECT_STREQ(dst, "unterminated");
        EXPECT_EQ(in.Rest(), "\nnext\"");
    }
    {
        TextStream in("no quote\n\"next\"");
        strcpy(dst, "old");
        EXPECT_FALSE(FReadString(in, dst));
        EXPECT_STREQ(dst, "old");
        EXPECT_EQ(in.Rest(), "\n\"next\"");
    }
    {
        // Too long a text is cut at StringCapacity characters; the array's extra element holds the
        // terminator.
        TextStream in("\"" + std::string(3000, 'a') + "\"");
        EXPECT_TRUE(FReadString(in, dst));
        EXPECT_EQ(std::string(dst).size(), std::size_t(StringCapacity));
    }
}

TEST(TextReading, WordTakesAnyFirstCharacter)
{
    char dst[WordCapacity + 1];
    {
        TextStream in("   MOVE JOINT 1");
        FReadWord(in, dst);
        EXPECT_STREQ(dst, "MOVE");
        // The blank that ends a word is consumed with it, unlike a newline, as the next block
        // shows.
        EXPECT_EQ(in.Rest(), "JOINT 1");
    }
    {
        TextStream in("%x\nMOVE");
        FReadWord(in, dst);
        EXPECT_STREQ(dst, "%x");
        EXPECT_EQ(in.Rest(), "\nMOVE") << "the newline stays for the rest of the line";
    }
    {
        TextStream in("\nEND\r\n");
        FReadWord(in, dst);
        EXPECT_STREQ(dst, "\nEND") << "an empty line's newline is the word's first character";
    }
    {
        TextStream in(std::string(2000, 'w'));
        FReadWord(in, dst);
        EXPECT_EQ(std::string(dst).size(), std::size_t(WordCapacity));
    }
}

TEST(TextReading, NCharactersStopAfterANewline)
{
    char dst[16] = ">";
    TextStream in("ab\ncdefgh");
    // Characters are appended to what dst already holds, so it must be a terminated string
    // beforehand. Six are asked for, but reading ends after the newline, the third.
    FReadNCharacters(in, dst, 6);
    EXPECT_STREQ(dst, ">ab\n");
    FReadNCharacters(in, dst, 3);
    EXPECT_STREQ(dst, ">ab\ncde");
    FReadRestOfLine(in);
    EXPECT_EQ(in.Rest(), "");
}
