// A written project reads back: random projects of every shape the workbench
// can hold, and the places where the writer has to choose how to write.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <random>
#include <set>

#include "fpl_reader.h"
#include "fpl_writer.h"
#include "test_support.h"

namespace {

// Random projects as the workbench can hold them: names as the editors let
// them be typed, limits typed in six characters or read from files anywhere
// the reader takes them, functions dragged to any value of their range.
class ProjectSource : public ProjectGenerator {
public:
    explicit ProjectSource(unsigned seed) : ProjectGenerator(seed) {}

    // How often the generator made the cases that failed to read back before.
    int narrow_outputs_at_zero = 0;   // output narrower than 0.02, a singleton at 0
    int singletons_at_bounds = 0;     // a singleton on an output limit of -106000 or 1006000
    int small_corners = 0;            // an input corner between -9.99e-5 and 9.99e-6, not 0

private:
    template <class T, std::size_t N>
    T one_of(const T (&choices)[N]) { return choices[pick(0, N - 1)]; }

    // Project names come from file names too: any characters.
    std::string project_name() override
    {
        static const char chars[] = "ABCXYZabcxyz_0123456789-. #\xC3\x84";
        std::string s;
        const int len = pick(0, PROJ_NAME_LEN);
        while (static_cast<int>(s.size()) < len)
            s += chars[pick(0, sizeof chars - 2)];
        return s;
    }

    // Often a name that starts like a word of the file.
    std::string name(int max_len) override
    {
        static const char* const near_words[] = {"END_", "ENDE", "End1", "_END", "ANYx", "any_", "IS_", "THENx",
                                                 "Korvalin2", "KORVAL", "IF_", "POINTS1", "MIN_MAX", "Rule_01", "_"};
        return chance(25) ? one_of(near_words) : plain_name(max_len);
    }

    // A limit as typed in the six-character field.
    float typed()
    {
        const int decimals = pick(0, 4);
        const int digits = pick(1, 5 - (decimals > 0 ? decimals : 0));
        const double v = pick(0, static_cast<int>(std::pow(10.0, digits + decimals)) - 1) / std::pow(10.0, decimals);
        return static_cast<float>(chance(30) ? -v : v);
    }

    // At least 1e-5 wide, as typed limits are at the narrowest: the writer
    // writes six decimals at the most.
    void range(float r[2])
    {
        for (;;) {
            double lo = 0, hi = 0;
            switch (pick(0, 3)) {
            case 0:
                lo = typed();
                hi = typed();
                break;
            case 1: {  // narrower than 0.02, with 0 inside or on a limit
                const double w = std::pow(10.0, uniform(-5.0, -1.7));
                const double zero_at[] = {0.0, 0.5, 1.0, uniform(0.0, 1.0)};
                lo = -w * one_of(zero_at);
                hi = lo + w;
                break;
            }
            case 2: {  // up to the bounds the reader takes
                const double lows[] = {-106000, -100500, -99999, -1, 0, uniform(-106000, 0)};
                const double highs[] = {1006000, 1003000, 1000000, 999999, 1, uniform(0, 1006000)};
                lo = one_of(lows);
                hi = one_of(highs);
                break;
            }
            default:
                lo = (chance(50) ? -1 : 1) * std::pow(10.0, uniform(-6.0, 5.0));
                hi = lo + std::pow(10.0, uniform(-5.0, 6.0));
                break;
            }
            r[0] = static_cast<float>(lo);
            r[1] = static_cast<float>(hi);
            if (r[1] - r[0] >= 1e-5f && fpl_value_ok(r[0]) && fpl_value_ok(r[1]))
                return;
        }
    }

    // A value of the range: a limit, 0, a small number or anywhere.
    float value_in(const float r[2])
    {
        double v = uniform(r[0], r[1]);
        switch (pick(0, 5)) {
        case 0: return r[0];
        case 1: return r[1];
        case 2: v = 0; break;
        case 3: v = (chance(50) ? -1 : 1) * std::pow(10.0, uniform(-6.5, -4.0)); break;
        default: break;
        }
        return std::clamp(static_cast<float>(v), r[0], r[1]);
    }

    void input(fuzzy_project& p, int k) override
    {
        range(p.gri[k]);
        p.usembi[k] = static_cast<int16_t>(pick(0, MAX_MBF));
        std::set<std::string> names;
        for (int m = 0; m < p.usembi[k]; ++m) {
            set_name(p.eing_mbf[k][m], sizeof p.eing_mbf[k][m], unique(names, MBF_NAME_LEN).c_str());
            float* c = p.eing_memb[k][m];
            for (int i = 0; i < 4; ++i)
                c[i] = value_in(p.gri[k]);
            std::sort(c, c + 4);
            for (int i = 1; i < 4; ++i)  // vertical edges and single lines
                if (chance(20))
                    c[i] = c[i - 1];
            for (int i = 0; i < 4; ++i)
                small_corners += c[i] != 0 && c[i] > -9.99e-5f && c[i] < 9.99e-6f;
        }
    }

