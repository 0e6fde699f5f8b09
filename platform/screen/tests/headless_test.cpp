/*
 * Runs the screen module from small text scripts, on a virtual clock and without a display, and
 * checks what a program sees through its calls. A test opens a script, then polls keys and mouse
 * as a program would; a wait in the script ends one group of input, and the next is due once that
 * time has passed on the clock. Clock and open screen belong to the process, so the fixture puts
 * both back after each test. The test of a used-up script runs in child processes, because the run
 * really exits there.
 */
#include <gtest/gtest.h>
#include <png.h>

#include <cstdio>
#include <filesystem>
#include <unistd.h>

#include "clock/clock.h"
#include "raster/raster.h"
#include "screen/screen.h"

namespace {

struct Headless : ::testing::Test {
    gfx::Raster surface;
    void open(const std::string& script) {
        screen::Options options;
        options.headless = true;
        options.script_text = script;
        std::string error;
        ASSERT_EQ(screen::open(surface, options, error), 0) << error;
    }
    void TearDown() override {
        screen::close();
        clk::use_virtual(false);
    }
    // Polls as the toolkit's loops do, up to limit times.
    bool poll_for_key(int limit) {
        // The key is looked for before each wait, so one already pending costs no time. One that
        // arrives during the last wait is not seen and gives false.
        for (int i = 0; i < limit; ++i) {
            if (screen::key_pending()) return true;
            screen::wait_input(1);
        }
        return false;
    }
};

}  // namespace

TEST_F(Headless, KeysOfOneGroupArePendingTogether) {
    open("key Down\nkey Down\nkey Down\ntype ab\nwait 1000\nkey Esc\n");
    ASSERT_TRUE(screen::key_pending());
    for (int expected : {336, 336, 336, int('a'), int('b')}) EXPECT_EQ(screen::read_key(), expected);
    EXPECT_FALSE(screen::key_pending());
    const int64_t t0 = clk::now_ms();
    ASSERT_TRUE(poll_for_key(5000));
    EXPECT_GE(clk::now_ms() - t0, 1000);
    EXPECT_LE(clk::now_ms() - t0, 1001);
    EXPECT_EQ(screen::read_key(), 27);
}

TEST_F(Headless, NextGroupWaitsUntilTheBufferIsEmpty) {
    open("key A\nwait 0\nkey B\n");
    screen::wait_input(1);  // A is still unread: B stays in the script
    screen::wait_input(1);
    // No wait_input comes between the two reads, so the second read_key must itself bring in B's
    // group once A is gone.
    EXPECT_EQ(screen::read_key(), 'A');
    EXPECT_EQ(screen::read_key(), 'B');
}

TEST_F(Headless, VirtualTimeCostsNothing) {
    open("wait 6000\nkey Enter\n");
    int polls = 0;
    while (!screen::key_pending()) {
        screen::wait_input(1);
        ++polls;
    }
    // Each wait_input(1) moves the clock by exactly 1 ms, and the key_pending calls in between add
    // nothing. The second check also needs the clock to start from 0 at open.
    EXPECT_EQ(polls, 6000);
    EXPECT_EQ(clk::now_ms(), 6000);
}

TEST_F(Headless, PollingWithoutWaitingStillLetsTimePass) {
    open("wait 50\nkey Enter\n");
    // Nothing here waits, so key_pending itself must move the clock or the loop would never end.
    // Over 1000 polls for 50 ms means that more than 20 of them go to a millisecond on average.
    int polls = 0;
    while (!screen::key_pending()) ++polls;
    EXPECT_GE(clk::now_ms(), 50);
    EXPECT_GT(polls, 1000);
}

