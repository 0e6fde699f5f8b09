/*
 * Runs the built tavinor-cli as a child process and checks its exit status, its two output streams
 * and the files it leaves behind. The fixture gives each test a scratch directory, where Run
 * collects the streams and the tests put their own input files. Status 1 is expected for files
 * that cannot be read or written, 2 for a wrong command line. Some results are compared with fixed
 * text, others with a second command or with arithmetic done in the test, so that the commands are
 * held against each other. Program and asset paths are relative by default, so the working
 * directory matters.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <unistd.h>
#include <vector>

namespace fs = std::filesystem;

namespace {

struct Result {
    int status;
    std::string out;
    std::string err;
};

// Binary mode keeps the bytes as they are, which the picture comparisons need. A file that cannot
// be opened reads as an empty string, so a missing file shows up as a failed comparison.
std::string ReadAll(const fs::path& path)
{
    std::ifstream in(path, std::ios::binary);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

class TavinorCli : public ::testing::Test {
protected:
    TavinorCli() : dir(fs::temp_directory_path() / ("tavinor-cli-test-" + std::to_string(getpid())))
    {
        fs::create_directories(dir);
    }
    ~TavinorCli() override { fs::remove_all(dir); }

    // The shell splits args at spaces, and the next call overwrites out.txt and err.txt; the
    // Result holds copies of both. These two files stay in the directory and count when a test
    // lists it.
    Result Run(const std::string& args)
    {
        const char* bin = std::getenv("KORV_BIN");
        const std::string program = std::string(bin ? bin : "build/bin") + "/tavinor-cli";
        const fs::path out = dir / "out.txt", err = dir / "err.txt";
        const std::string command =
            program + " " + args + " >" + out.string() + " 2>" + err.string();
        const int status = std::system(command.c_str());
        // std::system returns a wait status, not an exit status, so it has to be unpacked; -1 can
        // match none of the expected values.
        return Result{WIFEXITED(status) ? WEXITSTATUS(status) : -1, ReadAll(out), ReadAll(err)};
    }

    std::string Write(const std::string& name, const std::string& text)
    {
        // The unnamed stream is closed at the end of this statement, so the text is in the file
        // before any program reads it.
        std::ofstream(dir / name, std::ios::binary) << text;
        return (dir / name).string();
    }

    fs::path dir;
};

// A newline at the end adds no empty line: "a\nb\n" gives two lines, and empty text gives none.
std::vector<std::string> Lines(const std::string& text)
{
    std::vector<std::string> lines;
    std::istringstream in(text);
    for (std::string line; std::getline(in, line);) lines.push_back(line);
    return lines;
}

const std::string Quorvel = "assets/robots/quorvel.rbt";
const std::string Scara = "assets/robots/scara.rbt";

}  // namespace

TEST_F(TavinorCli, ChecksSampleFiles)
{
    const Result r = Run("check " + Quorvel + " --robot " + Quorvel +
                         " assets/sceneries/workcell.scn assets/moves/demo.mov assets/IOCARD.CFG");
    EXPECT_EQ(r.status, 0) << r.err;
    // One line for the --robot file and one for each of the four files to check.
    EXPECT_EQ(Lines(r.out).size(), 5u);
    EXPECT_EQ(r.err, "");
}

TEST_F(TavinorCli, ChecksReportTheStationsMessages)
{
    const std::string robot = Write("bad.rbt", "Robot\n\nName : \"x\"\nJoints : 9\n");
    const std::string move = Write("bad.mov", "Start:\nMOVE ARM 1\nEND\n");
    const std::string config = Write("IOCARD.CFG", "c\n\nCard : \"x\"\nBase : 0\n");
    struct Case {
        std::string args;
        std::string message;
    };
    // Standard error is compared whole, so a changed line break fails too. The configuration
    // message gives the bare file name, the others the path as it was passed. The scenery case has
    // no --robot, and the last case expects the move command to word a bad move just as check
    // does.
    const std::vector<Case> cases = {
        {"check " + robot,
         "While loading robot description file '" + robot +
             "',\nan error was found in line number 4\nA robot has at most 8 joints.\n"},
        {"check " + (dir / "none.rbt").string(),
         "Error : Cannot open robot description file '" + (dir / "none.rbt").string() + "'.\n"},
        {"check assets/sceneries/workcell.scn",
         "There is no robot loaded.\nYou have to load a robot first and then a scenery.\n"},
        {"check --robot " + Scara + " " + move,
         "While loading movement file '" + move + "',\nan error was found in line number 2\n"},
        {"check " + config,
         "While loading configuration file 'IOCARD.CFG',\nan error occured in line number 4."
         "\nThe program will stay locked in simulation mode.\n"},
        {"move " + Scara + " " + move,
         "While loading movement file '" + move + "',\nan error was found in line number 2\n"},
    };
    for (const Case& c : cases) {
        const Result r = Run(c.args);
        EXPECT_EQ(r.status, 1) << c.args;
        EXPECT_EQ(r.err, c.message) << c.args;
    }
    // The good file comes first, and its ok line must appear although the run as a whole fails.
    const Result mixed = Run("check " + Scara + " " + robot);
    EXPECT_EQ(mixed.status, 1) << "one failure fails the check";
    EXPECT_EQ(mixed.out, Scara + ": ok\n");
}

TEST_F(TavinorCli, ForwardKinematicsFromTheUsersJointValues)
{
    // Joint 3's zero is 20: the user's 0 is an offset of 20 below the arm.
    const Result r = Run("fk " + Scara + " 0 0 0");
    ASSERT_EQ(r.status, 0) << r.err;
    const std::vector<std::string> lines = Lines(r.out);
    ASSERT_EQ(lines.size(), 6u);
    double x, y, z;
    ASSERT_EQ(std::sscanf(lines[0].c_str(), "%lf %lf %lf", &x, &y, &z), 3);
    EXPECT_NEAR(x, 250, 1e-3);
    EXPECT_NEAR(z, 320, 1e-3);
    ASSERT_EQ(std::sscanf(lines[3].c_str(), "%lf %lf %lf", &x, &y, &z), 3);
    // With the joints at 0 the arm is stretched along x: 250 + 200 = 450. The height is 320 less
    // the offset of 20, so 300.
    EXPECT_NEAR(x, 450, 1e-3);
    EXPECT_NEAR(y, 0, 1e-3);
    EXPECT_NEAR(z, 300, 1e-3);
    EXPECT_EQ(lines[4], "Joints : {000,000,000}.");
    EXPECT_EQ(lines[5], "End effector : (450, 000, 300).");

    const Result initial = Run("fk " + Quorvel);
    ASSERT_EQ(initial.status, 0);
    EXPECT_EQ(Lines(initial.out).size(), 6u + 1u + 2u);
    EXPECT_EQ(Lines(initial.out)[7].rfind("Joints : {000,019,080,125,000,030}.", 0), 0u);

    EXPECT_EQ(Run("fk " + Scara + " 1 2 3 4").status, 2) << "more values than joints";
    const Result bad = Run("fk " + Scara + " 1 x");
    EXPECT_EQ(bad.status, 2);
    EXPECT_NE(bad.err.find("tavinor-cli: \"x\" is not a joint value"), std::string::npos) << bad.err;
    // Negative joint values are values, not options.
    const Result negative = Run("fk " + Scara + " -10 -20");
    EXPECT_EQ(negative.status, 0) << negative.err;
}

TEST_F(TavinorCli, MovePrintsOneLinePerPhase)
{
    const Result r = Run("move " + Scara + " assets/moves/scara.mov");
    ASSERT_EQ(r.status, 0) << r.err;
    const std::vector<std::string> lines = Lines(r.out);
    // The FullTime line and six phases.
    ASSERT_EQ(lines.size(), 1u + 6u);
    EXPECT_EQ(lines[0].rfind("FullTime ", 0), 0u);
    EXPECT_EQ(lines[1], "phase 0 start 0.000000 end 0.000000 targets 1500,-3000,1199 "
                        "periods 32767,32767,32767");
    // Joint 2 goes from -3000 to -1001, which is 1999 steps, in a phase of 1.999 s; joint 3 stays
    // at 1199.
    EXPECT_EQ(lines[2], "phase 1 start 0.000000 end 1.999000 targets 3000,-1001,1199 periods 2,2,5");
}

TEST_F(TavinorCli, RendersAViewIntoAPng)
{
    const std::string png = (dir / "view.png").string();
    const Result r = Run("render " + Quorvel +
                         " --scenery assets/sceneries/workcell.scn --move assets/moves/demo.mov"
                         " --time 4 --view side2 --solid --size 320x240 --out " + png);
    ASSERT_EQ(r.status, 0) << r.err;
    // The eight bytes that open every PNG file.
    EXPECT_EQ(ReadAll(png).substr(0, 8), "\x89PNG\r\n\x1a\n");

    // Each entry is added to a command line that is otherwise complete, so only the fault under
    // test can cause the refusal. "0x10" is read as a width of 0 and a height of 10, and 0 is
    // below the smallest side.
    const struct {
        std::string args, message;
    } bad[] = {
        {"--view back", "option --view: \"back\" is not front, side1, side2 or up"},
        {"--size=0x10", "option --size: \"0x10\" is not WxH with sides of 1 to 8192"},
        {"--time 1", "--time needs --move"},
        {"--time x --move assets/moves/demo.mov", "option --time: \"x\" is not a number"},
        {"--bogus", "unknown option --bogus"},
        {"--card sim", "option --card does not go with render"},
        {"--view", "option --view needs a value"},
    };
    for (const auto& b : bad) {
        const Result r = Run("render " + Quorvel + " --out " + png + " " + b.args);
        EXPECT_EQ(r.status, 2) << b.args;
        EXPECT_NE(r.err.find("tavinor-cli: " + b.message + "\n"), std::string::npos) << r.err;
    }
    // The --out option is required.
    EXPECT_EQ(Run("render " + Quorvel).status, 2);
}

TEST_F(TavinorCli, APictureThatCannotBeWrittenIsAFailureAndLeavesTheOldOne)
{
    const std::string png = Write("old.png", "an older picture");
    // On Linux each write to /dev/full fails with "No space left on device", which gives a full
    // disk without filling one.
    const Result full = Run("render " + Quorvel + " --out /dev/full");
    EXPECT_EQ(full.status, 1);
    EXPECT_NE(full.err.find("/dev/full: cannot write the picture: No space left on device"), std::string::npos)
        << full.err;
    const char* bin = std::getenv("KORV_BIN");
    const std::string program = std::string(bin ? bin : "build/bin") + "/tavinor-cli";
    // A limit far below the size of a picture (blocks of 512 or 1024 bytes).
    int status = std::system(("ulimit -f 1; " + program + " render " + Quorvel + " --out " + png +
                              " 2>/dev/null").c_str());
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 1) << status;
    EXPECT_EQ(ReadAll(png), "an older picture");
    // old.png and the two files of the runs above: no temporary.
    EXPECT_EQ(std::distance(fs::directory_iterator(dir), fs::directory_iterator()), 3);
    // Standard output is buffered, so a failed write may come to light only when it is flushed at
    // the end; the status must still tell of it.
    status = std::system((program + " fk " + Quorvel + " >/dev/full 2>/dev/null").c_str());
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 1) << status;
}

TEST_F(TavinorCli, ARobotThatChecksRendersAndOneThatCannotIsRefused)
{
    // The robot files the fuzzer found crashing the station.
    int files = 0;
    for (const auto& entry : fs::directory_iterator("fuzz/crashes")) {
        const std::string path = entry.path().string();
        // Other files in the directory belong to other kinds of input.
        if (entry.path().filename().string().rfind("robot_file-", 0) != 0) continue;
        ++files;
        const Result check = Run("check " + path);
        const Result render = Run("render " + path + " --solid --size 160x120 --out " +
                                  (dir / "crash.png").string());
        // check and render must agree on each robot: either both succeed or both return 1. A crash
        // gives -1 or a shell status above 128 and so fails in either branch.
        if (check.status == 0) {
            EXPECT_EQ(render.status, 0) << path << ": " << render.err;
        } else {
            EXPECT_EQ(check.status, 1) << path;
            EXPECT_NE(check.err.find("an error was found in line number"), std::string::npos)
                << path << ": " << check.err;
            EXPECT_EQ(render.status, 1) << path;
        }
    }
    // Without this the test would pass when the directory holds no robot files and the loop checks
    // nothing.
    EXPECT_GE(files, 2);
}

namespace {

// The rows of a trajectory file after its header, one vector of numbers each.
std::vector<std::vector<double>> CsvRows(const std::string& text, std::string& header)
{
    // Empty text gives an empty header and no rows. std::stod throws on a field that does not
    // start with a number, which fails the test.
    std::vector<std::string> lines = Lines(text);
    header = lines.empty() ? "" : lines[0];
    std::vector<std::vector<double>> rows;
    for (std::size_t i = 1; i < lines.size(); ++i) {
        std::vector<double> row;
        std::istringstream fields(lines[i]);
        for (std::string field; std::getline(fields, field, ',');) row.push_back(std::stod(field));
        rows.push_back(row);
    }
    return rows;
}

}  // namespace

TEST_F(TavinorCli, SimulateWritesTheTrajectoryWhereTheKinematicsPutTheEndEffector)
{
    const std::string csv = (dir / "scara.csv").string();
    const Result r = Run("simulate " + Scara + " assets/moves/scara.mov --csv " + csv);
    ASSERT_EQ(r.status, 0) << r.err;
    EXPECT_EQ(r.out, "");
    std::string header;
    const auto rows = CsvRows(ReadAll(csv), header);
    EXPECT_EQ(header, "t,q1,q2,q3,x,y,z");
    double fullTime = 0;
    ASSERT_EQ(std::sscanf(Run("move " + Scara + " assets/moves/scara.mov").out.c_str(), "FullTime %lf", &fullTime), 1);
    // The samples lie 0.02 s apart and the end is added as a row of its own. For a move of 20.494
    // s, 20.494 * 50 = 1024.7 is rounded up to 1025, which with the end makes 1026 rows; the last
    // two are at 20.48 and 20.494.
    ASSERT_EQ(rows.size(), std::size_t(std::ceil(fullTime * 50)) + 1) << "50 a second and the end";
    EXPECT_EQ(rows.front()[0], 0);
    // An exact comparison: the file and the move command must print the full time so that both
    // read back as the same number.
    EXPECT_EQ(rows.back()[0], fullTime);
    // The arm: a = 250 and 200 in the plane of joints 1 and 2, which stands
    // 320 high; joint 3 (its zero at 20) moves the tool down from there.
    constexpr double Deg = M_PI / 180;
    std::vector<std::size_t> sampled;
    // One row for each half second. The condition leaves out the last row, which is added below,
    // so it is not taken twice: of 1026 rows the loop stops at 1000 and 1025 comes from the
    // push_back.
    for (std::size_t k = 0; k + 1 < rows.size(); k += 25) sampled.push_back(k);
    sampled.push_back(rows.size() - 1);
    for (const std::size_t k : sampled) {
        const std::vector<double>& row = rows[k];
        ASSERT_EQ(row.size(), 7u);
        SCOPED_TRACE(testing::Message() << "t = " << row[0]);
        EXPECT_NEAR(row[0], k + 1 < rows.size() ? k * 0.02 : fullTime, 1e-6);
        // Joint 2 is measured from the first link, so the second link's direction is the sum of
        // both angles.
        const double a = row[1] * Deg, b = (row[1] + row[2]) * Deg;
        EXPECT_NEAR(row[4], 250 * std::cos(a) + 200 * std::cos(b), 1e-4);
        EXPECT_NEAR(row[5], 250 * std::sin(a) + 200 * std::sin(b), 1e-4);
        EXPECT_NEAR(row[6], 320 - (row[3] + 20), 1e-4);
    }

    // The robot's own forward kinematics from the joint values of a row.
    const std::string quorvel = (dir / "demo.csv").string();
    ASSERT_EQ(Run("simulate " + Quorvel + " assets/moves/demo.mov --rate 4 --csv " + quorvel).status, 0);
    const auto demo = CsvRows(ReadAll(quorvel), header);
    EXPECT_EQ(header, "t,q1,q2,q3,q4,q5,q6,x,y,z");
    // Makes sure that the fixed rows 13 and 50 below exist.
    ASSERT_GT(demo.size(), 100u);
    for (std::size_t k : {std::size_t(0), std::size_t(13), std::size_t(50), demo.size() - 1}) {
        std::string joints;
        // Columns 1 to 6 hold the joints. to_string rounds to six decimals, and the tolerance of
        // 1e-3 below leaves room for that. A negative value after the space is taken as a joint
        // value, not as an option.
        for (int i = 1; i <= 6; ++i) joints += " " + std::to_string(demo[k][std::size_t(i)]);
        const std::vector<std::string> fk = Lines(Run("fk " + Quorvel + joints).out);
        ASSERT_EQ(fk.size(), 9u);
        double x, y, z;
        ASSERT_EQ(std::sscanf(fk[6].c_str(), "%lf %lf %lf", &x, &y, &z), 3);
        EXPECT_NEAR(demo[k][7], x, 1e-3) << k;
        EXPECT_NEAR(demo[k][8], y, 1e-3) << k;
        EXPECT_NEAR(demo[k][9], z, 1e-3) << k;
    }
}

TEST_F(TavinorCli, TrajectoryOptionsAndFailures)
{
    const std::string csv = (dir / "t.csv").string();
    // The spaces at both ends let the text be pasted between the command word and the options.
    const std::string files = " " + Scara + " assets/moves/scara.mov ";
    // The same pattern as for render. At a rate of 1e9 even a move of 20.494 s needs far more than
    // 1000000 samples, and "--csv=" is the way to pass an empty name.
    const struct {
        std::string args, message;
    } bad[] = {
        {"--csv " + csv + " --rate 0", "option --rate: \"0\" is not above 0"},
        {"--csv " + csv + " --rate=-5", "option --rate: \"-5\" is not above 0"},
        {"--csv " + csv + " --rate x", "option --rate: \"x\" is not a number"},
        {"--csv " + csv + " --rate 1e9", "option --rate: \"1e9\" gives more than 1000000 samples of the move's 20.494 s"},
        {"--csv " + csv + " --scaling 2", "option --scaling does not go with simulate --csv"},
        {"--rate 5", "--rate needs --csv"},
        {"--csv=", "option --csv needs a file name"},
    };
    for (const auto& b : bad) {
        const Result r = Run("simulate" + files + b.args);
        EXPECT_EQ(r.status, 2) << b.args;
        EXPECT_NE(r.err.find("tavinor-cli: " + b.message + "\n"), std::string::npos) << r.err;
        // A refused command line must not leave even an empty file.
        EXPECT_FALSE(fs::exists(csv)) << b.args;
    }
    EXPECT_EQ(Run("simulate " + Scara + " --csv " + csv).status, 2) << "the move is missing";

    const Result full = Run("simulate" + files + "--csv /dev/full");
    EXPECT_EQ(full.status, 1);
    EXPECT_NE(full.err.find("/dev/full: cannot write the trajectory: No space left on device"), std::string::npos)
        << full.err;
    const std::string old = Write("old.csv", "an older trajectory");
    const char* bin = std::getenv("KORV_BIN");
    const std::string program = std::string(bin ? bin : "build/bin") + "/tavinor-cli";
    // As with the picture, a write that breaks off must leave the earlier file untouched.
    const int status = std::system(("ulimit -f 1; " + program + " simulate" + files + "--csv " + old +
                                    " 2>/dev/null").c_str());
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 1) << status;
    EXPECT_EQ(ReadAll(old), "an older trajectory");
}

TEST_F(TavinorCli, RendersTheTracedPath)
{
    const std::string plain = (dir / "plain.png").string(), traced = (dir / "traced.png").string();
    const std::string args = "render " + Scara + " --move assets/moves/scara.mov --time 9 --size 160x120 --out ";
    ASSERT_EQ(Run(args + plain).status, 0);
    const Result r = Run(args + traced + " --trace");
    ASSERT_EQ(r.status, 0) << r.err;
    // Both pictures have the same move, time and size, so the difference can come only from
    // --trace.
    EXPECT_NE(ReadAll(plain), ReadAll(traced));
    const Result bad = Run("render " + Scara + " --trace --out " + traced);
    EXPECT_EQ(bad.status, 2);
    EXPECT_NE(bad.err.find("tavinor-cli: --trace needs --move\n"), std::string::npos) << bad.err;
}
