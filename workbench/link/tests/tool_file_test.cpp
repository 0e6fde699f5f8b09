// The driver file's checks before loading: what is refused and with which
// line, and that a refused file never runs.
#include "link_library.h"
#include "scripted_messages.h"
#include "tool_file.h"

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <gtest/gtest.h>
#include <iterator>
#include <string>
#include <unistd.h>
#include <vector>

namespace fs = std::filesystem;

namespace {

TEST(ToolFile, RefusesAFileOthersMayHaveChanged)
{
    // A file passes if it is a regular one, belongs to root or to the user running the program,
    // and is writable by its owner alone. Ownership by root does not excuse a writable file, and a
    // program running as root refuses files of ordinary users.
    const struct {
        mode_t mode;
        unsigned owner, own;
        const char* refusal;
    } cases[] = {
        {S_IFREG | 0755, 1000, 1000, ""},
        {S_IFREG | 0700, 0, 1000, ""},
        {S_IFREG | 0755, 0, 0, ""},
        {S_IFREG | 0775, 1000, 1000, "REVE.ZIV is writable by group or others"},
        {S_IFREG | 0757, 0, 1000, "REVE.ZIV is writable by group or others"},
        {S_IFREG | 0755, 1001, 1000, "REVE.ZIV belongs to another user"},
        {S_IFREG | 0755, 1000, 0, "REVE.ZIV belongs to another user"},
        {S_IFDIR | 0755, 1000, 1000, "REVE.ZIV is not a regular file"},
        {S_IFIFO | 0600, 1000, 1000, "REVE.ZIV is not a regular file"},
    };
    for (const auto& c : cases) {
        // The status is filled in by hand, so ownership and file types can be tried without root
        // rights or real files.
        struct stat st{};
        st.st_mode = c.mode;
        st.st_uid = c.owner;
        EXPECT_EQ(tool_file_refusal(st, c.own), c.refusal) << std::oct << c.mode << std::dec << " " << c.owner;
    }
}

std::vector<unsigned char> bytes_of(const fs::path& file)
{
    std::ifstream in(file, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), {}};
}

TEST(ToolFile, FindsTheSignatureOnlyWhereTheImageLies)
{
    // KORV_BIN has to name the directory with the built driver; a path cannot be made from the
    // null pointer that getenv returns for an unset variable.
    const std::vector<unsigned char> driver = bytes_of(fs::path(std::getenv("KORV_BIN")) / "REVE.ZIV");
    ASSERT_GT(driver.size(), 1000u);
    EXPECT_TRUE(tool_image_signed(driver.data(), driver.size()));
    // Cut short before its section table, near its end, the file says nothing.
    for (const std::size_t size : {std::size_t(0), std::size_t(63), driver.size() / 2})
        EXPECT_FALSE(tool_image_signed(driver.data(), size)) << size;
    const std::string text(driver.begin(), driver.end());
    const std::size_t at = text.find(tool_signature);
    ASSERT_NE(at, std::string::npos);
    std::vector<unsigned char> spoilt = driver;
    // One flipped bit in the signature's fourth character is enough for a refusal.
    spoilt[at + 3] ^= 0x20;
    EXPECT_FALSE(tool_image_signed(spoilt.data(), spoilt.size()));
    // The signature elsewhere in a file is no image header.
    const std::vector<unsigned char> other = bytes_of(fs::path(std::getenv("KORV_BIN")) / "plclink");
    std::vector<unsigned char> with_text = other;
    // Inserted at byte 200, the signature is present in the file but not where the check looks for
    // it, so a plain search through the bytes would wrongly accept this file.
    with_text.insert(with_text.begin() + 200, tool_signature, tool_signature + tool_signature_length);
    EXPECT_FALSE(tool_image_signed(with_text.data(), with_text.size()));
}

