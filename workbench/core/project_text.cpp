/*
 * Reads counts, term names and rule entries from a project for the code that writes it as text.
 * The functions that walk a rule row take their loop bounds from the clamped counts. In a row the
 * input entries come first and the output entries start at MAX_INPUTS; an entry below zero means
 * that the variable is not used.
 */
#include "project_text.h"

namespace {
int clamp(int v, int hi)
{
    return v < 0 ? 0 : v > hi ? hi : v;
}
}

int mbf_count(int n)
{
    return clamp(n, MAX_MBF);
}

int rule_count(const fuzzy_project& p)
{
    return clamp(p.userule, MAX_RULES);
}

int input_count(const fuzzy_project& p)
{
    return clamp(p.useinp, MAX_INPUTS);
}

int output_count(const fuzzy_project& p)
{
    return clamp(p.useout, MAX_OUTPUTS);
}

const char* input_term(const fuzzy_project& p, int k, int t)
{
    // Only t is checked here; k must already be a valid input index.
    return t >= 0 && t < MAX_MBF ? p.eing_mbf[k][t] : "";
}

const char* output_term(const fuzzy_project& p, int o, int t)
{
    return t >= 0 && t < MAX_MBF ? p.ausg_mbf[o][t] : "";
}

bool rule_concludes(const fuzzy_project& p, int j)
{
    for (int o = 0; o < output_count(p); ++o)
        if (p.usebase[j][MAX_INPUTS + o] >= 0)
            return true;
    return false;
}

int tested_inputs(const fuzzy_project& p, int j)
{
    int n = 0;
    for (int k = 0; k < input_count(p); ++k)
        n += p.usebase[j][k] >= 0;
    return n;
}

std::string premise_lines(const fuzzy_project& p, int j, const char* first, int indent)
{
    std::string text = first;
    int terms = 0;
    for (int k = 0; k < input_count(p); ++k) {
        const int t = p.usebase[j][k];
        if (t < 0)
            continue;
        if (terms > 0) {
            text += " AND ";
            // True before the third, fifth and later odd terms; the " AND " just added stays at
            // the end of the line before.
            if (terms % 2 == 0) {
                text += '\n';
                text.append(indent, ' ');
            }
        }
        text += '(';
        text += p.eing_name[k];
        text += " IS ";
        text += input_term(p, k, t);
        text += ')';
        ++terms;
    }
    // With no term, text would hold only first; the empty string lets the caller write a premise
    // of its own.
    return terms ? text : std::string();
}
