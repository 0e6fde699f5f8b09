// fpl: checks, evaluates, normalises, prints and exports FPL project files
// without the workbench.
#include <clocale>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

#include "console_messages.h"
#include "eval.h"
#include "export_fcl.h"
#include "export_fll.h"
#include "import.h"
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
    "       fpl import IN OUT [--from fll|fcl|fis] [--singletons]\n"
    "                                      a controller from FLL, FCL or FIS as the project OUT\n"
    "       fpl --help | --version\n"
    "\n"
    "eval reads one sample a line: a number for each input, separated by blanks or\n"
    "commas; it prints the outputs (with --rules also each rule's regelakt value).\n"
    "\n"
    "export writes names that are keywords or hedges of the format (FLL: if, is,\n"
    "then, and, or, with, any, not, extremely, seldom, somewhat, very; FCL: the\n"
    "IEC 61131-7 keywords and those hedges, in any case) with \"_fpl\" at their end;\n"
    "import removes one \"_fpl\" again from such a name.\n"
    "import takes the format from IN's extension unless --from names it; it prints\n"
    "a warning line for each change it had to make, and refuses what the workbench\n"
    "cannot hold with the line and the reason (writing nothing). --singletons puts\n"
    "each term of a Mamdani output at its centroid as a singleton.\n"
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

// Whether argv[i] is the option name with a value, as "--name VALUE" (i then
// moves past VALUE) or "--name=VALUE": 1 with value set, 0 when it is not
// that option, -1 when the value is missing.
int option_value(int argc, char** argv, int& i, const std::string& name, std::string& value)
{
    const std::string s = argv[i];
    if (s.rfind(name + "=", 0) == 0) {
        value = s.substr(name.size() + 1);
        return 1;
    }
    if (s != name)
        return 0;
    if (i + 1 >= argc)
        return -1;
    value = argv[++i];
    return 1;
}

// "--lines N" and "--lines=N" both name the page length.
bool page_lines(int argc, char** argv, int& lines, std::vector<std::string>& words, std::string& error)
{
    for (int i = 2; i < argc; ++i) {
        std::string s = argv[i];
        std::string value;
        const int found = option_value(argc, argv, i, "--lines", value);
        if (found < 0) {
            error = "--lines needs a number";
            return false;
        }
        if (found == 0 && s.size() > 1 && s[0] == '-') {
            error = "unknown option " + s;
            return false;
        }
        if (found == 0) {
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

// "IN:LINE: " before a message about the file IN (no line: "IN: ").
std::string place(const std::string& in, int line)
{
    return in + ":" + (line > 0 ? std::to_string(line) + ":" : "") + " ";
}

int cmd_import(int argc, char** argv)
{
    std::vector<std::string> words;
    std::string from;
    bool singletons = false;
    bool only_words = false;
    for (int i = 2; i < argc; ++i) {
        const std::string s = argv[i];
        if (!only_words && s == "--") {
            only_words = true;
            continue;
        }
        if (!only_words) {
            const int found = option_value(argc, argv, i, "--from", from);
            if (found < 0)
                return usage("--from needs fll, fcl or fis");
            if (found > 0)
                continue;
            if (s == "--singletons") {
                singletons = true;
                continue;
            }
            if (s.size() > 1 && s[0] == '-')
                return usage(("unknown option " + s).c_str());
        }
        words.push_back(s);
    }
    if (words.size() != 2)
        return usage("import takes IN and OUT");
    const std::string& in = words[0];
    controller_format format;
    if (!from.empty() && !format_of_word(from, format))
        return usage(("--from takes fll, fcl or fis, not " + from).c_str());
    if (from.empty() && !format_of_path(in, format))
        return usage(("the name " + in + " does not end in .fll, .fcl or .fis: give --from").c_str());
    std::string text, error;
    if (!read_import_file(in, text, error)) {
        std::fprintf(stderr, "fpl: %s: %s\n", in.c_str(), error.c_str());
        return EXIT_NOT_OPENED;
    }
    const import_options options{singletons, std::filesystem::path(words[1]).stem().string()};
    import_result result = import_controller(text, format, options, prj);
    if (!result.ok) {
        std::fprintf(stderr, "%s%s\n", place(in, result.refusal.line).c_str(), result.refusal.reason.c_str());
        return EXIT_READ_FAULT;
    }
    for (const import_warning& w : result.warnings)
        std::fprintf(stderr, "%swarning: %s\n", place(in, w.line).c_str(), w.text.c_str());
    return write_fpl(words[1].c_str(), prj) ? EXIT_READ_FAULT : 0;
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
    if (command == "import")
        return cmd_import(argc, argv);
    return usage(("unknown command " + command).c_str());
}
