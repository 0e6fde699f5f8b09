// Standard output checked to its close: a program whose output could not be
// written (a full disc, a closed pipe, a file-size limit) says so and fails,
// instead of ending as if all had been written.
#pragma once

namespace cli {

// Makes writes beyond a file-size limit fail instead of ending the program;
// call at start.
void check_output_from_start();

// Answers -h/--help (help: usage, then details) or --version on standard
// output; returns the status to exit with.
int help_or_version(const char* program, bool help, const char* usage, const char* details = "");

// Flushes and closes standard output. When anything written to it failed:
// "program: cannot write the output: REASON" on standard error, and 1;
// otherwise status. Call it at once after the work, so that errno still
// tells why an earlier write failed.
int finish(const char* program, int status);

}  // namespace cli