    void output(fuzzy_project& p, int o) override
    {
        float* r = p.gro[o];
        range(r);
        const double delta = (static_cast<double>(r[1]) - r[0]) * 0.005;
        p.usembo[o] = static_cast<int16_t>(pick(0, MAX_MBF));
        std::set<std::string> names;
        for (int m = 0; m < p.usembo[o]; ++m) {
            set_name(p.ausg_mbf[o][m], sizeof p.ausg_mbf[o][m], unique(names, MBF_NAME_LEN).c_str());
            float s = value_in(r);
            if (chance(20))  // close to a limit, inside the rectangle's reach
                s = std::clamp(static_cast<float>(chance(50) ? r[0] + uniform(0, 2) * delta : r[1] - uniform(0, 2) * delta),
                               r[0], r[1]);
            p.ausg_memb[o][m] = s;
            narrow_outputs_at_zero += s == 0 && r[1] - r[0] < 0.02f;
            singletons_at_bounds += (s == r[0] && s == -106000.0f) || (s == r[1] && s == 1006000.0f);
        }
    }
};

// A number as the file holds it: d decimals.
float on_grid(float v, int d)
{
    char text[64];
    std::snprintf(text, sizeof text, "%.*f", d, v);
    return std::strtof(text, nullptr);
}

// Two float steps at v: what a number can differ by where floats are
// coarser than the written decimals.
double float_steps(float v)
{
    return 2.0 * (std::nextafter(std::fabs(v), INFINITY) - std::fabs(v));
}

bool valid_name(const char* s)
{
    if (!*s)
        return true;
    if (!(std::isalpha(static_cast<unsigned char>(*s)) || *s == '_'))
        return false;
    for (; *s; ++s)
        if (!(std::isalnum(static_cast<unsigned char>(*s)) || *s == '_'))
            return false;
    return true;
}

// What the reader gives back for what the writer wrote of want: names, rules
// and input numbers exactly as written; an output singleton within a step of
// the written decimals (it is read as the middle of its rectangle), an output
// limit also within the rectangle's half-width (the reader narrows a range
// back by it, or to a singleton that lay within it of the limit).
void expect_read_back(const fuzzy_project& got, const fuzzy_project& want, const std::string& where)
{
    EXPECT_TRUE(valid_name(got.projname)) << where << ": " << got.projname;
    ASSERT_EQ(got.useinp, want.useinp) << where;
    ASSERT_EQ(got.useout, want.useout) << where;
    int rules = 0;
    for (int j = 0; j < want.userule; ++j) {
        bool concludes = false;
        for (int o = 0; o < want.useout; ++o)
            concludes |= want.usebase[j][MAX_INPUTS + o] >= 0;
        if (!concludes)
            continue;
        for (int i = 0; i < RULE_WIDTH; ++i) {
            if (i < want.useinp || (i >= MAX_INPUTS && i < MAX_INPUTS + want.useout)) {
                EXPECT_EQ(got.usebase[rules][i], want.usebase[j][i]) << where << " rule " << j << " entry " << i;
            }
        }
        ++rules;
    }
    EXPECT_EQ(got.userule, rules) << where;
    for (int k = 0; k < want.useinp; ++k) {
        const std::string at = where + " input " + want.eing_name[k];
        const int d = fpl_scale(want.gri[k][0], want.gri[k][1]);
        EXPECT_STREQ(got.eing_name[k], want.eing_name[k]) << at;
        EXPECT_EQ(got.gri[k][0], on_grid(want.gri[k][0], d)) << at;
        EXPECT_EQ(got.gri[k][1], on_grid(want.gri[k][1], d)) << at;
        ASSERT_EQ(got.usembi[k], want.usembi[k]) << at;
        for (int m = 0; m < want.usembi[k]; ++m) {
            EXPECT_STREQ(got.eing_mbf[k][m], want.eing_mbf[k][m]) << at;
            for (int i = 0; i < 4; ++i)
                EXPECT_EQ(got.eing_memb[k][m][i], on_grid(want.eing_memb[k][m][i], d)) << at << " function " << m;
        }
    }
    for (int o = 0; o < want.useout; ++o) {
        const std::string at = where + " output " + want.ausg_name[o];
        const float* r = want.gro[o];
        const double step = std::pow(10.0, -fpl_scale(r[0], r[1]));
        const double delta = (static_cast<double>(r[1]) - r[0]) * 0.005;
        EXPECT_STREQ(got.ausg_name[o], want.ausg_name[o]) << at;
        EXPECT_NEAR(got.gro[o][0], r[0], delta + step + float_steps(r[0])) << at;
        EXPECT_NEAR(got.gro[o][1], r[1], delta + step + float_steps(r[1])) << at;
        ASSERT_EQ(got.usembo[o], want.usembo[o]) << at;
        for (int m = 0; m < want.usembo[o]; ++m) {
            EXPECT_STREQ(got.ausg_mbf[o][m], want.ausg_mbf[o][m]) << at;
            const float s = want.ausg_memb[o][m];
            EXPECT_NEAR(got.ausg_memb[o][m], s, step + float_steps(s)) << at << " singleton " << m;
        }
    }
}

}  // namespace

