/*
 * Keeps one record of the latest disk or device failure, spread over ErrorFlg, Error_ax, Error_di
 * and error_dir, and turns it into a question. record_disk_failure and device_error fill the
 * record and diskmessage reads it. Callers repeat their operation while diskmessage returns 1;
 * after a refusal ErrorFlg stays 1, which lets them tell giving up from success. Two small classes
 * connect the core's message and open-failure interfaces to these functions.
 */
#include "disk_errors.h"

#include <cstdio>

#include "files/files.h"
#include "main_screen.h"
#include "message_boxes.h"
#include "messages.h"

int16_t ErrorFlg = 0;
int16_t Error_ax = 0;
int16_t Error_di = 0;

namespace {

// The position in this table is the error code, so the order must agree with the codes that
// files::disk_error_code returns.
const char* const error_texts[] = {
    "Attempt, to write on a read only\ndisc",
    "Incorrect disc drive",
    "Disc drive or device not ready",
    "Incorrect command",
    "Data fault",
    "Incorrect demand",
    "Searching fault",
    "No DOS formatted disc",
    "Sector not found",
    "No paper in the printer",
    "Writing fault",
    "Reading fault",
    "The disc is unformatted",
    "Network fault",
    "Violation of the file sharing",
};
constexpr int error_count = sizeof error_texts / sizeof error_texts[0];
const char* const device_text = "Fault in a device\nAbort of the function";

// Where the recorded error happened: the directory the message names.
std::string error_dir;

class UiMessages : public CoreMessages {
public:
    void wait(int x, int y, const std::string& text) override { graph_wait(x, y, text.c_str()); }
    void delay(int x, int y, const std::string& text, int ms) override { graph_delay(x, y, text.c_str(), ms); }
    char ask(int x, int y, const std::string& text) override
    {
        return static_cast<char>(graph_frage(x, y, text.c_str()));
    }
    void progress(const std::string& what, int done, int total) override
    {
        progress_anz(what.c_str(), done, total);
    }
};

class RetryQuestion : public DiskErrors {
public:
    DiskAnswer failed_open(const char* path, int error) override
    {
        // The core opens for reading with "rb" and for writing with "w":
        // the question cannot tell, so a denied open counts as either.
        if (!record_disk_failure(error, path, true))
            return DiskAnswer::none;
        return diskmessage() ? DiskAnswer::retry : DiskAnswer::abort;
    }
};

UiMessages ui_messages;
RetryQuestion retry_question;

}  // namespace

void diskerror(int code, const std::string& dir)
{
    Error_ax = 0;
    Error_di = static_cast<int16_t>(code & 0xFF);
    error_dir = dir;
    ErrorFlg = 1;
}

void device_error()
{
    // Bit 15 sends diskmessage into its device branch, which shows device_text and offers no
    // retry; the code in Error_di is not looked at there.
    Error_ax = static_cast<int16_t>(0x8000);
    Error_di = 2;
    error_dir.clear();
    ErrorFlg = 1;
}

bool record_disk_failure(int error, const std::string& path, bool writing)
{
    // A negative code means that the error is not a disk-level one. The record then stays as it
    // was, and the caller has to deal with the failure itself.
    const int code = files::disk_error_code(error, writing);
    if (code < 0)
        return false;
    diskerror(code, files::directory_of(path));
    return true;
}

const char* disk_error_text(int code)
{
    return code >= 0 && code < error_count ? error_texts[code] : device_text;
}

int diskmessage()
{
    if (!ErrorFlg)
        return 0;
    if (Error_ax & 0x8000) {
        graph_wait(70, 200, device_text);
        return 0;
    }
    // A long directory keeps its end, where the name that matters stands.
    const std::string dir = error_dir.size() > 40 ? "..." + error_dir.substr(error_dir.size() - 37) : error_dir;
    char text[160];
    std::snprintf(text, sizeof text, "Fault in the disc drive %s\n%s\nRepeat again ?", dir.c_str(),
                  disk_error_text(Error_di & 0xFF));
    if (graph_frage(70, 200, text) == 'Y') {
        ErrorFlg = 0;
        return 1;
    }
    return 0;
}

void install_ui_messages()
{
    // Both objects have static storage, so the pointers handed over here stay valid while the
    // program runs.
    set_core_messages(&ui_messages);
    set_disk_errors(&retry_question);
}
