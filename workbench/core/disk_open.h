// Opening a file the way the workbench does: after a failed open the user is
// asked whether to try again (the disk-error question).
#pragma once

#include <cstdio>

#include "files/safe_write.h"

// The open stream for reading, or nullptr; aborted tells that the user gave
// up in the question, so the caller fails without a message of its own.
std::FILE* open_retrying(const char* path, const char* mode, bool& aborted);

// Starts a safe write of path the same way: true when out is open.
bool open_retrying(files::SafeWrite& out, const char* path, bool& aborted);
