// The printer ports LPT1..LPT3. Each is named by the environment variable of
// the same name: a device file, or "|command words" for a spooler that reads
// the listing on its standard input. Unset, a port is "|lp".
#pragma once

#include <cstdio>
#include <string>
#include <vector>

namespace files {

// The longest a listing may take to reach its printer: writing it and the
// spooler's end together.
constexpr int kPrinterWaitMs = 3000;

// The target of port 1..3.
std::string printer_target(int port);

// Splits "|command words" into its words at blanks and tabs (no quoting, no
// shell); empty when target is not a command.
std::vector<std::string> spooler_words(const std::string& target);

// An open printer: a device file, or a pipe into the spooler process. The
// listing gathers in memory and goes out when the stream is closed, so that a
// printer that does not take it never holds the program for longer than the
// limit.
class PrinterStream {
public:
    PrinterStream() = default;
    PrinterStream(const PrinterStream&) = delete;
    PrinterStream& operator=(const PrinterStream&) = delete;
    ~PrinterStream();

    // Opens the target; false when the device cannot be opened (also a FIFO
    // that nobody reads) or the spooler cannot be started.
    bool open(const std::string& target);
    std::FILE* stream() const { return buffer_; }
    // The spooler's process, or -1.
    int spooler() const { return pid_; }
    // Sends the listing and waits for the spooler, at most limit_ms in all.
    // false when a write failed, the time ran out (a spooler is then left to
    // end on its own and reaped when it does) or the spooler did not end
    // with status 0.
    bool close(int limit_ms = kPrinterWaitMs);

private:
    std::FILE* buffer_ = nullptr;
    char* data_ = nullptr;
    std::size_t size_ = 0;
    int fd_ = -1;
    int pid_ = -1;
};

}  // namespace files
