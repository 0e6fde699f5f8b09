// Running the built programs in the tests, and their scratch files.
#pragma once

#include <string>
#include <vector>

struct RunResult {
    int status = -1;   // exit status, or -1 when the program did not exit normally
    std::string out;
    std::string err;
};

// Runs program with args, input on its stdin; env entries ("NAME=value")
// are added to the environment.
RunResult run_program(const std::string& program, const std::vector<std::string>& args,
                      const std::string& input = "", const std::vector<std::string>& env = {});

// The built fpl ($KORV_BIN/fpl).
RunResult run_fpl(const std::vector<std::string>& args, const std::string& input = "",
                  const std::vector<std::string>& env = {});

std::string read_file(const std::string& path);
void write_file(const std::string& path, const std::string& text);

// A scratch directory, removed with everything in it.
class TempDir {
public:
    TempDir();
    ~TempDir();
    TempDir(const TempDir&) = delete;
    TempDir& operator=(const TempDir&) = delete;

    std::string path(const std::string& name) const { return dir_ + "/" + name; }

private:
    std::string dir_;
};

// The sample projects shipped in assets/projects.
const std::vector<std::string>& sample_projects();

// A project whose names are keywords and hedges of FLL and FCL.
inline const char* const RESERVED_NAMES_PROJECT = "tools/fpl/tests/data/RESERVED.FPL";
