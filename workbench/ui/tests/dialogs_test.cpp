// The file chooser, the print dialog and the Options menu.
#include <cstdlib>

#include "file_chooser.h"
#include "fpl_reader.h"
#include "project_print.h"
#include "sound/sound.h"
#include "workbench_fixture.h"

namespace {

// Ends a script by leaving the program through the File menu. It holds no answer to the question
// about unsaved changes, so a test that leaves a project modified must add its own key.
const char* const end_program = "key f\nkey e\n";

// Builds the expected printout by running print_prj on the current prj into memory. The printing
// tests therefore check that the listing arrives whole at its destination with the right page
// length, not what it says, and prj must still be the printed project when this is called.
std::string listing(int lines)
{
    char* text = nullptr;
    size_t size = 0;
    std::FILE* out = open_memstream(&text, &size);
    print_prj(out, lines);
    // open_memstream sets text and size to their final values on closing, so the string is built
    // only after this. The buffer comes from malloc and is freed by hand.
    std::fclose(out);
    std::string s(text, size);
    std::free(text);
    return s;
}

TEST_F(WorkbenchTest, ChooserWalksIntoASubdirectoryAndBackUp)
{
    // Three Rights go from FULL.FPL to sub/ and Enter opens it. There, Right and Enter take "../"
    // back to the root, End and Enter open sub/ again as the last entry, and Home and Enter read
    // INNER.FPL.
    fs::create_directory("sub");
    fs::copy_file("SMALL.FPL", "sub/INNER.FPL");
    // Root: FULL.FPL SMALL.FPL ../ sub/ -- sub: INNER.FPL ../
    run("key f\nkey r\nkey Enter\nwait 10\nsnap " + (dir_ / "chooser.png").string() +
        "\nkey Right\nkey Right\nkey Right\nkey Enter\nkey Right\nkey Enter\n"
        "key End\nkey Enter\nkey Home\nkey Enter\n" + end_program);
    EXPECT_EQ(fs::current_path(), dir_ / "sub");
    EXPECT_STREQ(prj.projname, "INNER");
    EXPECT_EQ(prj.useinp, 2);
}

TEST_F(WorkbenchTest, ChooserScrollsAndDownInTheLastRowGoesToTheLastEntry)
{
    // 42 files and "../": eleven rows, nine in view.
    for (int i = 0; i < 42; ++i) {
        char name[16];
        std::snprintf(name, sizeof name, "F%02d.FPL", i);
        fs::copy_file("SMALL.FPL", name);
    }
    // The two fixture files would shift every index below. SMALL.FPL goes only now because it is
    // the source of the copies.
    fs::remove("SMALL.FPL");
    fs::remove("FULL.FPL");
    // Rows hold four entries, so three Rights reach entry 3 and nine Downs reach 3 + 9 * 4 = 39.
    // One more Down would be 43, past the last index 42, and lands on 42 instead; Left then gives
    // 41.
    std::string keys = "key f\nkey r\nkey Enter\nkey Right\nkey Right\nkey Right\n";
    for (int i = 0; i < 9; ++i) keys += "key Down\n";  // entry 39, the view scrolled by a row
    keys += "key Down\nkey Left\nkey Enter\n";          // the last entry, "../", then F41
    run(keys + end_program);
    EXPECT_STREQ(prj.projname, "F41");
}

TEST_F(WorkbenchTest, ChooserTakesAClickOnAnEntry)
{
    // Entry 1 of the first row: the list starts at x + 30, columns 112 wide.
    run("key f\nkey r\nkey Enter\nwait 10\nclick 220 180\nwait 10\n" + std::string(end_program));
    // The click alone chooses the file; no Enter follows it.
    EXPECT_STREQ(prj.projname, "SMALL");
    EXPECT_EQ(fs::current_path(), dir_);
}

TEST_F(WorkbenchTest, ChooserEscCancelsAndRestoresTheScreen)
{
    run("key f\nkey r\ntype *.txt\nkey Enter\nkey Esc\n" + std::string(end_program));
    EXPECT_EQ(prj.useinp, 0);
    // The typed pattern stays as the current specification although nothing was read.
    EXPECT_STREQ(prj.eingname, "*.txt");
}

// disk_path cuts the directory off the specification in place and makes it the current one. It
// returns 0 for a file name, which gets .FPL if it has no extension, 1 for a pattern, -1 for a
// directory it cannot enter and -2 for an unknown drive. After a failure both text and directory
// are as before.
TEST_F(WorkbenchTest, SplittingASpecification)
{
    fs::create_directory("sub");
    struct {
        const char* spec;
        int result;
        const char* rest;
        const char* dir;
    } cases[] = {
        {"A:*.FPL", -2, "A:*.FPL", ""}, {"nodir/x", -1, "nodir/x", ""}, {"*.txt", 1, "*.txt", ""},
        {"plain", 0, "plain.FPL", ""},  {"sub/", 1, "*.FPL", "sub"},     {"sub/name", 0, "name.FPL", "sub"},
        {"sub/..", 1, "*.FPL", ""},
    };
    open("");
    for (const auto& c : cases) {
        // An earlier case may have moved into sub, where "sub/name" would no longer resolve.
        fs::current_path(dir_);
        std::string spec = c.spec;
        EXPECT_EQ(disk_path(spec), c.result) << c.spec;
        EXPECT_EQ(spec, c.rest) << c.spec;
        EXPECT_EQ(fs::current_path(), *c.dir ? dir_ / c.dir : dir_) << c.spec;
    }
}

TEST_F(WorkbenchTest, UnknownDriveAndDirectoryAreReported)
{
    const int beeps = sound::beep_count();
    // One Enter for each of the two fault messages.
    open("key Enter\nkey Enter\n");
    std::string chosen;
    EXPECT_EQ(namen_directory("B:*.FPL", chosen), -1);
    EXPECT_EQ(namen_directory("nowhere/*.FPL", chosen), -1);
    EXPECT_EQ(sound::beep_count(), beeps + 2);
    EXPECT_TRUE(screen_unchanged());
}

TEST_F(WorkbenchTest, DirectoryTableHoldsFilesThenDirectoriesAndAtMost128)
{
    fs::create_directory("Zdir");
    fs::create_directory("adir");
    std::vector<std::string> table;
    ASSERT_EQ(directory("*.FPL", table), 0);
    // Byte order puts "Zdir/" before "adir/"; a sort that ignored case would swap them.
    EXPECT_EQ(table, (std::vector<std::string>{"FULL.FPL", "SMALL.FPL", "../", "Zdir/", "adir/"}));

    // With more than 128 matching files the table is full before "../" and the directories get
    // their turn, so no entry ends in a slash.
    for (int i = 0; i < 200; ++i) std::ofstream("F" + std::to_string(i) + ".fpl") << "x";
    ASSERT_EQ(directory("*.fpl", table), 0);
    EXPECT_EQ(table.size(), 128u);
    EXPECT_TRUE(std::is_sorted(table.begin(), table.end()));
    for (const std::string& e : table) EXPECT_NE(e.back(), '/');
}

// A name keeps at most 12 characters: 8 + 1 + 3 just fits, a longer one becomes 11 and "~". A
// directory's slash is kept on top of that. direct_zeile pads each name to 14 characters, four to
// a row, and takes the index of the row's first entry, not a row number.
TEST(DirectoryNames, LongNamesAreCutForTheList)
{
    EXPECT_EQ(direct_name("SMALL.FPL"), "SMALL.FPL");
    EXPECT_EQ(direct_name("ABCDEFGH.FPL"), "ABCDEFGH.FPL");
    EXPECT_EQ(direct_name("room_heating.fpl"), "room_heatin~");
    EXPECT_EQ(direct_name("a_long_directory/"), "a_long_dire~/");
    const std::vector<std::string> t = {"A.FPL", "B.FPL", "../", "sub/", "C.FPL"};
    EXPECT_EQ(direct_zeile(0, t), "A.FPL         B.FPL         ../           sub/          ");
    EXPECT_EQ(direct_zeile(4, t), "C.FPL         ");
}

TEST_F(WorkbenchTest, PrintDialogRefusesBadPageLengthsAndWritesTheListing)
{
    // 29 and 81 each beep and leave the field open, so the next number is typed without another
    // "key l".
    const int beeps = sound::beep_count();
    run("key f\nkey p\nkey i\nkey Down\nkey Down\nkey Down\nkey Enter\nkey Enter\n"
        "key l\ntype 29\nkey Enter\ntype 81\nkey Enter\ntype 40\nkey Enter\nkey p\n" + std::string(end_program),
        "SMALL.FPL");
    EXPECT_EQ(sound::beep_count(), beeps + 2);
    EXPECT_EQ(przanz, 40);
    EXPECT_EQ(prnr, 3);
    EXPECT_STREQ(prname, "SMALL.PRN");
    EXPECT_EQ(read("SMALL.PRN"), listing(40));
}

TEST_F(WorkbenchTest, PrintingToAFileThatCannotBeWrittenSaysSo)
{
    run("key f\nkey p\nkey i\nkey Down\nkey Down\nkey Down\nkey Enter\ntype nodir/x.prn\nkey Enter\nkey p\n" +
        std::string(end_program), "SMALL.FPL");
    // Only the last component is put in upper case; the directory keeps its spelling.
    EXPECT_STREQ(prname, "nodir/X.PRN");
    EXPECT_EQ(messages_.texts, std::vector<std::string>{"Fault during storage\non disc!"});
}

TEST_F(WorkbenchTest, PrintDialogAbortPrintsNothing)
{
    run("key f\nkey p\nkey i\nkey Down\nkey Down\nkey Down\nkey Enter\nkey Enter\nkey a\n" +
        std::string(end_program), "SMALL.FPL");
    // The name was already confirmed before the abort, so the file must not be created until
    // printing starts.
    EXPECT_FALSE(fs::exists("SMALL.PRN"));
}

TEST_F(WorkbenchTest, ChoosingAPortClearsTheFileName)
{
    // No file is read here, and the proposed printer file name is made from projname.
    std::snprintf(prj.projname, sizeof prj.projname, "SMALL");
    open("key Enter\n");
    prdevice(3);
    EXPECT_STREQ(prname, "SMALL.PRN");
    prdevice(1);
    EXPECT_STREQ(prname, "");
    EXPECT_TRUE(zeil_test(30) && zeil_test(80));
    EXPECT_FALSE(zeil_test(29) || zeil_test(81));
}

// A port's environment variable that starts with "|" names a command, which gets the listing on
// its standard input. Here dd stores it in a file for comparison.
TEST_F(WorkbenchTest, PrinterPortsRunTheirSpooler)
{
    const std::string out = (dir_ / "LPT2.TXT").string();
    setenv("LPT2", ("|dd status=none of=" + out).c_str(), 1);
    run("key f\nkey p\nkey i\nkey Down\nkey Enter\nkey p\n" + std::string(end_program), "SMALL.FPL");
    EXPECT_EQ(read(out), listing(65));

    // A spooler that fails is a device fault.
    setenv("LPT2", "|false", 1);
    // The second run needs neither a file name nor "key i": the project and the port chosen in the
    // first run still stand. Enter closes the fault message.
    const int beeps = sound::beep_count();
    run("key f\nkey p\nkey p\nkey Enter\n" + std::string(end_program));
    EXPECT_EQ(sound::beep_count(), beeps + 1);
    // The environment outlives the test and would redirect the port in later ones.
    unsetenv("LPT2");
}

// The \x11 mark stands at the input source that CommFlg selects, 1 for the generator and 0 for the
// link. The time shown is (ANZ_TICKS + 1) * 55 ms, so 1817 gives 1818 * 55 = 99990.
TEST_F(WorkbenchTest, OptionLines)
{
    EXPECT_EQ(option_lines(), (std::vector<std::string>{"VELTRIC link          ", "Curve generator     \x11 ", "",
                                                        "Interrupt [ms]     55 ", "With zero line     no ",
                                                        "Control surface       "}));
    CommFlg = 0;
    NullFlg = 1;
    ANZ_TICKS = 1817;
    EXPECT_EQ(option_lines(), (std::vector<std::string>{"VELTRIC link        \x11 ", "Curve generator       ", "",
                                                        "Interrupt [ms]  99990 ", "With zero line    yes ",
                                                        "Control surface       "}));
}

// The result counts the 55 ms periods beyond the first: 220 ms is four periods, hence 3. A time
// between two steps gets the longer one, so 100 ms becomes 1, which is 110 ms. Results below the
// source's lowest value are raised to it, and 1817 is the upper limit.
TEST(InterruptTime, ClampedToTheSourceAndTheLongestPeriod)
{
    struct {
        long ms;
        int16_t lowest, ticks;
    } cases[] = {{100, 3, 3}, {100, 0, 1}, {220, 3, 3}, {275, 3, 4}, {200000, 0, 1817}, {99999, 3, 1817}, {0, 0, 0},
                 {-5, 3, 3}};
    for (const auto& c : cases) EXPECT_EQ(interrupt_ticks(c.ms, c.lowest), c.ticks) << c.ms;
}

TEST_F(WorkbenchTest, OptionsMenuSetsSourceTimeAndZeroLine)
{
    CommFlg = 0;
    run("key o\nkey i\ntype 100\nkey Enter\n" + std::string(end_program));
    EXPECT_EQ(ANZ_TICKS, 3);
    EXPECT_STREQ(koppl_text(), "    VELTRIC  220 ms");

    // Each item closes the menu, so every choice starts with "key o" again.
    run("key o\nkey i\ntype 99999\nkey Enter\nkey o\nkey w\nkey o\nkey c\n" + std::string(end_program));
    EXPECT_EQ(ANZ_TICKS, 1817);
    EXPECT_EQ(NullFlg, 1);
    EXPECT_EQ(CommFlg, 1);
    EXPECT_STREQ(koppl_text(), "    none     99990 ms");

    // A value the generator accepts but the link does not: choosing the link must raise it without
    // a new entry.
    ANZ_TICKS = 0;
    // The link settings form opens; Enter closes it.
    run("key o\nkey v\nkey Enter\n" + std::string(end_program));
    EXPECT_EQ(CommFlg, 0);
    EXPECT_EQ(ANZ_TICKS, 3);  // the link needs at least 220 ms
    run("key o\nkey Esc\n" + std::string(end_program));
    EXPECT_EQ(CommFlg, 0);
}

}  // namespace
