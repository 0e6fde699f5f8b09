// The classic free-function graphics calls, drawing on gfx::screen(), so that
// screen code reads like the procedures it implements. See raster.h for the
// pixel rules. CENTER_TEXT serves both justification directions.
#pragma once

#include "raster/raster.h"

namespace bgi {

using namespace gfx;  // the style constants: SOLID_FILL, XOR_PUT, ...

// Each call here fetches screen() anew, so it draws on the current raster even after reset_screen
// has replaced it.
inline int getmaxx() { return screen().getmaxx(); }
inline int getmaxy() { return screen().getmaxy(); }
inline int getmaxcolor() { return Raster::getmaxcolor(); }
// Restores the palette and the drawing state but leaves the pixels as they are.
inline void graphdefaults() { screen().graphdefaults(); }

// Entries outside 0..15 are ignored, and only the low six bits of the code count.
inline void setpalette(int entry, int ega_code) { screen().setpalette(entry, ega_code); }
inline void setrgbpalette(int entry, int r, int g, int b) { screen().setrgbpalette(entry, r, g, b); }
inline void setallpalette(const Palette& p) { screen().setallpalette(p); }
inline Palette getpalette() { return screen().getpalette(); }
// Changes the colour shown for pixel value 0; no pixel is rewritten.
inline void setbkcolor(int c) { screen().setbkcolor(c); }
inline int getbkcolor() { return screen().getbkcolor(); }

inline void setcolor(int c) { screen().setcolor(c); }
inline int getcolor() { return screen().getcolor(); }
// The pattern is used only with USERBIT_LINE, and a thickness other than THICK_WIDTH counts as
// NORM_WIDTH.
inline void setlinestyle(int style, uint16_t pattern, int thickness) { screen().setlinestyle(style, pattern, thickness); }
inline void setfillstyle(int style, int colour) { screen().setfillstyle(style, colour); }
inline void setfillpattern(const uint8_t pattern[8], int colour) { screen().setfillpattern(pattern, colour); }
inline void setwritemode(int mode) { screen().setwritemode(mode); }
// The rectangle is cut to the screen; if nothing is left, the old viewport stays. Success also
// moves the current position to 0, 0.
inline void setviewport(int l, int t, int r, int b, bool clip) { screen().setviewport(l, t, r, b, clip); }
inline ViewPort getviewsettings() { return screen().getviewsettings(); }

inline void cleardevice() { screen().cleardevice(); }
inline void clearviewport() { screen().clearviewport(); }
inline void putpixel(int x, int y, int c) { screen().putpixel(x, y, c); }
inline int getpixel(int x, int y) { return screen().getpixel(x, y); }
inline void line(int x1, int y1, int x2, int y2) { screen().line(x1, y1, x2, y2); }
inline void moveto(int x, int y) { screen().moveto(x, y); }
// Draws from the current position, then makes the end point the new one.
inline void lineto(int x, int y) { screen().lineto(x, y); }
inline int getx() { return screen().getx(); }
inline int gety() { return screen().gety(); }
inline void rectangle(int l, int t, int r, int b) { screen().rectangle(l, t, r, b); }
inline void bar(int l, int t, int r, int b) { screen().bar(l, t, r, b); }
// The count comes first here but second in Raster, so the arguments change places. The same holds
// for fillpoly.
inline void drawpoly(int n, const Point* pts) { screen().drawpoly(pts, n); }
inline void fillpoly(int n, const Point* pts) { screen().fillpoly(pts, n); }
inline void circle(int x, int y, int r) { screen().circle(x, y, r); }
// On false, out has been emptied and its earlier content is lost.
inline bool getimage(int l, int t, int r, int b, Image& out) { return screen().getimage(l, t, r, b, out); }
inline void putimage(int x, int y, const Image& img, int op) { screen().putimage(x, y, img, op); }

// graphdefaults sets these back to DEFAULT_FONT, HORIZ_DIR and size 1.
inline void settextstyle(int font, int dir, int size) { screen().settextstyle(font, dir, size); }
inline void setusercharsize(int mx, int dx, int my, int dy) { screen().setusercharsize(mx, dx, my, dy); }
// graphdefaults sets these back to LEFT_TEXT and TOP_TEXT.
inline void settextjustify(int h, int v) { screen().settextjustify(h, v); }
inline int textwidth(std::string_view s) { return screen().textwidth(s); }
inline int textheight(std::string_view s) { return screen().textheight(s); }
inline void outtextxy(int x, int y, std::string_view s) { screen().outtextxy(x, y, s); }
inline void outtext(std::string_view s) { screen().outtext(s); }

}  // namespace bgi
