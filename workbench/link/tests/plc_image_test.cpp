// The image's bytes: header and checksum, record layouts, the integer
// encoding with slopes, and the checks and repairs of a received image.
#include "plc_image.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>

namespace {

// Fills only input 0 and output 0 by hand; the names the tests look for, such as Input01, come
// from define_project. Tests that need further inputs must set their function counts themselves.
fuzzy_project sample(int inputs = 3, int outputs = 1)
{
    fuzzy_project p;
    define_project("MIXER.FPL", inputs, outputs, p);
    p.gri[0][0] = 0;
    p.gri[0][1] = 1000;
    p.usembi[0] = 1;
    p.eing_memb[0][0][0] = 100;
    p.eing_memb[0][0][1] = 200;
    p.eing_memb[0][0][2] = 300;
    p.eing_memb[0][0][3] = 400;
    p.usembo[0] = 2;
    p.gro[0][0] = -5;
    p.gro[0][1] = 5;
    p.ausg_memb[0][0] = -1.0f;
    p.ausg_memb[0][1] = 1.0f;
    return p;
}

// Reads a PLC word, high byte first and signed: the bytes FF FB give -5.
int kf_at(const std::uint8_t* b)
{
    return static_cast<std::int16_t>((b[0] << 8) | b[1]);
}

} // namespace

TEST(PlcImage, AddressTableEndsWhereTheBlockEnds)
{
    // The last rule group's last word: 1585 (floating point), 1224 (integer).
    EXPECT_EQ(offs[0][offs_rules] + 5 * group_words - 1, 1585);
    EXPECT_EQ(offs[1][offs_rules] + 5 * group_words - 1, 1224);
    // The argument is the layout, 0 for floating point and 1 for integer. Each size is even
    // because records are moved as whole 16-bit words, with a pad byte at the end.
    EXPECT_EQ(input_record_bytes(0), 190);
    EXPECT_EQ(input_record_bytes(1), 130);
    EXPECT_EQ(output_record_bytes(0), 106);
    EXPECT_EQ(output_record_bytes(1), 88);
}

TEST(PlcImage, HeaderNameIsCutAtTheDotAndPaddedWithZeros)
{
    fuzzy_project p = sample();
    std::uint8_t h[header_bytes];
    encode_header(p, h);
    // Three counts come first, high byte first: 3 inputs, 1 output, 0 rules. Eight name bytes
    // follow, then the sum of the name bytes with its low byte first. MIXER adds up to 389, which
    // is 0x185, hence the closing 1.
    const std::uint8_t expected[header_bytes] = {0, 3, 0, 1, 0, 0, 'M', 'I', 'X', 'E', 'R', 0, 0, 0,
        static_cast<std::uint8_t>('M' + 'I' + 'X' + 'E' + 'R'), 1};
    EXPECT_EQ(0, std::memcmp(h, expected, header_bytes));
    const plc_header d = decode_header(h);
    EXPECT_STREQ(d.name, "MIXER");
    EXPECT_TRUE(d.valid());
    EXPECT_STREQ(header_state(d), "MIXER");
}

TEST(PlcImage, ChecksumTakesNameBytesAsSigned)
{
    fuzzy_project p;
    define_project("\xE9T\xE9", 1, 1, p);  // two bytes of -23
    std::uint8_t h[header_bytes];
    encode_header(p, h);
    // As signed bytes the name gives 84 - 46 = 38 and a high byte of 0. Unsigned bytes would give
    // 550 and a high byte of 2.
    const std::uint16_t sum = static_cast<std::uint16_t>('T' - 46);
    EXPECT_EQ(h[14], sum & 0xFF);
    EXPECT_EQ(h[15], sum >> 8);
}

TEST(PlcImage, HeaderStates)
{
    std::uint8_t raw[header_bytes] = {};
    // An empty name with this pair of bytes in place of the checksum marks a block that is free,
    // as opposed to one that is damaged.
    raw[14] = 0x5A;
    raw[15] = 0xA5;
    EXPECT_STREQ(header_state(decode_header(raw)), "free");
    raw[14] = raw[15] = 0;
    EXPECT_STREQ(header_state(decode_header(raw)), "unvalid");  // zero name, zero sum
    raw[6] = 'A';
    EXPECT_STREQ(header_state(decode_header(raw)), "unvalid");  // sum does not match
}

