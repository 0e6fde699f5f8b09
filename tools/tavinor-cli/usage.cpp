/*
 * Holds the usage and help texts of tavinor-cli and hands complaints about the command line to
 * cli::bad_usage.
 */
#include "usage.h"

#include "cli/command_line.h"

// A const at namespace scope is private to its file in C++; the extern declarations in usage.h,
// included above, make both texts visible to others.
const char UsageText[] =
    "usage: tavinor-cli check [--robot ROBOT.rbt] FILE...\n"
    "       tavinor-cli fk ROBOT.rbt [q1 ... qn]\n"
    "       tavinor-cli move ROBOT.rbt MOVE.mov\n"
    "       tavinor-cli render ROBOT.rbt [--scenery S.scn] [--move M.mov --time T]\n"
    "                          [--view front|side1|side2|up] [--solid] [--trace] [--size WxH]\n"
    "                          --out FILE.png\n"
    "       tavinor-cli execute ROBOT.rbt MOVE.mov [--card=sim|hardware] [--start-steps s1,...]\n"
    "                           [--iocard=FILE] [--virtual-clock]\n"
    "       tavinor-cli simulate ROBOT.rbt MOVE.mov [--scaling F] [--out-dir D] [--virtual-clock]\n"
    "       tavinor-cli simulate ROBOT.rbt MOVE.mov --csv FILE.csv [--rate HZ]\n"
    "       tavinor-cli -h | --help | --version\n";

const char HelpText[] =
    "\n"
    "Values are given as --out=FILE or --out FILE; \"--\" ends the options.\n"
    "--virtual-clock runs on virtual time (for tests: the figures then mean nothing).\n"
    "Exit status: 0 success, 1 a file that cannot be read or written, 2 a wrong\n"
    "command line.\n";

int Usage(const std::string& problem)
{
    // Callers return this result as their own status, as TrajectoryCommand does.
    return cli::bad_usage("tavinor-cli", problem, UsageText);
}
