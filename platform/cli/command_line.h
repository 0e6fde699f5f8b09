// The command line of every program: GNU-style options read by getopt_long.
// -h and --help, and --version, are always known; an option's value is given
// as --name=VALUE or --name VALUE; "--" ends the options; options and
// operands may come in any order, and a negative number ("-5", "-0.5") is an
// operand. A bad command line is an error that names the option or value,
// and the program exits with status 2.
#pragma once

#include <string>
#include <vector>

namespace cli {

constexpr int kUsageStatus = 2;

struct Option {
    const char* name;     // the long name, without "--"
    bool value = false;   // takes a value
    char letter = 0;      // a short form, or 0
};

struct Given {
    std::string name;     // the long name
    std::string value;
};

struct CommandLine {
    std::vector<Given> options;        // in the order given
    std::vector<std::string> operands; // in the order given
    bool help = false;
    bool version = false;

    bool has(const char* name) const;
    // The value of the last --name, or fallback when it was not given.
    std::string value(const char* name, const std::string& fallback = "") const;
};

// Reads argv. false with error ("unknown option --x", "option --lines needs
// a value", ...) for a bad command line.
bool parse(int argc, const char* const* argv, const std::vector<Option>& options, CommandLine& out,
           std::string& error);

// false with error when an option that is not among allowed was given (for
// the commands of a program that each take some of its options).
bool only(const CommandLine& line, const std::vector<const char*>& allowed, const std::string& command,
          std::string& error);

// The value of --name as an integer of lo..hi, or a number: false with an
// error that names the option, the value and what it must be.
bool integer(const Given& option, long lo, long hi, long& out, std::string& error);
bool number(const Given& option, double& out, std::string& error);

// "program VERSION", the project's version.
std::string version_text(const char* program);

// Says "program: error" and then the usage on standard error; returns the
// usage status.
int bad_usage(const char* program, const std::string& error, const char* usage);

}  // namespace cli