TEST(PlcImage, IntegerEncodingTruncatesAndKeepsLow16Bits)
{
    EXPECT_EQ(kf_of(12.9), 12);
    // The fraction is dropped toward zero, so -12.9 becomes -12, which is 0xFFF4. A value beyond
    // 16 bits wraps: 70000 is stored as 4464.
    EXPECT_EQ(kf_of(-12.9), 0xFFF4);
    EXPECT_EQ(kf_of(70000.0), 70000 - 65536);
    // The nonzero slopes fit 65535 divided by the ramp's whole-number width: 65535 / 100 gives 655
    // and a width of 1 gives 65535. An empty or backward ramp gets 0, which avoids a division by
    // zero.
    EXPECT_EQ(ramp_slope(100, 200), 655);
    EXPECT_EQ(ramp_slope(5, 5.9f), 0);     // width truncates to 0
    EXPECT_EQ(ramp_slope(5, 6), 65535);    // reads back as -1
    EXPECT_EQ(ramp_slope(10, 5), 0);
}

TEST(PlcImage, IntegerInputRecordAndItsWayBack)
{
    fuzzy_project p = sample();
    std::uint8_t r[max_record_bytes];
    encode_input(p, 0, 1, r);
    EXPECT_EQ(kf_at(r), 1);
    EXPECT_EQ(kf_at(r + 2), 0);
    EXPECT_EQ(kf_at(r + 4), 1000);
    // Only the outer corners are stored as values; the inner two, 200 and 300, survive only as the
    // two slopes after them.
    EXPECT_EQ(kf_at(r + 6), 100);
    EXPECT_EQ(kf_at(r + 8), 400);
    EXPECT_EQ(kf_at(r + 10), 655);
    EXPECT_EQ(kf_at(r + 12), 655);
    EXPECT_STREQ(reinterpret_cast<char*>(r + 62), "Input01");
    // The input's name takes 11 bytes from 62 on, and the seven function names take 8 each from 73
    // on. That ends at 129, the pad byte.
    EXPECT_STREQ(reinterpret_cast<char*>(r + 73), p.eing_mbf[0][0]);
    EXPECT_EQ(r[129], 0);

    fuzzy_project back;
    // The encoders take the index before the layout, the decoders the layout before the index.
    // Both are plain integers, so a swap would compile.
    ASSERT_TRUE(decode_input(r, 1, 0, back));
    EXPECT_FLOAT_EQ(back.eing_memb[0][0][0], 100);
    // The inner corner is rebuilt from the truncated slope: 100 + 65535 / 655 gives about 200.05.
    // The falling ramp mirrors it, 400 - 100.05.
    EXPECT_NEAR(back.eing_memb[0][0][1], 200.05, 0.005);
    EXPECT_NEAR(back.eing_memb[0][0][2], 299.95, 0.005);
    EXPECT_FLOAT_EQ(back.eing_memb[0][0][3], 400);
    EXPECT_STREQ(back.eing_name[0], "Input01");
}

TEST(PlcImage, FloatRecordsRoundTrip)
{
    fuzzy_project p = sample();
    // A fraction the integer layout would lose; the floating point record has to bring it back
    // exactly.
    p.eing_memb[0][0][1] = 212.5f;
    std::uint8_t r[max_record_bytes];
    encode_input(p, 0, 0, r);
    EXPECT_EQ(kf_at(r), 1);
    fuzzy_project back;
    ASSERT_TRUE(decode_input(r, 0, 0, back));
    EXPECT_FLOAT_EQ(back.gri[0][1], 1000);
    EXPECT_FLOAT_EQ(back.eing_memb[0][0][1], 212.5f);
    // The names start after the count word, two range values and 28 corners of 4 bytes: 2 + 8 +
    // 112 = 122.
    EXPECT_STREQ(reinterpret_cast<char*>(r + 122), "Input01");

    encode_output(p, 0, 0, r);
    EXPECT_STREQ(reinterpret_cast<char*>(r + 38), "Output01");
    ASSERT_TRUE(decode_output(r, 0, 0, back));
    EXPECT_FLOAT_EQ(back.ausg_memb[0][1], 1.0f);
    EXPECT_FLOAT_EQ(back.gro[0][0], -5);
    encode_output(p, 0, 1, r);
    EXPECT_EQ(kf_at(r + 2), -5);
    EXPECT_EQ(kf_at(r + 8), 1);
    EXPECT_STREQ(reinterpret_cast<char*>(r + 20), "Output01");
}

