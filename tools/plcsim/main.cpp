// plcsim: a PLC on a pseudo-terminal or a serial line.
#include "cli/checked_output.h"
#include "cli/command_line.h"
#include "line_config.h"
#include "pty_pair.h"
#include "serial_line.h"
#include "simulator.h"

#include <csignal>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <iostream>
#include <unistd.h>

namespace {

// The signal handler writes to end 1; sim.run() gets end 0, so that a signal reaches it as
// readable data.
int stop_pipe[2] = {-1, -1};

void on_signal(int)
{
    // write() may be called inside a signal handler, where stream output and most other library
    // calls may not.
    const char c = 0;
    [[maybe_unused]] ssize_t n = write(stop_pipe[1], &c, 1);
}

} // namespace

int main(int argc, char** argv)
{
    cli::check_output_from_start();
    SimOptions options;
    std::string error;
    const ParseResult result = parse_sim_options(argc, argv, options, error);
    switch (result) {
    case parse_help:
    case parse_version:
        return cli::help_or_version("plcsim", result == parse_help, sim_usage());
    case parse_error: {
        const std::string usage = sim_usage();
        // Keeps the usage text up to its first blank line, including the newline before it.
        // Without a blank line, npos + 1 wraps to 0 and the text is empty.
        return cli::bad_usage("plcsim", error, usage.substr(0, usage.find("\n\n") + 1).c_str());
    }
    case parse_ok:
        break;
    }
    Simulator sim(options);
    if (!sim.setup(error)) {
        std::cerr << "plcsim: " << error << "\n";
        return 1;
    }
    // The pipe must exist before the handlers are installed, because on_signal() writes to its end
    // 1, which is -1 until then.
    if (pipe(stop_pipe) != 0) {
        std::cerr << "plcsim: " << serial_error_text(errno) << "\n";
        return 1;
    }
    struct sigaction sa = {};
    sa.sa_handler = on_signal;
    sigaction(SIGINT, &sa, nullptr);
    sigaction(SIGTERM, &sa, nullptr);
    sigaction(SIGHUP, &sa, nullptr);

    PtyPair pty;
    int fd = -1;
    if (!options.tty.empty()) {
        if (int rc = serial_open(options.tty, link_line_config(), fd)) {
            std::cerr << "plcsim: " << options.tty << ": " << serial_error_text(rc) << "\n";
            return 1;
        }
    } else {
        if (int rc = pty.open(options.pty_link)) {
            std::cerr << "plcsim: " << (options.pty_link.empty() ? "pseudo-terminal" : options.pty_link)
                      << ": " << serial_error_text(rc) << "\n";
            return 1;
        }
        fd = pty.master();
        // Whoever started us waits for this line: without it nobody can talk.
        if (std::printf("%s\n", pty.slave_path().c_str()) < 0 || std::fflush(stdout) != 0) {
            std::cerr << "plcsim: cannot write the output: " << std::strerror(errno) << "\n";
            return 1;
        }
    }
    sim.run(fd, stop_pipe[0]);
    // On a pseudo-terminal fd is the master end taken from pty, so it is left to pty.close() and
    // not closed here.
    if (!options.tty.empty())
        serial_close(fd);
    pty.close();
    // A log that fails gives status 1 even after violations, because the 3 is chosen only below.
    if (!sim.finish_log(error)) {
        std::cerr << "plcsim: " << error << "\n";
        return 1;
    }
    return cli::finish("plcsim", sim.violations() ? 3 : 0);
}
