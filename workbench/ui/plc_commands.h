// The PLC operations as the main screen and the File menu call them. Without
// a link (CommFlg COMM_NONE) they answer that communication is not possible.
#pragma once

void plc_send();
// 0 received, -1 failed with the project untouched, -2 failed after the
// project was partly overwritten.
int plc_receive();
void plc_verify();
