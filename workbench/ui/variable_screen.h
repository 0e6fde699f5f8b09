// What the variable editors show: the panel of name and function buttons
// with the value box of the selected point, the diagram of the membership
// functions with the marker of that point, and the bottom buttons.
#pragma once

#include <cstdint>

#include "graph_rect.h"
#include "variable_model.h"

// The texts in which the input and the output editor differ.
struct var_texts {
    const char* name_prompt;
    const char* min_prompt;
    const char* max_prompt;
    const char* cut_min;
    const char* cut_max;
    const char* adapt_min;
    const char* adapt_max;
    const char* error_min;
    const char* error_max;
};

// One running editor.
struct var_editor {
    var_ref v;
    const var_texts* texts = nullptr;
    int16_t* mark_x = nullptr;   // where the selected point's marker was drawn
    int16_t* mark_y = nullptr;
    int sel = -1;                // selected function, -1 for the variable itself
    int pt = 0;                  // selected point of it
    int zoom = 0;                // 0 shows the whole range, at most 5
    int spacing = 0;             // between the left edges of two function buttons
    char format[20] = "%0.1f";   // axis format of the whole range, for the limits
};

// Marker positions of the input and the output editor.
extern int16_t XPK, YPK, XPO, YPO;
// Button panel, variable name button, value box of the selected point.
extern graph_rect bk, nm, pk;
// Diagram panel; on screens lower than 450 lines its lower edge is the
// frame's diagram edge and the panel above it moves up.
extern graph_rect dg_panel;
// Upper left corner of the prompts for a count or a limit.
extern int16_t prompt_x, prompt_y;

// Places the editor's rectangles for the screen height and sets the diagram
// frame from the diagram panel.
void var_layout();

// Function button k.
graph_rect mbf_button(const var_editor& ed, int k);

// Redraws the whole editor (panel and diagram); returns the button spacing.
int neu_var(var_editor& ed);
// The button panel, with the value box when a function is selected.
void neu_tast(var_editor& ed);
// The diagram with every function and the marker of the selected point.
void neu_mbf(var_editor& ed);

// Function k: mode 0 erases, 1 selected, 2 normal.
void draw_mbf(const var_editor& ed, int k, int mode);
// Marker of point j of function k: mode 1 draws it and records its position,
// 0 erases it. Only points inside the view window have one.
void draw_mark(var_editor& ed, int k, int j, int mode);
// Whether point j of function k lies in the view window; *x, *y its marker.
bool mark_position(const var_editor& ed, int k, int j, int* x, int* y);

// Puts the value box under the selected button, widened by widen pixels on
// each side, and writes the selected point's value into it.
void place_box(var_editor& ed, int widen);
// Rewrites the value box where it stands.
void anz_var(const var_editor& ed);
// Clears the value box area under function button k.
void clear_box(const var_editor& ed, int k);

// Label of the centre button: the small filled square of code page 437.
inline constexpr char centre_label[] = "\xFE";
// "Min: " or "Max: " with the limit in the range's axis format.
void limit_label(const var_editor& ed, bool maximum, char* out, int size);
// The bottom buttons, released, enabled as the editor's state allows.
void draw_bottom_buttons(const var_editor& ed);
