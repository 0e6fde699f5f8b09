// What the exports write: numbers a reader in double takes exactly, the feet
// of vertical edges, and the standard forms of strict FCL.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <random>

#include "export_fcl.h"
#include "export_text.h"
#include "fpl_text.h"

namespace {

TEST(ExportNumber, ReadsBackAsTheFloatExactlyInDouble)
{
    std::vector<float> values = {0.1f, 100.3f, 1e-5f, 9.99e-6f, -106000.f, 1006000.f, 0.f, -0.5f, 16.f / 3};
    std::mt19937 gen(5);
    std::uniform_real_distribution<float> pick(-1e6f, 1e6f);
    for (int i = 0; i < 2000; ++i)
        values.push_back(pick(gen) / std::exp2(static_cast<float>(i % 40)));
    for (float v : values) {
        const std::string text = export_number(v);
        EXPECT_EQ(text.find_first_of("eE"), std::string::npos) << text;
        EXPECT_EQ(std::strtod(text.c_str(), nullptr), static_cast<double>(v)) << text;
    }
}

TEST(EdgeFoot, TheNearestFloatAtLeastTheGapOutside)
{
    for (float corner : {0.f, 5.f, 100.3f, -7.25f, 1006000.f, 1e-5f}) {
        for (bool below : {true, false}) {
            const float foot = edge_foot(corner, below);
            const double gap = below ? double(corner) - foot : double(foot) - corner;
            EXPECT_GE(gap, kEdgeGap) << corner;
            // The float one step nearer the corner is too near already.
            const float nearer = std::nextafter(foot, corner);
            EXPECT_LT(std::fabs(double(nearer) - corner), kEdgeGap) << corner;
        }
    }
}

// The project's FCL in the dialect.
std::string fcl(const std::string& fpl, fcl_dialect dialect)
{
    fuzzy_project p;
    int line = 0;
    EXPECT_GE(read_fpl_text(fpl, p, line), 0) << line;
    char* buffer = nullptr;
    std::size_t size = 0;
    std::FILE* f = open_memstream(&buffer, &size);
    EXPECT_EQ(export_fcl(f, p, dialect), 0);
    std::fclose(f);
    std::string text(buffer, size);
    std::free(buffer);
    return text;
}

TEST(ExportFcl, StrictAndFuzzyliteForms)
{
    // A rule without a premise, one with two conclusions, a vertical edge.
    const std::string project =
        "PROJECT t\n"
        "VAR a MIN 0 MAX 10 MEMBER lo POINTS 0,1 5,1 END MEMBER hi POINTS 5,0 10,1 END END\n"
        "VAR y MIN 0 MAX 100 MEMBER zero POINTS 0 END MEMBER full POINTS 100 END END\n"
        "VAR z MIN 0 MAX 100 MEMBER zero POINTS 0 END MEMBER full POINTS 100 END END\n"
        "FUZZY f RULE r1 IF a IS lo THEN y = zero z = full END RULE r2 IF a IS ANY THEN y = full END END\n"
        "CONNECT FROM a TO f END CONNECT FROM f TO y END CONNECT FROM f TO z END END\n";
    const struct {
        fcl_dialect dialect;
        std::vector<std::string> has, lacks;
    } cases[] = {
        {fcl_dialect::strict,
         {"  ACCU : NSUM;\n", "  DEFAULT := NC;\n", "  TERM any_fpl := (0, 1) (10, 1);\nEND_FUZZIFY\n",
          "  RULE 1 : IF a IS lo THEN y IS zero, z IS full;\n", "  RULE 2 : IF a IS any_fpl THEN y IS full;\n",
          "  TERM lo := (0, 1) (5, 1) (5.000002384185791, 0);\n"},
         {" | NC", " any "}},
        {fcl_dialect::fuzzylite,
         {"  DEFAULT := 0 | NC;\n", "  RULE 1 : if a is lo then y is zero and z is full;\n",
          "  RULE 2 : if a is any then y is full;\n"},
         {"ACCU", "any_fpl"}},
    };
    for (const auto& c : cases) {
        const std::string text = fcl(project, c.dialect);
        for (const std::string& s : c.has)
            EXPECT_NE(text.find(s), std::string::npos) << s << "\n" << text;
        for (const std::string& s : c.lacks)
            EXPECT_EQ(text.find(s), std::string::npos) << s << "\n" << text;
    }
}

}  // namespace
