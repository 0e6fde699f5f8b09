// fpl surface: the CSV pinned against direct evaluations, its errors, and the
// picture against the workbench's own surface screen.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <sstream>

#include "inference.h"
#include "run_program.h"
#include "sample_inputs.h"
#include "screen/screen.h"

namespace {

// y rises with b while a is low or high; between a = 4 and 6 no rule fires.
// The long input name is cut to ten characters, as the reader cuts it.
const std::string gap_controller =
    "PROJECT g\n"
    "VAR a MIN 0 MAX 10 MEMBER lo POINTS 0,1 2,1 4,0 END MEMBER hi POINTS 6,0 8,1 10,1 END END\n"
    "VAR b_with_long_name MIN -5 MAX 5 MEMBER lo POINTS -5,1 5,0 END MEMBER hi POINTS -5,0 5,1 END END\n"
    "VAR c MIN 0 MAX 1 MEMBER on POINTS 0,0 1,1 END END\n"
    "VAR y MIN 0 MAX 100 MEMBER small POINTS 0 END MEMBER big POINTS 100 END END\n"
    "FUZZY f\n"
    " RULE r1 IF a IS lo AND b_with_long_name IS lo THEN y = small END\n"
    " RULE r2 IF a IS lo AND b_with_long_name IS hi AND c IS on THEN y = big END\n"
    " RULE r3 IF a IS hi AND b_with_long_name IS hi THEN y = big END\n"
    "END\n"
    "CONNECT FROM a TO f END CONNECT FROM b_with_long_name TO f END CONNECT FROM c TO f END\n"
    "CONNECT FROM f TO y END\n"
    "END\n";

// Fields stay text, so that an empty field can be told from a zero and the digits as written can
// be counted.
struct Csv {
    std::string header;
    std::vector<std::vector<std::string>> rows;
};

Csv parse_csv(const std::string& text)
{
    Csv csv;
    std::istringstream in(text);
    std::getline(in, csv.header);
    for (std::string line; std::getline(in, line);) {
        std::vector<std::string> fields;
        std::size_t start = 0;
        // Each comma ends a field, and what follows the last one is added after the loop. Thus
        // "5,0," gives "5", "0" and an empty third field, which is how a point without a result
        // appears.
        for (std::size_t comma; (comma = line.find(',', start)) != std::string::npos; start = comma + 1)
            fields.push_back(line.substr(start, comma - start));
        fields.push_back(line.substr(start));
        csv.rows.push_back(fields);
    }
    return csv;
}

float number(const std::string& field)
{
    // Read straight to float, the type modfuzzy works in, so that results can be compared for
    // equality without a second rounding through double.
    return std::strtof(field.c_str(), nullptr);
}

// Every line of the CSV against modfuzzy at its point: the grid runs from
// each minimum to each maximum in even steps, x outer, and each value is
// what the inference gives there, empty where no rule fires.
void expect_direct(const Csv& csv, fuzzy_project p, int xin, int yin, int output, int steps, float* fixed)
{
    // A failed ASSERT leaves only this helper; the calling test carries on.
    ASSERT_EQ(csv.rows.size(), static_cast<std::size_t>(steps * steps));
    for (int i = 0; i < steps * steps; ++i) {
        const auto& f = csv.rows[i];
        ASSERT_EQ(f.size(), 3u) << "line " << i + 2;
        const float x = number(f[0]), y = number(f[1]);
        // With 11 steps, row 57 is ix 5 and iy 2. For a over 0 to 10 and b over -5 to 5 that is
        // the point (5, -3).
        const int ix = i / steps, iy = i % steps;
        const double xstep = (p.gri[xin][1] - p.gri[xin][0]) / (steps - 1.0);
        const double ystep = (p.gri[yin][1] - p.gri[yin][0]) / (steps - 1.0);
        // The tolerance scales with the maximum: 0.0001 for a maximum of 10. A range that ends at
        // 0 would leave no tolerance at all.
        EXPECT_NEAR(x, p.gri[xin][0] + ix * xstep, 1e-5 * std::fabs(p.gri[xin][1])) << "line " << i + 2;
        EXPECT_NEAR(y, p.gri[yin][0] + iy * ystep, 1e-5 * std::fabs(p.gri[yin][1])) << "line " << i + 2;
        // The last step must hit the maximum exactly, without leftover rounding from the stepping.
        if (ix == steps - 1) {
            EXPECT_EQ(x, p.gri[xin][1]);
        }
        if (iy == steps - 1) {
            EXPECT_EQ(y, p.gri[yin][1]);
        }
        float point[MAX_INPUTS];
        std::copy(fixed, fixed + MAX_INPUTS, point);
        // The inference gets the coordinates as printed, not the ones computed above, so the
        // result can be held to exact equality. Whatever fixed holds for the two axes is
        // overwritten.
        point[xin] = x;
        point[yin] = y;
        // Starting from NaN, an output that modfuzzy does not set counts as no result rather than
        // as a zero.
        float out[MAX_OUTPUTS] = {NAN, NAN, NAN, NAN};
        modfuzzy(point, out, p);
        if (std::isnan(out[output])) {
            EXPECT_EQ(f[2], "") << "line " << i + 2;
        } else {
            // An empty field would convert to 0 and pass wherever the true result is 0, so it is
            // ruled out first.
            ASSERT_NE(f[2], "") << "line " << i + 2;
            EXPECT_EQ(number(f[2]), out[output]) << "line " << i + 2 << ": " << f[2];
        }
    }
}

class SurfaceCli : public ::testing::Test {
protected:
    void SetUp() override { write_file(gap, gap_controller); }
    // dir must be declared before gap, whose initialiser asks it for a path. gtest builds a new
    // fixture for each test, so each has its own directory and its own copy of the project.
    TempDir dir;
    std::string gap = dir.path("GAP.FPL");
};

TEST_F(SurfaceCli, CsvIsTheInferenceAtEveryGridPoint)
{
    // The long input name is given in full here although the project holds only its first ten
    // characters; the command must still find it, and the header shows the cut form.
    RunResult r = run_fpl({"surface", gap, "y", "a", "b_with_long_name", "--steps", "11", "--at", "c=0.25", "--csv"});
    ASSERT_EQ(r.status, 0) << r.err;
    EXPECT_EQ(r.err, "");
    const Csv csv = parse_csv(r.out);
    EXPECT_EQ(csv.header, "a,b_with_lon,y");
    fuzzy_project p = read_project(gap);
    // The entries follow the project's input order, so the third is c and matches the --at option.
    // The first two are the axes.
    float fixed[MAX_INPUTS] = {0, 0, 0.25f};
    expect_direct(csv, p, 0, 1, 0, 11, fixed);
    // a = 5 lies in the gap: the whole column is empty.
    for (int iy = 0; iy < 11; ++iy) EXPECT_EQ(csv.rows[5 * 11 + iy][2], "") << iy;
    // Nine significant digits: the value of a third is written in full.
    bool long_number = false;
    // Nine digits and a decimal point make ten characters. One such value is enough, as round
    // results print shorter.
    for (const auto& row : csv.rows) long_number |= row[2].size() >= 10;
    EXPECT_TRUE(long_number);
}

TEST_F(SurfaceCli, DefaultsAre41StepsAndTheMiddleOfTheOtherRanges)
{
    const std::string full = "assets/projects/FULL.FPL";
    fuzzy_project p = read_project(full);
    // Input 3 is on the x axis and input 0 on the y axis, against project order, so swapped axes
    // would show. Neither --steps nor --at is given, hence 41 * 41 = 1681 rows with the other
    // inputs at mid-range.
    RunResult r = run_fpl({"surface", full, p.ausg_name[1], p.eing_name[3], p.eing_name[0], "--csv"});
    ASSERT_EQ(r.status, 0) << r.err;
    float fixed[MAX_INPUTS] = {};
    for (int k = 0; k < p.useinp; ++k) fixed[k] = (p.gri[k][0] + p.gri[k][1]) / 2;
    expect_direct(parse_csv(r.out), p, 3, 0, 1, 41, fixed);
}

TEST_F(SurfaceCli, BadCommandLinesAndNamesExitTwoSayingWhy)
{
    const std::string bad = dir.path("BAD.FPL");
    write_file(bad, "PROJECT b\n  VARX a\nEND\n");
    // args leaves out the leading "surface", and message need only occur somewhere in stderr.
    // Wrong options, unknown names and a missing project file expect status 2; a fault inside the
    // project or a picture that cannot be written expects 1.
    struct Case {
        std::vector<std::string> args;
        int status;
        std::string message;
    } cases[] = {
        {{gap, "z", "a", "c", "--csv"}, 2, "no output named \"z\""},
        {{gap, "y", "a", "d", "--csv"}, 2, "no input named \"d\""},
        {{gap, "Y", "a", "c", "--csv"}, 2, "no output named \"Y\""},  // names are case-sensitive
        {{gap, "y", "a", "a", "--csv"}, 2, "the input a is on both axes"},
        {{gap, "y", "a", "c", "--csv", "--at", "a=1"}, 2, "option --at names the input a, which is on an axis"},
        {{gap, "y", "a", "c", "--csv", "--at", "b_with_long=1", "--at", "b_with_lon=2"}, 2,
         "option --at names the input b_with_lon twice"},
        {{gap, "y", "a", "c", "--csv", "--at", "q=1"}, 2, "no input named \"q\""},
        {{gap, "y", "a", "c", "--csv", "--at", "c"}, 2, "option --at: \"c\" is not INPUT=VALUE with a number"},
        {{gap, "y", "a", "c", "--csv", "--at", "c=1e99"}, 2, "is not INPUT=VALUE"},
        {{gap, "y", "a", "c", "--csv", "--at", "c="}, 2, "is not INPUT=VALUE"},
        {{gap, "y", "a", "c", "--csv", "--at"}, 2, "--at"},
        {{gap, "y", "a", "c", "--csv", "--steps", "1"}, 2, "option --steps: \"1\" is not a whole number of 2..1001"},
        {{gap, "y", "a", "c", "--csv", "--steps", "1002"}, 2, "is not a whole number of 2..1001"},
        {{gap, "y", "a", "c", "--csv", "--steps=-3"}, 2, "is not a whole number of 2..1001"},
        {{gap, "y", "a", "c", "--csv", "--steps", "4x"}, 2, "is not a whole number of 2..1001"},
        {{gap, "y", "a", "c"}, 2, "give --csv or --png FILE"},
        {{gap, "y", "a", "c", "--csv", "--png", "m.png"}, 2, "give --csv or --png, not both"},
        {{gap, "y", "a", "c", "--png", "m.png", "--steps", "5"}, 2, "option --steps is for --csv"},
        {{gap, "y", "a", "c", "--csv", "--size", "300x200"}, 2, "option --size is for --png"},
        {{gap, "y", "a", "c", "--png", "m.png", "--size", "641x200"}, 2, "option --size: \"641x200\" is not WxH of 200x150..640x480"},
        {{gap, "y", "a", "c", "--png", "m.png", "--size", "300"}, 2, "is not WxH"},
        {{gap, "y", "a", "--csv"}, 2, "surface takes FILE OUTPUT XINPUT YINPUT"},
        {{gap, "y", "a", "c", "--csv", "--bogus"}, 2, "unknown option --bogus"},
        {{dir.path("NONE.FPL"), "y", "a", "c", "--csv"}, 2, "The file does not exist"},
        {{bad, "y", "a", "c", "--csv"}, 1, "FPL-FAULT in line    2"},
        {{gap, "y", "a", "c", "--png", "/nonexistent/dir/m.png"}, 1, "cannot write /nonexistent/dir/m.png"},
    };
    for (const Case& c : cases) {
        std::vector<std::string> args{"surface"};
        args.insert(args.end(), c.args.begin(), c.args.end());
        RunResult r = run_fpl(args);
        std::string line;
        for (const auto& a : c.args) line += " " + a;
        EXPECT_EQ(r.status, c.status) << line << "\n" << r.err;
        EXPECT_NE(r.err.find(c.message), std::string::npos) << line << "\n" << r.err;
        // A refused command must not leave part of a CSV on stdout.
        EXPECT_EQ(r.out, "") << line;
    }
}

// Palette indexes are not kept by the reader; colours are compared.
struct Picture {
    std::vector<uint8_t> rgba;
    int width = 0, height = 0;
    uint32_t at(int x, int y) const
    {
        // Four bytes a pixel, row by row: in a picture 458 wide, (2, 1) starts at byte (458 + 2) *
        // 4 = 1840. The result is 0xRRGGBB, so alpha plays no part in the comparison.
        const uint8_t* p = &rgba[(static_cast<std::size_t>(y) * width + x) * 4];
        return p[0] << 16 | p[1] << 8 | p[2];
    }
};

Picture read_picture(const std::string& path)
{
    Picture pic;
    const std::string bytes = read_file(path);
    // A failed read is recorded and the picture returned anyway, so callers check the size before
    // they index pixels.
    EXPECT_EQ(screen::read_png_rgba(reinterpret_cast<const uint8_t*>(bytes.data()), bytes.size(), pic.rgba,
                                    pic.width, pic.height),
              0)
        << path;
    return pic;
}

TEST_F(SurfaceCli, PictureIsTheMapTheWorkbenchDraws)
{
    // The screen's panel stands at (171, 14) .. (626, 464) with its frame one
    // pixel outside; a picture of that size holds the same panel.
    const std::string png = dir.path("map.png"), snap = dir.path("screen.png");
    // Columns 171 to 626 are 456 pixels and rows 14 to 464 are 451; the frame adds one on each
    // side, making 458x453. The frame's corner on the screen is therefore (170, 13), the offset
    // used below.
    RunResult r = run_fpl({"surface", "assets/projects/SMALL.FPL", "Heating", "TempError", "TempTrend", "--png", png,
                           "--size", "458x453"});
    ASSERT_EQ(r.status, 0) << r.err;
    const std::string script = dir.path("surface.txt");
    // The snapshot has to come before close, and its path is absolute or relative just as the
    // scratch directory's is.
    write_file(script, "wait 300\nkey o\nkey Up\nkey Enter\nwait 100\nsnap " + snap + "\nclose\n");
    const char* bin = std::getenv("KORV_BIN");
    RunResult w = run_program(std::string(bin ? bin : "build/bin") + "/fuzzy-workbench",
                              {"assets/projects/SMALL.FPL", "--headless", script});
    ASSERT_EQ(w.status, 0) << w.err;
    const Picture map = read_picture(png), screen = read_picture(snap);
    ASSERT_EQ(map.width, 458);
    ASSERT_EQ(map.height, 453);
    // They differ only on the screen's cursor, one row and one column.
    std::vector<int> rows(map.height), columns(map.width);
    int differ = 0;
    for (int y = 0; y < map.height; ++y)
        for (int x = 0; x < map.width; ++x)
            if (map.at(x, y) != screen.at(x + 170, y + 13)) {
                ++rows[y];
                ++columns[x];
                ++differ;
            }
    ASSERT_GT(differ, 0) << "no cursor: not the surface screen";
    const int row = static_cast<int>(std::max_element(rows.begin(), rows.end()) - rows.begin());
    const int column = static_cast<int>(std::max_element(columns.begin(), columns.end()) - columns.begin());
    // The second pass leaves out just the row and the column with the most differences. A single
    // differing pixel anywhere else fails the test.
    for (int y = 0; y < map.height; ++y)
        for (int x = 0; x < map.width; ++x)
            if (y != row && x != column) {
                ASSERT_EQ(map.at(x, y), screen.at(x + 170, y + 13)) << x << "," << y;
            }
}

}  // namespace
