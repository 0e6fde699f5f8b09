// What the archive service keeps: every sample in a CSV file, and the
// recorded inputs read back for replaying.
#pragma once

#include <string>
#include <vector>

#include "files/safe_write.h"

// Adds to a CSV file: header lines "time_s,in_1,..,out_1,.." and sample
// rows "seconds,value,..". The file takes the new lines when the recorder is
// closed; until then it keeps what it held, and a failure leaves it so. A
// file that does not end with a line end gets one first, so that a torn last
// line never joins the next.
class archive_recorder {
public:
    // false with errno when the file cannot be written.
    bool open(const std::string& path);
    // Puts the new lines into the file: false with errno when that failed.
    bool close();
    // Drops the new lines; the file stays as it was.
    void abandon();
    // Each writes one line and returns its number in the file (counted from
    // the lines it had), or 0 with errno when it could not be written.
    long header(int inputs, int outputs);
    long row(double seconds, const float* values, int count);

private:
    long finish_line();
    files::SafeWrite file_;
    long lines_ = 0;
};

// The input columns of every row of a recorded file, in order.
struct replay_data {
    std::vector<std::vector<float>> rows;
    // The inputs of row next (count values, missing ones 0), moving next on;
    // after the last row it starts again at the first.
    void take(std::size_t& next, float* values, int count) const;
};

// Reads a file written by archive_recorder; 0, or -1 with "line N: reason"
// (or the system's reason) in error.
int load_replay(const std::string& path, replay_data& out, std::string& error);
// The same for text already in memory.
int parse_replay(const std::string& text, replay_data& out, std::string& error);
