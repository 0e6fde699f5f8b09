// The declarative form engine: a form is an array of item records, each
// beginning with its kind letter; graph_menue draws them and runs the form's
// input loop until Enter or Esc.
#pragma once

#include <cstdint>

// Common head of every item record; the kind letter says which record follows.
struct menue_item {
    char kind;
};

using menue_check_float = bool (*)(float value);
using menue_check_int = bool (*)(int16_t value);
using menue_check_text = bool (*)(const char* text);
using menue_change = void (*)(int16_t index);
// A button's action gets the key and returns 13 or 27 to close the form.
using menue_action = int (*)(int key);

// 'A': a text redrawn whenever its flag is non-zero.
struct menue_refresh : menue_item {
    int16_t x, y, width;
    const char* text;
    int16_t* flag;
    menue_refresh(int16_t x_, int16_t y_, int16_t w, const char* t, int16_t* f)
        : menue_item{'A'}, x(x_), y(y_), width(w), text(t), flag(f) {}
};

// 'F': an editable real number.
struct menue_float : menue_item {
    char hot;
    int16_t x, y, width;
    float* value;
    menue_check_float check;
    menue_float(char h, int16_t x_, int16_t y_, int16_t w, float* v, menue_check_float c)
        : menue_item{'F'}, hot(h), x(x_), y(y_), width(w), value(v), check(c) {}
};

// 'I': an editable integer.
struct menue_int : menue_item {
    char hot;
    int16_t x, y, width;
    int16_t* value;
    menue_check_int check;
    menue_int(char h, int16_t x_, int16_t y_, int16_t w, int16_t* v, menue_check_int c)
        : menue_item{'I'}, hot(h), x(x_), y(y_), width(w), value(v), check(c) {}
};

// 'S': an editable text; the buffer holds width + 1 characters.
struct menue_string : menue_item {
    char hot;
    int16_t x, y, width;
    char* buffer;
    menue_check_text check;
    menue_string(char h, int16_t x_, int16_t y_, int16_t w, char* b, menue_check_text c)
        : menue_item{'S'}, hot(h), x(x_), y(y_), width(w), buffer(b), check(c) {}
};

// 'M': a choice among fixed texts, picked from a selection list.
struct menue_choice : menue_item {
    char hot;
    int16_t x, y, width;
    const char* const* texts;
    int16_t count;
    int16_t* index;
    menue_change change;
    menue_choice(char h, int16_t x_, int16_t y_, int16_t w, const char* const* t, int16_t n,
                 int16_t* i, menue_change c)
        : menue_item{'M'}, hot(h), x(x_), y(y_), width(w), texts(t), count(n), index(i), change(c) {}
};

// 'T': a push button; underline is 1-based, 0 for none.
struct menue_button : menue_item {
    char hot;
    int16_t x1, y1, x2, y2;
    int16_t underline;
    const char* label;
    menue_action action;
    menue_button(char h, int16_t ax, int16_t ay, int16_t bx, int16_t by, int16_t u, const char* l,
                 menue_action a)
        : menue_item{'T'}, hot(h), x1(ax), y1(ay), x2(bx), y2(by), underline(u), label(l), action(a) {}
};

// 'X': a label with an optional underlined hot-key letter (1-based, 0 none).
struct menue_label : menue_item {
    int16_t x, y;
    int16_t underline;
    const char* text;
    menue_label(int16_t x_, int16_t y_, int16_t u, const char* t)
        : menue_item{'X'}, x(x_), y(y_), underline(u), text(t) {}
};

// 'L': a straight line.
struct menue_line : menue_item {
    int16_t x1, y1, x2, y2;
    menue_line(int16_t ax, int16_t ay, int16_t bx, int16_t by)
        : menue_item{'L'}, x1(ax), y1(ay), x2(bx), y2(by) {}
};

// Runs the form at x1, y1 .. x2, y2; returns 13 or 27, the key that closed it.
int graph_menue(int x1, int y1, int x2, int y2, menue_item* const* items, int count);

// Draws a field value at (x, y), width characters wide, with its dotted box.
void graph_menue_txt(int x, int y, int width, const char* text);
