// Processor time of the workbench's side of the link in a benchmark that
// runs the simulated PLC in the same process: the calling thread, which
// waits in the link library, and the driver's thread (named after the
// driver), in seconds. The simulator's thread is not counted.
#pragma once

#include "par_block.h"

#include <ctime>
#include <filesystem>
#include <fstream>
#include <string>

inline double workbench_cpu_seconds()
{
    timespec t;
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
    double seconds = double(t.tv_sec) + double(t.tv_nsec) / 1e9;
    for (const auto& task : std::filesystem::directory_iterator("/proc/self/task")) {
        std::string name;
        std::getline(std::ifstream(task.path() / "comm"), name);
        if (name != tool_file_name)
            continue;
        double ns = 0;
        std::ifstream(task.path() / "schedstat") >> ns;  // time on a processor, ns
        seconds += ns / 1e9;
    }
    return seconds;
}
