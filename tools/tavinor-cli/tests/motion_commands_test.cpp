// tavinor-cli execute and simulate on the simulated card and virtual time.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <regex>
#include <sstream>
#include <string>
#include <unistd.h>
#include <vector>

namespace fs = std::filesystem;

namespace {

// status is the program's exit status, or -1 when the shell did not exit normally; out is standard
// output cut into lines without their newlines.
struct Result {
    int status;
    std::vector<std::string> out;
    std::string err;
};

class MotionCommands : public ::testing::Test {
protected:
    // The process id in the name keeps test processes that run at the same time out of each
    // other's files.
    MotionCommands() : dir(fs::temp_directory_path() / ("tavinor-motion-test-" + std::to_string(getpid())))
    {
        fs::create_directories(dir);
    }
    ~MotionCommands() override { fs::remove_all(dir); }

    // args goes through the shell, which splits it at spaces, so the paths in it must hold neither
    // spaces nor shell characters. Each run overwrites out.txt and err.txt, so both are read into
    // the Result before returning.
    Result Run(const std::string& args)
    {
        // The fallback path is relative, like the asset paths, so the tests depend on the working
        // directory.
        const char* bin = std::getenv("KORV_BIN");
        const std::string program = std::string(bin ? bin : "build/bin") + "/tavinor-cli";
        const fs::path out = dir / "out.txt", err = dir / "err.txt";
        const int status = std::system((program + " " + args + " >" + out.string() + " 2>" + err.string()).c_str());
        Result r{WIFEXITED(status) ? WEXITSTATUS(status) : -1, {}, ""};
        std::ifstream o(out);
        for (std::string line; std::getline(o, line);) r.out.push_back(line);
        std::stringstream e;
        e << std::ifstream(err).rdbuf();
        r.err = e.str();
        return r;
    }

    fs::path dir;
};

const std::string Robot = "assets/robots/quorvel.rbt";
const std::string Number = "[0-9]+\\.[0-9]+";

}  // namespace

TEST_F(MotionCommands, ExecuteHomesRunsEachPhaseAndPrintsItsFigures)
{
    // Six start positions, one for each joint. On virtual time the actual figures mean nothing, so
    // they are matched by shape only, while the planned total is compared digit by digit.
    const Result r = Run("execute " + Robot + " assets/moves/pauses.mov --card=sim --iocard=assets/IOCARD.CFG"
                         " --start-steps 100,0,5000,6000,-2000,100 --virtual-clock");
    ASSERT_EQ(r.status, 0) << r.err;
    std::vector<std::string> phases, switches;
    for (const std::string& line : r.out) {
        // rfind from position 0 can match only at the start of the line, which makes it a prefix
        // test.
        if (line.rfind("phase ", 0) == 0) phases.push_back(line);
        if (line.rfind("switch ", 0) == 0) switches.push_back(line);
    }
    ASSERT_EQ(phases.size(), 6u);
    EXPECT_TRUE(std::regex_match(phases[0], std::regex("phase 1 planned " + Number + " s passes [0-9]+ actual " +
                                                       Number + " s")))
        << phases[0];
    EXPECT_FALSE(switches.empty()) << "homing meets the switches";
    // With fewer than two lines the unsigned size() - 2 below would wrap round.
    ASSERT_GE(r.out.size(), 2u);
    EXPECT_EQ(r.out[r.out.size() - 2], "qSteps 0,1886,7999,8333,4499,4079") << "back at the initial position";
    EXPECT_TRUE(std::regex_match(r.out.back(), std::regex("total planned 26\\.9140 s passes [0-9]+ actual " +
                                                          Number + " s ratio " + Number)))
        << r.out.back();
}

TEST_F(MotionCommands, ExecuteNeedsAUsableCard)
{
    const std::string none = (dir / "none.cfg").string();
    // Nothing creates none.cfg, so this is a file failure with status 1; the three runs below are
    // faults of the command line and give 2.
    Result r = Run("execute " + Robot + " assets/moves/pauses.mov --card=sim --iocard=" + none);
    EXPECT_EQ(r.status, 1);
    EXPECT_EQ(r.err, "Error : Cannot open configuration file '" + none +
                         "'\nThe program will stay locked in simulation mode.\n");
    EXPECT_EQ(Run("execute " + Robot + " assets/moves/pauses.mov --card=fake").status, 2);
    EXPECT_EQ(Run("execute " + Robot + " assets/moves/pauses.mov --card=sim --start-steps 1,x").status, 2);
    EXPECT_EQ(Run("execute " + Robot + " assets/moves/pauses.mov --card=sim --start-steps 1,2,3,4,5,6,7").status, 2);
}

TEST_F(MotionCommands, SimulateSavesFramesAndTheChart)
{
    // The test does not create pictures, so the files below also show that the program makes the
    // directory.
    const Result r = Run("simulate " + Robot + " assets/moves/limits.mov --scaling 2 --virtual-clock --out-dir " +
                         (dir / "pictures").string());
    ASSERT_EQ(r.status, 0) << r.err;
    ASSERT_EQ(r.out.size(), 1u);
    EXPECT_TRUE(std::regex_match(r.out[0], std::regex("simulated " + Number + " s wall " + Number + " s target " +
                                                      Number + " s ratio " + Number + " frames [0-9]+ fps " +
                                                      Number + " framerate " + Number)))
        << r.out[0];
    for (const char* name : {"chart.png", "frame-end.png", "frame-0.png", "chart-3.png"})
        EXPECT_TRUE(fs::exists(dir / "pictures" / name)) << name;
    EXPECT_EQ(Run("simulate " + Robot + " assets/moves/limits.mov --scaling 0").status, 2);
}
