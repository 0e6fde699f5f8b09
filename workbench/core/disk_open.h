// Opening a file the way the workbench does: after a failed open the user is
// asked whether to try again (the disk-error question).
#pragma once

#include <cstdio>

// The open stream, or nullptr; aborted tells that the user gave up in the
// question, so the caller fails without a message of its own.
std::FILE* open_retrying(const char* path, const char* mode, bool& aborted);
