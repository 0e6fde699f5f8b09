#include "load.h"

#include "fpl_reader.h"
#include "messages.h"

int load_project(const char* path, fuzzy_project& p)
{
    fpl_read_status status;
    read_fpl(path, p, status);
    switch (status.result) {
    case fpl_read_status::ok:
        return 0;
    case fpl_read_status::not_opened:
    case fpl_read_status::close_failed:
        // Both are the disk's fault, not the text's (a directory opens but
        // cannot be read), and show the same file fault message.
        return EXIT_NOT_OPENED;
    case fpl_read_status::fault:
        break;
    }
    return EXIT_READ_FAULT;
}

int load_defined_project(const char* path, fuzzy_project& p)
{
    if (int status = load_project(path, p))
        return status;
    if (p.useinp < 1 || p.useout < 1) {
        core_messages().wait(200, 200, "System not loaded!");
        return EXIT_READ_FAULT;
    }
    return 0;
}
