/*
 * Compares the printed listing with expected text: once as a whole, then around page breaks, then
 * written to a named file. The listing helper prints to a stream and returns the text, which the
 * file test also uses as its yardstick.
 */
#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>

#include "project_print.h"
#include "test_support.h"

namespace {

std::string listing(const fuzzy_project& p, int lines)
{
    return stream_text([&](std::FILE* f) { return print_prj(f, lines, p); });
}

}

TEST(PrintPrj, WholeListing)
{
    // Rule02 is absent because a rule without a conclusion is skipped, and the later rules keep
    // their numbers. Rule04 tests no input, so its premise names the first input with ANY.
    const std::string expected = crlf(
        "Listing of the fuzzy project ABC.FPL\n"
        "\n"
        "Input:       Temp [ 0.0, 100.0]\n"
        "                cold          0.0      0.0     20.0     40.0\n"
        "                 hot         20.0     40.0     60.0     60.0\n"
        "\n"
        "Input:      Press [-1.000, 1.000]\n"
        "                 low       -1.000   -1.000   -1.000   -1.000\n"
        "\n"
        "\n"
        "Output:     Valve [ 0.00, 10.00]\n"
        "                shut         0.00\n"
        "                open        10.00\n"
        "\n"
        "\n"
        "Rule01:\n"
        "         IF (Temp IS cold) AND (Press IS low) THEN\n"
        "             Valve = shut\n"
        "\n"
        "Rule03:\n"
        "         IF (Temp IS hot) THEN\n"
        "             Valve = open\n"
        "\n"
        "Rule04:\n"
        "         IF (Temp IS ANY) THEN\n"
        "             Valve = open\n"
        "\f");
    EXPECT_EQ(listing(valve_project().p, PRINT_LINES_DEFAULT), expected);
}

TEST(PrintPrj, BlockThatDoesNotFitStartsANewPage)
{
    ProjectBuilder b("big", 10, 1);
    std::vector<std::pair<std::string, std::vector<float>>> seven;
    for (int m = 0; m < MAX_MBF; ++m)
        seven.push_back({mbfstd[6][m], {float(m), float(m), float(m), float(m)}});
    for (int k = 0; k < 10; ++k)
        b.input(k, ("Input" + std::to_string(k + 1)).c_str(), 0, 10, seven);
    b.output(0, "o", 0, 1, {{"s", 0.5f}});
    // Each input takes 9 lines with its separator; after the notice line the
    // eighth would end in line 73 of 65.
    const std::string text = listing(b.p, PRINT_LINES_DEFAULT);
    EXPECT_NE(text.find("\r\n\r\nInput:     Input7"), std::string::npos);
    EXPECT_NE(text.find("\fInput:     Input8"), std::string::npos);
    // The first form feed in the text is the one before the eighth input, so no page ended
    // earlier.
    EXPECT_EQ(text.find('\f'), text.find("\fInput:     Input8"));
}

TEST(PrintPrj, RuleBlockCountsItsPremiseLines)
{
    // Five inputs leave a single term on the last premise line, which tests the rounding up in the
    // block size.
    ProjectBuilder b("five", 5, 2);
    for (int k = 0; k < 5; ++k)
        b.input(k, ("i" + std::to_string(k + 1)).c_str(), 0, 1, {{"m", {0, 0, 1, 1}}});
    b.output(0, "o", 0, 1, {{"s", 0.5f}}).output(1, "q", 0, 1, {{"t", 0.5f}});
    b.rule("0 0 0 0 0 | 0 0");
    // 24 lines stand before the rule; it needs 2 + 3 + 2 = 7.
    const std::string rule = crlf(
        "Rule01:\n"
        "         IF (i1 IS m) AND (i2 IS m) AND \n"
        "            (i3 IS m) AND (i4 IS m) AND \n"
        "            (i5 IS m) THEN\n"
        "             o = s\n"
        "             q = t\n"
        "\f");
    // The 24 lines are the heading, five inputs of 3 lines, an empty line, two outputs of 3 lines
    // and another empty line. With 7 more the rule just fits 31 lines and misses 30 by one.
    EXPECT_NE(listing(b.p, 31).find("\r\n\r\n" + rule), std::string::npos);
    EXPECT_NE(listing(b.p, 30).find("\r\n\f" + rule), std::string::npos);
}

TEST(PrintPrj, ToAFile)
{
    RecordingMessages messages;
    const std::string path = temp_path("p.prn");
    {
        // The old contents are longer than the listing, so anything left of them would show in the
        // byte comparison.
        std::FILE* f = std::fopen(path.c_str(), "w");
        std::fputs(std::string(10000, 'x').c_str(), f);
        std::fclose(f);
    }
    ASSERT_EQ(print_prj(path.c_str(), 65, valve_project().p), 0);
    EXPECT_EQ(file_bytes(path), listing(valve_project().p, 65));
    std::filesystem::remove(path);

    const std::string missing = temp_path("no/such/dir.prn");
    EXPECT_EQ(print_prj(missing.c_str(), 65, valve_project().p), -1);
    messages.answer = DiskAnswer::abort;
    EXPECT_EQ(print_prj(missing.c_str(), 65, valve_project().p), -1);
    // One question for each failed open: neither answer led to another try.
    EXPECT_EQ(messages.questions, 2);
    EXPECT_TRUE(messages.waits.empty());
    // Linux lets this device be opened but fails its writes for lack of space, so the -1 comes
    // from writing and not from opening. Other systems may not have it.
    if (std::filesystem::exists("/dev/full")) {
        EXPECT_EQ(print_prj("/dev/full", 65, valve_project().p), -1);
    }
}
