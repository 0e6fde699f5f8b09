// Each built program's --help against its manual page: every option the usage
// names must be documented on the page.
#include <gtest/gtest.h>

#include "test_bound.h"

#include <poll.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <regex>
#include <set>
#include <sstream>
#include <string>

namespace fs = std::filesystem;

namespace {

const char* const programs[] = {
    "fuzzy-workbench", "tavinor", "fpl", "plcsim", "plclink", "tavinor-cli", "ui-gallery", "fuzzy-archive",
};

struct ProgramRun {
    std::string text;  // stdout and stderr together
    int status = -1;   // the exit status, -1 when it did not exit
};

// Runs `program argument` in a directory of its own, so that it must not
// leave anything behind where it runs; kills it after a generous limit so a
// program that waits for input cannot hang the suite.
ProgramRun run_program(const fs::path& program, const char* argument)
{
    const fs::path dir = fs::temp_directory_path() / ("man_pages_test_" + std::to_string(getpid()));
    fs::create_directories(dir);
    int out[2];
    if (pipe(out) != 0) return {"[no pipe]"};
    const pid_t pid = fork();
    if (pid == 0) {
        dup2(out[1], 1);
        dup2(out[1], 2);
        close(out[0]);
        close(out[1]);
        if (chdir(dir.c_str()) != 0) _exit(127);
        setenv("QT_QPA_PLATFORM", "offscreen", 1);
        unsetenv("DISPLAY");
        if (!freopen("/dev/null", "r", stdin)) _exit(127);
        execl(program.c_str(), program.c_str(), argument, static_cast<char*>(nullptr));
        _exit(127);
    }
    close(out[1]);
    ProgramRun run;
    std::string& text = run.text;
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(20);
    for (;;) {
        const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(
            deadline - std::chrono::steady_clock::now()).count();
        pollfd p{out[0], POLLIN, 0};
        if (left <= 0 || poll(&p, 1, static_cast<int>(left)) <= 0) {
            kill(pid, SIGKILL);
            text += std::string("\n[killed: ") + argument + " did not end]";
            break;
        }
        char buffer[4096];
        const ssize_t n = read(out[0], buffer, sizeof buffer);
        if (n <= 0) break;
        text.append(buffer, static_cast<std::size_t>(n));
    }
    close(out[0]);
    int status = 0;
    if (!korv::wait_for_exit(pid, status, std::chrono::seconds(20)))
        text += std::string("\n[killed: ") + argument + " closed its output but did not end]";
    else if (WIFEXITED(status))
        run.status = WEXITSTATUS(status);
    fs::remove_all(dir);
    return run;
}

// The usage proper: a program that refuses --help first complains about it.
std::string usage_part(const std::string& text)
{
    const auto at = text.find("usage:");
    return at == std::string::npos ? text : text.substr(at);
}

std::set<std::string> options_named(const std::string& usage)
{
    static const std::regex option(R"((--[a-z][a-z0-9-]*)|(?:^|[\s\[|])(/[A-Z]{2,})\b)");
    std::set<std::string> found;
    for (std::sregex_iterator it(usage.begin(), usage.end(), option), end; it != end; ++it)
        found.insert((*it)[1].matched ? (*it)[1].str() : (*it)[2].str());
    return found;
}

// The page's text with the troff escapes that can split an option removed.
std::string page_text(const fs::path& page)
{
    std::ifstream in(page);
    std::stringstream raw;
    raw << in.rdbuf();
    std::string text = raw.str();
    text = std::regex_replace(text, std::regex(R"(\\-)"), "-");
    text = std::regex_replace(text, std::regex(R"(\\f[BIRP]|\\c)"), "");
    return text;
}

// The page's section NAME (".SH NAME" up to the next ".SH"), or "".
std::string section(const std::string& text, const std::string& name)
{
    const std::string head = ".SH " + name + "\n";
    const auto at = text.find(head);
    if (at == std::string::npos) return {};
    const auto end = text.find("\n.SH ", at + head.size());
    return text.substr(at + head.size(), end == std::string::npos ? std::string::npos : end - at - head.size());
}

// A built program and its page.
class ManPage : public testing::TestWithParam<const char*> {
protected:
    void SetUp() override
    {
        const char* bin = std::getenv("KORV_BIN");
        ASSERT_NE(bin, nullptr);
        program = fs::path(bin) / GetParam();
        if (!fs::exists(program)) GTEST_SKIP() << GetParam() << " is not built";
        page = fs::path("docs/man") / (std::string(GetParam()) + ".1");
        ASSERT_TRUE(fs::exists(page)) << "no manual page for " << GetParam();
        text = page_text(page);
    }

    fs::path program;
    fs::path page;
    std::string text;
};

TEST_P(ManPage, DocumentsEveryOptionOfTheHelp)
{
    const std::string help = run_program(program, "--help").text;
    EXPECT_EQ(help.find("[killed"), std::string::npos) << help;
    for (const std::string& option : options_named(usage_part(help)))
        EXPECT_NE(text.find(option), std::string::npos)
            << page.string() << " does not document " << option << "\n--help says:\n" << help;
}

// The page says what the exit statuses are, among them the one the program
// gives for a wrong command line.
TEST_P(ManPage, ExitStatusNamesTheStatusOfAWrongCommandLine)
{
    const std::string statuses = section(text, "EXIT STATUS");
    ASSERT_FALSE(statuses.empty()) << page.string() << " has no EXIT STATUS section";

    const ProgramRun wrong = run_program(program, "--no-such-option");

    ASSERT_GT(wrong.status, 0) << wrong.text;
    const std::regex named("(^|[^0-9])" + std::to_string(wrong.status) + "([^0-9]|$)");
    EXPECT_TRUE(std::regex_search(statuses, named))
        << page.string() << "'s EXIT STATUS does not name " << wrong.status << ", the status of\n"
        << wrong.text;
}

INSTANTIATE_TEST_SUITE_P(Programs, ManPage, testing::ValuesIn(programs),
                         [](const testing::TestParamInfo<const char*>& info) {
                             std::string name = info.param;
                             for (char& c : name)
                                 if (c == '-') c = '_';
                             return name;
                         });

TEST(ManPageOptions, TakesDashOptionsAndSlashSwitchesFromTheUsage)
{
    const std::string usage = usage_part(
        "prog: unknown option --help\n"
        "usage: prog [FILE] [/BW] [--headless SCRIPT] [--card=sim|hardware] /tmp/x --out-dir D");
    EXPECT_EQ(options_named(usage),
              (std::set<std::string>{"/BW", "--headless", "--card", "--out-dir"}));
}

}  // namespace
