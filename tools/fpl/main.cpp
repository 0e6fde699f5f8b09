// fpl: checks, evaluates, normalises, prints and exports FPL project files
// without the workbench.
#include <clocale>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "console_messages.h"
#include "eval.h"
#include "export_fcl.h"
#include "export_fll.h"
#include "fpl_writer.h"
#include "load.h"
#include "project_print.h"

namespace {

const char usage_text[] =
    "usage: fpl check FILE                 read FILE as the workbench does\n"
    "       fpl eval FILE [--rules]        evaluate input samples read from stdin\n"
    "       fpl write IN OUT               read IN, write it in the workbench's layout to OUT\n"
    "       fpl print FILE [--lines N]     the project listing, N lines a page (30..80, default 65)\n"
    "       fpl export --fll FILE          the controller as FLL text\n"
    "       fpl export --fcl FILE          the controller as IEC 61131-7 FCL\n"
    "       fpl --help | --version\n"
    "\n"
    "eval reads one sample a line: a number for each input, separated by blanks or\n"
    "commas; it prints the outputs (with --rules also each rule's regelakt value).\n"
    "\n"
    "export writes names that are keywords or hedges of the format (FLL: if, is,\n"
    "then, and, or, with, any, not, extremely, seldom, somewhat, very; FCL: the\n"
    "IEC 61131-7 keywords and those hedges, in any case) with \"_fpl\" at their end.\n"
    "Exit status: 0 success, 1 a fault in the file or the input, 2 the file cannot\n"
    "be opened or read, or the command line is wrong.\n";

int usage(const char* problem)
{
    if (problem)
        std::fprintf(stderr, "fpl: %s\n", problem);
    std::fputs(usage_text, stderr);
    return EXIT_NOT_OPENED;
}

// The arguments after the command, split into words and options.
struct Args {
    std::vector<std::string> words;
    std::vector<std::string> options;
};

Args split(int argc, char** argv)
{
    Args a;
    bool only_words = false;
    for (int i = 2; i < argc; ++i) {
        std::string s = argv[i];
        if (!only_words && s == "--")
            only_words = true;
        else if (!only_words && s.size() > 1 && s[0] == '-')
            a.options.push_back(s);
        else
            a.words.push_back(s);
    }
    return a;
}

int cmd_check(const Args& a)
{
    if (!a.options.empty())
        return usage(("unknown option " + a.options[0]).c_str());
    if (a.words.size() != 1)
        return usage("check takes one FILE");
    return load_project(a.words[0].c_str(), prj);
}

int cmd_eval(const Args& a)
{
    bool rules = false;
    for (const std::string& o : a.options) {
        if (o != "--rules")
            return usage(("unknown option " + o).c_str());
        rules = true;
    }
    if (a.words.size() != 1)
        return usage("eval takes one FILE");
    if (int status = load_defined_project(a.words[0].c_str(), prj))
        return status;
    return eval_samples(stdin, stdout, stderr, rules, prj) ? EXIT_READ_FAULT : 0;
}

int cmd_write(const Args& a)
{
    if (!a.options.empty())
        return usage(("unknown option " + a.options[0]).c_str());
    if (a.words.size() != 2)
        return usage("write takes IN and OUT");
    if (int status = load_defined_project(a.words[0].c_str(), prj))
        return status;
    return write_fpl(a.words[1].c_str(), prj) ? EXIT_READ_FAULT : 0;
}

// "--lines N" and "--lines=N" both name the page length.
bool page_lines(int argc, char** argv, int& lines, std::vector<std::string>& words, std::string& error)
{
    for (int i = 2; i < argc; ++i) {
        std::string s = argv[i];
        std::string value;
        if (s == "--lines") {
            if (i + 1 >= argc) {
                error = "--lines needs a number";
                return false;
            }
            value = argv[++i];
        } else if (s.rfind("--lines=", 0) == 0) {
            value = s.substr(8);
        } else if (s.size() > 1 && s[0] == '-') {
            error = "unknown option " + s;
            return false;
        } else {
            words.push_back(s);
            continue;
        }
        char* end = nullptr;
        long n = std::strtol(value.c_str(), &end, 10);
        if (value.empty() || *end || n < PRINT_LINES_MIN || n > PRINT_LINES_MAX) {
            error = "--lines takes a number of 30..80, not \"" + value + "\"";
            return false;
        }
        lines = static_cast<int>(n);
    }
    return true;
}

int cmd_print(int argc, char** argv)
{
    int lines = PRINT_LINES_DEFAULT;
    std::vector<std::string> words;
    std::string error;
    if (!page_lines(argc, argv, lines, words, error))
        return usage(error.c_str());
    if (words.size() != 1)
        return usage("print takes one FILE");
    if (int status = load_defined_project(words[0].c_str(), prj))
        return status;
    return print_prj(stdout, lines, prj) ? EXIT_READ_FAULT : 0;
}

int cmd_export(const Args& a)
{
    if (a.options.size() != 1 || (a.options[0] != "--fll" && a.options[0] != "--fcl"))
        return usage("export takes --fll or --fcl");
    if (a.words.size() != 1)
        return usage("export takes one FILE");
    if (int status = load_defined_project(a.words[0].c_str(), prj))
        return status;
    int result = a.options[0] == "--fll" ? export_fll(stdout, prj) : export_fcl(stdout, prj);
    return result ? EXIT_READ_FAULT : 0;
}

}  // namespace

int main(int argc, char** argv)
{
    // Only the character set: numbers stay in the C form on every locale.
    std::setlocale(LC_CTYPE, "");
    ConsoleMessages messages(stderr, locale_is_utf8());
    set_core_messages(&messages);

    if (argc < 2)
        return usage("a command is missing");
    const std::string command = argv[1];
    if (command == "--help" || command == "-h") {
        std::fputs(usage_text, stdout);
        return 0;
    }
    if (command == "--version") {
        std::printf("fpl %s\n", FPL_VERSION);
        return 0;
    }
    const Args args = split(argc, argv);
    if (command == "check")
        return cmd_check(args);
    if (command == "eval")
        return cmd_eval(args);
    if (command == "write")
        return cmd_write(args);
    if (command == "print")
        return cmd_print(argc, argv);
    if (command == "export")
        return cmd_export(args);
    return usage(("unknown command " + command).c_str());
}
