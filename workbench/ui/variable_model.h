// One linguistic variable of the project as the variable editors change it:
// an input (trapezoids of four corners) or an output (singletons of one
// position) seen through the same accessor, and the table operations the
// editors perform on it. Nothing here draws.
#pragma once

#include <cstdint>

#include "project.h"

struct var_ref {
    bool output = false;
    int index = 0;
    int points = 4;                    // corners per function: 4, or 1 for a singleton
    char* name = nullptr;              // VAR_NAME_LEN + 1 characters
    float* range = nullptr;            // [0] minimum, [1] maximum
    int16_t* count = nullptr;
    char (*mbf_name)[MBF_NAME_LEN + 1] = nullptr;
    float* memb = nullptr;             // point j of function k at memb[k * points + j]
    int column = 0;                    // entry of the variable in a rule row
    uint32_t bit = 0;                  // its change-mask bit
    fuzzy_project* project = nullptr;

    float& at(int k, int j) const { return memb[k * points + j]; }
    // The count, kept inside the table even if a file broke it.
    int functions() const;
    float minimum() const { return range[0]; }
    float maximum() const { return range[1]; }
};

var_ref input_var(int i, fuzzy_project& p = prj);
var_ref output_var(int o, fuzzy_project& p = prj);

// Sorts the functions by the middle of their plateau (inputs) or their
// position (outputs), equal keys keeping their order; the rules in use
// follow every exchange. Sets no change bit.
void var_sort(const var_ref& v);
void eing_sort(int i);
void ausg_sort(int o);

// Adds one function named "Curve<k+1>" over the whole range, sorts, and
// returns the index it ended at.
int var_add_one(const var_ref& v);
// Creates n (1..7) functions with the default names, spread over the range,
// on a variable that has none.
void var_add_spread(const var_ref& v, int n);

// Removes function k: later ones move down, rule references to it become -1
// and higher ones are renumbered in all 50 rows; sorts and marks the
// variable and the rules as changed.
void var_delete(const var_ref& v, int k);

// True when some point lies outside the range that the new limit would give
// (below a new minimum, above a new maximum).
bool var_cut_off(const var_ref& v, bool maximum, float limit);
// Maps every point linearly from the old range onto the one with the new
// limit (the range itself is not changed here).
void var_adapt(const var_ref& v, bool maximum, float limit);

// Whether v may stand at point j of function k: inside the range and, for a
// trapezoid, between its neighbouring corners.
bool var_value_fits(const var_ref& v, int k, int j, float value);

// Left edges of the function buttons are this far apart (0 for fewer than 2).
int button_spacing(int n);

// "X<j+1>: <value>" (or "X: <value>" for a singleton): 4 - digits decimals,
// a blank before non-negative values so that signs line up.
void point_text(char* out, int size, int points, int j, float value);

// The view window of the given width around c, shifted to lie inside
// minimum..maximum where it reaches out of it.
void view_window(double c, double width, double minimum, double maximum, double* lo, double* hi);

// A whole text read as a finite real number.
bool parse_number(const char* text, float* value);
