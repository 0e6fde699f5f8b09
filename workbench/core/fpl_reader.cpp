#include "fpl_reader.h"

#include <cmath>
#include <cstring>

#include "fpl_lexer.h"

double Diff = 0.0;
int16_t GrFlg = 0;

namespace {

// Keyword sets, members in trial order.
enum set_id { S_ANF, S_PRJ, S_VAR, S_MBF, S_FZZ, S_FRG, S_CON, S_FRM, S_TO, S_RUL, S_IF, S_IS, S_THEN };

const signed char set_anf[] = {KW_PROJECT, KW_OPTIONS, KW_COMMENT};
const signed char set_prj[] = {KW_VAR, KW_FUZZY, KW_CONNECT, KW_SOURCE, KW_OPTIONS, KW_COMMENT, KW_END};
const signed char set_var[] = {KW_TYPE, KW_MAP, KW_MIN, KW_MAX, KW_INITIALLY,
                               KW_DEFAULT, KW_MEMBER, KW_OPTIONS, KW_COMMENT, KW_END};
const signed char set_mbf[] = {KW_POINTS, KW_OPTIONS, KW_COMMENT, KW_END};
const signed char set_fzz[] = {KW_RULE, KW_FRAGMENT, KW_OPTIONS, KW_COMMENT, KW_END};
const signed char set_frg[] = {KW_CODE, KW_OPTIONS, KW_COMMENT, KW_END};
const signed char set_con[] = {KW_FROM, KW_COMMENT};
const signed char set_frm[] = {KW_TO, KW_COMMENT};
const signed char set_to[] = {KW_COMMENT, KW_END};
const signed char set_rul[] = {KW_IF, KW_OPTIONS, KW_COMMENT, KW_END};
const signed char set_if[] = {KW_IF_IS, KW_IF_EQ};
const signed char set_is[] = {KW_AND, KW_THEN};
const signed char set_then[] = {KW_THEN_IS, KW_THEN_EQ};

struct keyword_set {
    const signed char* members;
    int count;
};

#define SET(s) {s, static_cast<int>(sizeof s)}
const keyword_set sets[] = {
    SET(set_anf), SET(set_prj), SET(set_var), SET(set_mbf), SET(set_fzz), SET(set_frg), SET(set_con),
    SET(set_frm), SET(set_to), SET(set_rul), SET(set_if), SET(set_is), SET(set_then),
};
#undef SET

constexpr int MAX_LEVELS = 4;
constexpr int FUZZY_NAME_LEN = 29;
constexpr int MAX_POINTS = 9;
constexpr float UNSET_MIN = 1.0e10f;
constexpr float UNSET_MAX = -1.0e10f;

enum { INPUT = 0, OUTPUT = 1 };

void cut(char* name, int len)
{
    if (std::strlen(name) > static_cast<std::size_t>(len))
        name[len] = '\0';
}

// Removes the brackets and blanks at the start of a premise term.
void drop_brackets(char* line, char bracket)
{
    std::size_t n = 0;
    while (line[n] == bracket || line[n] == ' ' || line[n] == '\t')
        ++n;
    std::memmove(line, line + n, std::strlen(line + n) + 1);
}

bool ordered(const float range[2])
{
    return range[0] < range[1];
}

int find_name(const char* name, const char* names, int stride, int count)
{
    for (int i = 0; i < count; ++i)
        if (std::strcmp(names + i * stride, name) == 0)
            return i;
    return -1;
}

class Parser {
public:
    Parser(std::FILE* file, fuzzy_project& p, int* lines, int* codes)
        : file_(file), p_(p), lines_(lines), codes_(codes) {}

    int run();

private:
    bool read_line();
    int step();
    int handle(int token);
    int points_step();
    int finish_points();
    int premise_input(int token);
    int premise_term(int token);
    int conclusion_output();
    int conclusion_term(int token);
    int connect_from();
    int connect_to();
    int member();
    int check_ranges();
    void warn(int code);

    int push(set_id s)
    {
        if (level_ + 1 >= MAX_LEVELS)
            return FPL_NESTING;
        stack_[++level_] = s;
        return 0;
    }
    int pop()
    {
        if (level_ == 0)
            return FPL_NESTING;
        --level_;
        return 0;
    }
    void replace(set_id s) { stack_[level_] = s; }
    // The same token goes on with the next line.
    int continue_next_line(int token)
    {
        mode_ = CONTINUING;
        token_ = token;
        return 0;
    }
    // The fuzzy block's name is kept cut, so a name is compared cut the same way.
    bool is_fuzzy_name(const char* name) const { return std::strncmp(name, fuzzy_, FUZZY_NAME_LEN) == 0; }

