// A safe write over an existing file, with and without a backup, while any
// one of its operations fails, every one from some point on fails, or the
// program is killed at any of them: the previous text stays readable at the
// name or as the backup, and no temporary outlives the next write.
#include <gtest/gtest.h>

#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "faulty_ops.h"
#include "files/safe_write.h"

namespace fs = std::filesystem;

namespace {

class SafeWriteTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        char name[] = "/tmp/safe_write_test_XXXXXX";
        ASSERT_NE(mkdtemp(name), nullptr);
        dir_ = name;
    }
    void TearDown() override
    {
        // The operations objects in these tests are local variables, so none may stay installed
        // after its test.
        files::set_write_ops(nullptr);
        fs::remove_all(dir_);
    }
    std::string path(const std::string& name) const { return (dir_ / name).string(); }
    static std::string read(const std::string& file)
    {
        std::ifstream in(file, std::ios::binary);
        std::ostringstream s;
        s << in.rdbuf();
        return s.str();
    }
    static void put(const std::string& file, const std::string& text)
    {
        std::ofstream(file, std::ios::binary) << text;
    }
    // A leading dot is what marks a temporary here, so a test that uses this list must not create
    // dot files of its own.
    std::vector<std::string> temporaries() const
    {
        std::vector<std::string> found;
        for (const auto& e : fs::directory_iterator(dir_))
            if (e.path().filename().string()[0] == '.')
                found.push_back(e.path().filename());
        return found;
    }
    fs::path dir_;
};

TEST_F(SafeWriteTest, NewAndExistingFilesLinksDevicesAndLogs)
{
    const std::string file = path("a.txt");
    ASSERT_EQ(files::write_safely(file, "one"), 0);
    EXPECT_EQ(read(file), "one");
    // The mask can only be read by setting it, so it is set to 0 and put back at once.
    const mode_t mask = umask(0);
    umask(mask);
    // With a mask of 022, for example, 0666 becomes 0644.
    EXPECT_EQ(fs::status(file).permissions(), static_cast<fs::perms>(0666 & ~mask));

    // The file's own mode is kept.
    chmod(file.c_str(), 0640);
    ASSERT_EQ(files::write_safely(file, "two"), 0);
    EXPECT_EQ(read(file), "two");
    EXPECT_EQ(fs::status(file).permissions(), static_cast<fs::perms>(0640));

    // A link is written through and stays a link, also when it leads nowhere yet.
    fs::create_directory(path("real"));
    // The link is relative and so counts from its own directory, not from the working directory;
    // real/b.txt does not exist until the first write.
    fs::create_symlink("real/b.txt", path("link"));
    ASSERT_EQ(files::write_safely(path("link"), "through"), 0);
    EXPECT_TRUE(fs::is_symlink(path("link")));
    EXPECT_EQ(read(path("real/b.txt")), "through");
    ASSERT_EQ(files::write_safely(path("link"), "again"), 0);
    EXPECT_TRUE(fs::is_symlink(path("link")));
    EXPECT_EQ(read(path("real/b.txt")), "again");

    // A device is written in place; a directory is refused.
    EXPECT_EQ(files::write_safely("/dev/null", "gone"), 0);
    // Cleared so that the EISDIR checked below can only come from this call.
    errno = 0;
    EXPECT_EQ(files::write_safely(path("real"), "x"), -1);
    EXPECT_EQ(errno, EISDIR);
    // This device can be opened, but writing to it fails for lack of space, so the error arises
    // after open() has succeeded.
    EXPECT_EQ(files::write_safely("/dev/full", "lost"), -1);

    // A log that grows keeps what it held.
    files::SafeWrite log;
    ASSERT_EQ(log.open(file, true), 0);
    std::fputs("+more", log.stream());
    // The copy and the added text are still in the temporary; the name shows them only after
    // commit().
    EXPECT_EQ(read(file), "two");
    ASSERT_EQ(log.commit(), 0);
    EXPECT_EQ(read(file), "two+more");
    EXPECT_TRUE(temporaries().empty());
}

TEST_F(SafeWriteTest, TemporaryOfAKilledProgramIsRemovedByTheNextWrite)
{
    const std::string file = path("c.txt");
    // The number lies above the highest process number Linux gives out, so kill() reports ESRCH
    // and the sweep removes the file.
    put(path(".c.txt~999999999-abcdef"), "left behind");  // no such process
    // Process 1 exists, so kill() either succeeds or is refused with EPERM; neither counts as
    // gone.
    put(path(".c.txt~1-abcdef"), "init's, still running");
    // Lacks the "~" after the name, so it does not match the prefix that the sweep looks for.
    put(path(".c.txt.keep"), "not ours");
    ASSERT_EQ(files::write_safely(file, "new"), 0);
    EXPECT_FALSE(fs::exists(path(".c.txt~999999999-abcdef")));
    EXPECT_TRUE(fs::exists(path(".c.txt~1-abcdef")));
    EXPECT_TRUE(fs::exists(path(".c.txt.keep")));
}

// The file system to imitate and whether a backup is asked for. Without unnamed files the write
// takes the named temporary; without second names the backup is written as a copy.
struct Setup {
    const char* name;
    bool unnamed;  // the file system has unnamed files
    bool links;    // and second names
    bool backup;
};

class StepTest : public SafeWriteTest, public ::testing::WithParamInterface<Setup> {
protected:
    const std::string previous = "previous text\n";
    const std::string fresh = "the new text, longer than the previous one\n";

