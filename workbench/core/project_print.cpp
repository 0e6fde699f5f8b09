/*
 * Lays out a fuzzy project as a paged text listing: heading, inputs, outputs and the rules that
 * conclude something. Each print function works out how many lines a block takes, has the shared
 * Listing make room for it, then writes it, so the announced size must match the lines written.
 * Listing keeps the line count and the stream, and write errors are asked for once at the end. The
 * device overload opens the target, passes its stream to the other overload and commits only after
 * success.
 */
#include "project_print.h"

#include <string>

#include "disk_open.h"
#include "dos_text.h"
#include "fpl_writer.h"
#include "project_text.h"

namespace {

class Listing {
public:
    Listing(std::FILE* out, int lines_per_page) : out_(out), page_(lines_per_page) {}

    // A block of the given number of lines starts on this page after an empty
    // line, or on a new page when it would not fit.
    void separator(int block_lines)
    {
        // block_lines includes the empty line, so a block may end exactly on the last line: with
        // 65 lines a page, 56 used and 9 asked for, it stays.
        if (n_ + block_lines > page_) {
            out_.put("\f");
            n_ = 0;
        } else {
            out_.put("\n");
            ++n_;
        }
    }

    template <typename... Args>
    void line(const char* format, Args... args)
    {
        out_.put(format, args...);
        ++n_;
    }

    // Text of several lines joined by "\n" and ended by suffix.
    void lines(const std::string& text, const char* suffix)
    {
        // The text goes in as an argument, not as the format, so a percent sign in a name prints
        // as it is.
        out_.put("%s%s", text.c_str(), suffix);
        for (char c : text)
            n_ += c == '\n';
        // The breaks inside text are counted above; this one is for the line that suffix ends.
        ++n_;
    }

    void raw(const char* text) { out_.put("%s", text); }
    bool ok() const { return out_.ok(); }

private:
    DosText out_;
    int page_;
    int n_ = 0;
};

void print_inputs(Listing& out, const fuzzy_project& p)
{
    for (int k = 0; k < input_count(p); ++k) {
        const int d = fpl_scale(p.gri[k][0], p.gri[k][1]);
        const int n = mbf_count(p.usembi[k]);
        // The n functions, the heading and the empty line.
        out.separator(n + 2);
        out.line("Input:   %8s [% 0.*f,% 0.*f]\n", p.eing_name[k], d, p.gri[k][0], d, p.gri[k][1]);
        for (int m = 0; m < n; ++m) {
            const mbf& c = p.eing_memb[k][m];
            out.line("%20s    % 9.*f% 9.*f% 9.*f% 9.*f\n", p.eing_mbf[k][m], d, c[0], d, c[1], d, c[2], d, c[3]);
        }
    }
}

void print_outputs(Listing& out, const fuzzy_project& p)
{
    for (int o = 0; o < output_count(p); ++o) {
        const int d = fpl_scale(p.gro[o][0], p.gro[o][1]);
        const int n = mbf_count(p.usembo[o]);
        out.separator(n + 2);
        out.line("Output:  %8s [% 0.*f,% 0.*f]\n", p.ausg_name[o], d, p.gro[o][0], d, p.gro[o][1]);
        for (int m = 0; m < n; ++m)
            out.line("%20s    % 9.*f\n", p.ausg_mbf[o][m], d, p.ausg_memb[o][m]);
    }
}

void print_rules(Listing& out, const fuzzy_project& p)
{
    for (int j = 0; j < rule_count(p); ++j) {
        if (!rule_concludes(p, j))
            continue;
        const signed char* row = p.usebase[j];
        int conclusions = 0;
        for (int o = 0; o < output_count(p); ++o)
            conclusions += row[MAX_INPUTS + o] >= 0;
        const int tested = tested_inputs(p, j);
        // Two terms share a premise line, rounded up, and a rule without premise still takes one;
        // the 2 is for the heading and the empty line. Three tested inputs and one conclusion need
        // 1 + 2 + 2 = 5.
        out.separator(conclusions + (tested > 0 ? (tested + 1) / 2 : 1) + 2);
        // The number is the rule's place in the table, so a rule skipped above leaves a gap in the
        // numbering.
        out.line("Rule%02d:\n", j + 1);
        // The indent of 12 equals the length of the opening text, which lines up the terms.
        const std::string premise = premise_lines(p, j, "         IF ", 12);
        if (premise.empty())
            out.line("         IF (%s IS ANY) THEN\n", p.eing_name[0]);
        else
            out.lines(premise, " THEN\n");
        for (int o = 0; o < output_count(p); ++o)
            if (row[MAX_INPUTS + o] >= 0)
                out.line("             %s = %s\n", p.ausg_name[o], output_term(p, o, row[MAX_INPUTS + o]));
    }
}

}

int print_prj(std::FILE* file, int lines_per_page, const fuzzy_project& p)
{
    Listing out(file, lines_per_page);
    out.line("Listing of the fuzzy project %s\n", p.projname);
    print_inputs(out, p);
    // Together with the next block's own separator this gives two empty lines between sections,
    // unless a page break falls there.
    out.separator(1);
    print_outputs(out, p);
    out.separator(1);
    print_rules(out, p);
    out.raw("\f");
    return out.ok() ? 0 : -1;
}

int print_prj(const char* device, int lines_per_page, const fuzzy_project& p)
{
    files::SafeWrite out;
    bool aborted = false;
    if (!open_retrying(out, device, aborted))
        return -1;
    if (print_prj(out.stream(), lines_per_page, p) != 0)
        return -1;
    return out.commit();
}
