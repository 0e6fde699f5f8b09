// The text editor the station opens move files in.
#pragma once

#include <functional>
#include <string>
#include <vector>

// The command line for editing file: $VISUAL, else $EDITOR in a terminal
// (x-terminal-emulator -e), else xdg-open. A variable's value is split at
// blanks into the program and its own arguments; no shell is involved.
std::vector<std::string> EditorCommand(const std::function<const char*(const char*)>& getenv,
                                       const std::string& file);
