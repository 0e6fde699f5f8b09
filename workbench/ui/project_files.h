// Project file names and writing a project with its backup.
#pragma once

#include <string>

// Upper-cases the last component of a path and appends ".FPL" when that
// component has no ".".
std::string namens_erw(const std::string& name);
// The last component without its extension.
std::string base_name(const std::string& path);
// Upper-cases only the last component of a path.
std::string upper_last(const std::string& path);

// Writes the project to name (matched case-insensitively in its directory).
// An existing file is kept as ".BAK" (replacing an older backup) only once
// the new text is complete on disk; a failed write leaves the file and its
// backup as they were. 0, or -1 after the message was shown (or the user gave
// up in the disk-error question).
int save_project(const std::string& name);
