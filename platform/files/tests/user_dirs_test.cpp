/*
 * Checks the directory lookups and copy_missing against the real process environment and file
 * system. Each lookup case runs under its own scoped set of variables, undone before the next case
 * begins. The program-directory test depends on the test binary's own name and place, and the copy
 * test works in a fresh directory below /tmp that it removes at the end.
 */
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <optional>
#include <unistd.h>

#include "files/user_dirs.h"

namespace fs = std::filesystem;

namespace {

// Sets the variables for the test's length and puts the old values back.
class Environment {
public:
    explicit Environment(const std::map<std::string, std::optional<std::string>>& values)
    {
        // The old value is copied into a string before Set runs, because setenv may invalidate the
        // pointer getenv returned. A variable that was not set is stored as nullopt, so the
        // destructor unsets it again.
        for (const auto& [name, value] : values) {
            const char* old = std::getenv(name.c_str());
            saved_[name] = old ? std::optional<std::string>(old) : std::nullopt;
            Set(name, value);
        }
    }
    ~Environment()
    {
        for (const auto& [name, value] : saved_) Set(name, value);
    }

private:
    static void Set(const std::string& name, const std::optional<std::string>& value)
    {
        // nullopt removes the variable, while an empty string sets it to empty; the cases need
        // both.
        if (value)
            setenv(name.c_str(), value->c_str(), 1);
        else
            unsetenv(name.c_str());
    }
    std::map<std::string, std::optional<std::string>> saved_;
};

TEST(UserDirs, BaseDirectoriesFromXdgElseBelowHome)
{
    const std::nullopt_t unset = std::nullopt;
    const struct {
        std::optional<std::string> xdg_config, xdg_data, home;
        std::string config, data;
    } cases[] = {
        {"/c", "/d", "/home/u", "/c", "/d"},
        {unset, unset, "/home/u", "/home/u/.config", "/home/u/.local/share"},
        {"", "", "/home/u", "/home/u/.config", "/home/u/.local/share"},
        // A relative value does not count.
        {"conf", "data", "/home/u", "/home/u/.config", "/home/u/.local/share"},
        {unset, unset, unset, "", ""},
        {unset, unset, "relative", "", ""},
    };
    for (const auto& c : cases) {
        Environment env({{"XDG_CONFIG_HOME", c.xdg_config}, {"XDG_DATA_HOME", c.xdg_data}, {"HOME", c.home}});
        EXPECT_EQ(files::config_home(), c.config) << c.home.value_or("(no HOME)");
        EXPECT_EQ(files::data_home(), c.data) << c.home.value_or("(no HOME)");
    }
}

TEST(UserDirs, TheProgramAndItsInstallation)
{
    const fs::path dir = files::program_directory();
    EXPECT_TRUE(fs::exists(dir / "files_test")) << dir;
    EXPECT_EQ(fs::path(files::installed_data_directory()), dir.parent_path() / "share");
}

TEST(UserDirs, CopyingLeavesWhatIsThere)
{
    char name[] = "/tmp/user_dirs_test_XXXXXX";
    ASSERT_NE(mkdtemp(name), nullptr);
    const fs::path root = name, from = root / "from", to = root / "to";
    fs::create_directories(from / "robots");
    // Each stream is a temporary that closes at the end of its statement, so the contents are
    // written before copy_missing reads them.
    std::ofstream(from / "IOCARD.CFG") << "sample";
    std::ofstream(from / "robots" / "arm.rbt") << "arm";
    fs::create_directories(to);
    std::ofstream(to / "IOCARD.CFG") << "mine";

    std::string error;
    ASSERT_TRUE(files::copy_missing(from, to, error)) << error;
    auto read = [](const fs::path& p) {
        std::ifstream in(p);
        return std::string(std::istreambuf_iterator<char>(in), {});
    };
    EXPECT_EQ(read(to / "IOCARD.CFG"), "mine");
    EXPECT_EQ(read(to / "robots" / "arm.rbt"), "arm");

    // A single file, copied where it is missing.
    ASSERT_TRUE(files::copy_missing(from / "IOCARD.CFG", to / "robots" / "IOCARD.CFG", error)) << error;
    // The target exists, so nothing is copied, yet the call still returns true.
    ASSERT_TRUE(files::copy_missing(from / "IOCARD.CFG", to / "IOCARD.CFG", error)) << error;
    EXPECT_EQ(read(to / "robots" / "IOCARD.CFG"), "sample");
    EXPECT_EQ(read(to / "IOCARD.CFG"), "mine");

    // A missing source is not a regular file, so the call goes on to the directory walk, and
    // opening that fails.
    EXPECT_FALSE(files::copy_missing(root / "none", to, error));
    EXPECT_FALSE(error.empty());
    fs::remove_all(root);
}

}  // namespace
