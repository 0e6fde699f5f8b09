// The pieces of the monitoring screen, shared by its files: the screen
// rectangles and the drawing routines over the sample ring.
#pragma once

#include <cstdint>

#include "graph_rect.h"
#include "monitoring_ring.h"
#include "option_menu.h"  // NullFlg
#include "project.h"

// The number formats of the panel's first input, second input and output.
extern char icx1[10], icx2[10], ocx1[10];

extern const graph_rect bt1, bt2, bt3, bza, stp, reg, dg;
// The row of the PLC's own output under the output's: label and value.
extern const graph_rect bt4, bzp;
// The output diagram reaches down to 15 pixels above the screen's bottom.
extern graph_rect fb;

// The legend triangle right of a selector button.
void dreieck(const graph_rect& r, int colour);

// Number format for a range (at least 10 bytes).
void zahlen_scale(double minimum, double maximum, char* format);
// The formats of the variables shown.
void formats_init();
// The three current values: the shown inputs of a record (RECORD_VALUES
// floats), the shown one of the outputs inferred from it, and the PLC's own
// value of that output beside them.
void zahlen_anz(const float* record, const float* outputs);
// Whether the record's PLC value of output o differs from outputs[o] beyond
// what the block's layout rounds.
bool plc_differs(const float* record, const float* outputs, int o);
// Forgets the values written, so the next zahlen_anz erases nothing.
void zahlen_reset();
// Erases what a row of the panel shows (0 first input, 1 second, 2 output).
void zahlen_erase(int row);

// Trend chart.
// One column: inputs first and second of a record and output of the outputs
// inferred from it.
void verlauf_anzeige(const float* record, const float* outputs, int first, int second, int output);
// Removes the running cursor that verlauf_anzeige leaves after its column.
void running_cursor_erase();
void restore_time();
void zeit_raster();
// Height of the trend in pixels and its top row on the screen.
int trend_height();
int trend_top();

// Output diagram; xk holds one x position per function of the output.
void xcoor_calc(int output, int16_t* xk);
void balken_anzeige(int output, int rule, const int16_t* xk);
void centr_anzeige(float value);
void restore_balken(int output, int16_t* xk);
// Bars, and the marker at its value in outputs, for the shown output when
// there is one.
void bars_show(const float* outputs, const int16_t* xk);

// One sampling step for every period due; negative if the input read failed.
int beobachten(const int16_t* xk);
// Inference on a record's inputs into out.
void record_infer(int rec);

// History of the stopped screen.
void history_init(int* start, int* end_column);
void history_draw(int start, int x, int old_x, const int16_t* xk);
void history_show(int start, int end_column, int* x, int y, const int16_t* xk);

// The archive service: 1 if it takes part. A service run by another user
// than archive_user or root is a link fault and takes no part.
int ArchvCtrl(int function);
// The workbench's own effective user (a test may stand for another).
extern unsigned archive_user;
// Hands the service one record (inputs then outputs); its result code, or -1.
int archive_write(const float* record, int inputs, int outputs);
// Asks the service for the inputs; its result code, or -1 (also when a
// value is not a finite number, and then the inputs are left as they were).
int archive_read(float* inputs, int count);
// Drops the service after a failed call and erases its label.
void archive_drop();
// How long a call waits for the service's reply (archive::kReplyTimeoutMs
// unless set; 0 sets it back). Tests give a service on a busy machine longer.
void archive_reply_timeout(int ms);