    std::FILE* file_;
    fuzzy_project& p_;
    int* lines_;
    int* codes_;

    int pass_ = 0;
    char line_[FPL_LINE_LEN + 1] = {};
    char name_[FPL_LINE_LEN + 1] = {};
    int line_number_ = 0;
    bool at_end_ = false;
    set_id stack_[MAX_LEVELS] = {};
    int level_ = 0;
    // What the next word of a line is: a keyword of the current set, text
    // skipped up to the terminator token_ (a comment, code, options), or the
    // rest of token_'s own item begun on an earlier line.
    enum Mode { KEYWORD = 0, SKIPPING = 1, CONTINUING = 2 };
    Mode mode_ = KEYWORD;
    int token_ = 0;
    char fuzzy_[FUZZY_NAME_LEN + 1] = {};
    int var_kind_ = INPUT;  // the open VAR block
    int var_ = 0;
    int in_ = 0;            // the current premise term's input
    int out_ = 0;           // the current conclusion's output
    int member_ = 0;
    float points_[MAX_POINTS] = {};
    int point_count_ = 0;
    int source_ = 0;
    int warnings_ = 0;
    // Line of the END of each variable's last VAR block (inputs, then outputs).
    int var_end_line_[MAX_INPUTS + MAX_OUTPUTS] = {};
};

// One line of at most FPL_LINE_LEN characters; LF or CR LF ends it, a longer
// line comes in pieces. A ^Z ends the file, as DOS text files are read.
bool Parser::read_line()
{
    std::size_t n = 0;
    bool any = false;
    while (n < FPL_LINE_LEN && !at_end_) {
        const int c = std::getc(file_);
        if (c == EOF || c == 0x1A) {
            at_end_ = true;
            break;
        }
        any = true;
        if (c == '\n')
            break;
        if (c == '\r') {
            const int next = std::getc(file_);
            if (next == '\n')
                break;
            if (next != EOF)
                std::ungetc(next, file_);
        }
        line_[n++] = static_cast<char>(c);
    }
    line_[n] = '\0';
    return any;
}

int Parser::run()
{
    p_.useinp = p_.useout = p_.userule = 0;
    for (int k = 0; k < MAX_INPUTS; ++k) {
        p_.gri[k][0] = UNSET_MIN;
        p_.gri[k][1] = UNSET_MAX;
        p_.usembi[k] = 0;
    }
    for (int o = 0; o < MAX_OUTPUTS; ++o) {
        p_.gro[o][0] = UNSET_MIN;
        p_.gro[o][1] = UNSET_MAX;
        p_.usembo[o] = 0;
    }
    GrFlg = 0;
    for (pass_ = 0; pass_ < 2; ++pass_) {
        std::clearerr(file_);
        if (std::fseek(file_, 0, SEEK_SET) != 0) {
            lines_[0] = 0;
            return FPL_KEYWORD;  // a stream read twice must be seekable
        }
        at_end_ = false;
        line_number_ = 0;
        level_ = 0;
        stack_[0] = S_ANF;
        mode_ = KEYWORD;
        warnings_ = 0;
        while (read_line()) {
            ++line_number_;
            while (space_over(line_) > 0) {
                const int r = step();
                if (r < 0) {
                    lines_[0] = line_number_;
                    return r;
                }
            }
        }
    }
    if (level_ != 0) {
        lines_[0] = line_number_;
        return FPL_NESTING;
    }
    const int r = check_ranges();
    return r < 0 ? r : warnings_;
}

// Every range in use, as completion will leave it, must run from a minimum
// below its maximum; a variable without MIN, MAX and functions gets -1..1.
int Parser::check_ranges()
{
    float range[2];
    for (int k = 0; k < p_.useinp; ++k) {
        completed_input_range(p_, k, range);
        if (!ordered(range)) {
            lines_[0] = var_end_line_[k];
            return FPL_RANGE;
        }
    }
    for (int o = 0; o < p_.useout; ++o) {
        completed_output_range(p_, o, range);
        if (!ordered(range)) {
            lines_[0] = var_end_line_[MAX_INPUTS + o];
            return FPL_RANGE;
        }
    }
    return 0;
}

int Parser::step()
{
    switch (mode_) {
    case KEYWORD: {
        const keyword_set& s = sets[stack_[level_]];
        const int token = check_token(s.members, s.count, line_);
        return token < 0 ? FPL_KEYWORD : handle(token);
    }
    case SKIPPING:
        return search_token(line_, token_) < 0 ? 0 : handle(token_);
    default:  // CONTINUING
        return handle(token_);
    }
}

void Parser::warn(int code)
{
    if (warnings_ >= FPL_MAX_WARNINGS)
        return;
    ++warnings_;
    lines_[warnings_] = line_number_;
    codes_[warnings_] = code;
}

int Parser::handle(int token)
{
    float value = 0.0f;
    switch (token) {
    case KW_PROJECT:
        name_copy(name_, line_);
        set_name(p_.projname, sizeof p_.projname, name_);
        return push(S_PRJ);
    case KW_VAR:
        name_copy(name_, line_);
        if (pass_ == 1) {
            cut(name_, VAR_NAME_LEN);
            var_kind_ = INPUT;
            var_ = find_name(name_, p_.eing_name[0], sizeof p_.eing_name[0], p_.useinp);
            if (var_ < 0) {
                var_kind_ = OUTPUT;
                var_ = find_name(name_, p_.ausg_name[0], sizeof p_.ausg_name[0], p_.useout);
            }
            if (var_ < 0)
                return FPL_UNKNOWN_VAR;
            GrFlg = 0;
        }
        return push(S_VAR);
    case KW_TYPE:
        name_copy(name_, line_);
        line_[0] = '\0';
        if (pass_ == 1 && !same_nocase(name_, "FLOAT"))
            warn(FPL_W_TYPE);
        return 0;
    case KW_MAP:
        line_[0] = '\0';
        if (pass_ == 1)
            warn(FPL_W_MAP);
        return 0;
    case KW_MIN:
    case KW_MAX:
        nummer_copy(value, line_);
        if (pass_ == 1) {
            if (!fpl_value_ok(value))
                return FPL_RANGE;
            float* range = var_kind_ == INPUT ? p_.gri[var_] : p_.gro[var_];
            range[token == KW_MIN ? 0 : 1] = value;
        }
        return 0;
    case KW_DEFAULT:
    case KW_INITIALLY:
        nummer_copy(value, line_);
        if (pass_ == 1)
            warn(token == KW_DEFAULT ? FPL_W_DEFAULT : FPL_W_INITIALLY);
        return 0;
    case KW_MEMBER:
        return member();
    case KW_POINTS:
        if (mode_ != CONTINUING)
            return continue_next_line(KW_POINTS);
        return points_step();
    case KW_FUZZY:
        if (pass_ == 0 && fuzzy_[0] != '\0')
            return FPL_TWO_FUZZY;
        name_copy(name_, line_);
        set_name(fuzzy_, sizeof fuzzy_, name_);
        return push(S_FZZ);
    case KW_RULE:
        name_copy(name_, line_);
        if (pass_ == 1 && add_rule(p_) < 0)
            return FPL_TOO_MANY_RULES;
        return push(S_RUL);
    case KW_IF:
    case KW_AND:
        return premise_input(token);
    case KW_IF_IS:
    case KW_IF_EQ:
        return premise_term(token);
    case KW_THEN:
        return conclusion_output();
    case KW_THEN_IS:
    case KW_THEN_EQ:
        return conclusion_term(token);
    case KW_CONNECT:
        source_ = 0;
        return push(S_CON);
    case KW_FROM:
        return connect_from();
    case KW_TO:
        return connect_to();
    case KW_SOURCE:
    case KW_FRAGMENT:
        name_copy(name_, line_);
        return push(S_FRG);
    case KW_CODE:
        mode_ = SKIPPING;
        token_ = KW_END_CODE;
        return 0;
    case KW_COMMENT:
        mode_ = SKIPPING;
        token_ = KW_COMMENT_END;
        return 0;
    case KW_OPTIONS:
        mode_ = SKIPPING;
        token_ = KW_END;
        return 0;
    case KW_END_CODE:
    case KW_COMMENT_END:
        mode_ = KEYWORD;
        return 0;
    case KW_END:
        if (mode_ == SKIPPING) {  // the end of an options section closes nothing else
            mode_ = KEYWORD;
            return 0;
        }
        if (stack_[level_] == S_MBF)
            return FPL_POINTS;  // a member without points
        if (stack_[level_] == S_VAR && pass_ == 1) {
            var_end_line_[var_kind_ == INPUT ? var_ : MAX_INPUTS + var_] = line_number_;
            if (var_kind_ == OUTPUT && GrFlg != 0) {
                const int r = fpl_output_correction(p_.gro[var_][0], p_.gro[var_][1], Diff, GrFlg);
                if (r < 0)
                    return r;
            }
        }
        return pop();
    default:
        return FPL_KEYWORD;
    }
}

int Parser::member()
{
    name_copy(name_, line_);
    point_count_ = 0;
    if (pass_ == 1) {
        cut(name_, MBF_NAME_LEN);
        int16_t& count = var_kind_ == INPUT ? p_.usembi[var_] : p_.usembo[var_];
        if (count >= MAX_MBF)
            return FPL_TOO_MANY_MBF;
        member_ = count++;
        char* dst = var_kind_ == INPUT ? p_.eing_mbf[var_][member_] : p_.ausg_mbf[var_][member_];
        set_name(dst, MBF_NAME_LEN + 1, name_);
    }
    return push(S_MBF);
}

int Parser::points_step()
{
    if ((line_[0] == 'E' || line_[0] == 'e') && (line_[1] == 'N' || line_[1] == 'n') &&
        (line_[2] == 'D' || line_[2] == 'd')) {
        std::memmove(line_, line_ + 3, std::strlen(line_ + 3) + 1);
        mode_ = KEYWORD;
        const int r = pop();
        if (r < 0)
            return r;
        return pass_ == 1 ? finish_points() : 0;
    }
    float value = 0.0f;
    nummer_copy(value, line_);
    if (point_count_ >= MAX_POINTS)
        return FPL_POINTS;
    points_[point_count_++] = value;
    space_over(line_);
    if (line_[0] == ',')
        std::memmove(line_, line_ + 1, std::strlen(line_ + 1) + 1);
    return 0;
}

int Parser::finish_points()
{
    for (int i = 0; i < point_count_; ++i)
        if (!fpl_value_ok(points_[i]))
            return FPL_RANGE;
    if (mbf_points(var_kind_, var_, member_, points_, point_count_, p_) != 0)
        return FPL_POINTS;
    if (var_kind_ == INPUT) {
        const mbf& c = p_.eing_memb[var_][member_];
        if (!(c[0] <= c[1] && c[1] <= c[2] && c[2] <= c[3]))
            return FPL_POINTS;
    }
    return 0;
}

int Parser::premise_input(int token)
{
    drop_brackets(line_, '(');
    if (name_copy(name_, line_) < 0)
        return continue_next_line(token);
    if (pass_ == 1) {
        cut(name_, VAR_NAME_LEN);
        in_ = find_name(name_, p_.eing_name[0], sizeof p_.eing_name[0], p_.useinp);
        if (in_ < 0)
            return FPL_RULE_VAR;
    }
    replace(S_IF);
    mode_ = KEYWORD;
    return 0;
}

int Parser::premise_term(int token)
{
    if (name_copy(name_, line_) < 0)
        return continue_next_line(token);
    drop_brackets(line_, ')');
    if (pass_ == 1) {
        cut(name_, MBF_NAME_LEN);
        int t = find_name(name_, p_.eing_mbf[in_][0], sizeof p_.eing_mbf[in_][0], p_.usembi[in_]);
        if (t < 0 && !same_nocase(name_, "ANY"))
            return FPL_RULE_MBF;
        p_.usebase[p_.userule - 1][in_] = static_cast<signed char>(t);
    }
    replace(S_IS);
    mode_ = KEYWORD;
    return 0;
}

int Parser::conclusion_output()
{
    if (name_copy(name_, line_) < 0)
        return continue_next_line(KW_THEN);
    mode_ = KEYWORD;
    if (same_nocase(name_, "END"))
        return pop();
    if (pass_ == 1) {
        cut(name_, VAR_NAME_LEN);
        out_ = find_name(name_, p_.ausg_name[0], sizeof p_.ausg_name[0], p_.useout);
        if (out_ < 0)
            return FPL_RULE_VAR;
    }
    replace(S_THEN);
    return 0;
}

int Parser::conclusion_term(int token)
{
    if (name_copy(name_, line_) < 0)
        return continue_next_line(token);
    if (pass_ == 1) {
        cut(name_, MBF_NAME_LEN);
        const int t = find_name(name_, p_.ausg_mbf[out_][0], sizeof p_.ausg_mbf[out_][0], p_.usembo[out_]);
        if (t < 0)
            return FPL_RULE_MBF;
        p_.usebase[p_.userule - 1][MAX_INPUTS + out_] = static_cast<signed char>(t);
    }
    return conclusion_output();
}

int Parser::connect_from()
{
    name_copy(name_, line_);
    replace(S_FRM);
    if (pass_ == 0 && !is_fuzzy_name(name_)) {
        cut(name_, VAR_NAME_LEN);
        source_ = 1;
        if (p_.useinp >= MAX_INPUTS)
            return FPL_TOO_MANY_VARS;
        set_name(p_.eing_name[p_.useinp++], VAR_NAME_LEN + 1, name_);
    }
    return 0;
}

int Parser::connect_to()
{
    name_copy(name_, line_);
    replace(S_TO);
    if (pass_ != 0)
        return 0;
    const bool fuzzy = is_fuzzy_name(name_);
    if (fuzzy && source_ == 0)
        return FPL_NO_FUZZY;
    if (!fuzzy) {
        if (source_ == 1)
            return FPL_NO_FUZZY;
        cut(name_, VAR_NAME_LEN);
        if (p_.useout >= MAX_OUTPUTS)
            return FPL_TOO_MANY_VARS;
        set_name(p_.ausg_name[p_.useout++], VAR_NAME_LEN + 1, name_);
    }
    return 0;
}

// Point-list shapes of an input: the degrees of the pairs, and which pair
// gives each corner p0..p3.
struct shape {
    int pairs;
    const char* degrees;
    int corner[4];
};
const shape shapes[] = {
    {1, "1", {0, 0, 0, 0}},    {2, "01", {0, 1, 1, 1}},   {2, "11", {0, 0, 1, 1}},
    {2, "10", {0, 0, 0, 1}},   {3, "011", {0, 1, 2, 2}},  {3, "010", {0, 1, 1, 2}},
    {3, "110", {0, 0, 1, 2}},  {4, "0110", {0, 1, 2, 3}},
};

}

