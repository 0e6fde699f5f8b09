// Choosing a project file: a plain name is taken as it is; a pattern or a
// directory opens a list of the matching files and the subdirectories, in
// which the user walks (changing the current directory) and picks a file.
#pragma once

#include <string>
#include <vector>

constexpr int DIR_ENTRIES = 128;

// Changes into the directory that spec's path part names and leaves only the
// name in it ("*" without a name, ".FPL" added without an extension).
// 0 a single file name, 1 a pattern, -1 the directory does not exist (or a
// disk error was recorded), -2 a drive was named (there are none here).
int disk_path(std::string& spec);

// The files of the current directory matching pattern, sorted by byte value,
// then the subdirectories with "/" appended; at most 128 entries. 0, or -1
// after a disk error the user gave up on.
int directory(const std::string& pattern, std::vector<std::string>& table);

// An entry as the list shows it: names longer than 12 characters are cut to
// 11 and "~" (a directory's "/" is kept after that).
std::string direct_name(const std::string& entry);
// The text of one list row: entries first .. first+3, each "%-14s".
std::string direct_zeile(int first, const std::vector<std::string>& table);

// Runs the list in the window x, y, width, height; the chosen index or -1.
int direct_anz(int x, int y, int width, int height, const std::vector<std::string>& table,
               const std::string& pattern);

// 0 with the chosen file name (relative to the new current directory) in
// chosen, -1 when cancelled or failed (the message was shown).
int namen_directory(const char* spec, std::string& chosen);
