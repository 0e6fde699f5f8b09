// The link settings form ("VELTRIC link" in the Options menu) with its Test
// button, which shows the PLC status screen.
#pragma once

// Runs the form; returns the key that closed it (13 or 27).
int option_veltric();
// The buttons' action: 'T' shows the PLC status and keeps the form open.
int ta_check(int key);
