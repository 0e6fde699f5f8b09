// The fuzzy block's own reading of the controller in its data block, checked
// against the workbench's encoder in both layouts, and the block computing
// it: outputs in their words, kept while the block holds no controller.
#include "controller_image.h"
#include "cpu_model.h"
#include "fpl_reader.h"
#include "fuzzy_block.h"
#include "image_load.h"
#include "inference.h"
#include "plc_image.h"
#include "plc_memory.h"

#include <cmath>
#include <gtest/gtest.h>
#include <random>
#include <string>

namespace {

struct Layout {
    std::uint16_t words;
    int layout;  // 0 floating point, 1 integer
};
const Layout layouts[] = {{1600, 0}, {1300, 1}};

fuzzy_project sample(const char* name)
{
    fuzzy_project p;
    EXPECT_EQ(read_fpl((std::string("assets/projects/") + name).c_str(), p), 0) << name;
    return p;
}

// A block holding p as the workbench's send leaves it.
struct Rig {
    Rig(std::uint16_t words, const fuzzy_project& p) : memory(*find_cpu(0x00FF))
    {
        memory.add_block(block_db, 130, words);
        std::string error, warning;
        loaded = load_image(memory, block(), p, error, warning);
    }
    const DataBlock& block() const { return *memory.block(block_db, 130); }
    void set_word(std::uint16_t w, std::uint16_t v) { memory.set_data_word(block(), w, v); }

