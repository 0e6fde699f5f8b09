#include "plc_commands.h"

#include "message_boxes.h"
#include "project.h"

namespace {
const char* const kein_comm = "Communication is\nnot possible!";

void no_link()
{
    if (CommFlg == 1)
        graph_delay(100, 100, kein_comm, 1000);
}
}  // namespace

void plc_send()
{
    no_link();
}

int plc_receive()
{
    no_link();
    return -1;
}

void plc_verify()
{
    prj.ModUFlg = 0;
    no_link();
}
