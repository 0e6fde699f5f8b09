// The workbench's main screen, headless, over a temporary directory holding
// copies of the sample projects: each run of the main loop is one script
// that ends with "End of program".
#pragma once

#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "disk_errors.h"
#include "main_screen.h"
#include "messages.h"
#include "option_menu.h"
#include "print_dialog.h"
#include "project.h"
#include "rule_editor.h"
#include "screen_layout.h"
#include "timer_tick.h"
#include "ui_fixture.h"

namespace fs = std::filesystem;

// Takes the core's messages instead of showing them, so a test reads them.
class RecordedMessages : public CoreMessages {
public:
    void wait(int, int, const std::string& text) override { texts.push_back(text); }
    void delay(int, int, const std::string& text, int) override { texts.push_back(text); }
    char ask(int, int, const std::string& text) override
    {
        texts.push_back(text);
        return 'N';
    }
    std::vector<std::string> texts;
};

class WorkbenchTest : public UiTest {
protected:
    void SetUp() override
    {
        old_dir_ = fs::current_path();
        char name[] = "/tmp/workbench_test_XXXXXX";
        ASSERT_NE(mkdtemp(name), nullptr);
        dir_ = name;
        for (const char* f : {"SMALL.FPL", "FULL.FPL"})
            fs::copy_file(old_dir_ / "assets/projects" / f, dir_ / f);
        fs::current_path(dir_);
        prj = fuzzy_project{};
        StartFlg = IntFlg = 0;
        CommFlg = 1;
        ANZ_TICKS = 0;
        NullFlg = 0;
        prnr = 0;
        prname[0] = '\0';
        przanz = 65;
        StartAnz = 0;
        Xrg = Yrg = Reg = 0;
    }

    void TearDown() override
    {
        UiTest::TearDown();
        set_core_messages(nullptr);
        set_disk_errors(nullptr);
        fs::current_path(old_dir_);
        fs::remove_all(dir_);
    }

    // Opens the screen on script and sets up what the start-up sets up.
    void open(const std::string& script, int height = 480)
    {
        start(script, height);
        layout_init();
        install_ui_messages();
        set_core_messages(&messages_);
        standard_farben(height == 350 ? EGA : VGA, false);
    }

    // Runs the main loop on script, started with file (if any) as on the
    // command line.
    void run(const std::string& script, const char* file = nullptr, int height = 480)
    {
        open(script, height);
        if (file) {
            std::snprintf(prj.eingname, sizeof prj.eingname, "%s", file);
            StartFlg = 1;
        }
        haupt_menue(height == 350 ? EGA : VGA);
    }

    static std::string read(const fs::path& p)
    {
        std::ifstream in(p, std::ios::binary);
        std::ostringstream s;
        s << in.rdbuf();
        return s.str();
    }

    // Pixels of colour c in the 8x8 cell at (x, y).
    static int ink(int x, int y, int c)
    {
        int n = 0;
        for (int j = 0; j < 8; ++j)
            for (int i = 0; i < 8; ++i) n += bgi::getpixel(x + i, y + j) == c;
        return n;
    }
    // Character cells of the project status line: the two marks.
    static bool write_mark_shown() { return ink(h2.x1 + 3, h2.y2 + 25, Yellow) > 0; }
    static bool send_mark_shown() { return ink(h2.x1 + 3 + 16, h2.y2 + 25, Yellow) > 0; }

    fs::path dir_, old_dir_;
    RecordedMessages messages_;
};