bool fpl_value_ok(float v)
{
    return std::isfinite(v) && v >= -106000.0f && v <= 1006000.0f;
}

int fpl_output_correction(float& min, float& max, double diff, int flags)
{
    double v = static_cast<double>(max) - min;
    if (flags & 1)
        v -= diff;
    if (flags & 2)
        v -= diff;
    const float width = static_cast<float>(v);
    // With no half-width there is nothing to undo.
    if (diff != 0.0 && width / diff > std::fabs(width - 200.0 * diff)) {
        if (flags & 1)
            min = static_cast<float>(min + diff);
        if (flags & 2)
            max = static_cast<float>(max - diff);
    }
    if (min < -99999.0 || max > 999999.0)
        return FPL_RANGE;
    return 0;
}

int mbf_points(int kind, int variable, int member, const float* points, int count, fuzzy_project& p)
{
    if (member < 0 || member >= MAX_MBF || variable < 0)
        return -1;
    if (kind == INPUT) {
        if (variable >= MAX_INPUTS || count < 2 || count > 8 || count % 2 != 0)
            return -1;
        char degrees[5] = {};
        for (int i = 0; i < count / 2; ++i) {
            const float d = points[2 * i + 1];
            if (d != 0.0f && d != 1.0f)
                return -1;
            degrees[i] = d == 1.0f ? '1' : '0';
        }
        for (const shape& s : shapes) {
            if (s.pairs != count / 2 || std::strcmp(s.degrees, degrees) != 0)
                continue;
            for (int i = 0; i < 4; ++i)
                p.eing_memb[variable][member][i] = points[2 * s.corner[i]];
            return 0;
        }
        return -1;
    }
    if (variable >= MAX_OUTPUTS)
        return -1;
    if (count == 1) {
        p.ausg_memb[variable][member] = points[0];
        return 0;
    }
    if (count != 4 || points[1] != 1.0f || points[3] != 1.0f)
        return -1;
    const float a = points[0];
    const float b = points[2];
    Diff = (static_cast<double>(b) - a) / 2.0;
    p.ausg_memb[variable][member] = static_cast<float>(a + Diff);
    if (p.gro[variable][0] >= a)
        GrFlg |= 1;
    if (p.gro[variable][1] <= b)
        GrFlg |= 2;
    return 0;
}

int upread_fpl(std::FILE* file, int lines[FPL_MAX_WARNINGS + 1], int codes[FPL_MAX_WARNINGS + 1],
               fuzzy_project& p)
{
    Parser parser(file, p, lines, codes);
    return parser.run();
}
