// The link settings form, headless: its fields and checks, and the Test
// button showing the PLC status against the simulated PLC.
#include "link_options.h"

#include "link_harness.h"
#include "link_settings.h"
#include "link_setup.h"
#include "messages.h"
#include "sound/sound.h"
#include "workbench_fixture.h"  // RecordedMessages

namespace {

// Runs the settings form by itself, without the main screen, and records messages instead of
// showing them. The simulated PLC stays idle unless a test starts it.
class LinkOptionsTest : public UiTest {
protected:
    void SetUp() override
    {
        SSIM = {};
        OpenFlg = 0;
        set_core_messages(&messages_);
    }
    void TearDown() override
    {
        // The link is closed while the simulated PLC still runs, since closing may need the other
        // end of the line.
        if (OpenFlg)
            close_veltric();
        link_.stop();
        // messages_ dies with the fixture, so the core must not keep a pointer to it.
        set_core_messages(nullptr);
        SSIM = {};
        UiTest::TearDown();
    }
    // Returns the key that closed the form, 13 for Enter. beeps_ holds the starting count first
    // and the number of beeps in this run afterwards.
    int run(const std::string& script)
    {
        start(script);
        beeps_ = sound::beep_count();
        const int key = option_veltric();
        beeps_ = sound::beep_count() - beeps_;
        return key;
    }
    RecordedMessages messages_;
    SimulatedLink link_;
    int beeps_ = 0;
};

}  // namespace

// 5 and 32 are refused with a beep and the field stays open for the next number, hence two beeps.
// The last Enter closes the form.
TEST_F(LinkOptionsTest, FieldsTakeOnlyWhatTheirChecksAccept)
{
    EXPECT_EQ(run("key c\ntype 5\nkey Enter\ntype 3\nkey Enter\n"
                  "key p\ntype 32\nkey Enter\ntype 31\nkey Enter\n"
                  "key i\ntype 103\nkey Enter\nkey Enter\n"), 13);
    EXPECT_EQ(SSIM.interface, 3);
    EXPECT_EQ(SSIM.channel, 31);
    EXPECT_EQ(SSIM.interrupt, 103);
    EXPECT_EQ(beeps_, 2);
    EXPECT_TRUE(screen_unchanged());
}

// D12 and DXA are refused with a beep each. The accepted dx7 is stored as type 'X' and number 7,
// and block_name builds the upper case form from those two.
TEST_F(LinkOptionsTest, BlockNameIsStoredAndShownInItsNormalForm)
{
    EXPECT_EQ(run("key d\ntype D12\nkey Enter\ntype DXA\nkey Enter\ntype dx7\nkey Enter\nsnap /tmp/link_options_dx7.png\nkey Enter\n"), 13);
    EXPECT_EQ(SSIM.block_type, 'X');
    EXPECT_EQ(SSIM.block_number, 7);
    EXPECT_EQ(beeps_, 2);
    EXPECT_EQ(block_name(), "DX7");
    std::remove("/tmp/link_options_dx7.png");
}

TEST_F(LinkOptionsTest, TestShowsThePlcStatusAndKeepsTheFormOpen)
{
    REQUIRE_LINK_DRIVER();
    SimOptions o;
    o.inputs_enabled = false;
    std::string error;
    ASSERT_TRUE(link_.start(o, error)) << error;
    ASSERT_EQ(link_.load(link_timeout), 0);  // points REVE_COM1 at the line
    // Loading was needed only to set up the line. The driver is taken out again so that the Test
    // button has to load it itself.
    ASSERT_EQ(unload_tool(), 0);
    link_tool_dir = std::filesystem::absolute(SimulatedLink::driver_dir()).string();
    EXPECT_EQ(run("key t\nwait 10\nkey Enter\n"), 13);
    ASSERT_EQ(messages_.texts.size(), 1u);
    EXPECT_NE(messages_.texts[0].find("Fuzzy system:           free"), std::string::npos) << messages_.texts[0];
    // The link opened by the Test button outlives the form, which is why TearDown closes it.
    EXPECT_EQ(OpenFlg, 1);
}

namespace {

// Drives the whole workbench against the simulated PLC, with the link as input source.
class LinkSessionTest : public WorkbenchTest {
protected:
    void TearDown() override
    {
        if (OpenFlg)
            close_veltric();
        link_.stop();
        // CommFlg is global; going back to the curve generator keeps later tests off the link.
        CommFlg = 1;
        WorkbenchTest::TearDown();
    }
    // Starts a PLC with data block 130 of the given length, then resets the settings and selects
    // the link, so a session begins unopened with default settings.
    void plc(std::uint16_t words)
    {
        SimOptions o;
        o.inputs_enabled = false;
        o.blocks.push_back({block_db, 130, words});
        std::string error;
        ASSERT_TRUE(link_.start(o, error)) << error;
        ASSERT_EQ(link_.load(link_timeout), 0);
        ASSERT_EQ(unload_tool(), 0);
        link_tool_dir = std::filesystem::absolute(SimulatedLink::driver_dir()).string();
        SSIM = {};
        OpenFlg = 0;
        CommFlg = 0;
    }
    SimulatedLink link_;
};

}  // namespace

// Each command leaves one recorded message, in script order. The changed cell leaves the project
// unsaved, so loading asks first, and the final "key y" answers the same question at the end of
// the program.
TEST_F(LinkSessionTest, TransferCompareChangeAndLoadBack)
{
    REQUIRE_LINK_DRIVER();
    plc(1300);
    // Transfer; Compare; a rule cell changed; Compare again; Load from the PLC.
    run("key t\nwait 10\nkey f\nkey c\nwait 2100\nkey Tab\nkey Enter\nkey Down\nkey Enter\nwait 10\n"
        "key f\nkey c\nwait 10\nkey f\nkey l\nwait 10\nkey f\nkey e\nkey y\n",
        "SMALL.FPL");
    ASSERT_EQ(messages_.texts.size(), 4u);
    EXPECT_NE(messages_.texts[0].find("integer range you are"), std::string::npos);  // ranges of -1..1
    EXPECT_EQ(messages_.texts[1], "Fuzzy-System in the PC and\nPLC  identical!");
    // The changed cell is in the first rule. The message names a group of ten rules, although
    // SMALL has only nine.
    EXPECT_EQ(messages_.texts[2], "PLC data comparison test\nfailed!\n< Rule 1-10 >");
    // The question before loading is answered 'N' by the recorder.
    EXPECT_NE(messages_.texts[3].find("has not been saved!"), std::string::npos);
    EXPECT_EQ(IntFlg, 1);
    // The refused load leaves the project and its name in place; "(Integer)" goes with IntFlg
    // being set.
    EXPECT_NE(std::string(projekt_text()).find("SMALL (Integer)"), std::string::npos) << projekt_text();
}
