#include "project.h"

#include <cstdio>
#include <cstring>

fuzzy_project prj;

int16_t StartFlg = 0;
int16_t IntFlg = 0;
int16_t CommFlg = COMM_NONE;

const char mbfstd[MAX_MBF][MAX_MBF][MBF_NAME_LEN + 1] = {
    {"value"},
    {"negativ", "positiv"},
    {"negativ", "zero", "positiv"},
    {"n_big", "n_small", "p_small", "p_big"},
    {"n_big", "n_small", "zero", "p_small", "p_big"},
    {"n_big", "n_middl", "n_small", "p_small", "p_middl", "p_big"},
    {"n_big", "n_middl", "n_small", "zero", "p_small", "p_middl", "p_big"},
};

void set_name(char* dst, int cap, const char* src)
{
    std::size_t n = std::strlen(src);
    if (n > static_cast<std::size_t>(cap - 1))
        n = cap - 1;
    std::memcpy(dst, src, n);
    dst[n] = '\0';
}

void mark_changed(uint32_t bits, fuzzy_project& p)
{
    p.ModWFlg |= bits;
    p.ModUFlg |= bits;
}

void clear_project(fuzzy_project& p)
{
    p.useinp = p.useout = p.userule = 0;
    p.projname[0] = '\0';
    p.ModWFlg = p.ModUFlg = 0;
}

static int clamp(int v, int lo, int hi)
{
    return v < lo ? lo : v > hi ? hi : v;
}

void define_project(const char* name, int inputs, int outputs, fuzzy_project& p)
{
    set_name(p.projname, sizeof p.projname, name);
    p.useinp = static_cast<int16_t>(clamp(inputs, 0, MAX_INPUTS));
    p.useout = static_cast<int16_t>(clamp(outputs, 0, MAX_OUTPUTS));
    std::memset(p.usebase, -1, sizeof p.usebase);
    p.userule = 0;
    for (int k = 0; k < MAX_INPUTS; ++k) {
        std::snprintf(p.eing_name[k], sizeof p.eing_name[k], "Input%02d", k + 1);
        p.gri[k][0] = -1.0f;
        p.gri[k][1] = 1.0f;
        p.usembi[k] = 0;
    }
    for (int o = 0; o < MAX_OUTPUTS; ++o) {
        std::snprintf(p.ausg_name[o], sizeof p.ausg_name[o], "Output%02d", o + 1);
        p.gro[o][0] = -1.0f;
        p.gro[o][1] = 1.0f;
        p.usembo[o] = 0;
    }
}

int add_rule(fuzzy_project& p)
{
    if (p.userule < 0 || p.userule >= MAX_RULES)
        return -1;
    std::memset(p.usebase[p.userule], -1, RULE_WIDTH);
    return p.userule++;
}
