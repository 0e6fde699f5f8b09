// Pieces of text handling the three import readers share.
#pragma once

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

// A name in double quotes for a message.
std::string quoted(std::string_view name);
