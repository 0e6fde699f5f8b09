// The main screen and the File menu driven as a user would.
#include <sys/resource.h>

#include <algorithm>

#include "file_menu.h"
#include "fpl_reader.h"
#include "project_files.h"
#include "sound/sound.h"
#include "workbench_fixture.h"

namespace {

const char* const end_program = "key f\nkey e\n";

TEST_F(WorkbenchTest, StartedWithAFileNameReadsItAtOnce)
{
    fs::rename("SMALL.FPL", "small.fpl");  // names are matched without regard to case
    run(end_program, "SMALL.FPL");
    EXPECT_EQ(StartFlg, 0);
    EXPECT_EQ(prj.useinp, 2);
    EXPECT_EQ(prj.useout, 1);
    EXPECT_EQ(prj.userule, 9);
    EXPECT_STREQ(prj.projname, "SMALL");
    EXPECT_EQ(prj.ModWFlg, 0u);
    EXPECT_EQ(prj.ModUFlg, MOD_FILE_READ);
    EXPECT_STREQ(projekt_text(), "  \x1f SMALL ");
    EXPECT_FALSE(write_mark_shown());
    EXPECT_TRUE(send_mark_shown());
    EXPECT_TRUE(messages_.texts.empty());
}

TEST_F(WorkbenchTest, ALongNameConfirmedUnchangedStaysWhole)
{
    fs::create_directory("a_rather_long_directory");
    fs::rename("SMALL.FPL", "a_rather_long_directory/SMALL.FPL");
    const std::string path = (dir_ / "a_rather_long_directory/SMALL.FPL").string();
    // The box shows 20 characters of the path; Enter reads the whole path again.
    run("key f\nkey r\nkey Enter\n" + std::string(end_program), path.c_str());
    EXPECT_STREQ(prj.eingname, path.c_str());
    EXPECT_STREQ(prj.projname, "SMALL");
    EXPECT_TRUE(messages_.texts.empty()) << messages_.texts[0];
}

TEST_F(WorkbenchTest, EscInTheMainScreenDoesNothing)
{
    run(std::string("key Esc\nkey Esc\n") + end_program, "SMALL.FPL");
    EXPECT_EQ(prj.useinp, 2);
    EXPECT_EQ(prj.ModWFlg, 0u);
}

TEST_F(WorkbenchTest, WritingUnderTheSameAndANewName)
{
    const std::string original = read("SMALL.FPL");
    // Compare without a link clears the PLC mark; writing under the same
    // name keeps it clear and keeps the old file as .BAK.
    run("key f\nkey c\nwait 1100\nkey f\nkey w\nkey Enter\n" + std::string(end_program), "SMALL.FPL");
    EXPECT_EQ(prj.ModWFlg, 0u);
    EXPECT_EQ(prj.ModUFlg, 0u);
    EXPECT_EQ(read("SMALL.BAK"), original);
    EXPECT_FALSE(send_mark_shown());
    EXPECT_EQ(messages_.texts, std::vector<std::string>{"Communication is\nnot possible!"});

    // A cell change marks both; a new name then marks the PLC copy as out of date.
    run("key Tab\nkey Enter\nkey Down\nkey Enter\nkey f\nkey w\ntype new\nkey Enter\n" + std::string(end_program));
    EXPECT_STREQ(prj.projname, "NEW");
    EXPECT_EQ(prj.ModWFlg, 0u);
    EXPECT_EQ(prj.ModUFlg, MOD_FILE_READ);
    ASSERT_TRUE(fs::exists("NEW.FPL"));
    EXPECT_FALSE(fs::exists("NEW.BAK"));
    fuzzy_project back;
    ASSERT_EQ(read_fpl("NEW.FPL", back), 0);
    EXPECT_EQ(back.usebase[0][0], 1);  // "normal" instead of "cold"
    EXPECT_STREQ(projekt_text(), "  \x1f NEW ");
}

TEST_F(WorkbenchTest, AFileWhoseNameIsNoFplNameIsWrittenSoThatItReadsBack)
{
    for (const char* name : {"TANK-2.FPL", "2TANK.FPL"}) {
        SCOPED_TRACE(name);
        fs::copy_file("SMALL.FPL", name);
        run("key f\nkey w\nkey Enter\n" + std::string(end_program), name);
        const std::string base = std::string(name).substr(0, std::string(name).find('.'));
        EXPECT_EQ(prj.projname, base);  // the project keeps the file's name
        fuzzy_project back;
        ASSERT_EQ(read_fpl(name, back), 0) << read(name);
        EXPECT_TRUE(messages_.texts.empty()) << messages_.texts[0];
        EXPECT_EQ(read(name).substr(0, 15), base == "2TANK" ? "PROJECT _2TANK\r" : "PROJECT TANK_2\r");
        screen::close();
    }
}

TEST_F(WorkbenchTest, WritingReplacesAFileWhoseNameDiffersInCase)
{
    fs::rename("SMALL.FPL", "small.fpl");
    std::ofstream("small.bak") << "older backup";
    run("key f\nkey w\nkey Enter\n" + std::string(end_program), "SMALL.FPL");
    std::vector<std::string> names;
    for (const auto& e : fs::directory_iterator(".")) names.push_back(e.path().filename());
    std::sort(names.begin(), names.end());
    // One project, its backup, no second spelling and no temporary left behind.
    EXPECT_EQ(names, (std::vector<std::string>{"FULL.FPL", "small.BAK", "small.fpl"}));
}

TEST_F(WorkbenchTest, WritingNeverReplacesADirectory)
{
    ASSERT_EQ(read_fpl("SMALL.FPL"), 0);
    fs::create_directory("keep.fpl");
    open("");
    EXPECT_EQ(save_project("KEEP.FPL"), -1);
    EXPECT_TRUE(fs::is_directory("keep.fpl"));
    EXPECT_FALSE(fs::exists("keep.BAK"));
    EXPECT_EQ(messages_.texts, std::vector<std::string>{"Fault during storage\non disc!"});
}

TEST_F(WorkbenchTest, AFailedWriteKeepsTheFileAndItsBackup)
{
    ASSERT_EQ(read_fpl("SMALL.FPL"), 0);
    const std::string original = read("SMALL.FPL");
    std::ofstream("SMALL.BAK") << "older backup";
    // Writes beyond 100 bytes fail as on a full disc (the save itself keeps
    // the limit's signal from ending the program).
    rlimit old{};
    getrlimit(RLIMIT_FSIZE, &old);
    rlimit small = old;
    small.rlim_cur = 100;
    setrlimit(RLIMIT_FSIZE, &small);
    open("");
    const int r = save_project("SMALL.FPL");
    setrlimit(RLIMIT_FSIZE, &old);
    EXPECT_EQ(r, -1);
    EXPECT_EQ(read("SMALL.FPL"), original);
    EXPECT_EQ(read("SMALL.BAK"), "older backup");
    EXPECT_EQ(messages_.texts, std::vector<std::string>{"Fault during storage\non disc!"});
    EXPECT_EQ(std::distance(fs::directory_iterator("."), fs::directory_iterator()), 3);  // no temporary left
}

TEST_F(WorkbenchTest, WritingThroughALinkKeepsTheLink)
{
    fs::create_directory("shared");
    fs::rename("SMALL.FPL", "shared/SMALL.FPL");
    fs::create_symlink("shared/SMALL.FPL", "SMALL.FPL");
    const std::string original = read("SMALL.FPL");
    ASSERT_EQ(read_fpl("SMALL.FPL"), 0);
    prj.gri[0][1] += 1.0f;
    open("");
    ASSERT_EQ(save_project("SMALL.FPL"), 0);
    EXPECT_TRUE(fs::is_symlink("SMALL.FPL"));
    EXPECT_NE(read("shared/SMALL.FPL"), original);
    EXPECT_EQ(read("SMALL.BAK"), original);
    EXPECT_FALSE(fs::is_symlink("SMALL.BAK"));
}

TEST_F(WorkbenchTest, ADiskErrorAsksWhetherToTryAgain)
{
    // Creating a file in /sys is denied even to root.
    ASSERT_EQ(read_fpl("SMALL.FPL"), 0);
    open("key y\nkey n\n");
    const int beeps = sound::beep_count();
    EXPECT_EQ(save_project("/sys/SMALL.FPL"), -1);
    EXPECT_EQ(ErrorFlg, 1);
    EXPECT_EQ(Error_di, 0);  // "Attempt, to write on a read only disc"
    EXPECT_EQ(sound::beep_count(), beeps);  // a question, not a message
    EXPECT_TRUE(messages_.texts.empty());  // the user gave up: no further message
}

TEST_F(WorkbenchTest, AReadErrorIsShownWithItsLineAndLeavesNoProject)
{
    std::ofstream("BAD.FPL") << "PROJECT Bad\n\n  VAR x\n    BOGUS 1\n";
    run("key f\nkey r\ntype BAD\nkey Enter\n" + std::string(end_program), "SMALL.FPL");
    ASSERT_EQ(messages_.texts.size(), 1u);
    EXPECT_EQ(messages_.texts[0].rfind("FPL-FAULT in line    4\n", 0), 0u) << messages_.texts[0];
    EXPECT_EQ(prj.useinp, 0);
    EXPECT_STREQ(prj.projname, "");
    EXPECT_EQ(prj.ModUFlg, 0u);
}

TEST_F(WorkbenchTest, EndOfProgramAsksOnlyWithUnsavedChanges)
{
    ASSERT_EQ(read_fpl("SMALL.FPL"), 0);
    prj.ModWFlg = mod_rule(0);
    // 'N' keeps the program running; the second time 'Y' ends it.
    run("key f\nkey e\nkey n\nkey f\nkey e\nkey y\n");
    EXPECT_EQ(prj.ModWFlg, mod_rule(0));

    prj.ModWFlg = 0;
    prj.ModUFlg = MOD_FILE_READ;
    run(end_program);  // no question: the script holds no answer
}

TEST_F(WorkbenchTest, ReadingOverUnsavedChangesAsksFirst)
{
    ASSERT_EQ(read_fpl("SMALL.FPL"), 0);
    set_name(prj.projname, sizeof prj.projname, "SMALL");
    prj.ModWFlg = mod_input(0);
    run("key f\nkey r\ntype FULL\nkey Enter\nkey n\n" + std::string(end_program) + "key y\n");
    EXPECT_STREQ(prj.projname, "SMALL");
    run("key f\nkey r\ntype FULL\nkey Enter\nkey y\n" + std::string(end_program));
    EXPECT_STREQ(prj.projname, "FULL");
    EXPECT_EQ(prj.ModWFlg, 0u);
}

TEST_F(WorkbenchTest, CommandsThatNeedAProjectRefuse)
{
    // Write, Print, Modify, Compare and Transfer each answer "System not loaded!".
    const int beeps = sound::beep_count();
    run("key f\nkey w\nkey Enter\nkey f\nkey p\nkey Enter\nkey f\nkey m\nkey Enter\nkey f\nkey c\nkey Enter\n"
        "key t\nkey Enter\n" + std::string(end_program));
    EXPECT_EQ(sound::beep_count(), beeps + 5);
    EXPECT_FALSE(fs::exists("SMALL.BAK"));
}

TEST_F(WorkbenchTest, TransferWithoutALinkSaysSoForASecond)
{
    // The answer goes away by itself: no key is needed for it.
    run("key t\nwait 1100\n" + std::string(end_program), "SMALL.FPL");
    EXPECT_EQ(messages_.texts, std::vector<std::string>{"Communication is\nnot possible!"});
    EXPECT_EQ(prj.ModUFlg, MOD_FILE_READ);
}

TEST_F(WorkbenchTest, SmallScreenLayout)
{
    run("wait 10\n" + std::string(end_program), "SMALL.FPL", 350);
    EXPECT_EQ(XMAX, 639);
    EXPECT_EQ(YMAX, 349);
    EXPECT_EQ(YST, 175);
    EXPECT_EQ(bgi::getpixel(2, YMAX - 2), White);        // the outer frame
    EXPECT_EQ(bgi::getpixel(XMAX - 2, 200), White);
    EXPECT_EQ(bgi::getpixel(320, 115), White);           // the line under the status lines
    EXPECT_TRUE(send_mark_shown());
    // The variable column fits above the frame.
    EXPECT_LE(YST + (prj.useinp + prj.useout) * YG + 16, YMAX - 2);
}

TEST(FileNames, UpperCaseTheLastComponentAndAddTheExtension)
{
    struct {
        const char *in, *out;
    } cases[] = {{"small", "SMALL.FPL"},         {"small.fpl", "SMALL.FPL"},        {"a.b/new", "a.b/NEW.FPL"},
                 {"dir/x.txt", "dir/X.TXT"},     {"/tmp/Proj/p", "/tmp/Proj/P.FPL"}, {"*.fpl", "*.FPL"}};
    for (const auto& c : cases) EXPECT_EQ(namens_erw(c.in), c.out) << c.in;
    EXPECT_EQ(base_name("dir/SMALL.FPL"), "SMALL");
    EXPECT_EQ(base_name("NOEXT"), "NOEXT");
}

}  // namespace
