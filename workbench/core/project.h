// The one fuzzy controller the workbench holds: fixed tables, no allocation.
// Widths and encodings are binding: the PLC image and the FPL format are
// built from them element by element.
#pragma once

#include <cstdint>

constexpr int MAX_INPUTS = 10;
constexpr int MAX_OUTPUTS = 4;
constexpr int MAX_MBF = 7;
constexpr int MAX_RULES = 50;
constexpr int RULE_WIDTH = 14;      // 10 input slots, then 4 output slots
constexpr int VAR_NAME_LEN = 10;    // characters, stored with a terminator
constexpr int MBF_NAME_LEN = 7;
constexpr int PROJ_NAME_LEN = 34;
constexpr int EINGNAME_LEN = 4096;  // a platform path

// Corners p0 <= p1 <= p2 <= p3 of an input membership function (a trapezoid).
using mbf = float[4];
// One rule row: entries 0..9 the premise per input, 10..13 the conclusion per
// output; a membership-function index 0..6, or -1 for "not tested / nothing".
using fuzzy_rule = signed char[RULE_WIDTH];

// Names: eing_ and i are the inputs', ausg_ and o the outputs'; mbf and
// memb a variable's membership functions (terms); use... how many are used.
struct fuzzy_project {
    char projname[PROJ_NAME_LEN + 1] = {};
    int16_t useinp = 0;   // inputs in use, 0..10
    int16_t useout = 0;   // outputs in use, 0..4
    int16_t userule = 0;  // rules in use, 0..50
    char eing_name[MAX_INPUTS][VAR_NAME_LEN + 1] = {};
    char ausg_name[MAX_OUTPUTS][VAR_NAME_LEN + 1] = {};
    int16_t usembi[MAX_INPUTS] = {};   // membership functions of each input, 0..7
    int16_t usembo[MAX_OUTPUTS] = {};  // membership functions (singletons) of each output, 0..7
    char eing_mbf[MAX_INPUTS][MAX_MBF][MBF_NAME_LEN + 1] = {};   // the functions' names
    char ausg_mbf[MAX_OUTPUTS][MAX_MBF][MBF_NAME_LEN + 1] = {};
    mbf eing_memb[MAX_INPUTS][MAX_MBF] = {};       // an input function's four corners
    float ausg_memb[MAX_OUTPUTS][MAX_MBF] = {};    // an output singleton's position
    float gri[MAX_INPUTS][2] = {};   // an input's range: [0] minimum, [1] maximum
    float gro[MAX_OUTPUTS][2] = {};  // an output's range, the same way
    fuzzy_rule usebase[MAX_RULES] = {};  // the rule base, rows 0..userule-1 in use
    float regelakt[MAX_RULES] = {};  // half the firing strength of each rule
    uint32_t ModWFlg = 0;            // changed since last written to / read from a file
    uint32_t ModUFlg = 0;            // changed since last sent to / compared with the PLC
    char eingname[EINGNAME_LEN] = "*.FPL";
};

// The workbench's project.
extern fuzzy_project prj;

// 1 when a file name was given on the command line.
extern int16_t StartFlg;
// 1: integer layout of the PLC image; 0: floating point.
extern int16_t IntFlg;
// The link mode, CommFlg: the PLC's link is used, or there is no link and
// the inputs come from the curve generator. The Options menu's first two
// items are the two modes in this order.
enum : int16_t { COMM_PLC = 0, COMM_NONE = 1 };
extern int16_t CommFlg;

// Default term names: row n-1 names the n functions of a variable with n.
extern const char mbfstd[MAX_MBF][MAX_MBF][MBF_NAME_LEN + 1];

// Change-mask bits, shared by ModWFlg and ModUFlg.
constexpr uint32_t mod_input(int k) { return 1u << k; }
constexpr uint32_t mod_output(int o) { return 1u << (10 + o); }
constexpr uint32_t mod_rule(int rule) { return 1u << (14 + rule / 10); }
constexpr uint32_t MOD_RULES_ALL = 0xFFFFC000u;  // rules deleted, compressed, renumbered
constexpr uint32_t MOD_PROJECT = 0x000FFFFFu;    // new definition, modification, PLC receive
constexpr uint32_t MOD_FILE_READ = 0x00FFFFFFu;  // ModUFlg after a read / a new project name

// Sets bits in both change masks.
void mark_changed(uint32_t bits, fuzzy_project& p = prj);

// No project: counts 0, empty name, both masks 0; the tables are kept.
void clear_project(fuzzy_project& p = prj);
// A new project of the given size: default names, ranges -1..1, no membership
// functions, all rule rows -1 and no rules. The name is cut to 34 characters.
// Sizes are clamped to the limits.
void define_project(const char* name, int inputs, int outputs, fuzzy_project& p = prj);
// Appends a rule row filled with -1; returns its index, or -1 when 50 exist.
int add_rule(fuzzy_project& p = prj);

// Copies src into a name field of cap bytes, cut to cap-1 characters.
void set_name(char* dst, int cap, const char* src);
