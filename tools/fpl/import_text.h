// Pieces of text handling the three import readers share.
#pragma once

#include <initializer_list>
#include <string>
#include <string_view>
#include <vector>

// The lines of text without their ends (LF or CR LF).
std::vector<std::string> split_lines(const std::string& text);

// s without blanks, tabs and line ends around it.
std::string_view trimmed(std::string_view s);

// The words of s, split at blanks and tabs.
std::vector<std::string> split_words(std::string_view s);

// True when token as a whole is a finite float, which is then in value.
bool is_number(std::string_view token, float& value);

// token as a whole as a finite float; otherwise refuses at line, saying that
// what needs a number.
float number_at(std::string_view token, int line, const std::string& what);

// A value for a message, with at most 7 significant digits, and several
// joined by blanks.
std::string value_text(float v);
std::string values_text(std::initializer_list<float> values);

// Text of the file in double quotes for a message: a control character as
// \xNN, and cut after 60 characters.
std::string quoted(std::string_view name);
