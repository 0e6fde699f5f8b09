// The link library with the real REVE.ZIV: return codes around loading.
#include "link_library.h"
#include "pty_pair.h"

#include <cstdlib>
#include <cstring>
#include <dlfcn.h>
#include <gtest/gtest.h>

namespace {

// KORV_BIN has to be set before these tests run: getenv returns null for a missing variable, and a
// std::string cannot be built from null.
std::string bin_dir()
{
    return std::getenv("KORV_BIN");
}

TEST(LoadTool, ReturnCodesAroundALoad)
{
    PtyPair pty;
    ASSERT_EQ(pty.open(), 0);
    // Set before the load, because loading opens the line: the second test names a missing device
    // here and the load returns 2049.
    setenv("REVE_COM1", pty.slave_path().c_str(), 1);
    toolint_nr = 104;
    std::uint16_t words = 1;
    std::uint8_t buf[2];
    EXPECT_EQ(db_read(130, 0, &words, buf), 517);
    ASSERT_EQ(load_tool_from(bin_dir(), 1), 0);
    EXPECT_EQ(tool_inst, 1);
    EXPECT_EQ(tool_vector(104).image, tool_head);
    EXPECT_EQ(std::memcmp(tool_head + 4, tool_signature, 30), 0);
    // Integer division makes 510 / 16 equal 31, so 32 is expected.
    EXPECT_EQ(special_tool_1(), 0 + 510 / 16 + 1);
    EXPECT_EQ(load_tool_from(bin_dir(), 1), 515);
    EXPECT_EQ(new_ss(1), 0);
    setenv("REVE_COM2", "/nonexistent/tty", 1);
    EXPECT_EQ(new_ss(2), 2049);
    unsetenv("REVE_COM2");
    EXPECT_EQ(new_ss(1), 0);
    EXPECT_EQ(init_pg_mux(0), 2049);

    // Keep the image mapped past the unload to see what unloading left in it.
    void* extra = dlopen((bin_dir() + "/REVE.ZIV").c_str(), RTLD_NOW | RTLD_LOCAL);
    ASSERT_NE(extra, nullptr);
    // Copied before the unload, so that the image can still be read through it afterwards.
    unsigned char* image = tool_head;
    EXPECT_EQ(unload_tool(), 0);
    // The signature starts at offset 4, so its fourth character is at 4 + 3 = 7.
    EXPECT_EQ(image[7], 0) << "the signature's fourth character";
    EXPECT_EQ(tool_inst, 0);
    EXPECT_EQ(tool_vector(104).entry, nullptr);
    EXPECT_EQ(unload_tool(), 517);
    EXPECT_EQ(load_tool_from(bin_dir(), 1), 514) << "a spoilt image is never taken again";
    dlclose(extra);
    unsetenv("REVE_COM1");
}

TEST(LoadTool, FailedInitialisationLeavesTheDriverLoaded)
{
    // The load reports the failed set-up but keeps the driver, so an unload is still needed and
    // must succeed.
    setenv("REVE_COM1", "/nonexistent/tty", 1);
    toolint_nr = 104;
    EXPECT_EQ(load_tool_from(bin_dir(), 1), 2049);
    EXPECT_EQ(tool_inst, 1);
    char text[24];
    EXPECT_EQ(ag_info(text), 2049);
    EXPECT_EQ(unload_tool(), 0);
    unsetenv("REVE_COM1");
}

} // namespace
