#include "archive_service.h"

#include <algorithm>
#include <cmath>
#include <ctime>

#include <poll.h>

#include "clock/clock.h"

archive_service::archive_service(int listener, archive_recorder& recorder, const replay_data* replay,
                                 std::FILE* log, service_limits limits)
    : listener_(listener), recorder_(recorder), replay_(replay), log_(log), limits_(limits)
{
}

archive_service::~archive_service()
{
    for (client& c : clients_) drop(c, "the service ends");
}

std::uint16_t archive_service::mode() const
{
    return replay_ ? archive::SIMULATION : archive::ARCHIVE;
}

void archive_service::log(const client& c, const std::string& what)
{
    if (!log_) return;
    char stamp[32];
    const std::time_t now = std::time(nullptr);
    std::strftime(stamp, sizeof stamp, "%Y-%m-%d %H:%M:%S", std::localtime(&now));
    std::fprintf(log_, "%s client %d (pid %d, uid %u): %s\n", stamp, c.id, c.peer.pid, c.peer.uid, what.c_str());
    std::fflush(log_);
}

void archive_service::end_run(client& c)
{
    if (c.run_first == 0) return;
    log(c, c.run_first == c.run_last ? "wrote line " + std::to_string(c.run_first)
                                     : "wrote lines " + std::to_string(c.run_first) + "-" +
                                           std::to_string(c.run_last));
    c.run_first = c.run_last = 0;
}

void archive_service::note_line(client& c, long line)
{
    last_writer_ = c.id;
    if (c.run_first != 0 && line == c.run_last + 1) {
        c.run_last = line;
        return;
    }
    end_run(c);
    c.run_first = c.run_last = line;
}

void archive_service::drop(client& c, const std::string& why)
{
    if (c.fd < 0) return;
    end_run(c);
    log(c, why);
    files::local_close(c.fd);
    c.fd = -1;
}

void archive_service::accept_waiting()
{
    for (int fd; (fd = files::local_accept_waiting(listener_)) >= 0;) {
        client c;
        c.fd = fd;
        c.id = next_id_++;
        files::local_peer_of(fd, c.peer);
        if (clients_.size() >= limits_.clients) {
            drop(c, "turned away: " + std::to_string(limits_.clients) + " clients are served already");
            continue;
        }
        log(c, "connected");
        const std::int64_t now = clk::now_ms();
        c.read_deadline = now + limits_.request_ms;
        std::copy_n(archive::kGreeting, archive::kGreetingSize, c.out);
        c.out_size = archive::kGreetingSize;
        c.write_deadline = now + limits_.reply_ms;
        clients_.push_back(c);
        send_pending(clients_.back());
    }
}

void archive_service::send_pending(client& c)
{
    const long w = files::local_write_some(c.fd, c.out + c.sent, c.out_size - c.sent);
    if (w < 0) return drop(c, "left");
    c.sent += static_cast<std::size_t>(w);
    if (c.sent < c.out_size) return;
    c.out_size = c.sent = 0;
    c.write_deadline = -1;
    if (c.leaving) drop(c, "stopped");
}

void archive_service::receive(client& c)
{
    const long r = files::local_read_some(c.fd, c.in + c.got, sizeof c.in - c.got);
    if (r < 0) return drop(c, c.got == 0 ? "left" : "left in the middle of a request");
    if (r == 0) return;
    if (c.got == 0 && c.read_deadline < 0) c.read_deadline = clk::now_ms() + limits_.request_ms;
    c.got += static_cast<std::size_t>(r);
    if (c.got < sizeof c.in) return;
    // One request, then its reply: anything behind it was sent without
    // waiting for the reply, and is never taken in.
    if (files::local_unread(c.fd) != 0) return drop(c, "dropped: sent more than one request before its reply");
    archive::Request request;
    archive::decode(c.in, request);
    c.got = 0;
    c.read_deadline = -1;
    archive::Reply reply;
    answer(c, request, reply);
    if (c.fd < 0) return;  // dropped, since the file could not be written
    archive::encode(reply, c.out);
    c.out_size = archive::kReplySize;
    c.write_deadline = clk::now_ms() + limits_.reply_ms;
    send_pending(c);
}

