/*
 * Checks how the I/O card's configuration is loaded and where it is looked for. LoadIOData fills
 * global variables and answers 0, the number of the first bad or missing line, or -1 when there is
 * no file. Faulty files are made by changing or shortening a copy of the sample and writing it to
 * a temporary directory. The assets are named relative to the working directory, so a test that
 * changes that directory or the environment has to put it back for those that follow.
 */
#include "card_io.h"
#include "files/user_dirs.h"
#include "hardware.h"
#include "model_files.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

namespace {

// A file that cannot be opened gives no lines rather than an error, so callers that index the
// result check the count first.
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
    // The file gives seconds and the variable holds thousandths of a second.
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
    // Each entry replaces one line of the sample, and most sit right at a limit: 99 characters
    // pass and 100 do not, and 0x10000 is the first value beyond 16 bits.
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
        // A fresh copy for each case keeps the fault of the case before from being the one
        // reported.
        FileLines file = SampleConfiguration();
        ASSERT_EQ(file.lines.size(), 31u);
        file.Line(c.line) = c.content;
        EXPECT_EQ(LoadIOData(dir.Write("IOCARD.CFG", file.Text()).c_str()), c.expected) << c.what;
    }
    // The lines that hold a value; 1, 2, 8 and 18 are left out because losing them alone is not
    // noticed.
    const std::vector<int> valueLines = {3, 4, 5, 6, 7, 9, 10, 11, 12, 13, 14, 15, 16, 17,
                                         19, 20, 21, 22, 23, 24, 25, 26, 27, 28, 29, 30, 31};
    for (int kept = 0; kept < 31; ++kept) {
        FileLines file = SampleConfiguration();
        file.lines.resize(std::size_t(kept));
        // The first value line after the cut is the one reported: with 7 lines kept that is 9,
        // since 8 holds no value. At most 30 are kept, so 31 is always found and the iterator can
        // be dereferenced.
        const int expected = *std::upper_bound(valueLines.begin(), valueLines.end(), kept);
        EXPECT_EQ(LoadIOData(dir.Write("IOCARD.CFG", file.Text()).c_str()), expected) << kept;
    }
    EXPECT_EQ(LoadIOData((dir.Path() + "/none.cfg").c_str()), -1);
}

TEST(IOCardFile, IsLookedForInTurnAndTheSampleOnlyServesTheSimulatedCard)
{
    // Each place holds the file only where a case puts it.
    TempDir work, config, installed, shipped;
    const std::filesystem::path before = std::filesystem::current_path();
    // The entry "." and the bare file names below now refer to the work directory, so nothing in
    // the real one can affect the search.
    std::filesystem::current_path(work.Path());
    const std::string sample = shipped.Write("IOCARD.CFG", "sample");
    const IOCardSearch search{"", {".", config.Path(), installed.Path()}, sample};
    const struct {
        const char* what;
        bool inWork, inConfig, inInstalled;
        std::string named;
        CardKind kind;
        // path keeps the spelling found on disk. name equals it except for the working directory's
        // file and when nothing is found, where it is plain IOCARD.CFG.
        std::string path, name;
    } cases[] = {
        {"named", true, true, true, "/my/card.cfg", CardKind::Hardware, "/my/card.cfg", "/my/card.cfg"},
        {"working directory first", true, true, true, "", CardKind::Hardware, "./iocard.cfg", "IOCARD.CFG"},
        {"then the user's", false, true, true, "", CardKind::Hardware, config.Path() + "/IoCard.Cfg",
         config.Path() + "/IoCard.Cfg"},
        {"then the installation's", false, false, true, "", CardKind::Simulated, installed.Path() + "/IOCARD.CFG",
         installed.Path() + "/IOCARD.CFG"},
        {"the sample for the simulated card", false, false, false, "", CardKind::Simulated, sample, sample},
        {"none for the real card", false, false, false, "", CardKind::Hardware, "iocard.cfg", "IOCARD.CFG"},
    };
    for (const auto& c : cases) {
        // Clears what the case before left behind; removing a file that is not there is no error,
        // so the first round needs no special treatment.
        std::filesystem::remove("iocard.cfg");
        std::filesystem::remove(config.Path() + "/IoCard.Cfg");
        std::filesystem::remove(installed.Path() + "/IOCARD.CFG");
        if (c.inWork) work.Write("iocard.cfg", "");
        if (c.inConfig) config.Write("IoCard.Cfg", "");
        if (c.inInstalled) installed.Write("IOCARD.CFG", "");
        IOCardSearch s = search;
        s.named = c.named;
        const IOCardFile found = FindIOCardFile(s, c.kind);
        EXPECT_EQ(found.path, c.path) << c.what;
        EXPECT_EQ(found.name, c.name) << c.what;
    }
    // Done before the temporary directories go out of scope, so the process does not stay in one
    // that is being removed.
    std::filesystem::current_path(before);
}

TEST(IOCardFile, TheStationsPlaces)
{
    const char* old = std::getenv("XDG_CONFIG_HOME");
    // Copied now because setenv may invalidate the text old points to; afterwards old only tells
    // whether the variable was set.
    const std::string saved = old ? old : "";
    // Must come before the search is put together, as its second directory is taken from this
    // variable.
    setenv("XDG_CONFIG_HOME", "/conf", 1);
    const IOCardSearch search = StationIOCardSearch("x.cfg");
    EXPECT_EQ(search.named, "x.cfg");
    const std::string share = files::installed_data_directory();
    EXPECT_EQ(search.dirs, (std::vector<std::string>{".", "/conf/tavinor", share + "/tavinor"}));
    EXPECT_EQ(search.sample, share + "/korvalin/IOCARD.CFG");
    // A variable that was not set is removed again rather than left behind empty.
    if (old)
        setenv("XDG_CONFIG_HOME", saved.c_str(), 1);
    else
        unsetenv("XDG_CONFIG_HOME");
}
