// The monitoring screen reading its inputs from the simulated PLC on a
// pseudo-terminal through the real driver, headless on virtual time.
#include <chrono>
#include <cstring>
#include <filesystem>

#include "clock/clock.h"
#include "diagram.h"
#include "fpl_reader.h"
#include "image_load.h"
#include "input_source.h"
#include "link_harness.h"
#include "link_settings.h"
#include "link_setup.h"
#include "monitoring.h"
#include "monitoring_parts.h"
#include "plc_numbers.h"
#include "project.h"
#include "screen_layout.h"
#include "test_bound.h"
#include "timer_tick.h"
#include "ui_fixture.h"
#include "workbench_fixture.h"  // RecordedMessages

namespace {

class MonitoringPlcTest : public UiTest {
protected:
    void SetUp() override
    {
        REQUIRE_LINK_DRIVER();
        SSIM = {};
        OpenFlg = IntFlg = CommFlg = 0;
        ANZ_TICKS = 0;
        beobachten_reset();
        link_tool_dir = std::filesystem::absolute(SimulatedLink::driver_dir()).string();
        set_core_messages(&messages_);
        define_project("PLC", 2, 1);
        for (int k = 0; k < 2; ++k) {
            prj.gri[k][0] = -10;
            prj.gri[k][1] = 10;
        }
        SimOptions o;
        o.inputs_enabled = false;
        o.blocks.push_back({block_db, 130, 1600});
        std::string error;
        ASSERT_TRUE(link_.start(o, error)) << error;
        ASSERT_EQ(link_.load(link_timeout), 0);  // points REVE_COM1 at the line
        ASSERT_EQ(unload_tool(), 0);
    }
    void TearDown() override
    {
        stop_timectrl();
        if (OpenFlg) close_veltric();
        OpenFlg = 0;
        link_.stop();
        set_core_messages(nullptr);
        CommFlg = 1;
        UiTest::TearDown();
    }
    // Input k of the float layout stands in words 2 + 2k and 3 + 2k.
    void set_input(int k, float v)
    {
        const std::uint32_t kg = float_to_kg(v);
        std::uint8_t b[4];
        std::memcpy(b, &kg, 4);
        std::lock_guard<std::mutex> g(link_.sim().lock());
        PlcMemory& m = link_.sim().memory();
        m.set_data_word(*m.block(block_db, 130), static_cast<std::uint16_t>(2 + 2 * k), static_cast<std::uint16_t>(b[0] << 8 | b[1]));
        m.set_data_word(*m.block(block_db, 130), static_cast<std::uint16_t>(3 + 2 * k), static_cast<std::uint16_t>(b[2] << 8 | b[3]));
    }

    // Waits until the block has run two cycles more; false when it has not
    // within a bound that only a stopped simulator reaches.
    bool cycles_run()
    {
        auto time = [this] {
            std::lock_guard<std::mutex> g(link_.sim().lock());
            return link_.sim().cycle().time_ms();
        };
        const std::int64_t from = time();
        return korv::wait_until([&] { return time() >= from + 2 * link_.sim().cycle().cycle_ms(); },
                                std::chrono::seconds(20));
    }

    RecordedMessages messages_;
    SimulatedLink link_;
};

TEST_F(MonitoringPlcTest, SamplesThePlcInputs)
{
    set_input(0, -2.5f);
    set_input(1, 7.25f);
    start("wait 2000\nkey s\nwait 100\nkey Esc\n");
    layout_init();
    menue_beobachten();
    EXPECT_TRUE(messages_.texts.empty()) << messages_.texts.front();
    ASSERT_GT(rzeiger, 10);
    for (int k = 0; k < rzeiger; ++k) {
        EXPECT_FLOAT_EQ(ring[k][0], -2.5f) << k;
        EXPECT_FLOAT_EQ(ring[k][1], 7.25f) << k;
    }
}

TEST_F(MonitoringPlcTest, ShowsThePlcsOutputsAndMarksADesignItComputesDifferently)
{
    ASSERT_EQ(read_fpl("assets/projects/SMALL.FPL"), 0);
    {
        std::lock_guard<std::mutex> g(link_.sim().lock());
        PlcMemory& m = link_.sim().memory();
        std::string error, warning;
        ASSERT_TRUE(load_image(m, *m.block(block_db, 130), prj, error, warning)) << error;
    }
    // TempError -0.3, TempTrend 0: "cold" 0.6 gives inc, "normal" 0.4 hold.
    set_input(0, -0.3f);
    set_input(1, 0.0f);
    ASSERT_TRUE(cycles_run()) << "the block ran no cycles";
    struct Case {
        const char* what;
        float inc;  // the singleton of "inc" in the workbench's project
        bool differs;
    };
    for (const Case& c : {Case{"the design the block holds", 0.5f, false},
                          Case{"inc moved since it was sent", 0.7f, true}}) {
        SCOPED_TRACE(c.what);
        prj.ausg_memb[0][3] = c.inc;
        rzeiger = bzeiger = FlgKompl = 0;
        start("wait 2000\nkey s\nwait 100\nkey Esc\n");
        layout_init();
        menue_beobachten();
        EXPECT_TRUE(messages_.texts.empty()) << messages_.texts.front();
        EXPECT_EQ(FlgPlcOut, 1);
        ASSERT_GT(rzeiger, 5);
        for (int k = 0; k < rzeiger; ++k) {
            EXPECT_NEAR(ring[k][PLC_VALUES], 0.3f, 1e-5) << k;
            record_infer(k);
            EXPECT_EQ(plc_differs(ring[k], out, 0), c.differs) << k;
        }
        // The PLC's row on a red face, and a tick at the top of the trend.
        EXPECT_EQ(bgi::getpixel(bzp.x1 + 2, bzp.y1 + 2), c.differs ? 4 : LightGray);
        EXPECT_EQ(bgi::getpixel(X0 - 7 + 2, trend_top() + 2) == 4, c.differs);
    }
}

TEST_F(MonitoringPlcTest, ALostLinkEndsTheScreen)
{
    // Nothing answers whatever the time-out: the workbench loads the driver
    // with a short one.
    timeout_var = 6;
    link_.detach_line();
    start("wait 2000\nkey Esc\n");
    layout_init();
    menue_beobachten();
    EXPECT_FALSE(messages_.texts.empty());
    // It ended on the first read, long before the script's Esc.
    EXPECT_LT(clk::now_ms(), 1500);
}

}  // namespace
