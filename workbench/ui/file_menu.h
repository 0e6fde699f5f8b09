// The "File" menu: reading, writing, printing, defining and modifying the
// project, and the exchange with the PLC.
#pragma once

// 'L' a project was loaded, 'N' (re)defined, 'S' saved, 27 end of program,
// ' ' nothing to do.
int datei_menue();

// The texts of the eight items, each 24 characters.
extern const char* const datei_items[8];

// "End of program": 27 to end, after asking when there are unsaved changes;
// ' ' to go on.
int end_of_program();
