// The archive service on arbitrary requests from one client, sent one at a
// time as a workbench sends them, with a second client idle beside it: every
// request is answered or the client dropped, and the service never waits.
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <string>

#include <sys/socket.h>
#include <unistd.h>

#include "archive_service.h"
#include "archive_store.h"
#include "clock/clock.h"
#include "files/archive_protocol.h"
#include "files/local_socket.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    static const std::string path = "/tmp/korv-fuzz-" + std::to_string(getpid()) + ".sock";
    static const int listener = files::local_listen(path.c_str());
    if (listener < 0) return 0;
    clk::use_virtual(true);
    archive_recorder recorder;
    recorder.open("/dev/null");
    replay_data replay;
    replay.rows = {{1, 2}, {3, 4}};
    {
        // Replaying when the input's first byte is odd.
        archive_service service(listener, recorder, size && (data[0] & 1) ? &replay : nullptr, nullptr);
        const int idle = files::local_connect(path.c_str());
        const int client = files::local_connect(path.c_str());
        service.step(0);
        unsigned char reply[archive::kGreetingSize + archive::kReplySize];
        for (std::size_t at = 1; at < size && client >= 0; at += archive::kRequestSize) {
            const std::size_t n = std::min<std::size_t>(archive::kRequestSize, size - at);
            if (files::local_write(client, data + at, n) != 0) break;
            service.step(0);
            while (::recv(client, reply, sizeof reply, MSG_DONTWAIT) > 0) {}
        }
        clk::advance_virtual(5000);
        service.step(0);
        files::local_close(client);
        files::local_close(idle);
        service.step(0);
    }
    clk::use_virtual(false);
    return 0;
}
