// A test of the workbench's link operations against the simulated PLC: the
// link settings of no earlier test left over, the driver taken from the
// build, and the core's messages recorded.
#pragma once

#include "link_harness.h"
#include "link_settings.h"
#include "project.h"
#include "scripted_messages.h"

#include <filesystem>
#include <gtest/gtest.h>

class WorkbenchLinkTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        REQUIRE_LINK_DRIVER();
        SSIM = {};
        OpenFlg = IntFlg = CommFlg = 0;
        link_tool_dir = std::filesystem::absolute(SimulatedLink::driver_dir()).string();
        set_core_messages(&msgs_);
    }
    void TearDown() override { set_core_messages(nullptr); }

    ScriptedMessages msgs_;
};
