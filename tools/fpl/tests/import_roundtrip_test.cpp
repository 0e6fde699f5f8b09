// fpl export followed by fpl import gives back the FPL text fpl write makes
// of the project: for the samples, a project named with the formats' rule
// words and hedges, and random projects.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <random>

#include "export_fcl.h"
#include "export_fll.h"
#include "fpl_text.h"
#include "import.h"
#include "run_program.h"

namespace {

class ExportImport : public ::testing::TestWithParam<std::tuple<std::string, std::string>> {};

TEST_P(ExportImport, GivesBackTheWrittenText)
{
    const auto& [project, format] = GetParam();
    TempDir dir;
    RunResult exported = run_fpl({"export", "--" + format, project});
    ASSERT_EQ(exported.status, 0) << exported.err;
    const std::string controller = dir.path("controller." + format);
    write_file(controller, exported.out);
    RunResult imported = run_fpl({"import", controller, dir.path("BACK.FPL")});
    ASSERT_EQ(imported.status, 0) << imported.err;
    EXPECT_EQ(imported.err, "");
    ASSERT_EQ(run_fpl({"write", project, dir.path("WRITTEN.FPL")}).status, 0);
    EXPECT_EQ(read_file(dir.path("BACK.FPL")), read_file(dir.path("WRITTEN.FPL")));
}

std::vector<std::string> projects()
{
    std::vector<std::string> p = sample_projects();
    p.push_back(RESERVED_NAMES_PROJECT);
    return p;
}

INSTANTIATE_TEST_SUITE_P(Projects, ExportImport,
                         ::testing::Combine(::testing::ValuesIn(projects()), ::testing::Values("fll", "fcl")),
                         [](const auto& info) {
                             std::string name = std::get<0>(info.param);
                             name = name.substr(name.rfind('/') + 1);
                             return name.substr(0, name.find('.')) + "_" + std::get<1>(info.param);
                         });

// The export of p in the format.
std::string exported(const fuzzy_project& p, bool fcl)
{
    char* buffer = nullptr;
    std::size_t size = 0;
    std::FILE* f = open_memstream(&buffer, &size);
    fcl ? export_fcl(f, p) : export_fll(f, p);
    std::fclose(f);
    std::string text(buffer, size);
    std::free(buffer);
    return text;
}

// Names of every kind: plain ones and rule words, hedges and keywords of
// FLL and FCL (none is an FPL keyword).
const char* const names[] = {"a", "b2", "_x", "Level", "very", "not", "with", "or", "seldom", "cog",
                             "nc", "Range", "COGS", "Method", "any_fpl", "extreme"};

// A random project as the workbench reads it back from its file. With
// spanning, every input has a term at each end of its range, as the FCL
// export, which carries no input range, needs.
fuzzy_project random_project(std::mt19937& gen, bool spanning)
{
    auto pick = [&gen](int lo, int hi) { return std::uniform_int_distribution<int>(lo, hi)(gen); };
    const float steps[] = {0.015625f, 0.125f, 1, 10};
    fuzzy_project p;
    define_project("Random", pick(1, MAX_INPUTS), pick(1, MAX_OUTPUTS), p);
    std::vector<std::string> taken;
    auto name = [&](char* dst, int cap, std::vector<std::string>& scope) {
        std::string n;
        do
            n = names[pick(0, std::size(names) - 1)] + std::string(pick(0, 1) ? "" : std::to_string(pick(1, 9)));
        while (std::find(scope.begin(), scope.end(), n.substr(0, cap - 1)) != scope.end());
        scope.push_back(n.substr(0, cap - 1));
        set_name(dst, cap, n.c_str());
    };
    for (int v = 0; v < p.useinp + p.useout; ++v) {
        const bool output = v >= p.useinp;
        const int i = output ? v - p.useinp : v;
        const float step = steps[pick(0, 3)];
        float* range = output ? p.gro[i] : p.gri[i];
        range[0] = step * pick(-400, 200);
        range[1] = range[0] + step * pick(8, 400);
        name(output ? p.ausg_name[i] : p.eing_name[i], VAR_NAME_LEN + 1, taken);
        const int terms = pick(spanning && !output ? 1 : 0, MAX_MBF);
        std::vector<std::string> term_names;
        for (int m = 0; m < terms; ++m) {
            name(output ? p.ausg_mbf[i][m] : p.eing_mbf[i][m], MBF_NAME_LEN + 1, term_names);
            const int width = static_cast<int>((range[1] - range[0]) / step);
            if (output) {
                p.ausg_memb[i][m] = range[0] + step * pick(0, width);
                continue;
            }
            std::vector<int> c{pick(0, width), pick(0, width), pick(0, width), pick(0, width)};
            std::sort(c.begin(), c.end());
            if (spanning && m == 0)
                c[0] = 0;
            if (spanning && m == terms - 1)
                c[3] = width;
            std::sort(c.begin(), c.end());
            for (int k = 0; k < 4; ++k)
                p.eing_memb[i][m][k] = range[0] + step * c[k];
        }
        (output ? p.usembo[i] : p.usembi[i]) = static_cast<int16_t>(terms);
    }
    for (int j = pick(0, MAX_RULES); j > 0; --j) {
        signed char* row = p.usebase[add_rule(p)];
        for (int k = 0; k < p.useinp; ++k)
            row[k] = static_cast<signed char>(p.usembi[k] && pick(0, 2) ? pick(0, p.usembi[k] - 1) : -1);
        for (int o = 0; o < p.useout; ++o)
            row[MAX_INPUTS + o] = static_cast<signed char>(p.usembo[o] && pick(0, 2) ? pick(0, p.usembo[o] - 1) : -1);
    }
    fuzzy_project stored;
    int line = 0;
    EXPECT_GE(read_fpl_text(fpl_text(p), stored, line), 0) << line;
    return stored;
}

// The first line in which two texts differ, for a failure's message.
std::string first_difference(const std::string& a, const std::string& b)
{
    std::size_t line = 1, start = 0;
    for (std::size_t i = 0; i < std::min(a.size(), b.size()) && a[i] == b[i]; ++i)
        if (a[i] == '\n') {
            ++line;
            start = i + 1;
        }
    return "line " + std::to_string(line) + ": " + a.substr(start, a.find('\n', start) - start) + " | " +
           b.substr(start, b.find('\n', start) - start);
}

TEST(ExportImport, RandomProjectsComeBackAsTheyWere)
{
    std::mt19937 gen(2022);
    for (int i = 0; i < 300; ++i) {
        const bool fcl = i % 2 == 1;
        const fuzzy_project p = random_project(gen, fcl);
        const std::string written = fpl_text(p);
        const std::string controller = exported(p, fcl);
        fuzzy_project back;
        const import_result r =
            import_controller(controller, fcl ? controller_format::fcl : controller_format::fll, {}, back);
        ASSERT_TRUE(r.ok) << "project " << i << ": " << r.refusal.line << ": " << r.refusal.reason;
        // The only change: an output range that the FPL text itself does
        // not keep (written and read again it alternates between two values).
        for (const import_warning& w : r.warnings)
            EXPECT_TRUE(w.text.find("of the output") != std::string::npos &&
                        w.text.find("is stored as") != std::string::npos)
                << "project " << i << ": " << w.line << ": " << w.text;
        const std::string back_text = fpl_text(back);
        ASSERT_TRUE(back_text == written) << "project " << i << ", " << first_difference(back_text, written);
    }
}

}  // namespace
