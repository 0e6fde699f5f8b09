// The archive service: an optional local program that records every sample
// and, in simulation mode, may supply the inputs. Reached through the
// socket that KORVALIN_ARCHIVE names (by default korvalin-archive in
// $XDG_RUNTIME_DIR); without it monitoring runs alone.
#include <algorithm>
#include <cmath>
#include <cstring>
#include <string>

#include <unistd.h>

#include "colours.h"
#include "diagram.h"
#include "files/archive_protocol.h"
#include "files/local_socket.h"
#include "fill_area.h"
#include "message_boxes.h"
#include "monitoring_parts.h"
#include "project.h"
#include "raster/bgi.h"

unsigned archive_user = ::geteuid();

namespace {

int connection = -1;
int reply_timeout_ms = archive::kReplyTimeoutMs;

void disconnect()
{
    files::local_close(connection);
    connection = -1;
}

enum class found { nothing, foreign, service };

// Connects, checks who listens and the greeting.
found connect_service()
{
    disconnect();
    const std::string path = archive::socket_path();
    if (path.empty()) return found::nothing;
    connection = files::local_connect(path.c_str());
    if (connection < 0) return found::nothing;
    // Only a service of our own user, or of root, may record and feed the inputs.
    files::local_peer peer;
    if (!files::local_peer_of(connection, peer) || (peer.uid != archive_user && peer.uid != 0)) {
        disconnect();
        return found::foreign;
    }
    char greeting[archive::kGreetingSize];
    if (files::local_read(connection, greeting, sizeof greeting, reply_timeout_ms) != 0 ||
        std::memcmp(greeting, archive::kGreeting, archive::kGreetingSize) != 0) {
        disconnect();
        return found::nothing;
    }
    return found::service;
}

// One call: the result code, or -1 when the service did not answer in time.
int call(const archive::Request& request, archive::Reply& reply)
{
    if (connection < 0) return -1;
    unsigned char out[archive::kRequestSize], in[archive::kReplySize];
    archive::encode(request, out);
    if (files::local_write(connection, out, sizeof out) != 0 ||
        files::local_read(connection, in, sizeof in, reply_timeout_ms) != 0) {
        // A late reply would answer the next request: the connection is spent.
        disconnect();
        return -1;
    }
    archive::decode(in, reply);
    return reply.result;
}

void label(const char* text)
{
    using namespace bgi;
    settextstyle(SMALL_FONT, HORIZ_DIR, USER_CHAR_SIZE);
    setusercharsize(1, 1, 6, 7);
    settextjustify(RIGHT_TEXT, TOP_TEXT);
    setcolor(5);
    outtextxy(X0 + XLEN + 9, dg.y1, text);
}

void erase_label()
{
    using namespace bgi;
    settextstyle(SMALL_FONT, HORIZ_DIR, USER_CHAR_SIZE);
    setusercharsize(1, 1, 6, 7);
    const int w = textwidth("SIMULATION"), h = textheight("SIMULATION");
    clear_ber(X0 + XLEN + 9 - w - 2, dg.y1, X0 + XLEN + 9, dg.y1 + h + 1, LightGray);
}

}  // namespace

int ArchvCtrl(int function)
{
    FlgSimul = 0;
    if (function != 0 && function != 1) return 0;
    if (function == 1) {
        archive::Request request;
        request.function = archive::STOP;
        archive::Reply reply;
        call(request, reply);
        disconnect();
        return 0;
    }
    switch (connect_service()) {
    case found::nothing: return 0;
    case found::foreign: graph_wait(100, 100, "Fault in the link\nto the TSR module !"); return 0;
    case found::service: break;
    }
    archive::Request request;
    request.function = archive::START;
    request.inputs = static_cast<uint16_t>(prj.useinp);
    request.outputs = static_cast<uint16_t>(prj.useout);
    archive::Reply reply;
    const int answer = call(request, reply);
    if (answer == archive::ARCHIVE) {
        label("ARCHIV");
        return 1;
    }
    if (answer == archive::SIMULATION) {
        if (CommFlg != COMM_NONE) {
            disconnect();
            return 0;
        }
        label("SIMULATION");
        FlgSimul = 1;
        return 1;
    }
    disconnect();
    graph_wait(100, 100, "Fault in an archive\nor simulation function !");
    return 0;
}

int archive_write(const float* record, int inputs, int outputs)
{
    archive::Request request;
    request.function = archive::WRITE;
    request.inputs = static_cast<uint16_t>(inputs);
    request.outputs = static_cast<uint16_t>(outputs);
    for (int i = 0; i < inputs + outputs && i < archive::kRequestValues; ++i) request.values[i] = record[i];
    archive::Reply reply;
    return call(request, reply);
}

int archive_read(float* inputs, int count)
{
    archive::Request request;
    request.function = archive::READ;
    request.inputs = static_cast<uint16_t>(count);
    archive::Reply reply;
    const int answer = call(request, reply);
    if (answer != archive::SIMULATION) return answer;
    const int n = std::min(count, archive::kReplyValues);
    // Inputs that are no finite numbers are a fault of the link: never shown or run.
    if (!std::all_of(reply.values, reply.values + n, [](float v) { return std::isfinite(v); })) return -1;
    std::copy_n(reply.values, n, inputs);
    return answer;
}

void archive_reply_timeout(int ms)
{
    reply_timeout_ms = ms > 0 ? ms : archive::kReplyTimeoutMs;
}

void archive_drop()
{
    FlgSimul = FlgArchv = ovcnt = loop = 0;
    disconnect();
    erase_label();
}