TEST_F(Headless, ClicksShowInTheCountersAndDragsHoldTheButton) {
    // Due times add up the waits: click at 0, press at 10, move at 110, release at 210.
    open("click 52 20\nwait 10\npress 60 25\nwait 100\nmove 70 30\nwait 100\nrelease 80 35\n");
    screen::mouse_set_range_x(0, 639);
    screen::mouse_set_range_y(0, 479);
    int x, y;
    EXPECT_EQ(screen::mouse_presses(screen::LEFT_BUTTON, x, y), 1);
    EXPECT_EQ(x, 52);
    EXPECT_EQ(y, 20);
    // Reading the presses clears their count, while the release of the same click is still counted
    // on its own.
    EXPECT_EQ(screen::mouse_presses(screen::LEFT_BUTTON, x, y), 0);
    EXPECT_EQ(screen::mouse_status().buttons, 0);
    EXPECT_EQ(screen::mouse_releases(screen::LEFT_BUTTON, x, y), 1);
    // Twenty waits take the clock to 20, past the press at 10; the next hundred take it to 120,
    // past the move at 110.
    for (int i = 0; i < 20; ++i) screen::wait_input(1);
    EXPECT_EQ(screen::mouse_status().buttons, 1);
    for (int i = 0; i < 100; ++i) screen::wait_input(1);
    const screen::MouseStatus held = screen::mouse_status();
    EXPECT_EQ(held.buttons, 1);
    EXPECT_EQ(held.x, 70);
    for (int i = 0; i < 200 && screen::mouse_status().buttons; ++i) screen::wait_input(1);
    EXPECT_EQ(screen::mouse_status().buttons, 0);
    EXPECT_EQ(screen::mouse_status().x, 80);
    EXPECT_EQ(clk::now_ms(), 210);
}

TEST_F(Headless, SnapWritesThePaletteImage) {
    char dir[] = "/tmp/headless_test_XXXXXX";
    ASSERT_NE(mkdtemp(dir), nullptr);
    const std::string file = std::string(dir) + "/shot.png";
    // The square is drawn before open, so the picture also shows that open keeps what is on the
    // surface.
    surface.setfillstyle(gfx::SOLID_FILL, 4);
    surface.bar(0, 0, 9, 9);
    open("snap " + file + "\nkey Enter\n");
    EXPECT_FALSE(screen::key_pending());  // the snap waits for the program to wait
    screen::wait_input(1);
    screen::wait_input(1);
    EXPECT_TRUE(screen::key_pending());

    png_image image{};
    image.version = PNG_IMAGE_VERSION;
    ASSERT_TRUE(png_image_begin_read_from_file(&image, file.c_str()));
    EXPECT_EQ(image.width, 640u);
    EXPECT_EQ(image.height, 480u);
    // Set after the header is read, which fills in the file's own format, and before
    // PNG_IMAGE_SIZE, which depends on it.
    image.format = PNG_FORMAT_RGB;
    std::vector<uint8_t> rgb(PNG_IMAGE_SIZE(image));
    ASSERT_TRUE(png_image_finish_read(&image, nullptr, rgb.data(), 0, nullptr));
    // The levels go from 0..63 to 0..255: 42 * 255 / 63 = 170.
    EXPECT_EQ(rgb[0], 170);  // entry 4: red at 42 of 63
    EXPECT_EQ(rgb[1], 0);
    EXPECT_EQ(rgb[3 * 20], 0);
    std::remove(file.c_str());
    rmdir(dir);
    std::string error;
    EXPECT_EQ(screen::save_png(surface, std::string(dir) + "/gone/x.png", error), -1);
    EXPECT_NE(error.find("gone/x.png"), std::string::npos);
}

TEST(PngFromMemory, ReadsAPictureAndRefusesWhatIsNone) {
    // A 2x1 picture: an opaque red pixel and a clear one.
    std::vector<uint8_t> png(1024);
    png_image image{};
    image.version = PNG_IMAGE_VERSION;
    image.width = 2;
    image.height = 1;
    image.format = PNG_FORMAT_RGBA;
    const uint8_t pixels[8] = {255, 0, 0, 255, 0, 0, 0, 0};
    // Goes in as the buffer's capacity and comes back as the bytes written, the length the reads
    // below use.
    png_alloc_size_t size = png.size();
    ASSERT_TRUE(png_image_write_to_memory(&image, png.data(), &size, 0, pixels, 0, nullptr));
    std::vector<uint8_t> rgba;
    int w = 0, h = 0;
    ASSERT_EQ(screen::read_png_rgba(png.data(), size, rgba, w, h), 0);
    EXPECT_EQ(w, 2);
    EXPECT_EQ(h, 1);
    EXPECT_EQ(rgba, std::vector<uint8_t>(pixels, pixels + 8));
    EXPECT_EQ(screen::read_png_rgba(png.data(), size / 2, rgba, w, h), -1);  // cut short
    const uint8_t junk[] = "not a picture";
    EXPECT_EQ(screen::read_png_rgba(junk, sizeof junk, rgba, w, h), -1);
    EXPECT_EQ(screen::read_png_rgba(nullptr, 0, rgba, w, h), -1);
}