    PlcMemory memory;
    bool loaded = false;
};

// What the integer layout makes of an inner corner: the ramp's width carried
// as a slope 65535 / trunc(width), read back as a signed word.
float through_slope(float outer, float inner, int direction)
{
    const double d = std::trunc(direction * (double(inner) - outer));
    if (d <= 0)
        return std::trunc(outer);
    const auto slope = std::int16_t(std::uint16_t(std::fmod(std::trunc(65535.0 / d), 65536.0)));
    return slope ? float(std::trunc(outer) + direction * 65535.0 / slope) : std::trunc(outer);
}

void expect_value(float got, float sent, int layout, const char* what)
{
    if (layout == 0)  // KG's last bit, and the host's one's complement of a negative
        EXPECT_NEAR(got, sent, std::ldexp(std::fabs(sent), -21)) << what;
    else
        EXPECT_EQ(got, std::trunc(sent)) << what;
}

TEST(ControllerImage, ReadsWhatTheWorkbenchSendsInBothLayouts)
{
    for (const char* name : {"SMALL.FPL", "FULL.FPL", "FEATURES.FPL"}) {
        const fuzzy_project p = sample(name);
        for (const Layout& l : layouts) {
            SCOPED_TRACE(std::string(name) + (l.layout ? " integer" : " floating point"));
            Rig rig(l.words, p);
            if (!rig.loaded) {
                EXPECT_EQ(l.layout, 1) << "only the integer layout may refuse a project";
                continue;
            }
            fuzzy_project c;
            ASSERT_TRUE(read_controller(rig.memory, rig.block(), c));
            ASSERT_EQ(c.useinp, p.useinp);
            ASSERT_EQ(c.useout, p.useout);
            ASSERT_EQ(c.userule, p.userule);
            for (int k = 0; k < p.useinp; ++k) {
                ASSERT_EQ(c.usembi[k], p.usembi[k]);
                expect_value(c.gri[k][0], p.gri[k][0], l.layout, "input minimum");
                expect_value(c.gri[k][1], p.gri[k][1], l.layout, "input maximum");
                for (int j = 0; j < MAX_MBF; ++j) {
                    const mbf& m = p.eing_memb[k][j];
                    if (l.layout == 0) {
                        for (int corner = 0; corner < 4; ++corner)
                            expect_value(c.eing_memb[k][j][corner], m[corner], 0, "corner");
                    } else {
                        EXPECT_EQ(c.eing_memb[k][j][0], std::trunc(m[0]));
                        EXPECT_EQ(c.eing_memb[k][j][3], std::trunc(m[3]));
                        EXPECT_FLOAT_EQ(c.eing_memb[k][j][1], through_slope(m[0], m[1], 1));
                        EXPECT_FLOAT_EQ(c.eing_memb[k][j][2], through_slope(m[3], m[2], -1));
                    }
                }
            }
            for (int o = 0; o < p.useout; ++o) {
                ASSERT_EQ(c.usembo[o], p.usembo[o]);
                expect_value(c.gro[o][0], p.gro[o][0], l.layout, "output minimum");
                expect_value(c.gro[o][1], p.gro[o][1], l.layout, "output maximum");
                for (int j = 0; j < MAX_MBF; ++j)
                    expect_value(c.ausg_memb[o][j], p.ausg_memb[o][j], l.layout, "singleton");
            }
            for (int r = 0; r < p.userule; ++r)
                for (int e = 0; e < RULE_WIDTH; ++e)
                    EXPECT_EQ(c.usebase[r][e], p.usebase[r][e]) << r << " " << e;
        }
    }
}

TEST(ControllerImage, IntegerSlopesAsTheBlockReadsThem)
{
    // Range 0..1000, corners 100 200 300 400: slopes 655 each, so the inner
    // corners come back 65535 / 655 = 100.053 inside.
    fuzzy_project p;
    define_project("SLOPES", 1, 1, p);
    p.gri[0][0] = 0;
    p.gri[0][1] = 1000;
    p.usembi[0] = 1;
    const mbf m = {100, 200, 300, 400};
    std::copy(m, m + 4, p.eing_memb[0][0]);
    Rig rig(1300, p);
    ASSERT_TRUE(rig.loaded);
    fuzzy_project c;
    ASSERT_TRUE(read_controller(rig.memory, rig.block(), c));
    EXPECT_FLOAT_EQ(c.eing_memb[0][0][0], 100);
    EXPECT_FLOAT_EQ(c.eing_memb[0][0][1], float(100 + 65535.0 / 655));
    EXPECT_FLOAT_EQ(c.eing_memb[0][0][2], float(400 - 65535.0 / 655));
    EXPECT_FLOAT_EQ(c.eing_memb[0][0][3], 400);
}

TEST(ControllerImage, RefusesWhatItCannotRun)
{
    const fuzzy_project p = sample("SMALL.FPL");
    // Data words of the floating-point layout.
    const std::uint16_t status = 30, header = 31, input0 = 74, rules = 1236;
    struct Case {
        const char* what;
        std::uint16_t word, value;
    };
    const Case cases[] = {
        {"status word 0 during a transfer", status, 0},
        {"11 inputs", header, 11},
        {"a negative rule count", std::uint16_t(header + 2), 0xFFFF},
        {"a checksum that does not fit the name", std::uint16_t(header + 7), 0x1234},
        {"8 membership functions", input0, 8},
        {"a rule naming function 3 of an input with 3", rules, 0x0300},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.what);
        Rig rig(1600, p);
        ASSERT_TRUE(rig.loaded);
        rig.set_word(k.word, k.value);
        fuzzy_project c;
        c.useinp = 77;
        EXPECT_FALSE(read_controller(rig.memory, rig.block(), c));
        EXPECT_EQ(c.useinp, 77) << "the tables were touched";
    }
    // A prepared block holds none.
    Rig prepared(1600, p);
    FuzzyBlock(prepared.memory, block_db, 130).prepare();
    fuzzy_project c;
    EXPECT_FALSE(read_controller(prepared.memory, prepared.block(), c));
    // An integer block that ends before the rules: no send fits it, and an
    // image cut short there is refused.
    Rig whole(1300, p);
    ASSERT_TRUE(whole.loaded);
    PlcMemory cut(*find_cpu(0x00FF));
    cut.add_block(block_db, 130, 900);
    const DataBlock& b = *cut.block(block_db, 130);
    for (std::uint16_t w = 0; w < b.words; ++w)
        cut.set_data_word(b, w, whole.memory.data_word(whole.block(), w));
    EXPECT_FALSE(read_controller(cut, b, c));
    std::string error, warning;
    EXPECT_FALSE(load_image(cut, b, p, error, warning));
    EXPECT_NE(error.find("cannot hold the image"), std::string::npos) << error;
}

