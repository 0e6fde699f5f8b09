/*
 * Checks the window arithmetic on plain numbers and small arrays, without opening a window.
 * Placement and mouse mapping run from tables of cases, and areas_after builds two index buffers
 * that differ in the listed pixels, so each expected area can be worked out by hand. Scaling is
 * checked against a complete output buffer, including the pixels it must leave alone.
 */
#include <gtest/gtest.h>

#include <vector>

#include "screen/window_picture.h"

namespace {

using screen::Area;

TEST(WindowPicture, PlacedAtTheLargestWholeFactorCentred) {
    struct Case {
        int ww, wh;
        screen::Placement want;
    } cases[] = {
        {640, 480, {1, 0, 0}},     {1280, 960, {2, 0, 0}},  {1920, 1080, {2, 320, 60}},
        {1300, 1000, {2, 10, 20}}, {700, 2000, {1, 30, 760}}, {600, 400, {1, -20, -40}},  // smaller: factor 1
    };
    // For 1920 x 1080 the quotients are 3 and 2, so the factor is 2 and the margins are (1920 -
    // 1280) / 2 = 320 and (1080 - 960) / 2 = 60. For 600 x 400 both quotients are 0, the factor is
    // held at 1 and the margins turn negative, which cuts the surface evenly on both sides.
    for (const Case& c : cases) {
        const screen::Placement p = screen::place(c.ww, c.wh, 640, 480);
        EXPECT_EQ(p.scale, c.want.scale) << c.ww << "x" << c.wh;
        EXPECT_EQ(p.left, c.want.left) << c.ww << "x" << c.wh;
        EXPECT_EQ(p.top, c.want.top) << c.ww << "x" << c.wh;
    }
}

TEST(WindowPicture, MouseMapsToTheSurfaceAndBack) {
    const screen::Placement p{3, 10, 20};
    struct Case {
        int wx, wy, x, y;
    } cases[] = {
        {10, 20, 0, 0},   {12, 22, 0, 0},       {13, 23, 1, 1},  // a pixel is 3 x 3
        {9, 19, 0, 0},    {-50, -50, 0, 0},                      // the letterbox: the nearest edge
        {10 + 3 * 639 + 2, 20 + 3 * 479 + 2, 639, 479}, {5000, 5000, 639, 479},
    };
    for (const Case& c : cases) {
        int x, y;
        screen::window_to_surface(p, c.wx, c.wy, 640, 480, x, y);
        EXPECT_EQ(x, c.x) << c.wx;
        EXPECT_EQ(y, c.y) << c.wy;
    }
    int wx, wy, x, y;
    // Pixel 100 goes to 10 + 300 + 1 = 311, and (311 - 10) / 3 is 100 again.
    screen::surface_to_window(p, 100, 200, wx, wy);
    screen::window_to_surface(p, wx, wy, 640, 480, x, y);
    EXPECT_EQ(x, 100);
    EXPECT_EQ(y, 200);
}

// A 32 x 40 surface with the pixels listed changed.
std::vector<Area> areas_after(std::initializer_list<std::pair<int, int>> changed, int max_areas = 8) {
    std::vector<uint8_t> before(32 * 40, 1), now = before;
    for (auto [x, y] : changed) now[y * 32 + x] = 2;
    return screen::changed_areas(before.data(), now.data(), 32, 40, max_areas);
}

// Rows 7 and 10 have two equal rows between them and join: columns 5 to 20 are 16 wide, rows 7 to
// 10 are 4 high. With a limit of 2, rows 20 and 30 both go into the area begun at row 10, giving
// columns 2 to 4 and rows 10 to 30.
TEST(WindowPicture, ChangedAreas) {
    EXPECT_TRUE(areas_after({}).empty());
    EXPECT_EQ(areas_after({{5, 7}}), (std::vector<Area>{{5, 7, 1, 1}}));
    // rows close together are one area over the columns of both
    EXPECT_EQ(areas_after({{5, 7}, {20, 10}}), (std::vector<Area>{{5, 7, 16, 4}}));
    // far apart: two
    EXPECT_EQ(areas_after({{5, 2}, {20, 30}}), (std::vector<Area>{{5, 2, 1, 1}, {20, 30, 1, 1}}));
    // the corners of the surface
    EXPECT_EQ(areas_after({{0, 0}, {31, 39}}), (std::vector<Area>{{0, 0, 1, 1}, {31, 39, 1, 1}}));
    // beyond the limit the last area takes in the rest
    EXPECT_EQ(areas_after({{1, 0}, {2, 10}, {3, 20}, {4, 30}}, 2),
              (std::vector<Area>{{1, 0, 1, 1}, {2, 10, 3, 21}}));
}

TEST(WindowPicture, AreaScaledThroughTheColours) {
    const uint8_t indexes[] = {0, 1, 2,  //
                               3, 4, 5};
    uint32_t lut[16];
    for (int i = 0; i < 16; ++i) lut[i] = 100 + i;
    // The fifth column is beyond the scaled area, so its zeros show that nothing is written
    // between row_pixels and the stride.
    std::vector<uint32_t> out(5 * 4, 0);  // 2 x 2 pixels at factor 2 in rows of 5
    screen::scale_area(indexes, 3, {1, 0, 2, 2}, lut, 2, out.data(), 5);
    const std::vector<uint32_t> want = {101, 101, 102, 102, 0,  //
                                        101, 101, 102, 102, 0,  //
                                        104, 104, 105, 105, 0,  //
                                        104, 104, 105, 105, 0};
    EXPECT_EQ(out, want);
}

}  // namespace
