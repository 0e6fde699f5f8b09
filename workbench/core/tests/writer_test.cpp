/*
 * Checks the writer's choice of decimals, its text and its behaviour when storage fails. Text is
 * compared through written(), which writes to memory, and only the last two tests open real paths.
 * Those two set up a RecordingMessages first, since it takes the place of the user who would see
 * the message and answer the disk question.
 */
#include <gtest/gtest.h>

#include <cstdio>
#include <cstring>
#include <filesystem>

#include "fpl_writer.h"
#include "test_support.h"

// Each tenfold of the width costs one decimal, and the cases sit close to the steps: 9.9999 gives
// 3, 10 gives 2. The width decides and not the size of the numbers, so -50..50 counts as 100; a
// width of zero or below gives 6.
TEST(FplScale, DecimalsByRangeWidth)
{
    const struct { float min, max; int d; } cases[] = {
        {0, 0, 6}, {1, 0, 6}, {0, 0.0099999f, 6}, {0, 0.01f, 5}, {0, 0.099999f, 5},
        {0, 0.1f, 4}, {-1, 1, 3}, {0, 9.9999f, 3}, {0, 10, 2}, {0, 99.999f, 2},
        {0, 100, 1}, {-50, 50, 1}, {0, 999.99f, 1}, {0, 1000, 0}, {0, 1e9f, 0},
    };
    for (const auto& c : cases)
        EXPECT_EQ(fpl_scale(c.min, c.max), c.d) << c.min << ".." << c.max;
}

// NaN fails every comparison with a limit and infinity lies above them all; both must end at no
// decimals.
TEST(FplScale, WidthThatComparesWithNothing)
{
    EXPECT_EQ(fpl_scale(0, __builtin_nanf("")), 0);
    EXPECT_EQ(fpl_scale(0, __builtin_inff()), 0);
}

namespace {

std::string written(const fuzzy_project& p)
{
    return stream_text([&](std::FILE* f) { return write_fpl(f, p); });
}


}

TEST(WriteFpl, WholeFileByteForByte)
{
    // Range widths 100, 2 and 10 give 1, 3 and 2 decimals. Valve's singletons at 0 and 10 become
    // rectangles of half-width 10 / 200 = 0.05, which push the limits out to -0.05 and 10.05. Rule
    // numbers count the skipped rules too, hence 01, 03 and 04.
    const std::string expected = crlf(
        "PROJECT ABC\n"
        "\n"
        "    VAR Temp\n"
        "        TYPE float\n"
        "        MIN   0.0\n"
        "        MAX   100.0\n"
        "\n"
        "        MEMBER cold\n"
        "            POINTS  0.0,1.0  20.0,1.0  40.0,0.0\n"
        "        END\n"
        "\n"
        "        MEMBER hot\n"
        "            POINTS  20.0,0.0  40.0,1.0  60.0,1.0\n"
        "        END\n"
        "    END\n"
        "\n"
        "    VAR Press\n"
        "        TYPE float\n"
        "        MIN  -1.000\n"
        "        MAX   1.000\n"
        "\n"
        "        MEMBER low\n"
        "            POINTS -1.000,1.0 -1.000,1.0\n"
        "        END\n"
        "    END\n"
        "\n"
        "    VAR Valve\n"
        "        TYPE float\n"
        "        MIN  -0.05\n"
        "        MAX   10.05\n"
        "\n"
        "        MEMBER shut\n"
        "            POINTS -0.05,1.0  0.05,1.0\n"
        "        END\n"
        "\n"
        "        MEMBER open\n"
        "            POINTS  9.95,1.0  10.05,1.0\n"
        "        END\n"
        "    END\n"
        "\n"
        "    FUZZY Korvalin\n"
        "        RULE Rule_01\n"
        "            IF (Temp IS cold) AND (Press IS low) THEN\n"
        "                Valve = shut\n"
        "        END\n"
        "\n"
        "        RULE Rule_03\n"
        "            IF (Temp IS hot) THEN\n"
        "                Valve = open\n"
        "        END\n"
        "\n"
        "        RULE Rule_04\n"
        "            IF (Temp IS ANY) THEN\n"
        "                Valve = open\n"
        "        END\n"
        "\n"
        "    END\n"
        "\n"
        "    CONNECT\n"
        "        FROM Temp\n"
        "        TO Korvalin\n"
        "    END\n"
        "\n"
        "    CONNECT\n"
        "        FROM Press\n"
        "        TO Korvalin\n"
        "    END\n"
        "\n"
        "    CONNECT\n"
        "        FROM Korvalin\n"
        "        TO Valve\n"
        "    END\n"
        "\n"
        "END\n"
        "\n");
    EXPECT_EQ(written(valve_project().p), expected);
}

