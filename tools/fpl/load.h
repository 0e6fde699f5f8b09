// Reading a project file for a command, with the workbench's messages.
#pragma once

#include "project.h"

// Exit statuses shared by the commands.
constexpr int EXIT_READ_FAULT = 1;   // the file holds a fault (or a command failed)
constexpr int EXIT_NOT_OPENED = 2;   // the file cannot be opened or read; also bad usage

// Reads path into p as the workbench does (its messages go to the core's
// message receiver). 0, EXIT_READ_FAULT or EXIT_NOT_OPENED.
int load_project(const char* path, fuzzy_project& p);

// As load_project, and refuses a file that defines no input or no output
// with the workbench's "System not loaded!".
int load_defined_project(const char* path, fuzzy_project& p);