TEST(PlcImage, ForeignNamesGetATerminator)
{
    std::uint8_t r[max_record_bytes];
    std::memset(r, 'A', sizeof r);
    // The record needs a valid function count to be accepted; the rest stays filled with letters,
    // so no name field holds a terminator of its own. The decoded names must then end at 10 and 7
    // characters.
    r[0] = 0;
    r[1] = 2;
    fuzzy_project p;
    ASSERT_TRUE(decode_input(r, 1, 0, p));
    EXPECT_EQ(std::strlen(p.eing_name[0]), 10u);
    EXPECT_EQ(std::strlen(p.eing_mbf[0][6]), 7u);
}

TEST(PlcImage, RefusesWhatTheTablesCannotHold)
{
    std::uint8_t r[max_record_bytes] = {};
    fuzzy_project p;
    // These are the nearest counts outside the tables, which hold seven functions. The value -1
    // goes in as FF FF and has to be read as signed.
    for (int bad : {-1, 8}) {
        r[0] = static_cast<std::uint8_t>(bad >> 8);
        r[1] = static_cast<std::uint8_t>(bad);
        EXPECT_FALSE(decode_input(r, 0, 0, p)) << bad;
        EXPECT_FALSE(decode_output(r, 1, 0, p)) << bad;
    }

    // The first row sits on the limits of 10 inputs, 4 outputs and 50 rules; the later ones step
    // over one limit at a time.
    struct { int inputs, outputs, rules; bool fits; } counts[] = {
        {10, 4, 50, true}, {0, 0, 0, true}, {11, 1, 1, false}, {1, 5, 1, false}, {1, 1, 51, false}, {-1, 1, 1, false},
    };
    for (const auto& c : counts) {
        plc_header h;
        h.useinp = static_cast<std::int16_t>(c.inputs);
        h.useout = static_cast<std::int16_t>(c.outputs);
        h.userule = static_cast<std::int16_t>(c.rules);
        EXPECT_EQ(header_counts_fit(h), c.fits) << c.inputs << " " << c.outputs << " " << c.rules;
    }

    fuzzy_project q = sample();
    q.usembi[1] = q.usembi[2] = 3;
    q.userule = 1;
    q.usebase[0][0] = 0;
    // Column 10 is the first output's, after the ten input columns. An entry is a function index,
    // or -1 for unused, so with two functions 1 is the last that fits.
    q.usebase[0][10] = 1;
    EXPECT_TRUE(rules_fit(q));
    q.usebase[0][10] = 2;  // the output has two functions
    EXPECT_FALSE(rules_fit(q));
    q.usebase[0][10] = -2;
    EXPECT_FALSE(rules_fit(q));
    q.usebase[0][10] = -1;
    q.usebase[1][0] = 5;   // beyond the last rule: not looked at
    EXPECT_TRUE(rules_fit(q));
}

TEST(PlcImage, RepairClampsAndMeetsCrossedCorners)
{
    fuzzy_project p = sample();
    p.usembi[0] = 2;
    // The range is 0 to 1000. In the first function -50 and 1200 are clamped, and the crossed
    // inner corners 300 and 100 meet at their middle, 200. In the second the inner corners are
    // pulled to the outer ones: 600 up to 700 and 900 down to 800.
    const float received[2][4] = {{-50, 300, 100, 1200}, {700, 600, 900, 800}};
    std::memcpy(p.eing_memb[0], received, sizeof received);
    repair_input(p, 0);
    const float expected[2][4] = {{0, 200, 200, 1000}, {700, 700, 800, 800}};
    for (int j = 0; j < 2; ++j)
        for (int c = 0; c < 4; ++c)
            EXPECT_FLOAT_EQ(p.eing_memb[0][j][c], expected[j][c]) << j << " " << c;
}

TEST(PlcImage, PlcOutputsDifferBeyondTheLayoutsRounding)
{
    fuzzy_project p;
    p.gro[0][0] = -1;
    p.gro[0][1] = 1;
    struct Case {
        float host, plc;
        int layout;
        bool differs;
    };
    const Case cases[] = {
        {0.5f, 0.5f, 0, false},
        {0.5f, 0.5f + 2e-7f, 0, false},      // a last bit of KG
        {-0.25f, -0.25f - 1e-4f, 0, true},   // a design computed differently
        {0.5f, std::nanf(""), 0, true},
        {35.7f, 35, 1, false},               // the output word truncates
        {35.7f, 36, 1, true},
        {35.99999f, 36, 1, false},           // within the margin of 36
        {-0.5f, 0, 1, false},                // toward zero
        {-1.2f, -1, 1, false},
        {-1.2f, -2, 1, true},
    };
    for (const Case& c : cases)
        EXPECT_EQ(plc_output_differs(c.host, c.plc, p, 0, c.layout), c.differs)
            << c.host << " / " << c.plc << " layout " << c.layout;
}
