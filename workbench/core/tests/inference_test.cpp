/*
 * Checks fuzzy inference at three levels: wahr at single points, modfuzzy on small projects worked
 * out by hand, and modfuzzy and its batch forms on random projects. The plain evaluation in
 * reference_modfuzzy is the yardstick for modfuzzy, and modfuzzy is the yardstick for the batch
 * forms; both comparisons go by bits, not by tolerance. random_tables draws projects and inputs
 * from a fixed seed, so a failing round comes back on the next run with the same library.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <limits>
#include <random>
#include <string>
#include <utility>
#include <vector>

#include "inference.h"
#include "inference_batch_forms.h"
#include "test_support.h"

// The corners in p run from left to right. Results are compared exactly, which works because 0,
// 0.5 and 1 are exact in a float.
struct WahrCase {
    float x;
    mbf p;
    float expected;
};

TEST(Wahr, CornersEdgesAndSlopes)
{
    const WahrCase cases[] = {
        {0.5f, {0, 1, 2, 3}, 0.5f},      // rising slope
        {2.5f, {0, 1, 2, 3}, 0.5f},      // falling slope
        {1.0f, {0, 1, 2, 3}, 1.0f},      // p1
        {2.0f, {0, 1, 2, 3}, 1.0f},      // p2
        {0.0f, {0, 1, 2, 3}, 0.0f},      // p0 with p0 < p1
        {3.0f, {0, 1, 2, 3}, 0.0f},      // p3 with p2 < p3
        {-5.0f, {0, 1, 2, 3}, 0.0f},
        {5.0f, {0, 1, 2, 3}, 0.0f},
        {1.0f, {1, 1, 2, 3}, 1.0f},      // vertical left edge: inside wins
        {0.999f, {1, 1, 2, 3}, 0.0f},
        {3.0f, {0, 1, 3, 3}, 1.0f},      // vertical right edge
        {3.001f, {0, 1, 3, 3}, 0.0f},
        {2.0f, {2, 2, 2, 2}, 1.0f},      // a single vertical line
        {2.001f, {2, 2, 2, 2}, 0.0f},
        {1.5f, {1, 2, 2, 4}, 0.5f},      // triangle
        {3.0f, {1, 2, 2, 4}, 0.5f},
    };
    for (const auto& c : cases)
        EXPECT_EQ(wahr(c.x, c.p), c.expected) << "x=" << c.x << " p=" << c.p[0] << "," << c.p[1] << ","
                                              << c.p[2] << "," << c.p[3];
}

namespace {
// Input 0 "a" on 0..10 with low (0,0,2,6) and high (4,8,10,10); input 1 "b"
// on -1..1 with one function; output 0 with singletons 0 and 100, output 1
// with -5.
ProjectBuilder two_by_two()
{
    // The project comes back without rules. Tests add them as strings: a function number for each
    // input before the bar and for each output after it, "-" for none.
    ProjectBuilder b("t", 2, 2);
    b.input(0, "a", 0, 10, {{"low", {0, 0, 2, 6}}, {"high", {4, 8, 10, 10}}})
        .input(1, "b", -1, 1, {{"mid", {-1, 0, 0, 1}}})
        .output(0, "y", 0, 100, {{"zero", 0}, {"full", 100}})
        .output(1, "z", -10, 10, {{"neg", -5}});
    return b;
}
}

// Without a rule no output gathers any weight, so the caller's 7 and 8 must stay.
TEST(Modfuzzy, NoRulesLeaveOutputs)
{
    auto b = two_by_two();
    float in[2] = {3, 0};
    float out[2] = {7, 8};
    modfuzzy(in, out, b.p);
    EXPECT_EQ(out[0], 7);
    EXPECT_EQ(out[1], 8);
}

TEST(Modfuzzy, WeightedMeanAndHalfStrengths)
{
    auto b = two_by_two();
    b.rule("0 - | 0 -").rule("1 - | 1 0");
    float in[2] = {5, 0};  // low 0.25, high 0.25
    float out[2] = {-1, -1};
    modfuzzy(in, out, b.p);
    EXPECT_FLOAT_EQ(b.p.regelakt[0], 0.125f);
    EXPECT_FLOAT_EQ(b.p.regelakt[1], 0.125f);
    // Both rules weigh 0.25, so y is (0 * 0.25 + 100 * 0.25) / 0.5 = 50. regelakt holds half of
    // each strength, hence 0.125 above.
    EXPECT_FLOAT_EQ(out[0], 50.0f);
    EXPECT_FLOAT_EQ(out[1], -5.0f);  // only the second rule concludes z
}

// Both rules pull to one position, so (0.7 * 0.3 + 0.7 * 0.7) / (0.3 + 0.7) is that position
// whatever the strengths. The output is compared exactly, the strengths only within float
// tolerance.
TEST(Modfuzzy, SameSingletonGivesItsPositionExactly)
{
    ProjectBuilder b("t", 1, 1);
    b.input(0, "a", 0, 1, {{"up", {0, 1, 1, 1}}, {"down", {0, 0, 0, 1}}})
        .output(0, "y", 0, 1, {{"s", 0.7f}})
        .rule("0 | 0")
        .rule("1 | 0");
    float in[1] = {0.3f};  // up 0.3, down 0.7
    float out[1] = {0};
    modfuzzy(in, out, b.p);
    EXPECT_EQ(out[0], 0.7f);
    EXPECT_FLOAT_EQ(b.p.regelakt[0], 0.15f);
    EXPECT_FLOAT_EQ(b.p.regelakt[1], 0.35f);
}

TEST(Modfuzzy, InputsOutsideTheRangeAreClamped)
{
    auto b = two_by_two();
    // high reaches its top at 8 and the range ends at 10: 1000 counts as 10.
    b.rule("1 - | 1 -");
    // The corners become (4, 8, 9, 14), so at the limit 10 the falling slope gives (14 - 10) / (14
    // - 9) = 0.8. Unclamped, 1000 would lie past the last corner and give 0.
    b.p.eing_memb[0][1][2] = 9;
    b.p.eing_memb[0][1][3] = 14;  // past the range: cut at the limit
    float in[2] = {1000, 0};
    float out[2] = {0, 0};
    modfuzzy(in, out, b.p);
    EXPECT_FLOAT_EQ(b.p.regelakt[0], 0.5f * 0.8f);
    in[0] = -1000;  // counts as 0: high is 0 there
    out[0] = 3;
    modfuzzy(in, out, b.p);
    EXPECT_EQ(b.p.regelakt[0], 0.0f);
    EXPECT_EQ(out[0], 3);
}

// high is 0 at 1 while mid is 1 at 0. The true second input must not bring the rule back, and both
// outputs keep their 4.
TEST(Modfuzzy, ZeroOnFirstTestedInputStopsTheRule)
{
    auto b = two_by_two();
    b.rule("1 0 | 1 0");
    float in[2] = {1, 0};
    float out[2] = {4, 4};
    modfuzzy(in, out, b.p);
    EXPECT_EQ(b.p.regelakt[0], 0.0f);
    EXPECT_EQ(out[0], 4);
    EXPECT_EQ(out[1], 4);
}

TEST(Modfuzzy, RuleWithoutPremiseFiresFully)
{
    auto b = two_by_two();
    b.rule("- - | 1 -").rule("0 0 | 0 -");
    float in[2] = {2, 0};  // low 1, mid 1
    float out[2] = {0, 9};
    modfuzzy(in, out, b.p);
    EXPECT_EQ(b.p.regelakt[0], 0.5f);
    EXPECT_EQ(b.p.regelakt[1], 0.5f);
    // Both rules have full strength, so y is the plain mean of 100 and 0; no rule concludes z,
    // which keeps its 9.
    EXPECT_EQ(out[0], 50.0f);
    EXPECT_EQ(out[1], 9);
}

TEST(Modfuzzy, MinimumOverTheTestedInputs)
{
    auto b = two_by_two();
    b.rule("0 0 | 0 -");
    float in[2] = {5, 0.4f};  // low 0.25, mid 0.6
    float out[2] = {0, 0};
    modfuzzy(in, out, b.p);
    EXPECT_FLOAT_EQ(b.p.regelakt[0], 0.125f);
    // The smaller truth now comes from the second input, so the strength goes from half of 0.25 to
    // half of 0.1.
    in[1] = 0.9f;  // mid 0.1
    modfuzzy(in, out, b.p);
    EXPECT_FLOAT_EQ(b.p.regelakt[0], 0.05f);
}

namespace {

// The inference step by step as it is defined, one wahr call per tested input.
void reference_modfuzzy(const float* inputs, float* outputs, fuzzy_project& p)
{
    float num[MAX_OUTPUTS] = {}, den[MAX_OUTPUTS] = {};
    for (int j = 0; j < p.userule; ++j) {
        float act = 1.0f;
        for (int k = 0; k < p.useinp; ++k) {
            const int t = p.usebase[j][k];
            if (t >= 0) {
                float x = inputs[k];
                // NaN fails both comparisons and reaches wahr unchanged; std::clamp or a min/max
                // pair need not treat it the same way.
                if (x < p.gri[k][0])
                    x = p.gri[k][0];
                if (x > p.gri[k][1])
                    x = p.gri[k][1];
                const float m = wahr(x, p.eing_memb[k][t]);
                if (m < act)
                    act = m;
            }
            // Inputs after a zero are not looked at.
            if (act == 0.0f)
                break;
        }
        // regelakt gets half the strength, while the sums below use the full one.
        p.regelakt[j] = act / 2.0f;
        if (act != 0.0f)
            for (int o = 0; o < p.useout; ++o) {
                const int t = p.usebase[j][MAX_INPUTS + o];
                if (t >= 0) {
                    // Added up in float and in rule order; another order could round differently
                    // and break the bit comparison.
                    num[o] = num[o] + p.ausg_memb[o][t] * act;
                    den[o] = den[o] + act;
                }
            }
    }
    for (int o = 0; o < p.useout; ++o)
        if (den[o] != 0.0f)
            outputs[o] = num[o] / den[o];
}

bool same_bits(float a, float b)
{
    // Unlike ==, this tells 0.0 from -0.0 and lets a NaN match a NaN of the same bits.
    return std::memcmp(&a, &b, sizeof a) == 0;
}

}

namespace {

// Random tables for the comparisons with the definition. Broken tables
// break the invariants: unsorted corners, rules testing stale functions
// behind the count, an infinite singleton.
struct random_tables {
    // One generator serves all draws, so an added or moved draw changes every project and input
    // after it.
    std::mt19937 rng;

    explicit random_tables(unsigned seed) : rng(seed) {}

    float uniform(float lo, float hi) { return std::uniform_real_distribution<float>(lo, hi)(rng); }
    int pick(int lo, int hi) { return std::uniform_int_distribution<int>(lo, hi)(rng); }

    // Coarse values make equal corners and hits on them common.
    float corner() { return std::round(uniform(-12, 12) * 2) / 2; }
    // Quarter steps hit the half-step corners often, and values beyond 10 either way lie outside
    // every range that project draws.
    float input() { return std::round(uniform(-14, 14) * 4) / 4; }

    void functions(fuzzy_project& p, int k, bool broken)
    {
        // Fills the whole table, not just the functions in use, so that a rule naming one behind
        // the count finds real corners there.
        for (int m = 0; m < MAX_MBF; ++m) {
            float c[4];
            for (float& v : c)
                v = corner();
            if (!broken)
                std::sort(c, c + 4);
            std::copy(c, c + 4, p.eing_memb[k][m]);
        }
    }

    fuzzy_project project(bool broken)
    {
        fuzzy_project p{};
        define_project("r", pick(1, MAX_INPUTS), pick(1, MAX_OUTPUTS), p);
        for (int k = 0; k < p.useinp; ++k) {
            // The lower limit is at most 0 and the upper at least 0.5, so a range drawn here is
            // never empty or reversed.
            p.gri[k][0] = uniform(-10, 0);
            p.gri[k][1] = uniform(0.5f, 10);
            p.usembi[k] = static_cast<int16_t>(pick(0, MAX_MBF));
            functions(p, k, broken);
        }
        for (int o = 0; o < p.useout; ++o) {
            // At least one, so that the conclusions drawn below have a function to name.
            p.usembo[o] = static_cast<int16_t>(pick(1, MAX_MBF));
            for (int m = 0; m < MAX_MBF; ++m)
                p.ausg_memb[o][m] = uniform(-100, 100);
        }
        // The infinity can land on a singleton that no rule names, so only some of the broken
        // projects bring it into the sums.
        if (broken)
            p.ausg_memb[pick(0, p.useout - 1)][pick(0, MAX_MBF - 1)] = INFINITY;
        const int rules = pick(0, MAX_RULES);
        for (int j = 0; j < rules; ++j) {
            // The new row is filled with -1, so inputs and outputs passed over below stay unused.
            const int r = add_rule(p);
            // About two inputs in three are tested. For an input without functions the bound is
            // max(0, -1) = 0, so even an unbroken project can test function 0 behind the count.
            for (int k = 0; k < p.useinp; ++k)
                if (pick(0, 2))
                    p.usebase[r][k] = static_cast<signed char>(pick(0, broken ? MAX_MBF - 1 : std::max(0, p.usembi[k] - 1)));
            for (int o = 0; o < p.useout; ++o)
                if (pick(0, 1))
                    p.usebase[r][MAX_INPUTS + o] = static_cast<signed char>(pick(0, p.usembo[o] - 1));
        }
        return p;
    }
};

// modfuzzy and the definition on the same inputs give the same bits.
void expect_definition(const float* in, fuzzy_project& p, const std::string& what)
{
    // Both sides start from the same distinct values, so an output that no rule reaches must be
    // left alone by both.
    float fast[MAX_OUTPUTS] = {1, 2, 3, 4}, slow[MAX_OUTPUTS] = {1, 2, 3, 4};
    // Copied before the first call, because both evaluations write regelakt into the project they
    // are given.
    fuzzy_project q = p;
    modfuzzy(in, fast, p);
    reference_modfuzzy(in, slow, q);
    for (int o = 0; o < p.useout; ++o)
        ASSERT_TRUE(same_bits(fast[o], slow[o])) << what << " output " << o << ": " << fast[o] << " vs " << slow[o];
    for (int j = 0; j < p.userule; ++j)
        ASSERT_TRUE(same_bits(p.regelakt[j], q.regelakt[j])) << what << " rule " << j;
}

}  // namespace

// The fast evaluation must give the defined results bit for bit, also for
// broken tables and for inputs outside the ranges or not numbers at all.
TEST(Modfuzzy, SameBitsAsTheDefinition)
{
    random_tables r(7);
    for (int round = 0; round < 2000; ++round) {
        // Broken projects fall on odd rounds. The rounds with NaN in every input are even and so
        // meet only sorted tables; those with a single NaN, such as round 15, can meet broken
        // ones.
        fuzzy_project p = r.project(round % 4 == 3);
        float in[MAX_INPUTS];
        for (float& x : in)
            x = round % 10 == 0 ? NAN : r.input();
        if (round % 10 == 5)
            in[r.pick(0, p.useinp - 1)] = NAN;
        expect_definition(in, p, "round " + std::to_string(round));
    }
}

// The workbench changes its one project in place between evaluations: each
// change counts at the next one.
TEST(Modfuzzy, ChangesInPlaceCountAtOnce)
{
    random_tables r(11);
    // This one project lives through all the steps, so changes pile up and anything modfuzzy kept
    // from an earlier call would show as a difference.
    fuzzy_project p = r.project(false);
    for (int step = 0; step < 3000; ++step) {
        switch (r.pick(0, 7)) {
        case 0: r.functions(p, r.pick(0, MAX_INPUTS - 1), step % 2); break;
        // The limits may end up reversed. With 5 and -3 the reference takes an input of 0 up to 5
        // and then down to -3, so the upper limit decides.
        case 1: p.gri[r.pick(0, MAX_INPUTS - 1)][r.pick(0, 1)] = r.uniform(-10, 10); break;
        case 2: p.ausg_memb[r.pick(0, MAX_OUTPUTS - 1)][r.pick(0, MAX_MBF - 1)] = r.uniform(-100, 100); break;
        case 3: p.usebase[r.pick(0, MAX_RULES - 1)][r.pick(0, RULE_WIDTH - 1)] = static_cast<signed char>(r.pick(-1, 6)); break;
        // A raised count brings back entries behind the old one, with whatever they hold by then;
        // the next two cases do the same for outputs and rules.
        case 4: p.useinp = static_cast<int16_t>(r.pick(1, MAX_INPUTS)); break;
        case 5: p.useout = static_cast<int16_t>(r.pick(1, MAX_OUTPUTS)); break;
        case 6: p.userule = static_cast<int16_t>(r.pick(0, MAX_RULES)); break;
        default: break;  // the same project again
        }
        float in[MAX_INPUTS];
        for (float& x : in)
            x = r.input();
        expect_definition(in, p, "step " + std::to_string(step));
    }
}

// Function numbers end at 6, so 7 is the first past the table. Such an entry makes the rule false,
// not untested: untested would give 0.5, as for a rule without premise.
TEST(Modfuzzy, EntryPastTheTableNeverFires)
{
    auto b = two_by_two();
    b.rule("7 - | 1 -").rule("- 100 | 1 -");
    float in[2] = {5, 0};
    float out[2] = {42, 42};
    modfuzzy(in, out, b.p);
    EXPECT_EQ(b.p.regelakt[0], 0.0f);
    EXPECT_EQ(b.p.regelakt[1], 0.0f);
    EXPECT_EQ(out[0], 42);
}

namespace {

using batch_form = void (*)(const fuzzy_project&, int, int, const batch_input*, const batch_results&);

std::vector<std::pair<const char*, batch_form>> batch_forms()
{
    std::vector<std::pair<const char*, batch_form>> forms = {{"modfuzzy_batch", modfuzzy_batch},
                                                             {"4 lanes", modfuzzy_batch_4}};
    // On a processor without AVX2 this form would stop the test program with an illegal
    // instruction.
    if (avx2_available())
        forms.push_back({"AVX2", modfuzzy_batch_avx2});
    return forms;
}

// A batch's inputs laid out in one of three ways, with the values each
// sample reads.
struct batch_layout {
    int rows, columns, nin;
    std::vector<float> data, fixed;
    // These point into data and fixed, so both need their final size before an input is set, and a
    // copied layout would still point into the first one.
    std::vector<batch_input> inputs;

    batch_layout(random_tables& r, int kind, int rows_, int columns_, int nin_)
        : rows(rows_), columns(columns_), nin(nin_), fixed(nin_), inputs(nin_)
    {
        for (float& v : fixed)
            v = r.input();
        const std::size_t n = static_cast<std::size_t>(rows) * columns;
        if (kind == 0) {  // samples of nin values, one after the other
            data.resize(n * nin);
            for (float& v : data)
                v = r.input();
            // With nin 3 and 5 columns, input 1 of the sample in row 1, column 2 is at 1 + 1 * 15
            // + 2 * 3 = 22.
            for (int k = 0; k < nin; ++k)
                inputs[k] = {data.data() + k, nin, static_cast<std::ptrdiff_t>(nin) * columns};
        } else if (kind == 1) {  // one array per input, some inputs fixed
            data.resize(n * nin);
            for (float& v : data)
                v = r.input();
            // About one input in four is fixed: with both steps 0 every sample reads the same
            // value.
            for (int k = 0; k < nin; ++k)
                inputs[k] = r.pick(0, 3) ? batch_input{data.data() + k * n, 1, columns} : batch_input{&fixed[k], 0, 0};
        } else {  // a grid over two inputs, the others fixed
            data.resize(columns + rows);
            for (float& v : data)
                v = r.input();
            for (int k = 0; k < nin; ++k)
                inputs[k] = {&fixed[k], 0, 0};
            // Input 0 changes along a row and input 1 from row to row. The first columns values of
            // data belong to input 0, the rest to input 1.
            inputs[0] = {data.data(), 1, 0};
            if (nin > 1)
                inputs[1] = {data.data() + columns, 0, 1};
        }
    }

    std::vector<float> sample(int r, int c) const
    {
        std::vector<float> in(nin);
        for (int k = 0; k < nin; ++k)
            in[k] = inputs[k].at[r * inputs[k].row_step + c * inputs[k].column_step];
        return in;
    }
};

// Marks result cells before a call, so that a write to a cell that should be left alone shows up.
constexpr float untouched = -12345.0f;

}  // namespace

// Every form of the batch gives each sample, in every layout, the bits
// modfuzzy gives it: outputs, regelakt values, and for an output no rule
// fired for, the sample before's value (carried in and out) or NaN.
TEST(ModfuzzyBatch, EverySampleAsModfuzzyGivesIt)
{
    random_tables r(23);
    for (int round = 0; round < 600; ++round) {
        fuzzy_project p = r.project(round % 4 == 3);
        // Up to 19 columns, so many widths are no multiple of 4 and leave the lanes a rest to deal
        // with.
        const int rows = r.pick(1, 3), columns = r.pick(1, 19), n = rows * columns;
        const batch_layout layout(r, round % 3, rows, columns, p.useinp);
        const bool carry = round % 2 == 0;
        const float start[MAX_OUTPUTS] = {1, 2, 3, 4};

        // Sample by sample, as modfuzzy evaluates them.
        const int rule_step = p.userule + 1;  // a gap after each sample's rules
        // The gap cells keep the mark here, so the comparison below also fails if a form writes
        // past a sample's rules.
        std::vector<float> want_out(static_cast<std::size_t>(n) * p.useout), want_rules(n * rule_step, untouched);
        float carried[MAX_OUTPUTS] = {1, 2, 3, 4};
        fuzzy_project q = p;
        for (int s = 0; s < n; ++s) {
            const std::vector<float> in = layout.sample(s / columns, s % columns);
            float out[MAX_OUTPUTS];
            // modfuzzy leaves an output alone when no rule fires for it, so the value set here is
            // what the batch has to deliver in that case.
            for (int o = 0; o < MAX_OUTPUTS; ++o)
                out[o] = carry ? carried[o] : std::numeric_limits<float>::quiet_NaN();
            modfuzzy(in.data(), out, q);
            // Samples run row by row, so the carried value also passes from the end of one row to
            // the start of the next.
            for (int o = 0; o < p.useout; ++o)
                want_out[s * p.useout + o] = carried[o] = out[o];
            std::copy(q.regelakt, q.regelakt + p.userule, want_rules.begin() + s * rule_step);
        }

        for (const auto& [name, form] : batch_forms()) {
            const std::string what = std::string(name) + ", round " + std::to_string(round);
            std::vector<float> out(want_out.size(), untouched), rules(want_rules.size(), untouched);
            float previous[MAX_OUTPUTS] = {start[0], start[1], start[2], start[3]};
            batch_results results;
            // The outputs are interleaved: output o starts at cell o and moves on by useout for
            // each sample.
            for (int o = 0; o < p.useout; ++o)
                results.outputs[o] = out.data() + o;
            results.output_step = p.useout;
            results.rules = rules.data();
            results.rule_step = rule_step;
            // With null the batch has to give NaN where no rule fired; otherwise it starts from
            // these values and leaves the last sample's outputs in them.
            results.previous = carry ? previous : nullptr;
            // modfuzzy stores regelakt in its project, but a batch form must leave the project as
            // it was.
            const fuzzy_project before = p;
            form(p, rows, columns, layout.inputs.data(), results);
            for (std::size_t i = 0; i < out.size(); ++i)
                ASSERT_TRUE(same_bits(out[i], want_out[i]))
                    << what << ": sample " << i / p.useout << " output " << i % p.useout << ": " << out[i] << " vs "
                    << want_out[i];
            for (std::size_t i = 0; i < rules.size(); ++i)
                ASSERT_TRUE(same_bits(rules[i], want_rules[i])) << what << ": sample " << i / rule_step << " rule "
                                                               << i % rule_step;
            for (int o = 0; o < p.useout; ++o)
                EXPECT_TRUE(same_bits(previous[o], carry ? carried[o] : start[o])) << what << ": previous " << o;
            EXPECT_EQ(std::memcmp(&before, &p, sizeof p), 0) << what << ": the project changed";
        }
    }
}

// low is 1 at 1, so the rule would fire for any sample; only the zero or negative counts can keep
// the results untouched.
TEST(ModfuzzyBatch, NoSamplesNoResults)
{
    auto b = two_by_two();
    b.rule("0 - | 0 0");
    const float x = 1;
    const batch_input inputs[2] = {{&x, 0, 0}, {&x, 0, 0}};
    float out = untouched, rules = untouched, previous[2] = {7, 8};
    batch_results results;
    results.outputs[0] = &out;
    results.rules = &rules;
    results.previous = previous;
    for (const auto& [name, form] : batch_forms())
        for (const auto& [rows, columns] : {std::pair{0, 5}, {5, 0}, {-1, 3}, {3, -1}}) {
            form(b.p, rows, columns, inputs, results);
            EXPECT_EQ(out, untouched) << name << " " << rows << "x" << columns;
            EXPECT_EQ(rules, untouched) << name;
            EXPECT_EQ(previous[0], 7) << name;
        }
}
