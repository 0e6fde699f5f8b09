// The FPL reader's line-level helpers. Each works in place on the current
// line, a NUL-terminated buffer of at most FPL_LINE_LEN characters.
#pragma once

#include "fpl_reader.h"

// Keyword numbers; the order is the trial order of the keyword table.
enum fpl_keyword {
    KW_TYPE, KW_MAP, KW_INITIALLY, KW_MIN, KW_MAX, KW_FROM, KW_TO, KW_DEFAULT,
    KW_POINTS, KW_PROJECT, KW_VAR, KW_MEMBER, KW_SOURCE, KW_FUZZY, KW_OPTIONS,
    KW_RULE, KW_FRAGMENT, KW_CONNECT, KW_CODE, KW_COMMENT, KW_END, KW_END_CODE,
    KW_COMMENT_END, KW_IF, KW_AND, KW_THEN, KW_IF_IS, KW_IF_EQ, KW_THEN_IS, KW_THEN_EQ,
    KW_COUNT
};
extern const char* const fpl_keywords[KW_COUNT];

// True when a and b are equal but for the case of ASCII letters.
bool same_nocase(const char* a, const char* b);
// Removes leading blanks and tabs; returns the remaining length.
int space_over(char* line);
// -1 if the line is empty after the blanks, 0 (copying nothing) if it starts
// with a digit, else copies the run of letters, digits and underscores to dst,
// removes it from the line and returns its length. dst holds a whole line.
int name_copy(char (&dst)[FPL_LINE_LEN + 1], char* line);
// -1 if the line is empty after the blanks; else converts the longest number
// prefix (nothing converted: 0.0 and nothing removed), removes it and returns
// the remaining length.
int nummer_copy(float& value, char* line);
// Tries the first count keywords of set against the start of the line
// (case-insensitive); removes the keyword and the blanks after it and returns
// its number, or -1.
int check_token(const signed char* set, int count, char* line);
// Finds keyword as a whole word ("/*", "*/" anywhere); keeps the text after
// it and returns the remaining length, or empties the line and returns -1.
int search_token(char* line, int keyword);
