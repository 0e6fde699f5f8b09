// The archive service's clients, served together in one poll loop. Each
// connection is greeted, then sends one request at a time and takes its
// reply before it sends the next. A client that takes too long over a
// request or over taking a reply, or that sends more than a request before
// its reply, is dropped; the others never wait for it. The log says who
// connected, and which lines of the file each one wrote.
#pragma once

#include <cerrno>
#include <csignal>
#include <cstdint>
#include <cstdio>
#include <string>
#include <vector>

#include "archive_store.h"
#include "files/archive_protocol.h"
#include "files/local_socket.h"

struct service_limits {
    std::size_t clients = 32;  // connections served at once; more are turned away
    int request_ms = 2000;     // from connecting, or from a request's first byte, to its last
    int reply_ms = 2000;       // for the greeting or a reply to be taken
};

class archive_service {
public:
    // listener from files::local_listen, still the caller's; replay null
    // unless the service hands out recorded inputs. Time is the clock of
    // platform/clock.
    archive_service(int listener, archive_recorder& recorder, const replay_data* replay, std::FILE* log,
                    service_limits limits = {});
    // Closes every client, ending its record in the log.
    ~archive_service();
    archive_service(const archive_service&) = delete;
    archive_service& operator=(const archive_service&) = delete;

    // Serves whatever is ready, waiting at most wait_ms (-1: until something
    // comes or a time-out falls due). With mask, the wait is ended by the
    // signals that mask lets through.
    void step(int wait_ms, const sigset_t* mask = nullptr);
    std::size_t clients() const { return clients_.size(); }
    // The error that stopped the file from being written, or 0. The service
    // then answers no more: the client whose line failed is dropped, and
    // the caller ends the service with the file as it was.
    int write_error() const { return write_error_; }

private:
    struct client {
        int fd = -1;
        int id = 0;
        files::local_peer peer;
        unsigned char in[archive::kRequestSize] = {};
        std::size_t got = 0;
        unsigned char out[archive::kReplySize] = {};
        std::size_t out_size = 0, sent = 0;
        std::int64_t read_deadline = -1, write_deadline = -1;
        bool leaving = false;  // closes once its reply is taken
        // Its session, from its start request on.
        bool started = false;
        int inputs = 0, outputs = 0;
        std::int64_t start_ms = 0;
        std::size_t replay_next = 0;
        // Lines of the file it wrote one after the other, not yet logged.
        long run_first = 0, run_last = 0;
    };

    void accept_waiting();
    void receive(client& c);
    void send_pending(client& c);
    void expire(client& c);
    void answer(client& c, const archive::Request& request, archive::Reply& reply);
    bool record(client& c, const archive::Request& request);
    // A line written: noted in c's run; a failure to write it ends the service.
    bool wrote(client& c, long line);
    void note_line(client& c, long line);
    void end_run(client& c);
    void drop(client& c, const std::string& why);
    void log(const client& c, const std::string& what);
    std::uint16_t mode() const;

    int listener_;
    archive_recorder& recorder_;
    const replay_data* replay_;
    std::FILE* log_;
    service_limits limits_;
    std::vector<client> clients_;
    int next_id_ = 1;
    int last_writer_ = 0;  // the client whose line the file ends with
    int write_error_ = 0;
};
