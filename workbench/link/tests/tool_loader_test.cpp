/*
 * Checks loading, attaching and removing the driver, and the requests the link library sends to
 * it, without the real driver. A fake entry is put on the driver's vector; it copies each
 * parameter block into shared lists and stores fake_answer as the status. A test therefore calls a
 * library function and then looks up what reached the driver. The library keeps its state in
 * globals, which the fixture resets before each test.
 */
#include "link_library.h"

#include <atomic>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <gtest/gtest.h>
#include <vector>

namespace {

// A driver stand-in on a vector: it records each block and answers at once.
unsigned char fake_image[tool_header_size];
// The blocks in order of arrival, with the data each carried at the same index in seen_data.
std::vector<par_block_t> seen;
std::vector<std::vector<std::uint8_t>> seen_data;
std::uint16_t fake_answer = 0;

// The buffer is copied during the call because it belongs to the caller and may change afterwards.
// Only blocks with area D carry data; in others length can mean something else, such as the
// timeout of function 3. A read, function 7, is answered with the bytes 12 34.
void fake_entry(par_block_t* b)
{
    seen.push_back(*b);
    std::vector<std::uint8_t> data;
    if (b->buffer && b->area == 'D')
        data.assign(b->buffer, b->buffer + b->length);
    seen_data.push_back(data);
    if (b->function == 7 && b->area == 'D' && b->buffer && b->length >= 2) {
        b->buffer[0] = 0x12;
        b->buffer[1] = 0x34;
    }
    // The status is stored last, since it tells the caller that the buffer is ready.
    std::atomic_ref<std::uint16_t>(*b->status_ptr).store(fake_answer);
}

class ToolLoader : public ::testing::Test {
protected:
    void SetUp() override
    {
        tool_inst = 0;
        toolint_nr = 104;
        com_irq = 5;
        tool_vector(toolint_nr) = {};
        toolbox_ptr = {};
        seen.clear();
        seen_data.clear();
        fake_answer = 0;
        std::memset(fake_image, 0, sizeof fake_image);
        // An entry on the vector counts as a driver only with the signature at this place in its
        // image.
        std::memcpy(fake_image + tool_signature_offset, tool_signature, tool_signature_length);
        dir = std::filesystem::temp_directory_path() / ("wb_link_test_" + std::to_string(::getpid()));
        std::filesystem::create_directories(dir);
    }
    void TearDown() override
    {
        tool_vector(toolint_nr) = {};
        tool_inst = 0;
        toolbox_ptr = {};
        std::filesystem::remove_all(dir);
    }
    std::filesystem::path dir;
};

TEST_F(ToolLoader, CallsBeforeLoadingSay517)
{
    std::uint16_t words = 2, value = 0;
    std::uint8_t buf[32];
    EXPECT_EQ(db_read_as(130, 0, 2, buf), 517);
    EXPECT_EQ(dx_write_as(7, 0, 2, buf), 517);
    EXPECT_EQ(db_read(130, 0, &words, buf), 517);
    EXPECT_EQ(dx_write(130, 0, &words, buf), 517);
    EXPECT_EQ(db_readw(130, 0, &value), 517);
    EXPECT_EQ(dx_writew(130, 0, &value), 517);
    EXPECT_EQ(ag_info(reinterpret_cast<char*>(buf)), 517);
    EXPECT_EQ(ag_zustand(buf), 517);
    EXPECT_EQ(init_pg_mux(0), 517);
    EXPECT_EQ(init_pg_mux(3), 517);
    EXPECT_EQ(unload_tool(), 517);
    // Nothing is loaded, so even a change of interface stops with the same status.
    EXPECT_EQ(new_ss(1), 517);
}

TEST_F(ToolLoader, InterfaceTypeAndIrqChecks)
{
    EXPECT_EQ(load_tool_from(dir, 0), 512);
    EXPECT_EQ(load_tool_from(dir, 5), 512);
    // Interfaces 3 and 4 also depend on com_irq: 4 and 8 are refused here.
    com_irq = 4;
    EXPECT_EQ(load_tool_from(dir, 3), 512);
    com_irq = 8;
    EXPECT_EQ(load_tool_from(dir, 4), 512);
    // No driver is loaded, yet the answer is 512 and not 517, so the interface is checked before
    // the driver.
    EXPECT_EQ(new_ss(3), 512);
    EXPECT_EQ(tool_inst, 0);
}

TEST_F(ToolLoader, MissingAndForeignFiles)
{
    EXPECT_EQ(load_tool_from(dir, 1), 258);
    std::ofstream(dir / "REVE.ZIV") << "not a driver image\n";
    // The status tells a missing file, 258, from one that exists but is no driver, 514.
    EXPECT_EQ(load_tool_from(dir, 1), 514);
    EXPECT_EQ(load_tool_from("relative/dir", 1), 258);
    EXPECT_EQ(tool_inst, 0);
}

TEST_F(ToolLoader, ResidentDriverIsUsedButNeverRemoved)
{
    tool_vector(toolint_nr) = {fake_image, fake_entry};
    // 513 reports that a driver was already on the vector. It is used as it is, and a further load
    // answers 515.
    EXPECT_EQ(load_tool_from(dir, 1), 513);
    EXPECT_EQ(tool_inst, 2);
    EXPECT_EQ(load_tool_from(dir, 1), 515);
    EXPECT_EQ(unload_tool(), 516);
    EXPECT_EQ(new_ss(1), 516);
    // After the refused removal the vector and the signature in the image must be as before, since
    // the driver belongs to someone else.
    EXPECT_EQ(tool_vector(toolint_nr).entry, &fake_entry);
    EXPECT_EQ(fake_image[7], tool_signature[3]);
}

TEST_F(ToolLoader, AttachedDriverCarriesRequests)
{
    tool_vector(toolint_nr) = {fake_image, fake_entry};
    // Takes over the driver found on the vector without loading a file. State 3 marks this, and
    // such a driver cannot be removed either.
    toolbox_loaded();
    EXPECT_EQ(tool_inst, 3);
    EXPECT_EQ(unload_tool(), 516);

    timeout_var = 20;
    EXPECT_EQ(new_ss(2), 0);
    ASSERT_EQ(seen.size(), 1u);
    EXPECT_EQ(seen[0].function, 3);
    // Interface 2 travels counted from zero, and the length field carries the timeout.
    EXPECT_EQ(seen[0].start, 1);
    EXPECT_EQ(seen[0].length, 20);
    EXPECT_EQ(seen[0].irq_vector, 11);
    // The fixture does not reset this global, so 20 must not stay behind for later tests.
    timeout_var = 36;

    std::uint16_t value = 0;
    EXPECT_EQ(db_readw(130, 9, &value), 0);
    // The PLC sends the high byte first, so 12 34 has to arrive as 0x1234.
    EXPECT_EQ(value, 0x1234);
    EXPECT_EQ(seen[1].area, 'D');
    EXPECT_EQ(seen[1].block_type, 1);
    EXPECT_EQ(seen[1].function, 7);
    EXPECT_EQ(seen[1].start, 9);
    EXPECT_EQ(seen[1].length, 2);

    value = 0xFFFE;
    EXPECT_EQ(dx_writew(7, 3, &value), 0);
    // The driver gets the bytes in PLC order, but the caller's variable must read the same after
    // the call.
    EXPECT_EQ(value, 0xFFFE);
    EXPECT_EQ(seen[2].block_type, 12);
    EXPECT_EQ(seen[2].function, 8);
    EXPECT_EQ(seen_data[2], (std::vector<std::uint8_t>{0xFF, 0xFE}));

    std::uint16_t own = 0;
    EXPECT_EQ(db_write_as(1, 0, 1, &value, &own), 0);
    // With a status word of its own the caller can follow this request apart from others.
    EXPECT_EQ(seen[3].status_ptr, &own);

    // The fake still answers 0 here, so 2049 comes from the check of the channel, which runs from
    // 1 to 31.
    EXPECT_EQ(init_pg_mux(0), 2049);
    EXPECT_EQ(init_pg_mux(32), 2049);
    fake_answer = 2049;
    EXPECT_EQ(init_pg_mux(31), 2049);
    EXPECT_EQ(seen.back().function, 15);
    EXPECT_EQ(seen.back().start, 31);
    EXPECT_EQ(seen.back().area, 0);
}

TEST_F(ToolLoader, WordCountComesBackFromTheBlock)
{
    tool_vector(toolint_nr) = {fake_image, [](par_block_t* b) {
        // The length counts bytes, so 10 comes back to the caller as 5 words.
        b->length = 10;  // the driver shortens a transfer past the block's end
        std::atomic_ref<std::uint16_t>(*b->status_ptr).store(0);
    }};
    toolbox_loaded();
    std::uint8_t buf[40];
    std::uint16_t words = 10;
    EXPECT_EQ(db_read(130, 5, &words, buf), 0);
    EXPECT_EQ(words, 5);
}

TEST_F(ToolLoader, ComPathsBecomeAbsolute)
{
    setenv("REVE_COM2", "plc-link", 1);
    setenv("REVE_COM3", "/dev/ttyUSB0", 1);
    link_com_paths_absolute();
    // A relative path is tied to the current directory at the time of the call, so a later change
    // of directory cannot redirect it; an absolute one is kept.
    EXPECT_EQ(std::string(getenv("REVE_COM2")), (std::filesystem::current_path() / "plc-link").string());
    EXPECT_EQ(std::string(getenv("REVE_COM3")), "/dev/ttyUSB0");
    unsetenv("REVE_COM2");
    unsetenv("REVE_COM3");
}

} // namespace
