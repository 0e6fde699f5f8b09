/*
 * Tests plclink at two levels: the argument parser is called directly, and the built program,
 * found through KORV_BIN, is run as a child with its output caught in pipes. The runner points
 * REVE_COM1 at a device of the test's choice. With a pseudo-terminal there, the test can hold the
 * line itself or play the PLC's part from a transcript while the child runs. Transcript paths are
 * relative, so those tests depend on the working directory.
 */
#include "plclink_args.h"
#include "line_config.h"
#include "pty_pair.h"
#include "serial_line.h"
#include "test_bound.h"
#include "transcript.h"

#include <cstdlib>
#include <fcntl.h>
#include <future>
#include <gtest/gtest.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

// Handed to posix_spawn, so that the child sees the REVE_COM1 set just before.
extern char** environ;

namespace {

struct ArgCase {
    std::vector<std::string> args;
    bool ok;
    std::string why = "";  // the reason given, where it matters
};

TEST(PlclinkArgs, Table)
{
    // The cases sit at the edges of the ranges: DB255 passes and DB256 fails, a count of 0 fails,
    // --mux 31 passes and 0 fails. Options may stand before or after the command, and "-32768" has
    // to arrive as an operand, not as an option.
    const ArgCase cases[] = {
        {{"info"}, true},
        {{"--com", "2", "state"}, true},
        {{"state", "--com=2"}, true},
        {{"writew", "DB130", "5", "-32768"}, true},
        {{"--mux", "31", "read", "DB130", "0", "4"}, true},
        {{"read", "dx7", "10", "1"}, true},
        {{"write", "DB130", "5", "0001", "ffff", "A"}, true},
        {{"writew", "DB130", "5", "-2"}, true},
        {{"readw", "DB255", "65535"}, true},
        {{}, false},
        {{"--com", "5", "info"}, false, "option --com: \"5\" is not a whole number of 1..4"},
        {{"--com"}, false, "option --com needs a value"},
        {{"--bogus", "info"}, false, "unknown option --bogus"},
        {{"frob"}, false, "unknown command frob"},
        {{"read", "DB130", "0", "1", "2"}, false, "read: takes BLOCK START COUNT, not \"2\""},
        {{"--mux", "0", "info"}, false},
        {{"info", "extra"}, false},
        {{"read", "DB256", "0", "1"}, false},
        {{"read", "DB130", "0", "0"}, false},
        {{"read", "DB130", "0"}, false},
        {{"read", "EB1", "0", "1"}, false, "read: BLOCK must be DB0..DB255 or DX0..DX255, not \"EB1\""},
        {{"write", "DB130", "0"}, false},
        {{"write", "DB130", "0", "12345"}, false},
        {{"write", "DB130", "0", "XY"}, false},
        {{"writew", "DB130", "0", "70000"}, false},
        {{"readw", "DB130", "-1"}, false},
        {{"erase"}, false},
    };
    for (const auto& c : cases) {
        // Fresh for each case, because the parser appends to words and sets only the fields a
        // command uses.
        PlclinkCommand cmd;
        std::string why;
        std::string joined;
        for (const auto& a : c.args)
            joined += a + " ";
        EXPECT_EQ(parse_plclink_args(c.args, cmd, why), c.ok) << joined << why;
        // Cases without a reason check only the result.
        if (!c.why.empty()) {
            EXPECT_EQ(why, c.why) << joined;
        }
    }
    PlclinkCommand cmd;
    std::string why;
    ASSERT_TRUE(parse_plclink_args({"--com", "3", "write", "DX9", "7", "10", "fffe"}, cmd, why));
    EXPECT_EQ(cmd.com, 3);
    EXPECT_TRUE(cmd.dx);
    EXPECT_EQ(cmd.block, 9);
    EXPECT_EQ(cmd.start, 7);
    // HEXWORDs are hexadecimal without a prefix, so "10" is 0x0010 and not ten.
    EXPECT_EQ(cmd.words, (std::vector<std::uint16_t>{0x0010, 0xFFFE}));
}

// exit stays -1 when the program could not be started or did not exit normally.
struct ToolRun {
    int exit = -1;
    std::string out, err;
};

// Reads fd until its end and closes it. The end comes only when no process holds the pipe's write
// side any more.
std::string drain(int fd)
{
    std::string s;
    char buf[512];
    ssize_t n;
    while ((n = ::read(fd, buf, sizeof buf)) > 0)
        s.append(buf, static_cast<std::size_t>(n));
    ::close(fd);
    return s;
}

// Runs plclink with REVE_COM1 = device.
ToolRun plclink(const std::vector<std::string>& args, const std::string& device)
{
    setenv("REVE_COM1", device.c_str(), 1);
    const std::string exe = std::string(std::getenv("KORV_BIN")) + "/plclink";
    std::vector<char*> argv{const_cast<char*>(exe.c_str())};
    for (const auto& a : args)
        argv.push_back(const_cast<char*>(a.c_str()));
    argv.push_back(nullptr);
    int out[2], err[2];
    // Close-on-exec keeps the pipe ends themselves out of the child; it gets only the copies made
    // as descriptors 1 and 2, which do not carry the flag.
    if (pipe2(out, O_CLOEXEC) != 0 || pipe2(err, O_CLOEXEC) != 0)
        return {};
    posix_spawn_file_actions_t fa;
    posix_spawn_file_actions_init(&fa);
    posix_spawn_file_actions_adddup2(&fa, out[1], 1);
    posix_spawn_file_actions_adddup2(&fa, err[1], 2);
    pid_t pid = -1;
    const int rc = posix_spawn(&pid, exe.c_str(), &fa, nullptr, argv.data(), environ);
    posix_spawn_file_actions_destroy(&fa);
    ::close(out[1]);
    ::close(err[1]);
    // Both pipes are emptied at the same time, since a child that filled one while only the other
    // was read would block. The write ends had to be closed here first, or the reads would never
    // see the end.
    auto out_text = std::async(std::launch::async, drain, out[0]);
    auto err_text = std::async(std::launch::async, drain, err[0]);
    ToolRun r;
    int status = 0;
    // Many of the link's time-outs: only a plclink that hangs takes that long.
    if (rc == 0) {
        EXPECT_TRUE(korv::wait_for_exit(pid, status, std::chrono::seconds(30))) << "plclink never ended";
        if (WIFEXITED(status))
            r.exit = WEXITSTATUS(status);
    }
    // Each get waits for its pipe's end, so the texts are complete. If the spawn failed, no writer
    // is left and both come back empty.
    r.err = err_text.get();
    r.out = out_text.get();
    unsetenv("REVE_COM1");
    return r;
}

TEST(Plclink, BadArgumentsGiveUsageAndTwo)
{
    // COUNT is missing, so the parser refuses the line before any interface is opened, and the
    // device name plays no part.
    const ToolRun r = plclink({"read", "DB130"}, "/nonexistent");
    EXPECT_EQ(r.exit, 2);
    EXPECT_NE(r.err.find("usage: plclink"), std::string::npos);
}

TEST(Plclink, MissingInterfaceGivesItsTextAndOne)
{
    const ToolRun r = plclink({"info"}, "/nonexistent/tty");
    EXPECT_EQ(r.exit, 1);
    EXPECT_NE(r.err.find("Selected interface\nnot available"), std::string::npos) << r.err;
    // A device that is not there must not be reported as one held by somebody else.
    EXPECT_EQ(r.err.find("in use"), std::string::npos) << r.err;
}

TEST(Plclink, LineHeldByAnotherProgramIsSaidToBeInUse)
{
    PtyPair pty;
    ASSERT_EQ(pty.open(), 0);
    int held = -1;
    // The test opens and claims the line as another program would, and holds it until plclink has
    // ended.
    ASSERT_EQ(serial_open(pty.slave_path(), link_line_config(), held), 0);
    ASSERT_EQ(serial_claim(held), 0);
    const ToolRun r = plclink({"info"}, pty.slave_path());
    EXPECT_EQ(r.exit, 1);
    EXPECT_NE(r.err.find("Selected interface\nnot available\n(in use by another program)"), std::string::npos)
        << r.err;
    serial_unclaim(held);
    serial_close(held);
}

// Plays one group of a transcript while plclink runs the matching command.
ToolRun against_transcript(const std::vector<std::string>& args, const std::string& file, std::size_t group,
    std::string& played)
{
    const Transcript t = read_transcript(file);
    EXPECT_EQ(t.error, "");
    PtyPair pty;
    EXPECT_EQ(pty.open(), 0);
    // plclink blocks until it has answers, so it runs in a second thread while this one plays the
    // PLC on the master side. pty has to outlive the run, which the get below sees to.
    auto run = std::async(std::launch::async, plclink, args, pty.slave_path());
    played = play_plc_side(pty.master(), t.groups.at(group));
    return run.get();
}

TEST(Plclink, ReadwAndStateSpeakTheTranscripts)
{
    std::string played;
    // 4350 is 0x10FE, a word whose high byte equals the DLE character.
    ToolRun r = against_transcript({"readw", "DB130", "8"}, "toolbox/tests/transcripts/db_word_dle.txt", 0, played);
    EXPECT_EQ(played, "");
    EXPECT_EQ(r.exit, 0) << r.err;
    EXPECT_EQ(r.out, "4350\n");

    // The block state bytes are printed as four hex digits after the word for the mode.
    r = against_transcript({"state"}, "toolbox/tests/transcripts/ag_zustand.txt", 0, played);
    EXPECT_EQ(played, "");
    EXPECT_EQ(r.out, "STOP 4001\n");

    // Four words are wanted and the block has two left: stdout carries just those two, the note
    // goes to stderr, and the exit status is still 0.
    r = against_transcript({"read", "DB20", "10", "4"}, "toolbox/tests/transcripts/db_read_past_end.txt", 0, played);
    EXPECT_EQ(played, "");
    EXPECT_EQ(r.exit, 0);
    EXPECT_EQ(r.out, "AAAA BBBB\n");
    EXPECT_NE(r.err.find("2 of 4 words read"), std::string::npos) << r.err;

    r = against_transcript({"info"}, "toolbox/tests/transcripts/ag_info_extra.txt", 0, played);
    EXPECT_EQ(played, "");
    EXPECT_EQ(r.out, "2105VT CPU 910  ABCDEFG\n");
}

} // namespace