    // Writes both files directly and not through the write operations, so this adds nothing to the
    // count of steps.
    void reset()
    {
        put(path("p.txt"), previous);
        put(path("p.bak"), "older backup\n");
    }
    // One write of the new text as the setup asks; 0 or -1.
    int write_new()
    {
        // Destroyed before write_new() returns, so the cleanup of an abandoned write still runs
        // through the installed operations and can fail like the rest.
        files::SafeWrite w;
        if (w.open(path("p.txt")) != 0)
            return -1;
        // Has to follow open(), which clears a backup name set earlier.
        if (GetParam().backup)
            w.keep_backup(path("p.bak"));
        if (files::write_ops().write(fresh.data(), fresh.size(), w.stream()) != fresh.size())
            return -1;
        return w.commit();
    }
    files::FaultyOps ops_for_setup()
    {
        files::FaultyOps ops;
        ops.unnamed = GetParam().unnamed;
        ops.links = GetParam().links;
        return ops;
    }
    // The number of operations of a clean write.
    int steps()
    {
        reset();
        // fail_at stays 0, so the operations are counted and none is made to fail. SafeWrite
        // itself calls 8 for a plain write (create, mode, write, flush, name, close, rename,
        // directory sync), 10 with a linked backup and 17 when the backup is copied by a second
        // full write.
        files::FaultyOps ops = ops_for_setup();
        files::set_write_ops(&ops);
        EXPECT_EQ(write_new(), 0);
        files::set_write_ops(nullptr);
        EXPECT_EQ(read(path("p.txt")), fresh);
        EXPECT_EQ(read(path("p.bak")), GetParam().backup ? previous : "older backup\n");
        return ops.count;
    }
    void expect_previous_kept()
    {
        const std::string file = read(path("p.txt"));
        const std::string backup = read(path("p.bak"));
        EXPECT_TRUE(file == previous || file == fresh) << "the name holds: " << file;
        // Once the name holds the new text, the backup must already hold the previous one; this is
        // why commit() makes the backup before its last rename.
        if (GetParam().backup) {
            EXPECT_TRUE(file == previous || backup == previous) << "the previous text is lost; the backup holds: " << backup;
        }
        EXPECT_TRUE(backup == previous || backup == "older backup\n") << backup;
    }
    void expect_no_temporary_after_next_write()
    {
        files::set_write_ops(nullptr);
        // A full write with the normal operations, whose sweeps of the file's and the backup's
        // names must remove what the faulty run left.
        EXPECT_EQ(write_new(), 0);
        EXPECT_EQ(temporaries(), std::vector<std::string>{});
    }
};

TEST_P(StepTest, EveryFailingStepLeavesThePreviousText)
{
    const int n_steps = steps();
    // Guards against a count so low that the loops below would test next to nothing.
    ASSERT_GT(n_steps, 4);
    for (bool sticky : {false, true}) {
        for (int error : {ENOSPC, EIO}) {
            for (int n = 1; n <= n_steps; ++n) {
                SCOPED_TRACE("operation " + std::to_string(n) + " of " + std::to_string(n_steps) +
                             (sticky ? ", failing from then on, " : ", failing once, ") + std::strerror(error));
                reset();
                files::FaultyOps ops = ops_for_setup();
                ops.fail_at = n;
                ops.sticky = sticky;
                ops.error = error;
                files::set_write_ops(&ops);
                const int r = write_new();
                files::set_write_ops(nullptr);
                if (r == 0) {
                    EXPECT_EQ(read(path("p.txt")), fresh);
                } else if (n < n_steps) {  // only the directory's sync comes after the name is taken
                    // At the last step, 8 of 8 in a plain write, commit() returns -1 although the
                    // new text already has the name, so that step is left out here.
                    EXPECT_EQ(read(path("p.txt")), previous);
                }
                expect_previous_kept();
                // Removing fails too when every operation does.
                if (!sticky) {
                    // With a single failure the removal in the cleanup is a later operation and
                    // works, so nothing may remain even before the next write.
                    EXPECT_EQ(temporaries(), std::vector<std::string>{});
                }
                expect_no_temporary_after_next_write();
            }
        }
    }
}

TEST_P(StepTest, AKillAtEveryStepLeavesThePreviousText)
{
    const int n_steps = steps();
    for (int n = 1; n <= n_steps; ++n) {
        SCOPED_TRACE("killed at operation " + std::to_string(n) + " of " + std::to_string(n_steps));
        reset();
        // The kill has to end a separate process. The child builds its own operations, and its
        // files stay for the parent to examine.
        const pid_t pid = fork();
        ASSERT_GE(pid, 0);
        if (pid == 0) {
            files::FaultyOps ops = ops_for_setup();
            ops.fail_at = n;
            ops.kill = true;
            files::set_write_ops(&ops);
            // Leaves without unwinding into the test framework, where the child would run TearDown
            // and delete the directory the parent still needs.
            _exit(write_new() == 0 ? 0 : 1);
        }
        int status = 0;
        // Also reaps the child. Until then its process number would still answer kill(), and the
        // sweep in the next write would keep its temporary as that of a running program.
        ASSERT_EQ(waitpid(pid, &status, 0), pid);
        // Being ended by a signal proves that operation n was reached; a normal exit would mean
        // that the kill never happened.
        ASSERT_TRUE(WIFSIGNALED(status)) << "the write ended before operation " << n;
        expect_previous_kept();
        expect_no_temporary_after_next_write();
    }
}

// Covers both kinds of temporary, each with and without a backup, and the copied backup with
// unnamed files. The names become part of the test names, so they may hold only letters, digits
// and underscores.
INSTANTIATE_TEST_SUITE_P(Setups, StepTest,
                         ::testing::Values(Setup{"unnamed", true, true, false}, Setup{"named", false, true, false},
                                           Setup{"unnamed_backup", true, true, true},
                                           Setup{"named_backup", false, true, true},
                                           Setup{"backup_by_copy", true, false, true}),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
