// Reading a recorded file back for replaying: what is refused and why, and
// the rows handed out in turn; and how the recorder numbers its lines.
#include <gtest/gtest.h>

#include "archive_store.h"

#include <cstdio>
#include <fstream>
#include <iterator>
#include <string>

#include <unistd.h>

namespace {

TEST(ReplayFile, BadFilesAreRefusedWithTheLine)
{
    const struct {
        const char* text;
        const char* error;
    } cases[] = {
        {"", "no samples"},
        {"time_s,in_1,out_1\n", "no samples"},
        {"0.0,1,2\n", "line 1: a sample before the first header"},
        {"time_s,in_1,in_2,out_1\n0.0,1\n", "line 2: fewer values than the header names"},
        {"time_s,in_1,out_1\n0.0,1,2\n0.1,x,2\n", "line 3: not a number"},
        {"time_s,in_1,out_1\n0.0,1e99,2\n", "line 2: not a number"},
        {"time_s,in_1,out_1\n0.0,,2\n", "line 2: not a number"},
    };
    for (const auto& c : cases) {
        replay_data replay;
        std::string error;
        // The text is added to each message because all cases share these two checks.
        EXPECT_EQ(parse_replay(c.text, replay, error), -1) << c.text;
        EXPECT_EQ(error, c.error) << c.text;
    }
}

TEST(ReplayFile, RowsComeInTurnAndStartAgainAfterTheLast)
{
    replay_data replay;
    std::string error;
    // The text mixes CRLF and LF endings, has a blank line between its parts, and its second
    // header names one input fewer than the first.
    ASSERT_EQ(parse_replay("time_s,in_1,in_2,out_1\r\n0.0,1,2,9\r\n\r\ntime_s,in_1,out_1\n0.1,3,9\n", replay, error), 0)
        << error;
    // The 9s under out_1 must not turn up: only inputs are handed out, and a slot without an input
    // reads 0. The third row is the first one again.
    const float expected[][3] = {{1, 2, 0}, {3, 0, 0}, {1, 2, 0}};
    std::size_t next = 0;
    for (const auto& row : expected) {
        // Filled with 7s so that a slot take() leaves unwritten shows up.
        float values[3] = {7, 7, 7};
        replay.take(next, values, 3);
        EXPECT_EQ(values[0], row[0]);
        EXPECT_EQ(values[1], row[1]);
        EXPECT_EQ(values[2], row[2]);
    }
}

TEST(Recorder, NumbersItsLinesAfterThoseTheFileHadAndMendsATornOne)
{
    const std::string path = testing::TempDir() + "recorder-" + std::to_string(getpid()) + ".csv";
    // The temporary stream closes at the end of this statement, so the text is on disk before the
    // recorder opens it. Its last line has no newline: that is the torn one.
    std::ofstream(path) << "time_s,in_1\n0.000,1";
    archive_recorder recorder;
    ASSERT_TRUE(recorder.open(path));
    EXPECT_EQ(recorder.header(1, 1), 3);
    const float values[2] = {2, 0.5f};
    EXPECT_EQ(recorder.row(1.25, values, 2), 4);
    recorder.close();
    std::ifstream in(path);
    EXPECT_EQ(std::string(std::istreambuf_iterator<char>(in), {}),
              "time_s,in_1\n0.000,1\ntime_s,in_1,out_1\n1.250,2,0.5\n");
    std::remove(path.c_str());
}

}  // namespace
