// Keys and the mouse as one stream of key codes, over the mouse-driver
// services of the screen.
#pragma once

#include <cstdint>

#include "graph_rect.h"

// 1 when a mouse answered at start-up.
extern int16_t MouseFlg;
// 1 while the pointer is visible.
extern int16_t MouseShow;

// Pointer shapes: 16 screen-mask words, then 16 pointer-mask words.
extern const uint16_t (&mg_standard)[32];
extern const uint16_t mg_check_mark[32];

// Waits for a key; extended keys give 256 + scan code.
int zeichen();

// What the window's close button does; the input readers (zeichen,
// mouse_taste, mouse_taste_nostop) call it wherever the program waits, over
// whatever is on the screen, with the drawing state at its defaults and put
// back afterwards. It may end the program. Without one the button is
// ignored.
void set_close_handler(void (*handler)());

// Resets the mouse and sets ranges, start position and pointer shapes;
// returns MouseFlg.
int mouse_init(int xmax, int ymax, int x, int y);
// Waits for a key or a button press (21 left, 22 right); x, y = the pointer.
int mouse_taste(int* x, int* y);
// The same without waiting; 0 when nothing is pending. A button held down
// counts as pressed.
int mouse_taste_nostop(int* x, int* y);
// mouse_taste_nostop's code as soon as it is not 0, or 0 once ms
// milliseconds have passed.
int mouse_taste_within(int ms, int* x, int* y);

// How long an input loop waits at a time when nothing else is due: every
// input event ends the wait sooner, and so does the clock's tick while a
// tick handler is installed.
constexpr int event_wait_ms = 1000;
// The wait of a loop that has just seen the left button pressed: until the
// next event while the button is held; none when it is up already (press
// and release came together), so that the loop looks again at once.
int button_wait_ms();
// Waits for the left button to be released; 1 if it was released strictly
// inside r (or was not held, or there is no mouse), else 0.
int mouse_release(const graph_rect& r);

// Show and hide the pointer; only real changes reach the driver.
void mshow();
void mhide();

// One mouse-driver service each.
int mstatus();                                  // reset; 1 if a mouse is there
int mpos(int* x, int* y);                       // position; buttons down (bit 0 left, bit 1 right)
int mpos_x();                                   // x only
void mput(int x, int y);                        // set the position
int mpress(int button);                         // press count since the last call (0 left, 1 right)
int mpressxy(int button, int* x, int* y);       // the same with the last press's position
void msetx(int max);                            // horizontal range 0..max
void msety(int max);                            // vertical range 0..max
void mtext(int kind, uint16_t screen_mask, uint16_t pointer_mask);
void mgshape(int hot_x, int hot_y, const uint16_t* masks);
