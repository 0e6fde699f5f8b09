// fuzzy-archive [--out FILE] [--replay FILE] [--log FILE] [SOCKET]
// The workbench's archive service: records every monitoring sample (time,
// inputs, outputs) to a CSV file and, with --replay, answers "simulation
// mode" and hands out the recorded inputs in turn. SOCKET defaults to
// $KORVALIN_ARCHIVE, else korvalin-archive in $XDG_RUNTIME_DIR; the service
// serves its clients until interrupted, logging them to stderr or the --log
// file.
#include <unistd.h>

#include <cerrno>
#include <csignal>
#include <cstdio>
#include <cstring>
#include <string>

#include "archive_service.h"
#include "archive_store.h"
#include "cli/checked_output.h"
#include "cli/command_line.h"
#include "files/archive_protocol.h"
#include "files/local_socket.h"

namespace {

const char usage[] =
    "usage: fuzzy-archive [--out FILE] [--replay FILE] [--log FILE] [SOCKET]\n"
    "       fuzzy-archive -h | --help | --version\n";

const char help_text[] =
    "\n"
    "The workbench's archive service on the UNIX-domain socket SOCKET (default\n"
    "$KORVALIN_ARCHIVE, else korvalin-archive in $XDG_RUNTIME_DIR), with mode 0600,\n"
    "serving its clients until it is interrupted.\n"
    "  --out FILE      the CSV file the samples are added to (default archive.csv);\n"
    "                  it takes them when the service ends\n"
    "  --replay FILE   hand the inputs recorded in FILE to the workbench\n"
    "  --log FILE      add the record of the clients to FILE instead of stderr\n";

volatile std::sig_atomic_t stopping = 0;

void on_signal(int) { stopping = 1; }

}  // namespace

int main(int argc, char** argv)
{
    cli::check_output_from_start();
    cli::CommandLine line;
    std::string error;
    if (!cli::parse(argc, argv, {{"out", true}, {"replay", true}, {"log", true}}, line, error))
        return cli::bad_usage("fuzzy-archive", error, usage);
    if (line.help || line.version)
        return cli::help_or_version("fuzzy-archive", line.help, usage, help_text);
    if (line.operands.size() > 1)
        return cli::bad_usage("fuzzy-archive", "one SOCKET only, not \"" + line.operands[1] + "\"", usage);
    const std::string socket_path = !line.operands.empty() ? line.operands[0] : archive::socket_path();
    const std::string out_path = line.value("out", "archive.csv");
    const std::string replay_path = line.value("replay");
    const std::string log_path = line.value("log");
    if (socket_path.empty())
        return cli::bad_usage("fuzzy-archive", "no socket (give SOCKET, or set KORVALIN_ARCHIVE or XDG_RUNTIME_DIR)",
                              usage);
    if (out_path.empty() || (line.has("replay") && replay_path.empty()) || (line.has("log") && log_path.empty()))
        return cli::bad_usage("fuzzy-archive", "an empty file name", usage);

    replay_data replay;
    if (!replay_path.empty() && load_replay(replay_path, replay, error) != 0) {
        std::fprintf(stderr, "fuzzy-archive: %s: %s\n", replay_path.c_str(), error.c_str());
        return 1;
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
    // Without a socket to serve on, the file is left as it was.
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
    for (int signal : {SIGINT, SIGTERM, SIGHUP}) sigaddset(&ending, signal);
    sigprocmask(SIG_BLOCK, &ending, &waiting);
    struct sigaction action {};
    action.sa_handler = on_signal;
    for (int signal : {SIGINT, SIGTERM, SIGHUP}) {
        sigdelset(&waiting, signal);
        sigaction(signal, &action, nullptr);
    }
    std::signal(SIGPIPE, SIG_IGN);
    int write_error = 0;
    {
        archive_service service(listener, recorder, replay_path.empty() ? nullptr : &replay, log);
        while (!stopping && !service.write_error()) service.step(-1, &waiting);
        write_error = service.write_error();
    }
    files::local_close(listener);
    unlink(socket_path.c_str());
    if (write_error || !recorder.close()) {
        std::fprintf(stderr, "fuzzy-archive: cannot write %s: %s\n", out_path.c_str(),
                     std::strerror(write_error ? write_error : errno));
        recorder.abandon();
        return 1;
    }
    return 0;
}