// Gives each test a directory of its own, named after the process so that parallel runs do not
// collide, and a recorder for messages. The driver state lives in globals of the link library, so
// it is reset here before each test.
class ToolFileLoad : public ::testing::Test {
protected:
    void SetUp() override
    {
        dir = fs::temp_directory_path() / ("wb_tool_file_test_" + std::to_string(::getpid()));
        fs::remove_all(dir);
        fs::create_directories(dir);
        tool_inst = 0;
        toolint_nr = 104;
        tool_vector(toolint_nr) = {};
        // With no such line a good driver still loads and then reports 2049. That shows the
        // loading worked without needing a serial port.
        setenv("REVE_COM1", "/nonexistent/tty", 1);
        set_core_messages(&messages);
    }
    void TearDown() override
    {
        // The library holds a pointer to a member of this fixture, so it is cleared before the
        // fixture is destroyed.
        set_core_messages(nullptr);
        unsetenv("REVE_COM1");
        fs::remove_all(dir);
    }
    // Puts file into dir as REVE.ZIV with mode.
    void place(const fs::path& file, fs::perms mode)
    {
        const fs::path tool = dir / "REVE.ZIV";
        // copy_file fails if the target exists, and a fresh copy also belongs to the current user
        // again after a test has changed the owner.
        fs::remove(tool);
        fs::copy_file(file, tool);
        fs::permissions(tool, mode);
    }
    // Loads from dir: the status and the message shown for it.
    std::pair<std::uint16_t, std::string> load()
    {
        const std::uint16_t rc = load_tool_from(dir, 1);
        // Earlier messages are dropped so that the first text is the one for this status. The
        // message is asked for right after the load because its second line gives the reason of
        // that refusal.
        messages.texts.clear();
        error_veltric(rc);
        return {rc, messages.texts.at(0)};
    }

    fs::path dir;
    ScriptedMessages messages;
};

TEST_F(ToolFileLoad, OnlyASignedDriverThatOnlyItsOwnerMayWriteIsLoaded)
{
    const fs::path driver = fs::path(std::getenv("KORV_BIN")) / "REVE.ZIV";
    using fs::perms;
    const struct {
        const char* what;
        perms mode;
        const char* message;
    } refused[] = {
        {"group may write", perms::owner_all | perms::group_all | perms::others_read,
         "Wrong toolbox version\nREVE.ZIV is writable by group or others"},
        {"others may write", perms::owner_all | perms::others_write, "Wrong toolbox version\nREVE.ZIV is writable by group or others"},
    };
    for (const auto& c : refused) {
        place(driver, c.mode);
        EXPECT_EQ(load(), std::make_pair(std::uint16_t(514), std::string(c.message))) << c.what;
        // A refused file must leave the library as if nothing had been loaded.
        EXPECT_EQ(tool_inst, 0) << c.what;
    }
    // Only root may give a file away, so this case is skipped for ordinary users.
    if (::geteuid() == 0) {
        place(driver, perms::owner_all);
        ASSERT_EQ(::chown((dir / "REVE.ZIV").c_str(), 65534, 65534), 0);
        EXPECT_EQ(load(), std::make_pair(std::uint16_t(514), std::string("Wrong toolbox version\nREVE.ZIV belongs to another user")));
    }
    // Others may read the file here; reading is no ground for refusal, only writing is.
    place(driver, perms::owner_all | perms::group_read | perms::group_exec | perms::others_read);
    EXPECT_EQ(load_tool_from(dir, 1), 2049) << "loaded; only the line is missing";
    EXPECT_EQ(tool_inst, 1);
    EXPECT_EQ(tool_refusal, "");
    // The library loaded this driver itself, so it may also remove it; a status of 0 confirms
    // that.
    EXPECT_EQ(unload_tool(), 0);
}

TEST_F(ToolFileLoad, AFileWithoutTheSignatureNeverRuns)
{
    // readlink adds no terminator. The zeroed buffer and the size less one keep the path a valid
    // string.
    char self[4096] = {};
    ASSERT_GT(::readlink("/proc/self/exe", self, sizeof self - 1), 0);
    // The variable is the trace left by the library's initialisation. A shared library's
    // initialisers run as it is loaded, so the signature has to be checked in the file's bytes
    // before that.
    unsetenv("KORV_UNSIGNED_TOOL_RAN");
    place(fs::path(self).parent_path() / "unsigned_tool.so", fs::perms::owner_all);
    EXPECT_EQ(load(), std::make_pair(std::uint16_t(514), std::string("Wrong toolbox version\nREVE.ZIV has no driver signature")));
    EXPECT_EQ(std::getenv("KORV_UNSIGNED_TOOL_RAN"), nullptr) << "its initialisation ran";
    EXPECT_EQ(tool_inst, 0);

    fs::create_directory(dir / "REVE.ZIV.d");
    // A directory cannot be renamed over a regular file, so the file goes first.
    fs::remove(dir / "REVE.ZIV");
    fs::rename(dir / "REVE.ZIV.d", dir / "REVE.ZIV");
    EXPECT_EQ(load(), std::make_pair(std::uint16_t(514), std::string("Wrong toolbox version\nREVE.ZIV is not a regular file")));
}

} // namespace
