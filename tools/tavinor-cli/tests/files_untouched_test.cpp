// The station only reads its robot, scenery, move and I/O card files: after
// loading them, through tavinor-cli and through the model's readers, each
// file has the same contents, the same inode and the same time stamp.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "hardware.h"
#include "move.h"
#include "robot.h"

namespace fs = std::filesystem;

namespace {

// The text shows changed contents, the inode a file replaced by a new one of the same name, and
// the time stamp a rewrite with identical contents.
struct Snapshot {
    std::string text;
    ino_t inode = 0;
    struct timespec mtime {};
    mode_t mode = 0;
};

// Reading may move the access time, which is why only the modification time is kept. Binary mode
// keeps the bytes as they are.
Snapshot take(const fs::path& p)
{
    Snapshot s;
    std::ifstream in(p, std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    s.text = text.str();
    struct stat st {};
    stat(p.c_str(), &st);
    s.inode = st.st_ino;
    s.mtime = st.st_mtim;
    s.mode = st.st_mode;
    return s;
}

// The names as they stand in the test's directory. SetUp copies from a list of its own with
// subdirectories, so a new file has to be added to both.
const char* const inputs[] = {"quorvel.rbt", "scara.rbt", "workcell.scn", "demo.mov", "IOCARD.CFG"};

class FilesUntouched : public ::testing::Test {
protected:
    void SetUp() override
    {
        // A writable array, because mkdtemp replaces the six X in place.
        char name[] = "/tmp/station_files_XXXXXX";
        ASSERT_NE(mkdtemp(name), nullptr);
        dir_ = name;
        // The test has to be started in the directory that holds assets.
        const fs::path assets = fs::current_path() / "assets";
        for (const char* from : {"robots/quorvel.rbt", "robots/scara.rbt", "sceneries/workcell.scn", "moves/demo.mov",
                                 "IOCARD.CFG"})
            fs::copy_file(assets / from, dir_ / fs::path(from).filename());
        // An old time stamp and no write permission: a rewrite shows in both.
        for (const char* f : inputs) {
            // Sets the time about 400 days back, then removes write permission, and takes the
            // snapshot last, so that the set-up's own changes are part of what is compared.
            fs::last_write_time(dir_ / f, fs::file_time_type::clock::now() - std::chrono::hours(24 * 400));
            fs::permissions(dir_ / f, fs::perms::owner_read | fs::perms::group_read | fs::perms::others_read);
            before_[f] = take(dir_ / f);
        }
    }
    void TearDown() override { fs::remove_all(dir_); }

    void expect_untouched(const std::string& what)
    {
        for (const char* f : inputs) {
            const Snapshot now = take(dir_ / f);
            const Snapshot& old = before_[f];
            EXPECT_EQ(now.text, old.text) << f << " after " << what;
            EXPECT_EQ(now.inode, old.inode) << f << " replaced by " << what;
            EXPECT_EQ(now.mtime.tv_sec, old.mtime.tv_sec) << f << " written by " << what;
            EXPECT_EQ(now.mtime.tv_nsec, old.mtime.tv_nsec) << f << " written by " << what;
            EXPECT_EQ(now.mode, old.mode) << f << " after " << what;
        }
        // Catches stray files, such as a backup or a temporary copy: once the inputs and the two
        // expected outputs are taken out, nothing may remain. The message reads the first name
        // only when the check fails, so the set is not empty then.
        std::set<std::string> names;
        for (const auto& e : fs::directory_iterator(dir_)) names.insert(e.path().filename());
        for (const char* f : inputs) names.erase(f);
        names.erase("out.png");
        names.erase("output.txt");
        EXPECT_TRUE(names.empty()) << what << " left " << *names.begin();
    }

    fs::path dir_;
    std::map<std::string, Snapshot> before_;
};

TEST_F(FilesUntouched, ByTavinorCli)
{
    const char* bin = std::getenv("KORV_BIN");
    ASSERT_NE(bin, nullptr);
    const std::vector<std::string> commands = {
        "check quorvel.rbt scara.rbt workcell.scn demo.mov IOCARD.CFG",
        "check --robot quorvel.rbt demo.mov",
        "fk quorvel.rbt 10 20 30 40 50 60",
        "move quorvel.rbt demo.mov",
        "render quorvel.rbt --scenery workcell.scn --move demo.mov --time 1 --out out.png",
        "render scara.rbt --scenery workcell.scn --solid --view up --out out.png",
        "simulate quorvel.rbt demo.mov --virtual-clock",
        "execute quorvel.rbt demo.mov --card=sim --virtual-clock",
        "execute quorvel.rbt demo.mov --card=sim --iocard=IOCARD.CFG --virtual-clock",
    };
    for (const std::string& c : commands) {
        // Changing into the directory first lets the commands use bare file names and puts
        // output.txt where expect_untouched allows it.
        const std::string line =
            "cd " + dir_.string() + " && TAVINOR_CARD=sim " + bin + "/tavinor-cli " + c + " >output.txt 2>&1 </dev/null";
        const int status = std::system(line.c_str());
        // Exit status 1 is accepted as well, since a command that fails must leave the files alone
        // too. A higher status or an end by a signal is not.
        EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) <= 1) << c;
        expect_untouched(c);
    }
}

TEST_F(FilesUntouched, ByTheModelReaders)
{
    // The readers get bare names, so the working directory is changed for them. The checks are
    // EXPECT rather than ASSERT, so that a failed one still reaches the line that restores it for
    // the next test.
    const fs::path old = fs::current_path();
    fs::current_path(dir_);
    EXPECT_EQ(Robot.OpenRobot("quorvel.rbt"), 0);
    EXPECT_EQ(Robot.OpenScene("workcell.scn"), 0);
    EXPECT_EQ(Move.OpenMove("demo.mov"), 0);
    EXPECT_EQ(LoadIOData("IOCARD.CFG"), 0);
    EXPECT_EQ(LoadIOData("iocard.cfg"), LoadIOData("IOCARD.CFG"));  // the name as the station spells it
    fs::current_path(old);
    expect_untouched("the readers");
}

}  // namespace
