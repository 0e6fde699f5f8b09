// The text editor the station opens move files in.
#pragma once

#include <functional>
#include <string>
#include <vector>

// Splits text into words as a POSIX shell does, without expanding anything:
// blanks separate words; '...' keeps every character; "..." keeps every
// character but a backslash before $ ` " \ or a newline; outside quotes a
// backslash keeps the next character and a backslash-newline goes. False,
// with the reason in error, for a quote left open or a backslash at the end.
bool ShellWords(const std::string& text, std::vector<std::string>& words, std::string& error);

struct EditorLaunch {
    // The program and its arguments; empty: the station's own editor.
    std::vector<std::string> argv;
    // Set when a variable cannot be split: the message to show.
    std::string error;
};

// How to edit file: $VISUAL, else $EDITOR in a terminal (x-terminal-emulator
// -e), else the station's own editor. A variable's value is split into the
// program and its own arguments as a shell would split it, but no shell runs.
EditorLaunch EditorCommand(const std::function<const char*(const char*)>& getenv, const std::string& file);
