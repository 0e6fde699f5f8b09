// fuzzy-archive [--out FILE] [--replay FILE] [--log FILE] [SOCKET]
// The workbench's archive service: records every monitoring sample (time,
// inputs, outputs) to a CSV file and, with --replay, answers "simulation
// mode" and hands out the recorded inputs in turn. SOCKET defaults to
// $KORVALIN_ARCHIVE, else korvalin-archive in $XDG_RUNTIME_DIR; the service
// runs until interrupted, logging its clients to stderr or the --log file.
#include <cerrno>
#include <csignal>
#include <cstdio>
#include <cstring>
#include <string>

#include <unistd.h>

#include "archive_protocol.h"
#include "archive_service.h"
#include "archive_store.h"
#include "files/local_socket.h"

namespace {

volatile std::sig_atomic_t stopping = 0;

void on_signal(int) { stopping = 1; }

const char usage[] = "usage: fuzzy-archive [--out FILE] [--replay FILE] [--log FILE] [SOCKET]\n";

}  // namespace

int main(int argc, char** argv)
{
    std::string out_path = "archive.csv", replay_path, log_path, socket_path = archive::socket_path();
    for (int i = 1; i < argc; ++i) {
        const std::string arg = argv[i];
        if ((arg == "--out" || arg == "--replay" || arg == "--log") && i + 1 < argc) {
            (arg == "--out" ? out_path : arg == "--replay" ? replay_path : log_path) = argv[++i];
        } else if (arg == "--help") {
            std::fputs(usage, stdout);
            return 0;
        } else if (arg.rfind("--", 0) == 0) {
            std::fprintf(stderr, "fuzzy-archive: unknown option %s\n%s", arg.c_str(), usage);
            return 2;
        } else {
            socket_path = arg;
        }
    }
    if (socket_path.empty()) {
        std::fprintf(stderr, "fuzzy-archive: no socket (give SOCKET, or set KORVALIN_ARCHIVE or XDG_RUNTIME_DIR)\n%s",
                     usage);
        return 2;
    }
    replay_data replay;
    if (!replay_path.empty()) {
        std::string error;
        if (load_replay(replay_path, replay, error) != 0) {
            std::fprintf(stderr, "fuzzy-archive: %s: %s\n", replay_path.c_str(), error.c_str());
            return 1;
        }
    }
    archive_recorder recorder;
    if (!recorder.open(out_path)) {
        std::fprintf(stderr, "fuzzy-archive: cannot write %s: %s\n", out_path.c_str(), std::strerror(errno));
        return 1;
    }
    std::FILE* log = stderr;
    if (!log_path.empty() && !(log = std::fopen(log_path.c_str(), "a"))) {
        std::fprintf(stderr, "fuzzy-archive: cannot write %s: %s\n", log_path.c_str(), std::strerror(errno));
        return 1;
    }
    const int listener = files::local_listen(socket_path.c_str());
    if (listener < 0) {
        std::fprintf(stderr, "fuzzy-archive: cannot listen on %s (in use, not a socket, or no access)\n",
                     socket_path.c_str());
        return 1;
    }

    // The signals that end the service are let through only while it waits,
    // so that one never comes between looking at the flag and waiting.
    sigset_t ending, waiting;
    sigemptyset(&ending);
    sigaddset(&ending, SIGINT);
    sigaddset(&ending, SIGTERM);
    sigprocmask(SIG_BLOCK, &ending, &waiting);
    sigdelset(&waiting, SIGINT);
    sigdelset(&waiting, SIGTERM);
    struct sigaction action {};
    action.sa_handler = on_signal;
    sigaction(SIGINT, &action, nullptr);
    sigaction(SIGTERM, &action, nullptr);
    std::signal(SIGPIPE, SIG_IGN);
    {
        archive_service service(listener, recorder, replay_path.empty() ? nullptr : &replay, log);
        while (!stopping) service.step(-1, &waiting);
    }
    files::local_close(listener);
    unlink(socket_path.c_str());
    return 0;
}
