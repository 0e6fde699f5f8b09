#include "plc_commands.h"

#include "main_screen.h"
#include "plc_transfer.h"

// Each shows its progress in the link status line, which then shows the link
// again.

void plc_send()
{
    system_senden();
    koppl_anz();
}

int plc_receive()
{
    const int result = system_empfangen();
    koppl_anz();
    return result;
}

void plc_verify()
{
    system_verify();
    koppl_anz();
}
