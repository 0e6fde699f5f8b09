// The printer ports LPT1..LPT3. Each is named by the environment variable of
// the same name: a device file, or "|command words" for a spooler that reads
// the listing on its standard input. Unset, a port is "|lp".
#pragma once

#include <cstdio>
#include <string>
#include <vector>

namespace files {

// The target of port 1..3.
std::string printer_target(int port);

// Splits "|command words" into its words at blanks and tabs (no quoting, no
// shell); empty when target is not a command.
std::vector<std::string> spooler_words(const std::string& target);

// An open printer: a device file, or a pipe into the spooler process.
class PrinterStream {
public:
    PrinterStream() = default;
    PrinterStream(const PrinterStream&) = delete;
    PrinterStream& operator=(const PrinterStream&) = delete;
    ~PrinterStream();

    // Opens the target; false when the device cannot be opened or the
    // spooler cannot be started.
    bool open(const std::string& target);
    std::FILE* stream() const { return file_; }
    // Closes the stream and waits for the spooler; false when a write failed
    // or the spooler did not end with status 0.
    bool close();

private:
    std::FILE* file_ = nullptr;
    int pid_ = -1;
};

}  // namespace files
