// The wait cursor for as long as an operation runs.
#pragma once

struct Hourglass {
    // stoppable: the operation takes Stop meanwhile, so the cursor says that
    // the program is busy but still answers.
    explicit Hourglass(bool stoppable = false);
    ~Hourglass();
    Hourglass(const Hourglass&) = delete;
    Hourglass& operator=(const Hourglass&) = delete;
};
