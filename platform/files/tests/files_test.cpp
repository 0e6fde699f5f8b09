#include <gtest/gtest.h>

#include <cerrno>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <unistd.h>

#include "files/files.h"
#include "files/printer.h"

namespace fs = std::filesystem;

namespace {

class TempDir : public ::testing::Test {
protected:
    void SetUp() override
    {
        char name[] = "/tmp/files_test_XXXXXX";
        ASSERT_NE(mkdtemp(name), nullptr);
        dir_ = name;
        old_ = fs::current_path();
    }
    void TearDown() override
    {
        fs::current_path(old_);
        fs::remove_all(dir_);
    }
    void touch(const std::string& name) { std::ofstream(dir_ / name) << "x"; }
    fs::path dir_, old_;
};

TEST_F(TempDir, NamesMatchWithoutRegardToCase)
{
    touch("small.fpl");
    touch("Other.FPL");
    EXPECT_EQ(files::find_nocase(dir_, "SMALL.FPL"), "small.fpl");
    EXPECT_EQ(files::find_nocase(dir_, "other.fpl"), "Other.FPL");
    EXPECT_EQ(files::find_nocase(dir_, "NONE.FPL"), "");
    touch("SMALL.FPL");
    EXPECT_EQ(files::find_nocase(dir_, "SMALL.FPL"), "SMALL.FPL");  // the exact name wins
    EXPECT_EQ(files::resolve_nocase(dir_.string() + "/OTHER.fpl"), dir_.string() + "/Other.FPL");
    EXPECT_EQ(files::resolve_nocase(dir_.string() + "/NEW.FPL"), dir_.string() + "/NEW.FPL");
}

TEST(Pattern, DosWildcardsIgnoreCase)
{
    struct {
        const char *pattern, *name;
        bool match;
    } cases[] = {{"*.FPL", "small.fpl", true},  {"*.FPL", "small.fplx", false}, {"S?ALL.*", "small.txt", true},
                 {"*.*", "README", true},      {"*", "a.b", true},             {"A*.FPL", "b.fpl", false}};
    for (const auto& c : cases)
        EXPECT_EQ(files::pattern_match(c.pattern, c.name), c.match) << c.pattern << " " << c.name;
}

TEST_F(TempDir, ListingSplitsFilesAndDirectoriesAndHidesDotEntries)
{
    touch("b.fpl");
    touch("A.FPL");
    touch("notes.txt");
    touch(".hidden.fpl");
    fs::create_directory(dir_ / "sub");
    fs::current_path(dir_);
    files::Listing l;
    ASSERT_EQ(files::list_directory("*.FPL", l), 0);
    std::sort(l.files.begin(), l.files.end());
    std::sort(l.dirs.begin(), l.dirs.end());
    EXPECT_EQ(l.files, (std::vector<std::string>{"A.FPL", "b.fpl"}));
    EXPECT_EQ(l.dirs, (std::vector<std::string>{"..", "sub"}));
}

TEST(DiskErrorCode, DriveLevelFailuresOnly)
{
    EXPECT_EQ(files::disk_error_code(EROFS, true), 0);
    EXPECT_EQ(files::disk_error_code(EACCES, true), 0);
    EXPECT_EQ(files::disk_error_code(EACCES, false), 11);
    EXPECT_EQ(files::disk_error_code(ENOSPC, true), 10);
    EXPECT_EQ(files::disk_error_code(EIO, false), 11);
    EXPECT_EQ(files::disk_error_code(ENOENT, false), -1);
    EXPECT_EQ(files::disk_error_code(ENOTDIR, false), -1);
}

TEST(Printer, TargetsComeFromTheEnvironment)
{
    unsetenv("LPT2");
    EXPECT_EQ(files::printer_target(2), "|lp");
    setenv("LPT2", "/dev/usb/lp0", 1);
    EXPECT_EQ(files::printer_target(2), "/dev/usb/lp0");
    unsetenv("LPT2");
    EXPECT_EQ(files::spooler_words("|lp  -d\tlaser "), (std::vector<std::string>{"lp", "-d", "laser"}));
    EXPECT_TRUE(files::spooler_words("/dev/lp0").empty());
    EXPECT_TRUE(files::spooler_words("|  ").empty());
}

TEST_F(TempDir, SpoolerGetsTheTextAndItsStatusCounts)
{
    const std::string out = (dir_ / "spooled").string();
    files::PrinterStream p;
    ASSERT_TRUE(p.open("|dd status=none of=" + out));
    std::fputs("Rule01:\n", p.stream());
    EXPECT_TRUE(p.close());
    std::ifstream in(out);
    std::string line;
    std::getline(in, line);
    EXPECT_EQ(line, "Rule01:");

    EXPECT_TRUE(p.open("|false"));
    EXPECT_FALSE(p.close());
    EXPECT_FALSE(p.open("|/no/such/spooler"));
    EXPECT_FALSE(p.open((dir_ / "missing" / "lp0").string()));
    ASSERT_TRUE(p.open((dir_ / "device").string()));
    EXPECT_TRUE(p.close());
}

TEST_F(TempDir, NoShellInterpretsTheCommand)
{
    const std::string marker = (dir_ / "marker").string();
    files::PrinterStream p;
    ASSERT_TRUE(p.open("|cat ;touch " + marker));
    p.close();
    EXPECT_FALSE(fs::exists(marker));
}

}  // namespace
