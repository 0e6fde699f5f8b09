/*
 * Fills the I/O card's global settings from its text file. LoadIOData reads the lines in one fixed
 * order, straight into the globals, and stops at the first bad one: it returns 0 for success, -1
 * when the file cannot be opened, else the number of that line. Settings read before a failure
 * stay changed.
 */
#include "hardware.h"

#include "common.h"
#include "file_fields.h"

#include <filesystem>
#include <string>
#include <system_error>

char IOCardName[100] = "";
std::int16_t BaseIOAddress = 0;
float VoltToCommand = 0;
float Volt0Command = 0;
float RefreshPeriod = 0;
std::int16_t Q1MinAdr = 0, Q1MaxAdr = 0, Q2MinAdr = 0, Q2MaxAdr = 0, Q3MinAdr = 0, Q3MaxAdr = 0;
std::int16_t Q4UpAdr = 0, Q5ZeroAdr = 0, Q6OpenAdr = 0;
std::int16_t OutPortAdr[4][10] = {};
std::int16_t NullAdr = 0;

namespace {

constexpr int FirstMotorChannel = 8;

// The path itself when it exists, else a file of its directory whose name
// equals it ignoring case (DOS names such as iocard.cfg).
std::string FindIgnoringCase(const char* file)
{
    namespace fs = std::filesystem;
    // The error_code forms report failure without throwing; a missing directory then gives no
    // match, and the name is returned as given.
    std::error_code error;
    const fs::path path(file);
    if (fs::exists(path, error)) return file;
    const fs::path directory = path.has_parent_path() ? path.parent_path() : fs::path(".");
    const std::string wanted = path.filename().string();
    for (fs::directory_iterator it(directory, error), end; !error && it != end; it.increment(error))
        if (EqualNoCase(it->path().filename().c_str(), wanted.c_str())) return it->path().string();
    return file;
}

}  // namespace

std::int16_t LoadIOData(const char* file)
{
    LineFile in(FindIgnoringCase(file).c_str());
    if (!in.IsOpen()) return -1;
    auto failed = [&] { return std::int16_t(in.Line()); };

    in.SkipLines(2);
    // Ports and channels must also fit the 16 bits they are kept in.
    if (!ReadName(in, IOCardName, sizeof IOCardName) || !ReadCount(in, BaseIOAddress, 1, INT16_MAX) ||
        !ReadPositive(in, VoltToCommand, false) || !ReadPositive(in, Volt0Command, true))
        return failed();
    // The file gives seconds, the global holds 1000 times that: 0.05 becomes 50. Dividing first
    // lets an unreadable field keep the old period, though the initial 0 is refused.
    float seconds = RefreshPeriod / 1000;
    if (!ReadPositive(in, seconds, false)) return failed();
    RefreshPeriod = seconds * 1000;

    in.SkipLines(1);
    for (std::int16_t* channel : {&Q1MinAdr, &Q1MaxAdr, &Q2MinAdr, &Q2MaxAdr, &Q3MinAdr, &Q3MaxAdr,
                                  &Q4UpAdr, &Q5ZeroAdr, &Q6OpenAdr})
        if (!ReadCount(in, *channel, 1, INT16_MAX)) return failed();

    in.SkipLines(1);
    // Each motor takes two lines, row 3 before row 1, and column 0 stays unwritten.
    for (int motor = 1; motor <= 6; ++motor)
        if (!ReadCount(in, OutPortAdr[3][motor], FirstMotorChannel, INT16_MAX) ||
            !ReadCount(in, OutPortAdr[1][motor], FirstMotorChannel, INT16_MAX))
            return failed();
    if (!ReadCount(in, NullAdr, FirstMotorChannel, INT16_MAX)) return failed();
    return 0;
}
