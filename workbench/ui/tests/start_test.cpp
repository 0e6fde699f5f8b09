// The command line and the program as a whole, run as a user starts it.
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <set>
#include <vector>
#include <string>

#include "main_screen.h"
#include "project.h"
#include "timer_tick.h"
#include "screen/screen.h"
#include "window_icon.h"
#include "workbench_start.h"

namespace fs = std::filesystem;

namespace {

TEST(CommandLine, SwitchesFileNamesAndOurOptions)
{
    struct {
        std::vector<const char*> args;
        bool mono;
        int driver;
        const char* file;
    } cases[] = {
        {{"x.fpl", "/BW"}, true, 0, "x.fpl"},
        {{"/bw", "/egahi"}, false, 0, ""},  // switches are case-sensitive
        {{"first", "second"}, false, 0, "first"},
        {{"/VGAHI", "/EGAHI"}, false, VGA, ""},  // scanned from the last: the leftmost wins
        {{"/EGAHI", "/VGAHI"}, false, EGA, ""},
        {{"/NOSUCH"}, false, 0, ""},
        {{"/tmp/p.fpl"}, false, 0, "/tmp/p.fpl"},
        {{"--link", "p", "--fullscreen"}, false, 0, "p"},
        {{"--", "-odd.fpl", "/BW"}, true, 0, "-odd.fpl"},  // "--" ends the options, not the switches
    };
    for (const auto& c : cases) {
        std::vector<const char*> argv = {"fuzzy-workbench"};
        argv.insert(argv.end(), c.args.begin(), c.args.end());
        start_options o;
        std::string error;
        ASSERT_EQ(parse_command_line(static_cast<int>(argv.size()), argv.data(), o, error), 0) << error;
        EXPECT_EQ(o.mono, c.mono) << c.args[0];
        EXPECT_EQ(o.driver, c.driver) << c.args[0];
        EXPECT_EQ(o.file, c.file) << c.args[0];
    }
    const char* linked[] = {"w", "--link", "--headless", "s.txt", "--fullscreen"};
    start_options o;
    std::string error;
    ASSERT_EQ(parse_command_line(5, linked, o, error), 0);
    EXPECT_TRUE(o.link && o.headless && o.fullscreen);
    EXPECT_EQ(o.script, "s.txt");
    const char* joined[] = {"w", "--headless=t.txt", "-h"};
    ASSERT_EQ(parse_command_line(3, joined, o, error), 0);
    EXPECT_EQ(o.script, "t.txt");
    EXPECT_TRUE(o.help);
    const char* missing[] = {"w", "--headless"};
    EXPECT_EQ(parse_command_line(2, missing, o, error), -1);
    EXPECT_EQ(error, "option --headless needs a value");
    const char* unknown[] = {"w", "--colour"};
    EXPECT_EQ(parse_command_line(2, unknown, o, error), -1);
    EXPECT_EQ(error, "unknown option --colour");
}

TEST(CommandLine, LinkSelectsThePlcWithItsShortestCycle)
{
    struct Case {
        bool link;
        int16_t ticks_before, ticks_after;
    };
    // The link needs at least 4 ticks (220 ms); the curve generator 1 (55 ms).
    for (const Case& c : {Case{true, 0, 3}, Case{true, 9, 9}, Case{false, 0, 0}}) {
        ANZ_TICKS = c.ticks_before;
        start_options o;
        o.link = c.link;
        select_input_source(o);
        EXPECT_EQ(CommFlg, c.link ? 0 : 1);
        EXPECT_EQ(ANZ_TICKS, c.ticks_after) << c.link << " " << c.ticks_before;
    }
    ANZ_TICKS = 0;
    CommFlg = 1;
}

TEST(WindowIcon, IsTheDesktopIconAsASquarePicture)
{
    std::vector<uint8_t> rgba;
    int w = 0, h = 0;
    ASSERT_EQ(screen::read_png_rgba(workbench_icon, workbench_icon_size, rgba, w, h), 0);
    EXPECT_EQ(w, 64);
    EXPECT_EQ(h, 64);
    auto alpha = [&](int x, int y) { return rgba[(static_cast<size_t>(y) * w + x) * 4 + 3]; };
    EXPECT_EQ(alpha(0, 0), 0);        // its rounded frame leaves the corners clear
    EXPECT_EQ(alpha(32, 32), 255);    // the screen in the middle
}

TEST(ExitMessages, OnePerReason)
{
    std::set<std::string> texts;
    for (int flag = 0; flag <= 3; ++flag) texts.insert(exit_message(flag));
    EXPECT_EQ(texts.size(), 4u);
}

class ProgramTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        char name[] = "/tmp/workbench_run_XXXXXX";
        ASSERT_NE(mkdtemp(name), nullptr);
        dir_ = name;
        fs::copy_file("assets/projects/SMALL.FPL", dir_ / "SMALL.FPL");
    }
    void TearDown() override { fs::remove_all(dir_); }

    // Runs the program headless in the temporary directory; the exit status.
    int run(const std::string& args, const std::string& script)
    {
        std::ofstream(dir_ / "script.txt") << script;
        return run_program("", args + " --headless script.txt");
    }

    // Runs the program with the environment changes in env before it.
    int run_program(const std::string& env, const std::string& args)
    {
        const char* bin = std::getenv("KORV_BIN");
        const std::string dir = bin ? bin : (fs::current_path() / "build/bin").string();
        const std::string command =
            "cd " + dir_.string() + " && " + env + dir + "/fuzzy-workbench " + args + " >out.txt 2>&1";
        const int status = std::system(command.c_str());
        std::ifstream in(dir_ / "out.txt");
        output_.assign(std::istreambuf_iterator<char>(in), {});
        return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    }

    // Height of a PNG from its header.
    int png_height(const char* name)
    {
        std::ifstream in(dir_ / name, std::ios::binary);
        unsigned char header[24] = {};
        in.read(reinterpret_cast<char*>(header), sizeof header);
        return header[20] << 24 | header[21] << 16 | header[22] << 8 | header[23];
    }

    fs::path dir_;
    std::string output_;
};

