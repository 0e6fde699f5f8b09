// The link library and the driver's engine against the simulator on virtual
// time, for a second request while one runs.
#include "link_harness.h"
#include "test_bound.h"
#include "virtual_link.h"

#include <chrono>
#include <gtest/gtest.h>

namespace {

using namespace std::chrono_literals;

class VirtualLinkTest : public ::testing::Test {
protected:
    void plc(SimOptions o)
    {
        o.inputs_enabled = false;
        std::string error;
        ASSERT_TRUE(link_.start(o, error)) << error;
        ASSERT_EQ(link_.load(link_timeout), 0);
    }
    void TearDown() override
    {
        link_.stop();
        EXPECT_EQ(link_.sim().violations(), 0u) << "the simulator saw the driver break the protocol (see stderr)";
    }
    // A status word the driver's thread writes.
    static std::uint16_t load(const std::uint16_t& word) { return __atomic_load_n(&word, __ATOMIC_ACQUIRE); }

    VirtualLink link_;
};

} // namespace

TEST_F(VirtualLinkTest, BusyWhileARequestRuns)
{
    plc({});
    // The PLC does not get to answer until the second request has been made.
    link_.line().hold(true);
    std::uint16_t first = 0, second = 0;
    std::uint8_t buf[2], buf2[2];
    ASSERT_EQ(db_read_as(130, 0, 1, buf, &first), 0);
    ASSERT_EQ(db_read_as(130, 0, 1, buf2, &second), 0);
    EXPECT_EQ(second, 2048);
    EXPECT_EQ(load(first), 1);
    link_.line().hold(false);
    ASSERT_TRUE(korv::wait_until([&] { return load(first) != 1; }, 20s)) << "the first request never ended";
    EXPECT_EQ(first, 0);
}