// The outputs the block writes, read back as the link reads them.
float output_word(const Rig& rig, int layout, int o)
{
    if (layout == 1)
        return std::int16_t(rig.memory.data_word(rig.block(), std::uint16_t(12 + o)));
    const std::uint32_t kg = std::uint32_t(rig.memory.data_word(rig.block(), std::uint16_t(22 + 2 * o))) << 16
        | rig.memory.data_word(rig.block(), std::uint16_t(23 + 2 * o));
    return float(kg_decode(kg));
}

TEST(FuzzyBlockController, ComputesWhatTheWorkbenchComputes)
{
    // Random inputs over each range: the block's outputs agree with the
    // workbench's own inference within the layout's rounding.
    for (const char* name : {"SMALL.FPL", "FULL.FPL", "FEATURES.FPL"}) {
        fuzzy_project p = sample(name);
        SCOPED_TRACE(name);
        Rig rig(1600, p);
        ASSERT_TRUE(rig.loaded);
        FuzzyBlock fb(rig.memory, block_db, 130);
        ASSERT_TRUE(fb.load());
        std::mt19937 random(7);
        float host[MAX_OUTPUTS] = {};
        for (int n = 0; n < 2000; ++n) {
            std::vector<double> x(10, 0.0);
            for (int k = 0; k < p.useinp; ++k)
                x[k] = std::uniform_real_distribution<double>(p.gri[k][0], p.gri[k][1])(random);
            fb.write_inputs(x);
            ASSERT_TRUE(fb.run());
            float xs[MAX_INPUTS];
            for (int k = 0; k < MAX_INPUTS; ++k) // as the host reads the words
                xs[k] = float(kg_decode(std::uint32_t(kg_encode(x[k]))));
            modfuzzy(xs, host, p);
            for (int o = 0; o < p.useout; ++o) {
                EXPECT_FALSE(plc_output_differs(host[o], output_word(rig, 0, o), p, o, 0))
                    << "output " << o << ": host " << host[o] << ", block " << output_word(rig, 0, o);
                EXPECT_EQ(float(fb.output(o)), output_word(rig, 0, o));
            }
        }
    }
}

TEST(FuzzyBlockController, KeepsItsOutputsWhileTheBlockHoldsNoController)
{
    for (const Layout& l : layouts) {
        SCOPED_TRACE(l.words);
        fuzzy_project p = sample("FEATURES.FPL");
        Rig rig(l.words, p);
        ASSERT_TRUE(rig.loaded);
        FuzzyBlock fb(rig.memory, block_db, 130);
        ASSERT_TRUE(fb.load());
        std::vector<double> x(10, 0.0);
        for (int k = 0; k < p.useinp; ++k)
            x[k] = 0.3 * p.gri[k][0] + 0.7 * p.gri[k][1];
        fb.write_inputs(x);
        ASSERT_TRUE(fb.run());
        float before[MAX_OUTPUTS];
        for (int o = 0; o < p.useout; ++o)
            before[o] = output_word(rig, l.layout, o);
        // A transfer begins: status word 0; new inputs do not reach the outputs.
        rig.set_word(l.layout ? 16 : 30, 0);
        for (int k = 0; k < p.useinp; ++k)
            x[k] = p.gri[k][0];
        fb.write_inputs(x);
        EXPECT_FALSE(fb.load());
        EXPECT_FALSE(fb.run());
        for (int o = 0; o < p.useout; ++o)
            EXPECT_EQ(output_word(rig, l.layout, o), before[o]) << o;
        // Only the outputs in use are written, up to the status word.
        const int unused = l.layout ? 12 + p.useout : 22 + 2 * p.useout;
        for (int w = unused; w < (l.layout ? 16 : 30); ++w) {
            EXPECT_EQ(rig.memory.data_word(rig.block(), std::uint16_t(w)), 0) << w;
        }
    }
}

}  // namespace
