// The wait cursor for as long as an operation runs.
#pragma once

struct Hourglass {
    Hourglass();
    ~Hourglass();
    Hourglass(const Hourglass&) = delete;
    Hourglass& operator=(const Hourglass&) = delete;
};
