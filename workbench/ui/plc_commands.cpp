#include "plc_commands.h"

#include "plc_transfer.h"

void plc_send()
{
    system_senden();
}

int plc_receive()
{
    return system_empfangen();
}

void plc_verify()
{
    system_verify();
}
