/*
 * Builds the projects the tests work on, by hand through ProjectBuilder or at random through
 * ProjectGenerator, and catches what a writer produces as a string to compare. The builder's calls
 * return the builder so that they chain. The generator's project() fixes the order of the random
 * draws, so a seed keeps giving the same project only while that order and the draws inside the
 * hooks stay as they are.
 */
#include "test_support.h"

#include "fpl_reader.h"
#include "fpl_writer.h"

#include <gtest/gtest.h>

#include <fstream>
#include <sstream>
#include <unistd.h>

// Each function needs four corner values, since exactly four are read without a check.
ProjectBuilder& ProjectBuilder::input(int k, const char* name, float min, float max,
                                      std::vector<std::pair<std::string, std::vector<float>>> mbfs)
{
    set_name(p.eing_name[k], sizeof p.eing_name[k], name);
    p.gri[k][0] = min;
    p.gri[k][1] = max;
    p.usembi[k] = static_cast<int16_t>(mbfs.size());
    for (std::size_t m = 0; m < mbfs.size(); ++m) {
        set_name(p.eing_mbf[k][m], sizeof p.eing_mbf[k][m], mbfs[m].first.c_str());
        for (int i = 0; i < 4; ++i)
            p.eing_memb[k][m][i] = mbfs[m].second[i];
    }
    return *this;
}

ProjectBuilder& ProjectBuilder::output(int o, const char* name, float min, float max,
                                       std::vector<std::pair<std::string, float>> singletons)
{
    set_name(p.ausg_name[o], sizeof p.ausg_name[o], name);
    p.gro[o][0] = min;
    p.gro[o][1] = max;
    p.usembo[o] = static_cast<int16_t>(singletons.size());
    for (std::size_t m = 0; m < singletons.size(); ++m) {
        set_name(p.ausg_mbf[o][m], sizeof p.ausg_mbf[o][m], singletons[m].first.c_str());
        p.ausg_memb[o][m] = singletons[m].second;
    }
    return *this;
}

ProjectBuilder& ProjectBuilder::rule(const std::string& entries)
{
    const int j = add_rule(p);
    std::istringstream in(entries);
    std::string word;
    int slot = 0;
    while (in >> word) {
        // The slot jumps to the first output however many inputs were listed: "1 - | 1" sets slot
        // 0 to 1, slot 1 to -1 and slot MAX_INPUTS to 1.
        if (word == "|") {
            slot = MAX_INPUTS;
            continue;
        }
        p.usebase[j][slot++] = static_cast<signed char>(word == "-" ? -1 : std::stoi(word));
    }
    return *this;
}

std::string stream_text(const std::function<int(std::FILE*)>& write)
{
    char* data = nullptr;
    std::size_t size = 0;
    std::FILE* f = open_memstream(&data, &size);
    EXPECT_EQ(write(f), 0);
    // open_memstream settles data and size only at a flush or close, so the close must come before
    // the copy. The buffer belongs to the caller and is freed here.
    std::fclose(f);
    std::string text(data, size);
    std::free(data);
    return text;
}

fuzzy_project ProjectGenerator::project()
{
    fuzzy_project p{};
    define_project(project_name().c_str(), pick(1, MAX_INPUTS), pick(1, MAX_OUTPUTS), p);
    std::set<std::string> names;
    for (int k = 0; k < p.useinp; ++k) {
        set_name(p.eing_name[k], sizeof p.eing_name[k], unique(names, VAR_NAME_LEN).c_str());
        input(p, k);
    }
    for (int o = 0; o < p.useout; ++o) {
        set_name(p.ausg_name[o], sizeof p.ausg_name[o], unique(names, VAR_NAME_LEN).c_str());
        output(p, o);
    }
    // Rules come last because they index functions whose counts the hooks have just drawn.
    const int rules = pick(0, MAX_RULES);
    for (int j = 0; j < rules; ++j)
        rule(p, add_rule(p));
    return p;
}

std::string ProjectGenerator::plain_name(int max_len)
{
    static const char first[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz_";
    static const char rest[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz_0123456789";
    std::string s(1, first[pick(0, sizeof first - 2)]);
    const int len = pick(1, max_len);
    while (static_cast<int>(s.size()) < len)
        s += rest[pick(0, sizeof rest - 2)];
    return s;
}

std::string ProjectGenerator::unique(std::set<std::string>& used, int max_len)
{
    for (;;) {
        // The name is cut before it is tested, so two long names with the same first max_len
        // characters count as duplicates.
        const std::string s = name(max_len).substr(0, max_len);
        if (!fpl_name_reserved(s.c_str()) && used.insert(s).second)
            return s;
    }
}

void ProjectGenerator::rule(fuzzy_project& p, int j)
{
    // Without functions there is nothing to choose, and pick(0, -1) would be an invalid range; the
    // entry then stays as add_rule left it.
    for (int k = 0; k < p.useinp; ++k)
        if (p.usembi[k] && chance(60))
            p.usebase[j][k] = static_cast<signed char>(pick(0, p.usembi[k] - 1));
    for (int o = 0; o < p.useout; ++o)
        if (p.usembo[o] && chance(50))
            p.usebase[j][MAX_INPUTS + o] = static_cast<signed char>(pick(0, p.usembo[o] - 1));
}

std::string file_bytes(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    std::ostringstream s;
    s << in.rdbuf();
    return s.str();
}

std::string crlf(const std::string& text)
{
    std::string out;
    for (char c : text) {
        if (c == '\n')
            out += '\r';
        out += c;
    }
    return out;
}

// The process id keeps test processes running side by side apart; within one process the same stem
// gives the same path.
std::string temp_path(const std::string& stem)
{
    const char* dir = std::getenv("TMPDIR");
    return std::string(dir && *dir ? dir : "/tmp") + "/korv_core_" + std::to_string(getpid()) + "_" + stem;
}

// A writer test compares the text of this project byte for byte, so a change here needs a change
// there.
ProjectBuilder valve_project()
{
    ProjectBuilder b("ABC.FPL", 2, 1);
    b.input(0, "Temp", 0, 100, {{"cold", {0, 0, 20, 40}}, {"hot", {20, 40, 60, 60}}})
        .input(1, "Press", -1, 1, {{"low", {-1, -1, -1, -1}}})
        .output(0, "Valve", 0, 10, {{"shut", 0}, {"open", 10}})
        .rule("0 0 | 0")
        .rule("- - | -")
        .rule("1 - | 1")
        .rule("- - | 1")
        .rule("0 0 | -");
    return b;
}
