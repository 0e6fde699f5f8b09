// The gallery renders every shot, in colour and in monochrome.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

#include <sys/wait.h>
#include <unistd.h>

namespace fs = std::filesystem;

namespace {

class GalleryTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        dir_ = fs::temp_directory_path() / ("ui-gallery-test-" + std::to_string(::getpid()));
        fs::remove_all(dir_);
    }
    void TearDown() override { fs::remove_all(dir_); }

    static std::string tool() { return std::string(std::getenv("KORV_BIN")) + "/ui-gallery"; }

    fs::path dir_;
};

bool is_png(const fs::path& file)
{
    std::ifstream f(file, std::ios::binary);
    char magic[8] = {};
    f.read(magic, 8);
    return std::string(magic + 1, 3) == "PNG";
}

TEST_F(GalleryTest, WritesEveryShotInBothModes)
{
    ASSERT_NE(std::getenv("KORV_BIN"), nullptr);
    ASSERT_EQ(std::system((tool() + " " + dir_.string() + " 2>&1").c_str()), 0);
    const char* shots[] = {"form", "form_choice", "line_editor_before", "line_editor_editing", "input_text",
                           "input_text_editing", "input_number", "input_name", "message_delay", "message_wait",
                           "message_question", "message_corner", "select", "select_hot_keys", "buttons",
                           "title", "title_ega", "diagram"};
    for (const char* shot : shots) {
        for (const std::string prefix : {"", "mono_"}) {
            const fs::path file = dir_ / (prefix + shot + ".png");
            EXPECT_TRUE(fs::exists(file) && is_png(file)) << file;
        }
    }
}

TEST_F(GalleryTest, RefusesBadArguments)
{
    // Exactly the usage status: any other failure (a crash, a sanitizer's exit) is a fault.
    for (const char* args : {"", " a b", " --interactive --bogus"}) {
        const int status = std::system((tool() + args + " > /dev/null 2>&1").c_str());
        EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 2) << args << ": " << status;
    }
}

}  // namespace
