#include "command_line.h"

#include "numbers.h"

#include <getopt.h>

#include <cctype>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>

namespace cli {

namespace {

// Option codes above every character, so that a long name never meets a
// short one by chance.
constexpr int kFirstCode = 256;

// "-5", "-0.5", "-.5": an operand, not a cluster of short options.
bool negative_number(const char* s)
{
    return s[0] == '-' && (std::isdigit(static_cast<unsigned char>(s[1])) ||
                           (s[1] == '.' && std::isdigit(static_cast<unsigned char>(s[2]))));
}

std::string shown(const char* element)
{
    std::string text = element;
    const std::size_t eq = text.find('=');
    return eq == std::string::npos ? text : text.substr(0, eq);
}

}  // namespace

bool CommandLine::has(const char* name) const
{
    for (const Given& g : options)
        if (g.name == name)
            return true;
    return false;
}

std::string CommandLine::value(const char* name, const std::string& fallback) const
{
    std::string v = fallback;
    for (const Given& g : options)
        if (g.name == name)
            v = g.value;
    return v;
}

bool parse(int argc, const char* const* argv, const std::vector<Option>& options, CommandLine& out,
           std::string& error)
{
    out = CommandLine{};
    std::vector<Option> all = options;
    all.push_back({"help", false, 'h'});
    all.push_back({"version", false, 0});
    std::vector<option> table;
    // "-": operands come in order (whatever POSIXLY_CORRECT says), ":": a
    // missing value is told apart from an unknown option.
    std::string letters = "-:";
    for (std::size_t i = 0; i < all.size(); ++i) {
        table.push_back({all[i].name, all[i].value ? required_argument : no_argument, nullptr,
                         kFirstCode + static_cast<int>(i)});
        if (all[i].letter) {
            letters += all[i].letter;
            if (all[i].value)
                letters += ':';
        }
    }
    table.push_back({nullptr, 0, nullptr, 0});
    auto by_letter = [&](int c) -> const Option* {
        for (const Option& o : all)
            if (o.letter && o.letter == c)
                return &o;
        return nullptr;
    };

    // getopt_long reads a copy in which negative numbers stand in as
    // operands; what it hands back is mapped to the words given.
    std::vector<std::string> stand_ins;
    stand_ins.reserve(static_cast<std::size_t>(argc));
    // (getopt_long reorders nothing when operands come in order.)
    std::vector<char*> args;
    for (int i = 0; i < argc; ++i)
        args.push_back(const_cast<char*>(argv[i]));
    args.push_back(nullptr);
    for (int i = 1; i < argc && std::strcmp(argv[i], "--") != 0; ++i)
        if (negative_number(argv[i])) {
            stand_ins.push_back("\x01" + std::to_string(i));
            args[static_cast<std::size_t>(i)] = stand_ins.back().data();
        }
    auto given = [&](const char* word) -> const char* {
        for (int i = 1; i < argc; ++i)
            if (args[static_cast<std::size_t>(i)] == word)
                return argv[i];
        return word;
    };
    char** const words = args.data();

    opterr = 0;
    optind = 0;  // a fresh scan
    for (;;) {
        const int c = getopt_long(argc, words, letters.c_str(), table.data(), nullptr);
        if (c == -1)
            break;
        if (c == 1) {
            out.operands.push_back(given(optarg));
            continue;
        }
        if (c == '?') {
            const Option* known = optopt >= kFirstCode ? &all[static_cast<std::size_t>(optopt - kFirstCode)] : nullptr;
            if (known)
                error = std::string("option --") + known->name + " takes no value";
            else if (optopt)
                error = std::string("unknown option -") + static_cast<char>(optopt);
            else
                error = "unknown option " + shown(words[optind - 1]);
            return false;
        }
        if (c == ':') {
            error = "option " + (optopt >= kFirstCode ? std::string("--") + all[static_cast<std::size_t>(optopt - kFirstCode)].name
                                                       : std::string("-") + static_cast<char>(optopt)) +
                    " needs a value";
            return false;
        }
        const Option* o = c >= kFirstCode ? &all[static_cast<std::size_t>(c - kFirstCode)] : by_letter(c);
        if (c >= kFirstCode) {
            // getopt_long takes a unique beginning of a name for the name;
            // only the whole name is one.
            const char* element = optarg && optarg == words[optind - 1] ? words[optind - 2] : words[optind - 1];
            if (shown(element) != std::string("--") + o->name) {
                error = "unknown option " + shown(element);
                return false;
            }
        }
        if (std::strcmp(o->name, "help") == 0)
            out.help = true;
        else if (std::strcmp(o->name, "version") == 0)
            out.version = true;
        else
            out.options.push_back({o->name, optarg ? given(optarg) : ""});
    }
    for (int i = optind; i < argc; ++i)
        out.operands.push_back(given(words[i]));
    return true;
}

bool only(const CommandLine& line, const std::vector<const char*>& allowed, const std::string& command,
          std::string& error)
{
    for (const Given& g : line.options) {
        bool ok = false;
        for (const char* a : allowed)
            ok |= g.name == a;
        if (!ok) {
            error = "option --" + g.name + " does not go with " + command;
            return false;
        }
    }
    return true;
}

bool integer(const Given& option, long lo, long hi, long& out, std::string& error)
{
    const char* text = option.value.c_str();
    char* end = nullptr;
    errno = 0;
    const long v = std::strtol(text, &end, 10);
    if (end == text || *end || errno == ERANGE || v < lo || v > hi) {
        error = "option --" + option.name + ": \"" + option.value + "\" is not a whole number of " +
                std::to_string(lo) + ".." + std::to_string(hi);
        return false;
    }
    out = v;
    return true;
}

bool number(const Given& option, double& out, std::string& error)
{
    if (!whole_number(option.value, out)) {
        error = "option --" + option.name + ": \"" + option.value + "\" is not a number";
        return false;
    }
    return true;
}

std::string version_text(const char* program)
{
    return std::string(program) + " " + KORV_VERSION;
}

int bad_usage(const char* program, const std::string& error, const char* usage)
{
    std::fprintf(stderr, "%s: %s\n%s", program, error.c_str(), usage);
    return kUsageStatus;
}

}  // namespace cli
