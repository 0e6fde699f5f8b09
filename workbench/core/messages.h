// The core's way of showing a message to the user. The workbench implements it
// with its modal message boxes; the command-line tools print to stderr.
#pragma once

#include <string>

class CoreMessages {
public:
    virtual ~CoreMessages() = default;

    // Shows text in a box at (x, y) and waits until the user confirms it.
    virtual void wait(int x, int y, const std::string& text) = 0;
    // Shows text in a box at (x, y) for ms milliseconds.
    virtual void delay(int x, int y, const std::string& text, int ms) = 0;
    // Asks a yes/no question at (x, y); returns 'Y' or 'N'.
    virtual char ask(int x, int y, const std::string& text) = 0;
    // How far a long operation named what has come: done of total parts, 0
    // at its start. The workbench shows it in a status line; by default
    // nothing shows it.
    virtual void progress(const std::string& what, int done, int total)
    {
        (void)what, (void)done, (void)total;
    }
};

// Writes each message to stderr; questions are answered with 'N'.
class StderrMessages : public CoreMessages {
public:
    void wait(int x, int y, const std::string& text) override;
    void delay(int x, int y, const std::string& text, int ms) override;
    char ask(int x, int y, const std::string& text) override;
};

// The receiver of the core's messages; a StderrMessages until one is set.
CoreMessages& core_messages();
void set_core_messages(CoreMessages* receiver);

// What the user answered after a file could not be opened.
enum class DiskAnswer {
    none,   // not a disk error the user is asked about: the caller reports the failure
    retry,  // try the open again
    abort,  // the user gave up (ErrorFlg stays set): the caller fails without a message
};

// The disk-error question the core's open loops ask after a failed open.
// The workbench asks "Repeat again ?"; the default never retries.
class DiskErrors {
public:
    virtual ~DiskErrors() = default;
    // path could not be opened; error is the errno value of the failure.
    virtual DiskAnswer failed_open(const char* path, int error) = 0;
};

DiskErrors& disk_errors();
void set_disk_errors(DiskErrors* handler);  // nullptr: the default again