TEST_F(Headless, SnapPathsAreTakenFromTheStartDirectory) {
    char dir[] = "/tmp/headless_test_XXXXXX";
    ASSERT_NE(mkdtemp(dir), nullptr);
    const std::filesystem::path start = std::filesystem::current_path();
    std::filesystem::current_path(dir);
    std::filesystem::create_directory("elsewhere");
    open("snap shot.png\nkey Enter\n");
    std::filesystem::current_path("elsewhere");  // as the program does when it reads a project
    for (int i = 0; i < 10 && !screen::key_pending(); ++i) screen::wait_input(1);
    EXPECT_TRUE(std::filesystem::exists(std::string(dir) + "/shot.png"));
    EXPECT_FALSE(std::filesystem::exists(std::string(dir) + "/elsewhere/shot.png"));
    // The working directory belongs to the whole process: it is put back before the directory it
    // stands in is removed.
    std::filesystem::current_path(start);
    std::filesystem::remove_all(dir);
}

TEST_F(Headless, AWaitForTheButtonGoesOnWithTheScriptWhileKeysArePending) {
    // The release comes in the next group, which would wait for the keys.
    open("key A\nkey B\npress 10 10\nwait 20\nrelease 12 12\nkey C\n");
    int polls = 0;
    while (screen::mouse_status().buttons & 1) {
        ASSERT_LT(++polls, 1000) << "still waiting for the release";
        screen::wait_input(1);
    }
    EXPECT_GE(clk::now_ms(), 20);
    // C comes in the release's group and still queues behind the two unread keys.
    for (int expected : {'A', 'B', 'C'}) EXPECT_EQ(screen::read_key(), expected);
}

TEST_F(Headless, BadScriptIsRefusedWithItsLine) {
    screen::Options options;
    options.headless = true;
    options.script_text = "key Enter\nfly away\n";
    std::string error;
    EXPECT_EQ(screen::open(surface, options, error), -1);
    EXPECT_NE(error.find("line 2"), std::string::npos);
    options.script_text.clear();
    options.script_path = "/nonexistent/script.txt";
    EXPECT_EQ(screen::open(surface, options, error), -1);
}

TEST(HeadlessEnd, UsedUpScriptEndsTheRun) {
    const struct {
        const char* script;
        void (*program)();
        const char* what;
    } cases[] = {
        {"key A\n", [] {
             screen::read_key();
             screen::read_key();  // nothing left: the run ends here
         }, "waiting for a key"},
        {"key A\nkey B\npress 10 10\n", [] {
             // If the run does not end, the loop stops after 100000 waits and the program returns,
             // which EXPECT_EXIT counts as a failure.
             for (int i = 0; i < 100000 && (screen::mouse_status().buttons & 1); ++i) screen::wait_input(1);
         }, "waiting for the button's release with keys pending"},
    };
    for (const auto& c : cases) {
        // The statement runs in a child process, so only the child exits; its status and its
        // stderr text are both checked.
        EXPECT_EXIT(
            {
                gfx::Raster surface;
                screen::Options options;
                options.headless = true;
                options.script_text = c.script;
                std::string error;
                screen::open(surface, options, error);
                c.program();
            },
            ::testing::ExitedWithCode(screen::kScriptEndStatus), "headless: script used up")
            << c.what;
    }
}
