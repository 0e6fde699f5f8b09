// fpl: checks, evaluates, normalises, prints, exports and imports FPL project
// files, and maps their control surfaces, without the workbench.
#include <clocale>
#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

#include "cli/checked_output.h"
#include "cli/command_line.h"
#include "console_messages.h"
#include "eval.h"
#include "export_fcl.h"
#include "export_fll.h"
#include "fpl_writer.h"
#include "import.h"
#include "load.h"
#include "project_print.h"
#include "surface.h"

namespace {

const char usage_text[] =
    "usage: fpl check FILE                 read FILE as the workbench does\n"
    "       fpl eval FILE [--rules]        evaluate input samples read from stdin\n"
    "       fpl write IN OUT               read IN, write it in the workbench's layout to OUT\n"
    "       fpl print FILE [--lines N]     the project listing, N lines a page (30..80, default 65)\n"
    "       fpl export --fll FILE          the controller as FLL text\n"
    "       fpl export --fcl FILE [--fcl-dialect=strict|fuzzylite]\n"
    "                                      the controller as IEC 61131-7 FCL\n"
    "       fpl import IN OUT [--from fll|fcl|fis] [--singletons]\n"
    "                                      a controller from FLL, FCL or FIS as the project OUT\n"
    "       fpl surface FILE OUTPUT XINPUT YINPUT [--steps N] [--at INPUT=VALUE]...\n"
    "                   (--csv | --png FILE [--size WxH])\n"
    "                                      OUTPUT over a grid of two inputs\n"
    "       fpl -h | --help | --version\n";

const char help_text[] =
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
    "\n"
    "Exports write each number so that a reader in double gets the project's value\n"
    "exactly. --fcl-dialect=fuzzylite writes the FCL that fuzzylite reads, which\n"
    "differs from the standard: no ACCU in the rule block, \"DEFAULT := 0 | NC\",\n"
    "conclusions joined by \"and\", and \"IS any\" for a rule that tests no input\n"
    "(the standard form tests a term \"any_fpl\" that holds everywhere).\n"
    "\n"
    "surface evaluates OUTPUT at N points per axis (default 41, 2..1001) from each\n"
    "input's minimum to its maximum; the other inputs stand at --at or at the\n"
    "middle of their range. --csv prints XINPUT,YINPUT,OUTPUT and a line x,y,value\n"
    "a point, x in the outer loop, value empty where no rule fires for OUTPUT.\n"
    "--png draws the workbench's map of the surface, WxH pixels (200x150..640x480,\n"
    "default 640x480), one point a pixel.\n"
    "\n"
    "Options take their value as --lines=N or --lines N; \"--\" ends the options.\n"
    "Exit status: 0 success, 1 a fault in the file, the input or the output, 2 the\n"
    "file cannot be opened or read, or the command line is wrong.\n";

int usage(const std::string& problem)
{
    return cli::bad_usage("fpl", problem, usage_text);
}

// The operands after the command, which must be count of them.
bool operands(const cli::CommandLine& line, std::size_t count, std::string& error)
{
    if (line.operands.size() == count + 1)
        return true;
    error = line.operands[0] + " takes " +
            (count == 1 ? "one FILE" : count == 2 ? "IN and OUT" : "FILE OUTPUT XINPUT YINPUT");
    return false;
}

// "IN:LINE: " (or "IN: " without a line) before an import's message.
std::string place(const std::string& in, int line)
{
    return in + ":" + (line > 0 ? std::to_string(line) + ":" : "") + " ";
}

int import(const cli::CommandLine& line)
{
    std::string error;
    if (!cli::only(line, {"from", "singletons"}, "import", error) || !operands(line, 2, error))
        return usage(error);
    const std::string& in = line.operands[1];
    const std::string from = line.value("from");
    controller_format format;
    if (line.has("from") && !format_of_word(from, format))
        return usage("option --from takes fll, fcl or fis, not \"" + from + "\"");
    if (!line.has("from") && !format_of_path(in, format))
        return usage("the name " + in + " does not end in .fll, .fcl or .fis: give --from");
    std::string text;
    if (!read_import_file(in, text, error)) {
        std::fprintf(stderr, "fpl: %s: %s\n", in.c_str(), error.c_str());
        return EXIT_NOT_OPENED;
    }
    const import_options options{line.has("singletons"), std::filesystem::path(line.operands[2]).stem().string()};
    import_result result = import_controller(text, format, options, prj);
    if (!result.ok) {
        std::fprintf(stderr, "%s%s\n", place(in, result.refusal.line).c_str(), result.refusal.reason.c_str());
        return EXIT_READ_FAULT;
    }
    for (const import_warning& w : result.warnings)
        std::fprintf(stderr, "%swarning: %s\n", place(in, w.line).c_str(), w.text.c_str());
    return write_fpl(line.operands[2].c_str(), prj) ? EXIT_READ_FAULT : 0;
}

int surface(const cli::CommandLine& line)
{
    std::string error;
    SurfacePlan plan;
    if (!cli::only(line, {"steps", "at", "csv", "png", "size"}, "surface", error) || !operands(line, 4, error) ||
        !surface_options(line, plan, error))
        return usage(error);
    const std::string& file = line.operands[1];
    if (int status = load_defined_project(file.c_str(), prj))
        return status;
    if (!surface_names(line, prj, plan, error)) {
        std::fprintf(stderr, "fpl: %s: %s\n", file.c_str(), error.c_str());
        return cli::kUsageStatus;
    }
    if (plan.csv)
        return surface_csv(stdout, plan, prj);
    if (surface_png(plan, error)) {
        std::fprintf(stderr, "fpl: %s\n", error.c_str());
        return EXIT_READ_FAULT;
    }
    return 0;
}

int run(const cli::CommandLine& line)
{
    const std::string& command = line.operands[0];
    std::string error;
    if (command == "check") {
        if (!cli::only(line, {}, command, error) || !operands(line, 1, error))
            return usage(error);
        return load_defined_project(line.operands[1].c_str(), prj);
    }
    if (command == "eval") {
        if (!cli::only(line, {"rules"}, command, error) || !operands(line, 1, error))
            return usage(error);
        if (int status = load_defined_project(line.operands[1].c_str(), prj))
            return status;
        return eval_samples(stdin, stdout, stderr, line.has("rules"), prj) ? EXIT_READ_FAULT : 0;
    }
    if (command == "write") {
        if (!cli::only(line, {}, command, error) || !operands(line, 2, error))
            return usage(error);
        if (int status = load_defined_project(line.operands[1].c_str(), prj))
            return status;
        return write_fpl(line.operands[2].c_str(), prj) ? EXIT_READ_FAULT : 0;
    }
    if (command == "print") {
        long lines = PRINT_LINES_DEFAULT;
        for (const cli::Given& g : line.options)
            if (g.name == "lines" && !cli::integer(g, PRINT_LINES_MIN, PRINT_LINES_MAX, lines, error))
                return usage(error);
        if (!cli::only(line, {"lines"}, command, error) || !operands(line, 1, error))
            return usage(error);
        if (int status = load_defined_project(line.operands[1].c_str(), prj))
            return status;
        return print_prj(stdout, static_cast<int>(lines), prj) ? EXIT_READ_FAULT : 0;
    }
    if (command == "export") {
        if (!cli::only(line, {"fll", "fcl", "fcl-dialect"}, command, error))
            return usage(error);
        if (line.has("fll") == line.has("fcl"))
            return usage("export takes --fll or --fcl");
        const std::string dialect = line.value("fcl-dialect", "strict");
        if (line.has("fcl-dialect") && !line.has("fcl"))
            return usage("option --fcl-dialect goes with --fcl");
        if (dialect != "strict" && dialect != "fuzzylite")
            return usage("option --fcl-dialect takes strict or fuzzylite, not \"" + dialect + "\"");
        if (!operands(line, 1, error))
            return usage(error);
        if (int status = load_defined_project(line.operands[1].c_str(), prj))
            return status;
        const int result =
            line.has("fll") ? export_fll(stdout, prj)
                            : export_fcl(stdout, prj, dialect == "strict" ? fcl_dialect::strict : fcl_dialect::fuzzylite);
        return result ? EXIT_READ_FAULT : 0;
    }
    if (command == "import")
        return import(line);
    if (command == "surface")
        return surface(line);
    return usage("unknown command " + command);
}

}  // namespace

int main(int argc, char** argv)
{
    // Only the character set: numbers stay in the C form on every locale.
    std::setlocale(LC_CTYPE, "");
    cli::check_output_from_start();
    ConsoleMessages messages(stderr, locale_is_utf8());
    set_core_messages(&messages);

    cli::CommandLine line;
    std::string error;
    if (!cli::parse(argc, argv,
                    {{"rules"}, {"lines", true}, {"fll"}, {"fcl"}, {"fcl-dialect", true}, {"from", true},
                     {"singletons"}, {"steps", true}, {"at", true}, {"csv"}, {"png", true}, {"size", true}},
                    line, error))
        return usage(error);
    if (line.help || line.version)
        return cli::help_or_version("fpl", line.help, usage_text, help_text);
    if (line.operands.empty())
        return usage("a command is missing");
    return cli::finish("fpl", run(line));
}
