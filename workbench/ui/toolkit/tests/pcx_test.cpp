#include "pcx.h"

#include <fstream>
#include <iterator>

#include "ui_fixture.h"

namespace {

std::vector<uint8_t> read_asset(const char* path)
{
    std::ifstream f(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(f), std::istreambuf_iterator<char>()};
}

TEST(Pcx, BuiltInPicturesAreTheShippedFiles)
{
    const auto title = read_asset("assets/pictures/title.pcx");
    const auto logo = read_asset("assets/pictures/logo.pcx");
    ASSERT_EQ(title.size(), PCX_Size);
    ASSERT_EQ(logo.size(), Korvalin_Size);
    EXPECT_TRUE(std::equal(title.begin(), title.end(), PCX_Daten));
    EXPECT_TRUE(std::equal(logo.begin(), logo.end(), Korvalin));
}

TEST(Pcx, PicturesHaveTheirSizes)
{
    pcx_info info;
    std::vector<uint8_t> pixels;
    ASSERT_TRUE(pcx_decode(PCX_Daten, PCX_Size, &info, &pixels));
    EXPECT_EQ(info.width, 416);
    EXPECT_EQ(info.height, 299);
    EXPECT_EQ(info.planes, 4);
    EXPECT_EQ(info.bytes_per_line, 52);
    ASSERT_TRUE(pcx_decode(Korvalin, Korvalin_Size, &info, &pixels));
    EXPECT_EQ(info.width, 144);
    EXPECT_EQ(info.height, 72);
    EXPECT_EQ(info.bytes_per_line, 18);
    // More than a couple of colours are used.
    std::vector<bool> used(16);
    for (uint8_t p : pixels) used[p] = true;
    EXPECT_GE(std::count(used.begin(), used.end(), true), 5);
}

// A 16 x 2 picture in 4 planes whose runs cross plane and line boundaries.
std::vector<uint8_t> tiny_picture()
{
    const uint8_t body[] = {0xC2, 0xFF, 0xCA, 0x00, 0x3C, 0x0F, 0xC2, 0xC3};
    std::vector<uint8_t> data(128 + sizeof body, 0);
    std::copy(std::begin(body), std::end(body), data.begin() + 128);
    data[0] = 0x0A, data[1] = 5, data[2] = 1, data[3] = 1;
    data[8] = 15, data[10] = 1;  // xmax, ymax
    data[65] = 4, data[66] = 2;  // planes, bytes per line
    // Row 0: plane 0 all set, planes 1..3 clear; the run of zeros goes on
    // into row 1's plane 0 and 1; then row 1 plane 2 = 0x3C 0x0F, plane 3 = 0xC3 twice
    // (a byte with both top bits set needs a run of one).
    return data;
}

TEST(Pcx, RunsCrossPlaneAndLineBoundaries)
{
    const auto data = tiny_picture();
    pcx_info info;
    std::vector<uint8_t> pixels;
    ASSERT_TRUE(pcx_decode(data.data(), data.size(), &info, &pixels));
    ASSERT_EQ(pixels.size(), 32u);
    for (int x = 0; x < 16; ++x) EXPECT_EQ(pixels[x], 1) << x;
    const int row1[16] = {8, 8, 4, 4, 4, 4, 8, 8, 8, 8, 0, 0, 4, 4, 12, 12};
    for (int x = 0; x < 16; ++x) EXPECT_EQ(pixels[16 + x], row1[x]) << x;
}

TEST(Pcx, BadOrCutDataIsRefusedOrDrawnAsFarAsItGoes)
{
    const auto data = tiny_picture();
    pcx_info info;
    std::vector<uint8_t> pixels;
    EXPECT_FALSE(pcx_decode(data.data(), 100, &info, &pixels));
    for (size_t cut = 128; cut < data.size(); ++cut) EXPECT_TRUE(pcx_decode(data.data(), cut, &info, &pixels));
    struct bad_header {
        int offset;
        uint8_t value;
    };
    for (const bad_header b : {bad_header{0, 0x0B}, {2, 0}, {3, 8}, {65, 0}, {65, 5}, {66, 1}, {8, 0xFF}}) {
        auto bad = data;
        bad[b.offset] = b.value;
        if (b.offset == 8) bad[9] = 0xFF;  // xmax beyond the bytes per line
        EXPECT_FALSE(pcx_header(bad.data(), bad.size(), &info)) << "offset " << b.offset;
    }
}

class ShowPcxTest : public UiTest {};

TEST_F(ShowPcxTest, DrawsThePictureAtItsByteColumn)
{
    start("");
    pcx_info info;
    std::vector<uint8_t> pixels;
    ASSERT_TRUE(pcx_decode(Korvalin, Korvalin_Size, &info, &pixels));
    EXPECT_EQ(ShowPCX(9, 483, 15, Korvalin, Korvalin_Size), 4);
    // 483 lies in the byte starting at column 480.
    bool same = true;
    for (int y = 0; y < info.height; ++y)
        for (int x = 0; x < info.width; ++x) same &= bgi::getpixel(480 + x, 15 + y) == pixels[y * 144 + x];
    EXPECT_TRUE(same);
    EXPECT_EQ(ShowPCX(9, 0, 0, Korvalin, 10), 0);
    // Near the lower right corner it is clipped, not overrun.
    EXPECT_EQ(ShowPCX(9, 600, 450, PCX_Daten, PCX_Size), 4);
}

}  // namespace
