// Pieces of text that the FPL writer and the printout both build from the project.
#pragma once

#include <string>

#include "project.h"

// A count from a table clamped to the table's bounds, so a broken count
// never reads past a table.
int mbf_count(int n);
int rule_count(const fuzzy_project& p);
int input_count(const fuzzy_project& p);
int output_count(const fuzzy_project& p);

// Name of membership function t of input k / output o ("" outside the table).
const char* input_term(const fuzzy_project& p, int k, int t);
const char* output_term(const fuzzy_project& p, int o, int t);

// True when rule j concludes at least one output in use.
bool rule_concludes(const fuzzy_project& p, int j);
// Number of inputs rule j tests.
int tested_inputs(const fuzzy_project& p, int j);

// The premise of rule j: first + "(in IS term)" joined by " AND ", two terms a
// line, each further line indented by indent blanks; lines joined by "\n",
// none at the end. Empty when the rule tests no input.
std::string premise_lines(const fuzzy_project& p, int j, const char* first, int indent);