TEST(WriteFpl, FivePremisesOnThreeLines)
{
    ProjectBuilder b("five", 5, 1);
    for (int k = 0; k < 5; ++k)
        b.input(k, ("i" + std::to_string(k + 1)).c_str(), 0, 1, {{"m", {0, 0, 1, 1}}});
    b.output(0, "o", 0, 1, {{"s", 0.5f}}).rule("0 0 0 0 0 | 0");
    const std::string text = written(b.p);
    // Two conditions go on a line, and the blank after the AND that ends a line is part of the
    // expected bytes.
    const std::string premise = crlf(
        "        RULE Rule_01\n"
        "            IF (i1 IS m) AND (i2 IS m) AND \n"
        "               (i3 IS m) AND (i4 IS m) AND \n"
        "               (i5 IS m) THEN\n"
        "                o = s\n"
        "        END\n");
    EXPECT_NE(text.find(premise), std::string::npos) << text;
}

TEST(WriteFpl, TheProjectNameIsWrittenAsAName)
{
    // The name often comes from a file name; the file keeps it.
    const struct { const char* projname; const char* written; } cases[] = {
        {"A.B.C", "A"},       {"NODOT", "NODOT"},   {"TANK-2", "TANK_2"}, {"2TANK", "_2TANK"},
        {"tank 3#", "tank_3_"}, {"T\xC3\x84NK", "T__NK"}, {"_x9", "_x9"},  {"", ""},
    };
    for (const auto& c : cases) {
        ProjectBuilder b(c.projname, 1, 1);
        // The 12 characters are "PROJECT " and the two line ends. They make a name that goes on
        // after the expected part fail; without them "A" would match "A.B.C" too.
        EXPECT_EQ(written(b.p).substr(0, 12 + std::strlen(c.written)), "PROJECT " + std::string(c.written) + "\r\n\r\n")
            << c.projname;
    }
}

// Each singleton whose rectangle passes a limit sets that limit anew, so the order of the
// singletons counts and not the smallest value.
TEST(WriteFpl, LastOutOfRangeSingletonDecidesTheWrittenLimit)
{
    ProjectBuilder b("x", 1, 1);
    b.output(0, "o", 0, 1000, {{"a", -100}, {"b", 0}, {"c", 1000}});
    const std::string text = written(b.p);
    // delta 5: -100 - 5 first, then 0 - 5 (also below 0) is the last one.
    EXPECT_NE(text.find("        MIN  -5\r\n        MAX   1005\r\n"), std::string::npos) << text;
}

TEST(WriteFpl, FileAndItsFailures)
{
    RecordingMessages messages;
    const std::string path = temp_path("w.fpl");
    ASSERT_EQ(write_fpl(path.c_str(), valve_project().p), 0);
    EXPECT_EQ(file_bytes(path), written(valve_project().p));
    EXPECT_TRUE(messages.waits.empty());
    std::filesystem::remove(path);

    // The open fails, nobody asked to retry: the message and -1.
    const std::string missing = temp_path("no/such/dir.fpl");
    EXPECT_EQ(write_fpl(missing.c_str(), valve_project().p), -1);
    ASSERT_EQ(messages.waits.size(), 1u);
    EXPECT_EQ(messages.waits[0].text, "Fault during storage\non disc!");
    EXPECT_EQ(messages.waits[0].x, 200);
    EXPECT_EQ(messages.waits[0].y, 200);

    // The user aborts in the disk question: -1 without a message.
    messages.answer = DiskAnswer::abort;
    // Two retries and then the abort make three questions, plus one from the first failure: 4 in
    // all.
    messages.retries = 2;
    EXPECT_EQ(write_fpl(missing.c_str(), valve_project().p), -1);
    EXPECT_EQ(messages.questions, 4);
    EXPECT_EQ(messages.waits.size(), 1u);
}

// Opening /dev/full works, but writing to it fails for lack of space. Buffered output can hide
// that until the flush or close, so a writer that looked only at its open and its prints could
// return 0 here.
TEST(WriteFpl, FullDiskIsAFailure)
{
    if (!std::filesystem::exists("/dev/full"))
        GTEST_SKIP() << "no /dev/full";
    RecordingMessages messages;
    EXPECT_EQ(write_fpl("/dev/full", valve_project().p), -1);
    ASSERT_EQ(messages.waits.size(), 1u);
    EXPECT_EQ(messages.waits[0].text, "Fault during storage\non disc!");
}
