/*
 * Checks name lookup, wildcards, listings, directory changes, disk error codes and printer output,
 * mostly against real files. Tests that touch the disc share a fixture that gives each one a fresh
 * directory and afterwards restores the working directory. The printer tests start real commands
 * (dd, false, sleep, cat) as spoolers, so these must be on the search path, and they judge the
 * result by the files left behind, the exit status and the state of the process.
 */
#include <gtest/gtest.h>

#include <cerrno>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <signal.h>
#include <sys/stat.h>
#include <unistd.h>

#include <chrono>

#include "files/files.h"
#include "files/printer.h"
#include "test_bound.h"

namespace fs = std::filesystem;

namespace {

class TempDir : public ::testing::Test {
protected:
    void SetUp() override
    {
        // mkdtemp() writes the chosen name over the X's, so this must be a writable array and not
        // a pointer to a literal.
        char name[] = "/tmp/files_test_XXXXXX";
        ASSERT_NE(mkdtemp(name), nullptr);
        dir_ = name;
        old_ = fs::current_path();
    }
    void TearDown() override
    {
        // Some tests change into dir_, so the process has to leave it before it is removed;
        // otherwise the next SetUp would ask for a current directory that no longer exists.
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
    // A name that matches nothing comes back as given, in its own case.
    EXPECT_EQ(files::resolve_nocase(dir_.string() + "/NEW.FPL"), dir_.string() + "/NEW.FPL");
}

TEST(Pattern, DosWildcardsIgnoreCase)
{
    struct {
        const char *pattern, *name;
        // "small.fplx" shows that a pattern must cover the whole name, and "README" that "*.*"
        // also takes a name without a dot.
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
    // The test does not rely on the order of the listing, so both lists are sorted before
    // comparing.
    std::sort(l.files.begin(), l.files.end());
    std::sort(l.dirs.begin(), l.dirs.end());
    EXPECT_EQ(l.files, (std::vector<std::string>{"A.FPL", "b.fpl"}));
    // The pattern applies to files only: "sub" does not match "*.FPL" and is still listed, as is
    // "..".
    EXPECT_EQ(l.dirs, (std::vector<std::string>{"..", "sub"}));
}

TEST_F(TempDir, WhatANameIsAndEnteringDirectories)
{
    touch("file");
    fs::create_directory(dir_ / "dir");
    fs::create_directory(dir_ / "closed");
    // Without the execute permission a directory cannot be entered, even by its owner.
    fs::permissions(dir_ / "closed", fs::perms::owner_read | fs::perms::owner_write);
    fs::create_symlink(dir_ / "file", dir_ / "to_file");
    fs::create_symlink(dir_ / "dir", dir_ / "to_dir");
    fs::create_symlink(dir_ / "gone", dir_ / "dangling");
    ASSERT_EQ(mkfifo((dir_ / "fifo").c_str(), 0600), 0);
    const struct {
        const char* name;
        bool regular, enterable;
    } cases[] = {
        {"file", true, false},      {"dir", false, true},   {"to_file", true, false}, {"to_dir", false, true},
        {"dangling", false, false}, {"fifo", false, false}, {"none", false, false},
        // Permissions do not hold back the superuser.
        {"closed", false, geteuid() == 0},
    };
    for (const auto& c : cases) {
        const std::string path = (dir_ / c.name).string();
        EXPECT_EQ(files::is_regular_file(path), c.regular) << c.name;
        EXPECT_EQ(files::can_enter(path), c.enterable) << c.name;
        // The paths are absolute, so a row that does change the directory has no effect on the
        // rows after it.
        EXPECT_EQ(files::change_directory(path) == 0, c.enterable) << c.name;
    }
    EXPECT_FALSE(files::can_enter(""));
    // The error number is the return value itself; the test does not look at errno.
    EXPECT_EQ(files::change_directory((dir_ / "file").string()), ENOTDIR);
    EXPECT_EQ(files::change_directory((dir_ / "none").string()), ENOENT);
    ASSERT_EQ(files::change_directory((dir_ / "dir").string()), 0);
    // The current path comes back with links resolved, so the expected one is made canonical in
    // case the temporary directory is reached through a link.
    EXPECT_EQ(fs::current_path(), fs::canonical(dir_ / "dir"));
}

TEST(DiskErrorCode, DriveLevelFailuresOnly)
{
    EXPECT_EQ(files::disk_error_code(EROFS, true), 0);
    // The same EACCES gives 0 or 11 depending on the flag.
    EXPECT_EQ(files::disk_error_code(EACCES, true), 0);
    EXPECT_EQ(files::disk_error_code(EACCES, false), 11);
    EXPECT_EQ(files::disk_error_code(ENOSPC, true), 10);
    EXPECT_EQ(files::disk_error_code(EIO, false), 11);
    EXPECT_EQ(files::disk_error_code(ENOENT, false), -1);
    EXPECT_EQ(files::disk_error_code(ENOTDIR, false), -1);
}

TEST(Printer, TargetsComeFromTheEnvironment)
{
    // Cleared first, so that a value inherited from the caller's environment does not decide the
    // result.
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
    // dd copies its standard input to the file. close() returns true only after dd has ended, so
    // the file is complete when it is read below.
    ASSERT_TRUE(p.open("|dd status=none of=" + out));
    std::fputs("Rule01:\n", p.stream());
    EXPECT_TRUE(p.close());
    std::ifstream in(out);
    std::string line;
    std::getline(in, line);
    EXPECT_EQ(line, "Rule01:");

    // The command starts, so open() succeeds; with nothing written, its non-zero exit status is
    // what makes close() fail.
    EXPECT_TRUE(p.open("|false"));
    EXPECT_FALSE(p.close());
    EXPECT_FALSE(p.open("|/no/such/spooler"));
    EXPECT_FALSE(p.open((dir_ / "missing" / "lp0").string()));
    // No such file exists yet: open() creates it, and an ordinary file then stands in for the
    // device.
    ASSERT_TRUE(p.open((dir_ / "device").string()));
    EXPECT_TRUE(p.close());
}

// The process pid as the system shows it: its state letter, or 0 when it is
// gone (reaped).
TEST_F(TempDir, APrinterThatDoesNotTakeTheListingIsAFaultInTime)
{
    files::PrinterStream p;
    // A spooler that takes a while to end: a fault after the limit, and its
    // status taken when it ends, so that no zombie stays.
    ASSERT_TRUE(p.open("|sleep 0.5"));
    std::fputs("Rule01:\n", p.stream());
    // Taken before close(), which sets the stream's process number back to -1.
    const int pid = p.spooler();
    // The short text fits in the pipe, so the 100 ms run out while waiting for a process that
    // sleeps for 500 ms.
    EXPECT_FALSE(p.close(100));
    EXPECT_NE(korv::process_stat(pid).state, 0) << "the spooler was ended, not left to end";
    char state = 'S';
    korv::wait_until([&] { return (state = korv::process_stat(pid).state) == 0; }, std::chrono::seconds(20));
    EXPECT_EQ(state, 0) << "the spooler was not reaped (state " << state << ")";

    // One that never reads a long listing: the writing itself is bounded.
    ASSERT_TRUE(p.open("|sleep 30"));
    // 1 MiB is more than a pipe holds by default (64 KiB on Linux), so with no reader the writing
    // stalls until the deadline.
    const std::string page(1 << 20, 'x');
    std::fputs(page.c_str(), p.stream());
    const int sleeper = p.spooler();
    EXPECT_FALSE(p.close(100));
    // Ends the sleeper now, so that the detached thread waiting for it does not linger for the
    // rest of the 30 seconds.
    kill(sleeper, SIGKILL);

    // A device nobody reads is refused at once.
    const fs::path fifo = dir_ / "fifo";
    ASSERT_EQ(mkfifo(fifo.c_str(), 0600), 0);
    EXPECT_FALSE(p.open(fifo.string()));
}

TEST_F(TempDir, NoShellInterpretsTheCommand)
{
    const std::string marker = (dir_ / "marker").string();
    files::PrinterStream p;
    // Split at blanks, cat receives ";touch" and the marker's path as file names to read, and
    // creates neither. A shell would have run touch. cat fails on the missing files, so the result
    // of close() is not checked.
    ASSERT_TRUE(p.open("|cat ;touch " + marker));
    p.close();
    EXPECT_FALSE(fs::exists(marker));
}

}  // namespace
