#include "hardware.h"
#include "model_files.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

namespace {

FileLines SampleConfiguration()
{
    std::ifstream in("assets/IOCARD.CFG");
    FileLines file;
    for (std::string line; std::getline(in, line);) file.lines.push_back(line);
    return file;
}

}  // namespace

TEST(IOCardFile, ReadsTheSampleConfiguration)
{
    ASSERT_EQ(LoadIOData("assets/IOCARD.CFG"), 0);
    EXPECT_STREQ(IOCardName, "Laboratory analog I/O card (8-bit D/A and A/D)");
    EXPECT_EQ(BaseIOAddress, 0x300);
    EXPECT_FLOAT_EQ(RefreshPeriod, 50) << "0.05 s";
    EXPECT_EQ(Q1MinAdr, 1);
    EXPECT_EQ(Q6OpenAdr, 9);
    EXPECT_EQ(OutPortAdr[3][1], 8);
    EXPECT_EQ(OutPortAdr[1][1], 9);
    EXPECT_EQ(OutPortAdr[1][6], 19);
    EXPECT_EQ(OutPortAdr[0][1], 0);
    EXPECT_EQ(NullAdr, 20);
    EXPECT_EQ(LoadIOData("assets/iocard.cfg"), 0) << "found ignoring case";
}

TEST(IOCardFile, AnswersEachBadLineWithItsNumber)
{
    struct Case {
        const char* what;
        int line;
        std::string content;
        int expected;
    };
    const std::vector<Case> cases = {
        {"name of 99 characters", 3, "Card : \"" + std::string(99, 'c') + "\"", 0},
        {"name of 100 characters", 3, "Card : \"" + std::string(100, 'c') + "\"", 3},
        {"name of 5000 characters", 3, "Card : \"" + std::string(5000, 'c') + "\"", 3},
        {"base port 0", 4, "BaseAddress : 0", 4},
        {"base port beyond 16 bits", 4, "BaseAddress : 0x10000", 4},
        {"no codes per volt", 5, "CodesPerVolt : 0", 5},
        {"negative code of 0 V", 6, "CodeOfZeroVolt : -1", 6},
        {"code of 0 V may be 0", 6, "CodeOfZeroVolt : 0", 0},
        {"no refresh period", 7, "RefreshPeriod : 0", 7},
        {"switch channel 0", 17, "Q6Open : 0", 17},
        {"up line on channel 7", 19, "M1Up : 7", 19},
        {"down line on channel 7", 30, "M6Down : 7", 30},
        {"null channel 7", 31, "Null : 7", 31},
    };
    TempDir dir;
    for (const Case& c : cases) {
        FileLines file = SampleConfiguration();
        ASSERT_EQ(file.lines.size(), 31u);
        file.Line(c.line) = c.content;
        EXPECT_EQ(LoadIOData(dir.Write("IOCARD.CFG", file.Text()).c_str()), c.expected) << c.what;
    }
    const std::vector<int> valueLines = {3, 4, 5, 6, 7, 9, 10, 11, 12, 13, 14, 15, 16, 17,
                                         19, 20, 21, 22, 23, 24, 25, 26, 27, 28, 29, 30, 31};
    for (int kept = 0; kept < 31; ++kept) {
        FileLines file = SampleConfiguration();
        file.lines.resize(std::size_t(kept));
        const int expected = *std::upper_bound(valueLines.begin(), valueLines.end(), kept);
        EXPECT_EQ(LoadIOData(dir.Write("IOCARD.CFG", file.Text()).c_str()), expected) << kept;
    }
    EXPECT_EQ(LoadIOData((dir.Path() + "/none.cfg").c_str()), -1);
}