TEST(ReadBack, RandomProjects)
{
    ProjectSource source(20240616);
    for (int n = 0; n < 3000; ++n) {
        const fuzzy_project original = source.project();
        const std::string text = fpl_text(original);
        fuzzy_project once{};
        int line = 0;
        const int r = read_fpl_text(text, once, line);
        ASSERT_EQ(r, 0) << "project " << n << ": line " << line << "\n" << text;
        expect_read_back(once, original, "project " + std::to_string(n));
        // And what was read is written so that it reads back once more.
        fuzzy_project twice{};
        const std::string again = fpl_text(once);
        ASSERT_EQ(read_fpl_text(again, twice, line), 0) << "project " << n << ": line " << line << "\n" << again;
        if (::testing::Test::HasFailure()) {
            ADD_FAILURE() << text;
            return;
        }
    }
    // The generator keeps making the cases that once failed.
    EXPECT_GT(source.narrow_outputs_at_zero, 50);
    EXPECT_GT(source.singletons_at_bounds, 20);
    EXPECT_GT(source.small_corners, 200);
}

TEST(ReadBack, NamesTheWriterChooses)
{
    // Names read from files that the writer's own choices would meet.
    const struct { const char* what; ProjectBuilder b; const char* written; } cases[] = {
        {"an input named as the block",
         std::move(ProjectBuilder("p", 1, 1).input(0, "Korvalin", 0, 1, {}).output(0, "o", 0, 1, {})),
         "        FROM Korvalin\r\n        TO Korvalin_block\r\n"},
        {"an output named as the block",
         std::move(ProjectBuilder("p", 1, 1).input(0, "i", 0, 1, {}).output(0, "Korvalin", 0, 1, {})),
         "        FROM Korvalin_block\r\n        TO Korvalin\r\n"},
        {"a rule without premise and a first input with a function ANY",
         std::move(ProjectBuilder("p", 2, 1)
                       .input(0, "a", 0, 1, {{"lo", {0, 0, 0, 1}}, {"any", {0, 1, 1, 1}}})
                       .input(1, "b", 0, 1, {{"hi", {0, 1, 1, 1}}})
                       .output(0, "o", 0, 1, {{"s", 0.5f}})
                       .rule("0 - | 0")
                       .rule("- - | 0")),
         "            IF (b IS ANY) THEN\r\n"},
    };
    for (const auto& c : cases) {
        const std::string text = fpl_text(c.b.p);
        EXPECT_NE(text.find(c.written), std::string::npos) << c.what << "\n" << text;
        fuzzy_project back{};
        int line = 0;
        ASSERT_EQ(read_fpl_text(text, back, line), 0) << c.what << ": line " << line << "\n" << text;
        expect_read_back(back, c.b.p, c.what);
    }
}

TEST(ReadBack, OutputsWhoseWideningTheReaderWouldRefuse)
{
    // Where the rectangles would reach past the numbers the reader takes, or
    // leave a range it cannot narrow back, singletons are single positions.
    const struct { float min, max; std::vector<std::pair<std::string, float>> singletons; const char* written; } cases[] = {
        {0, 1006000, {{"top", 1006000}}, "        MIN   0\r\n        MAX   1006000\r\n"
                                         "\r\n        MEMBER top\r\n            POINTS  1006000\r\n"},
        {-106000, 0, {{"bottom", -106000}, {"top", 0}}, "            POINTS -106000\r\n"},
        {0, 1000000, {{"top", 1000000}}, "            POINTS  1000000\r\n"},
        {0, 1000000, {{"s", 996000}}, "            POINTS  996000\r\n"},  // not narrowed back
        {-100000, 10, {{"top", 10}}, "        MIN  -100000\r\n        MAX   10\r\n"},
        // The reader takes these rectangles as ever (the last narrows to the singleton).
        {0, 999999, {{"top", 999999}}, "        MAX   1004999\r\n"},
        {0, 1000000, {{"s", 999900}}, "            POINTS  994900,1.0  1004900,1.0\r\n"},
        {-0.005f, 0.005f, {{"zero", 0}}, "            POINTS -0.00005,1.0  0.00005,1.0\r\n"},
    };
    for (const auto& c : cases) {
        ProjectBuilder b("p", 1, 1);
        b.input(0, "i", 0, 1, {}).output(0, "o", c.min, c.max, c.singletons);
        const std::string text = fpl_text(b.p);
        const std::string where = std::to_string(c.min) + ".." + std::to_string(c.max);
        EXPECT_NE(text.find(c.written), std::string::npos) << where << "\n" << text;
        fuzzy_project back{};
        int line = 0;
        ASSERT_EQ(read_fpl_text(text, back, line), 0) << where << ": line " << line << "\n" << text;
        expect_read_back(back, b.p, where);
    }
}
