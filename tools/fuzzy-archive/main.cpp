// fuzzy-archive [--out FILE] [--replay FILE] [SOCKET]
// The workbench's archive service: records every monitoring sample (time,
// inputs, outputs) to a CSV file and, with --replay, answers "simulation
// mode" and hands out the recorded inputs in turn. SOCKET defaults to
// $KORVALIN_ARCHIVE; the service runs until interrupted.
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include <unistd.h>

#include "archive_protocol.h"
#include "archive_store.h"
#include "files/local_socket.h"

namespace {

// Every row is flushed as it is written, so an interrupt only has to take
// the socket away.
char socket_name[4096];

void on_signal(int)
{
    unlink(socket_name);
    _exit(0);
}

const char usage[] = "usage: fuzzy-archive [--out FILE] [--replay FILE] [SOCKET]\n";

struct service {
    archive_recorder recorder;
    replay_data replay;
    bool replaying = false;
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
        s.recorder.start(request.inputs, request.outputs);
        s.replay.next = 0;
        reply.result = mode(s);
        return true;
    case archive::STOP:
        reply.result = mode(s);
        return false;
    case archive::WRITE:
        s.recorder.sample(request.values, request.inputs, request.outputs);
        reply.result = mode(s);
        return true;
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

void serve_client(service& s, int fd)
{
    if (files::local_write(fd, archive::kGreeting, archive::kGreetingSize) != 0) return;
    for (;;) {
        unsigned char in[archive::kRequestSize], out[archive::kReplySize];
        // The workbench may sit in a dialog for long: wait as long as it lives.
        if (files::local_read(fd, in, sizeof in, 24 * 3600 * 1000) != 0) return;
        archive::Request request;
        archive::decode(in, request);
        archive::Reply reply;
        const bool more = handle(s, request, reply);
        archive::encode(reply, out);
        if (files::local_write(fd, out, sizeof out) != 0 || !more) return;
    }
}

}  // namespace

int main(int argc, char** argv)
{
    std::string out_path = "archive.csv", replay_path, socket_path;
    if (const char* env = std::getenv("KORVALIN_ARCHIVE")) socket_path = env;
    for (int i = 1; i < argc; ++i) {
        const std::string arg = argv[i];
        if ((arg == "--out" || arg == "--replay") && i + 1 < argc) {
            (arg == "--out" ? out_path : replay_path) = argv[++i];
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
        std::fprintf(stderr, "fuzzy-archive: no socket (give SOCKET or set KORVALIN_ARCHIVE)\n%s", usage);
        return 2;
    }
    service s;
    if (!replay_path.empty()) {
        std::string error;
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
    const int listener = files::local_listen(socket_path.c_str());
    if (listener < 0) {
        std::fprintf(stderr, "fuzzy-archive: cannot listen on %s (in use, not a socket, or no access)\n",
                     socket_path.c_str());
        return 1;
    }
    std::snprintf(socket_name, sizeof socket_name, "%s", socket_path.c_str());
    struct sigaction action {};
    action.sa_handler = on_signal;
    sigaction(SIGINT, &action, nullptr);
    sigaction(SIGTERM, &action, nullptr);
    std::signal(SIGPIPE, SIG_IGN);
    for (;;) {
        const int client = files::local_accept(listener);
        if (client < 0) continue;
        serve_client(s, client);
        files::local_close(client);
    }
}