TEST_F(ProgramTest, AFileOnTheCommandLineSkipsTheTitleScreen)
{
    // A title screen would take the first key; the program would then wait
    // for more and end with the script.
    EXPECT_EQ(run("small.fpl", "key f\nkey e\n"), 0) << output_;
    EXPECT_EQ(output_, "Fuzzy workbench ended.\n");
}

TEST_F(ProgramTest, WithoutAFileTheTitleScreenComesFirst)
{
    EXPECT_EQ(run("", "key x\nkey f\nkey e\n"), 0) << output_;
}

TEST_F(ProgramTest, WithoutAFileReadingOffersEveryProject)
{
    // The read box holds "*.FPL": Enter lists the directory's one project,
    // Enter reads it, and writing it back keeps the old file as SMALL.BAK.
    const char* script = "key x\nwait 10\nkey f\nkey r\nkey Enter\nwait 10\nkey Enter\nwait 10\n"
                         "key f\nkey w\nkey Enter\nwait 10\nkey f\nkey e\n";
    EXPECT_EQ(run("", script), 0) << output_;
    EXPECT_TRUE(fs::exists(dir_ / "SMALL.BAK"));
}

TEST_F(ProgramTest, EgaSwitchGivesTheSmallScreen)
{
    EXPECT_EQ(run("SMALL.FPL /EGAHI", "wait 10\nsnap ega.png\nkey f\nkey e\n"), 0) << output_;
    EXPECT_EQ(png_height("ega.png"), 350);
    EXPECT_EQ(run("SMALL.FPL /egahi", "wait 10\nsnap vga.png\nkey f\nkey e\n"), 0) << output_;
    EXPECT_EQ(png_height("vga.png"), 480);
}

TEST_F(ProgramTest, SnapshotsLandWhereTheRunStarted)
{
    // Reading the project changes to its directory.
    fs::create_directory(dir_ / "projects");
    fs::copy_file(dir_ / "SMALL.FPL", dir_ / "projects" / "SMALL.FPL");
    EXPECT_EQ(run("projects/SMALL.FPL", "wait 10\nsnap main.png\nkey f\nkey e\n"), 0) << output_;
    EXPECT_TRUE(fs::exists(dir_ / "main.png"));
    EXPECT_FALSE(fs::exists(dir_ / "projects" / "main.png"));
}

