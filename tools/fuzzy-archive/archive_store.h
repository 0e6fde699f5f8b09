// What the archive service keeps: every sample in a CSV file, and the
// recorded inputs read back for replaying.
#pragma once

#include <chrono>
#include <string>
#include <vector>

#include "files/safe_write.h"

// Appends sessions to a CSV file: a header "time_s,in_1,..,out_1,.." at each
// start, then one row per sample with the seconds since that start. The file
// takes the new sessions when the recorder is closed; until then it keeps
// what it held, and a failure leaves it so.
class archive_recorder {
public:
    // false with errno when the file cannot be written.
    bool open(const std::string& path);
    // Puts the sessions into the file: false with errno when that failed.
    bool close();
    // Drops the sessions; the file stays as it was.
    void abandon();
    // false with errno when the row could not be written.
    bool start(int inputs, int outputs);
    bool sample(const float* values, int inputs, int outputs);

private:
    files::SafeWrite file_;
    std::chrono::steady_clock::time_point start_{};
};

// The input columns of every row of a recorded file, in order.
struct replay_data {
    std::vector<std::vector<float>> rows;
    std::size_t next = 0;
    // The next row's inputs (count values, missing ones 0); after the last
    // row it starts again at the first.
    void take(float* values, int count);
};

// Reads a file written by archive_recorder; 0, or -1 with "line N: reason"
// (or the system's reason) in error.
int load_replay(const std::string& path, replay_data& out, std::string& error);
// The same for text already in memory.
int parse_replay(const std::string& text, replay_data& out, std::string& error);