bool archive_service::record(client& c, const archive::Request& request)
{
    const int count = request.inputs + request.outputs;
    if (!c.started || request.inputs != c.inputs || request.outputs != c.outputs) {
        log(c, "refused a sample that does not match its start");
        return false;
    }
    // The file must read back: a value that is no number is never written.
    if (!std::all_of(request.values, request.values + count, [](float v) { return std::isfinite(v); })) {
        log(c, "refused a sample with a value that is not a finite number");
        return false;
    }
    // Rows belong to the header above them: after another client's line,
    // this client's header comes again.
    if (last_writer_ != c.id && !wrote(c, recorder_.header(c.inputs, c.outputs))) return false;
    return wrote(c, recorder_.row((clk::now_ms() - c.start_ms) / 1000.0, request.values, count));
}

bool archive_service::wrote(client& c, long line)
{
    if (line == 0) {
        write_error_ = errno ? errno : EIO;
        drop(c, "dropped: the file could not be written");
        return false;
    }
    note_line(c, line);
    return true;
}

void archive_service::answer(client& c, const archive::Request& request, archive::Reply& reply)
{
    reply = archive::Reply{};
    const bool counts_ok = request.inputs <= archive::kReplyValues && request.outputs <= 4 &&
                           request.inputs + request.outputs <= archive::kRequestValues;
    if (!counts_ok) {
        log(c, "refused a request for " + std::to_string(request.inputs) + " inputs and " +
                   std::to_string(request.outputs) + " outputs");
        return;  // result 0: a fault the workbench reports
    }
    switch (request.function) {
    case archive::START: {
        c.started = true;
        c.inputs = request.inputs;
        c.outputs = request.outputs;
        c.start_ms = clk::now_ms();
        c.replay_next = 0;
        log(c, "started with " + std::to_string(c.inputs) + " inputs and " + std::to_string(c.outputs) +
                   " outputs");
        if (wrote(c, recorder_.header(c.inputs, c.outputs))) reply.result = mode();
        return;
    }
    case archive::STOP:
        c.leaving = true;
        reply.result = mode();
        return;
    case archive::WRITE:
        if (record(c, request)) reply.result = mode();
        return;
    case archive::READ:
        if (replay_) {
            replay_->take(c.replay_next, reply.values, request.inputs);
            reply.result = archive::SIMULATION;
        }
        return;
    default:
        return;
    }
}

void archive_service::expire(client& c)
{
    const std::int64_t now = clk::now_ms();
    if (c.read_deadline >= 0 && now >= c.read_deadline)
        drop(c, "dropped: no whole request within " + std::to_string(limits_.request_ms) + " ms");
    else if (c.write_deadline >= 0 && now >= c.write_deadline)
        drop(c, "dropped: did not take its reply within " + std::to_string(limits_.reply_ms) + " ms");
}

void archive_service::step(int wait_ms, const sigset_t* mask)
{
    std::vector<pollfd> fds{{listener_, POLLIN, 0}};
    std::int64_t due = -1;
    for (const client& c : clients_) {
        fds.push_back({c.fd, static_cast<short>(c.out_size ? POLLOUT : POLLIN), 0});
        for (std::int64_t d : {c.read_deadline, c.write_deadline})
            if (d >= 0 && (due < 0 || d < due)) due = d;
    }
    int timeout = wait_ms;
    if (due >= 0) {
        const std::int64_t left = std::max<std::int64_t>(0, due - clk::now_ms());
        if (timeout < 0 || left < timeout) timeout = static_cast<int>(std::min<std::int64_t>(left, 1 << 30));
    }
    int ready;
    if (mask) {
        timespec ts{timeout / 1000, (timeout % 1000) * 1000000L};
        ready = ::ppoll(fds.data(), fds.size(), timeout < 0 ? nullptr : &ts, mask);
    } else {
        ready = ::poll(fds.data(), fds.size(), timeout);
    }
    if (ready > 0) {
        for (std::size_t i = 0; i < clients_.size(); ++i) {
            client& c = clients_[i];
            const short events = fds[i + 1].revents;
            if (events == 0) continue;
            if (c.out_size)
                send_pending(c);
            else
                receive(c);
        }
        if (fds[0].revents & POLLIN) accept_waiting();
    }
    for (client& c : clients_)
        if (c.fd >= 0) expire(c);
    clients_.erase(std::remove_if(clients_.begin(), clients_.end(), [](const client& c) { return c.fd < 0; }),
                   clients_.end());
}
