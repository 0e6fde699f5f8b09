// fuzzy-archive [--out FILE] [--replay FILE] [SOCKET]
// The workbench's archive service: records every monitoring sample (time,
// inputs, outputs) to a CSV file and, with --replay, answers "simulation
// mode" and hands out the recorded inputs in turn. SOCKET defaults to
// $KORVALIN_ARCHIVE; the service runs until interrupted.
#include <poll.h>
#include <unistd.h>

#include <cerrno>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "archive_protocol.h"
#include "archive_store.h"
#include "cli/checked_output.h"
#include "cli/command_line.h"
#include "files/files.h"
#include "files/local_socket.h"

namespace {

const char usage[] =
    "usage: fuzzy-archive [--out FILE] [--replay FILE] [SOCKET]\n"
    "       fuzzy-archive -h | --help | --version\n";

const char help_text[] =
    "\n"
    "The workbench's archive service on the UNIX-domain socket SOCKET (default\n"
    "$KORVALIN_ARCHIVE), until it is interrupted.\n"
    "  --out FILE      the CSV file the samples are added to (default archive.csv);\n"
    "                  it takes them when the service ends\n"
    "  --replay FILE   hand the inputs recorded in FILE to the workbench\n";

// Written to by the signal handlers: the service ends at the next wait.
int stop_pipe[2] = {-1, -1};

void on_signal(int)
{
    const char c = 0;
    [[maybe_unused]] ssize_t n = write(stop_pipe[1], &c, 1);
}

// Waits until fd can be read; false when the service is to end.
bool wait_for(int fd)
{
    pollfd p[2] = {{fd, POLLIN, 0}, {stop_pipe[0], POLLIN, 0}};
    for (;;) {
        if (poll(p, 2, -1) < 0) {
            if (errno == EINTR) continue;
            return false;
        }
        return !(p[1].revents & POLLIN);
    }
}

struct service {
    archive_recorder recorder;
    replay_data replay;
    bool replaying = false;
    bool write_failed = false;
    int write_error = 0;
};

uint16_t mode(const service& s) { return s.replaying ? archive::SIMULATION : archive::ARCHIVE; }

// One request; false when the client is done.
bool handle(service& s, const archive::Request& request, archive::Reply& reply)
{
    reply = archive::Reply{};
    const bool counts_ok = request.inputs <= archive::kReplyValues && request.outputs <= 4 &&
                           request.inputs + request.outputs <= archive::kRequestValues;
    if (!counts_ok) return true;  // result 0: a fault the workbench reports
    switch (request.function) {
    case archive::START:
        s.write_failed = !s.recorder.start(request.inputs, request.outputs);
        s.write_error = errno;
        s.replay.next = 0;
        reply.result = mode(s);
        return !s.write_failed;
    case archive::STOP:
        reply.result = mode(s);
        return false;
    case archive::WRITE:
        s.write_failed = !s.recorder.sample(request.values, request.inputs, request.outputs);
        s.write_error = errno;
        reply.result = mode(s);
        return !s.write_failed;
    case archive::READ:
        if (s.replaying) {
            s.replay.take(reply.values, request.inputs);
            reply.result = archive::SIMULATION;
        }
        return true;
    default:
        return true;
    }
}

// Serves one client; false when the service is to end.
bool serve_client(service& s, int fd)
{
    if (files::local_write(fd, archive::kGreeting, archive::kGreetingSize) != 0) return true;
    for (;;) {
        unsigned char in[archive::kRequestSize], out[archive::kReplySize];
        // The workbench may sit in a dialog for long: wait as long as it lives.
        if (!wait_for(fd)) return false;
        // A request arrives whole: a client that sends part of one is dropped.
        if (files::local_read(fd, in, sizeof in, 5000) != 0) return true;
        archive::Request request;
        archive::decode(in, request);
        archive::Reply reply;
        const bool more = handle(s, request, reply);
        if (s.write_failed) return false;
        archive::encode(reply, out);
        if (files::local_write(fd, out, sizeof out) != 0 || !more) return true;
    }
}

}  // namespace

int main(int argc, char** argv)
{
    cli::check_output_from_start();
    cli::CommandLine line;
    std::string error;
    if (!cli::parse(argc, argv, {{"out", true}, {"replay", true}}, line, error))
        return cli::bad_usage("fuzzy-archive", error, usage);
    if (line.help || line.version)
        return cli::help_or_version("fuzzy-archive", line.help, usage, help_text);
    if (line.operands.size() > 1)
        return cli::bad_usage("fuzzy-archive", "one SOCKET only, not \"" + line.operands[1] + "\"", usage);
    const char* env = std::getenv("KORVALIN_ARCHIVE");
    const std::string socket_path = !line.operands.empty() ? line.operands[0] : env ? env : "";
    const std::string out_path = line.value("out", "archive.csv");
    const std::string replay_path = line.value("replay");
    if (socket_path.empty())
        return cli::bad_usage("fuzzy-archive", "no socket (give SOCKET or set KORVALIN_ARCHIVE)", usage);
    if (out_path.empty() || (line.has("replay") && replay_path.empty()))
        return cli::bad_usage("fuzzy-archive", "an empty file name", usage);

    service s;
    if (!replay_path.empty()) {
        if (load_replay(replay_path, s.replay, error) != 0) {
            std::fprintf(stderr, "fuzzy-archive: %s: %s\n", replay_path.c_str(), error.c_str());
            return 1;
        }
        s.replaying = true;
    }
    if (!s.recorder.open(out_path)) {
        std::fprintf(stderr, "fuzzy-archive: cannot write %s: %s\n", out_path.c_str(), std::strerror(errno));
        return 1;
    }
    if (pipe(stop_pipe) != 0) {
        std::fprintf(stderr, "fuzzy-archive: %s\n", std::strerror(errno));
        return 1;
    }
    struct sigaction action {};
    action.sa_handler = on_signal;
    sigaction(SIGINT, &action, nullptr);
    sigaction(SIGTERM, &action, nullptr);
    sigaction(SIGHUP, &action, nullptr);
    std::signal(SIGPIPE, SIG_IGN);
    // Without a socket to serve on, the file is left as it was.
    const int listener = files::local_listen(socket_path.c_str());
    if (listener < 0) {
        std::fprintf(stderr, "fuzzy-archive: cannot listen on %s (in use, not a socket, or no access)\n",
                     socket_path.c_str());
        return 1;
    }
    while (wait_for(listener)) {
        const int client = files::local_accept(listener);
        if (client < 0) continue;
        const bool more = serve_client(s, client);
        files::local_close(client);
        if (!more) break;
    }
    files::local_close(listener);
    unlink(socket_path.c_str());
    if (s.write_failed || !s.recorder.close()) {
        std::fprintf(stderr, "fuzzy-archive: cannot write %s: %s\n", out_path.c_str(),
                     std::strerror(s.write_failed ? s.write_error : errno));
        s.recorder.abandon();
        return 1;
    }
    return 0;
}
