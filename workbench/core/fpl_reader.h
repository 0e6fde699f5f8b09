// Reads an FPL text file into the project: two passes, keyword driven,
// stops at the first error with its line number.
#pragma once

#include <cstdint>
#include <cstdio>
#include <string>

#include "project.h"

constexpr int FPL_LINE_LEN = 389;   // longer lines are read in pieces
constexpr int FPL_MAX_WARNINGS = 9;

// Error codes returned by upread_fpl (negative).
enum fpl_error {
    FPL_KEYWORD = -1,        // "Incorrect or missing control word"
    FPL_TOO_MANY_VARS = -2,
    FPL_TWO_FUZZY = -3,
    FPL_NO_FUZZY = -4,
    FPL_NESTING = -5,        // "Interlieve fault"
    FPL_UNKNOWN_VAR = -6,
    FPL_TOO_MANY_MBF = -7,
    FPL_POINTS = -8,
    FPL_TOO_MANY_RULES = -9,
    FPL_RULE_VAR = -10,
    FPL_RULE_MBF = -11,
    FPL_RANGE = -12,
};

// Warning codes.
enum fpl_warning { FPL_W_TYPE = 1, FPL_W_MAP = 2, FPL_W_DEFAULT = 3, FPL_W_INITIALLY = 4 };

// Half-width of the last output rectangle read, and the two flag bits
// (1: rectangle at the minimum, 2: at the maximum) of the output being read.
extern double Diff;
extern int16_t GrFlg;

// Loads path into p. 0 on success (also with warnings; they are shown as the
// warning box), -1 on any failure after its message was shown (not after an
// abort in the disk-error question). After a failure p is partly loaded.
int read_fpl(const char* path, fuzzy_project& p = prj);

// What read_fpl ended with, for callers that must tell the cases apart.
struct fpl_read_status {
    enum { ok, not_opened, fault, close_failed } result = ok;  // close_failed: also a read error
    int code = 0;      // upread_fpl's result: error code or number of warnings
    int line = 0;      // line of the error
};
int read_fpl(const char* path, fuzzy_project& p, fpl_read_status& status);

// The parser proper over an open stream, read from its start in each pass,
// so it must be seekable (a memory stream from fmemopen serves; one that
// cannot be rewound gives -1 in line 0). LF and CR LF end lines, a ^Z byte
// ends the text, a NUL byte ends what its line holds. Returns an error code
// (line in lines[0]) or the number of warnings n (0..9; warning i = 1..n in
// lines[i], codes[i]). Range completion is not done here.
int upread_fpl(std::FILE* file, int lines[FPL_MAX_WARNINGS + 1],
               int codes[FPL_MAX_WARNINGS + 1], fuzzy_project& p = prj);

// Widens every range in use to cover its membership functions; an untouched
// range (no MIN/MAX, no functions) becomes -1..1.
void complete_ranges(fuzzy_project& p = prj);
// The range input k / output o gets from complete_ranges, p left as it is.
void completed_input_range(const fuzzy_project& p, int k, float range[2]);
void completed_output_range(const fuzzy_project& p, int o, float range[2]);

// The check of every number of MIN, MAX and a point list: finite and within
// -106000 .. 1006000.
bool fpl_value_ok(float v);
// Undoes the writer's widening of an output range at the end of its VAR
// block: flags as GrFlg, diff as Diff. 0, or FPL_RANGE when the corrected
// range leaves -99999 .. 999999.
int fpl_output_correction(float& min, float& max, double diff, int flags);

// The name of the fuzzy block in written files.
extern const char* const FPL_FUZZY_NAME;
// True when a name is one the reader would take for a word of the file: a
// keyword, ANY or the fuzzy block's name, in any case.
bool fpl_name_reserved(const char* name);

// Texts of the messages read_fpl shows.
const char* fpl_error_text(int code);    // code -1..-12
const char* fpl_warning_text(int code);  // code 1..4
std::string fpl_fault_message(int line, int code);   // "FPL-FAULT in line %4d\n%s"
// Header of ten 196 bytes, " FPL-WARNING ", nine 196 bytes; one line a warning.
std::string fpl_warning_box(int count, const int lines[], const int codes[]);
std::string fpl_file_fault(const char* path);

// Converts a point list into membership function member of a variable
// (kind 0: input, 1: output); 0, or -1 for a list of no accepted shape.
int mbf_points(int kind, int variable, int member, const float* points, int count,
               fuzzy_project& p = prj);