TEST_F(ProgramTest, AHeadlessScriptEndsWithItsOwnLine)
{
    // Used up inside the program: its own line, and nothing of memory.
    EXPECT_EQ(run("SMALL.FPL", "key f\n"), screen::kScriptEndStatus);
    EXPECT_EQ(output_.rfind("headless: script used up", 0), 0u) << output_;
    EXPECT_EQ(std::count(output_.begin(), output_.end(), '\n'), 1) << output_;
    // Not a script: a wrong argument, named by its line.
    EXPECT_EQ(run("SMALL.FPL", "key f\nfly away\n"), 2);
    EXPECT_NE(output_.find("script.txt: line 2: unknown command 'fly'"), std::string::npos) << output_;
    EXPECT_EQ(output_.find(exit_message(3)), std::string::npos) << output_;
}

TEST_F(ProgramTest, TheCloseButtonIsEndOfProgram)
{
    // "key c" compresses the rules: a change not yet saved. Status 3: the
    // script was used up with the program still running.
    const struct {
        const char* args;
        const char* script;
        int status;
    } cases[] = {
        {"SMALL.FPL", "close\n", 0},                                  // nothing to lose: ends at once
        {"", "close\n", 0},                                           // on the title screen
        {"SMALL.FPL", "key c\nclose\n", 3},                           // asks and waits for the answer
        {"SMALL.FPL", "key c\nclose\nwait 10\nkey y\n", 0},
        {"SMALL.FPL", "key c\nclose\nwait 10\nkey n\n", 3},          // goes on
        {"SMALL.FPL", "key c\nkey o\nwait 10\nclose\nwait 10\nkey y\n", 0},  // from inside a menu
        {"SMALL.FPL", "key c\nkey o\nwait 10\nclose\nwait 10\nkey Enter\nkey Esc\n", 3},  // only Y or N answer
    };
    for (const auto& c : cases) {
        EXPECT_EQ(run(c.args, c.script), c.status) << c.script << output_;
        if (c.status == 0) {
            EXPECT_EQ(output_, "Fuzzy workbench ended.\n") << c.script;
        }
    }
}

TEST_F(ProgramTest, ACloseAnsweredNoLeavesTheMenuAsItWas)
{
    // The File menu's list draws its bar in exclusive-or mode while it waits:
    // after the question it must still move the bar cleanly.
    const std::string before = "key c\nkey f\nwait 10\n", after = "key Down\nwait 10\nsnap ";
    const std::string end = "\nkey Esc\nwait 10\nkey f\nkey e\nwait 10\nkey y\n";
    ASSERT_EQ(run("SMALL.FPL", before + after + "plain.png" + end), 0) << output_;
    ASSERT_EQ(run("SMALL.FPL", before + "close\nwait 10\nkey n\nwait 10\n" + after + "closed.png" + end), 0) << output_;
    std::ifstream plain(dir_ / "plain.png", std::ios::binary), closed(dir_ / "closed.png", std::ios::binary);
    const std::string a(std::istreambuf_iterator<char>(plain), {}), b(std::istreambuf_iterator<char>(closed), {});
    ASSERT_FALSE(a.empty());
    EXPECT_TRUE(a == b) << "the screens differ after the question";
}

TEST_F(ProgramTest, EndsThatAreNotTheMainLoopsAreReported)
{
    EXPECT_EQ(run("--bogus", ""), 2);
    EXPECT_NE(output_.find("usage:"), std::string::npos);

    // A window without a display: the graphics cannot start.
    EXPECT_EQ(run_program("env -u DISPLAY -u WAYLAND_DISPLAY SDL_VIDEODRIVER=x11 ", "SMALL.FPL"), 255);
    EXPECT_NE(output_.find(exit_message(3)), std::string::npos) << output_;
    // Nor on the drivers that show nothing, unless asked for (a console with
    // a graphics card of its own would be a display).
    if (access("/dev/dri/card0", R_OK | W_OK) != 0) {
        EXPECT_EQ(run_program("env -u DISPLAY -u WAYLAND_DISPLAY -u SDL_VIDEODRIVER ", "SMALL.FPL"), 255);
        EXPECT_NE(output_.find("no display found"), std::string::npos) << output_;
        EXPECT_NE(output_.find(exit_message(3)), std::string::npos) << output_;
    }
}

}  // namespace
