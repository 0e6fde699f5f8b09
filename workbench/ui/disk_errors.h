// Failing file and directory operations become a question: the failure is
// recorded where it happens and diskmessage asks whether to try again. The core's open loops reach it through its disk-error hook.
#pragma once

#include <cstdint>
#include <string>

// 1 while a recorded error has not been answered with a retry.
extern int16_t ErrorFlg;
// Bit 15 set: the failing device is not a disk.
extern int16_t Error_ax;
// Low byte: the error code (index into the table of texts).
extern int16_t Error_di;

// Records a failure of an operation in directory dir (code 0..14).
void diskerror(int code, const std::string& dir);
// Records that a device (a printer) failed.
void device_error();
// Records errno of an operation on path when it is a disk-level failure;
// true if it was (the caller then asks with diskmessage).
bool record_disk_failure(int error, const std::string& path, bool writing);

// 1 = try again; 0 = give up, or nothing was recorded.
int diskmessage();

// Text of an error code; codes outside the table get the device text.
const char* disk_error_text(int code);

// Puts the workbench's message boxes and the retry question behind the
// core's message and disk-error interfaces.
void install_ui_messages();
