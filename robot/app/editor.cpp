/*
 * Builds an argument list from the first variable that holds a word, so a blank one counts as
 * unset: EDITOR="vi -n" gives x-terminal-emulator -e vi -n FILE.
 */
#include "editor.h"

#include <sstream>

namespace {

std::vector<std::string> Words(const char* value)
{
    std::vector<std::string> words;
    // Null reads as no words; quotes do not hold blanks together.
    std::istringstream in(value ? value : "");
    for (std::string w; in >> w;) words.push_back(w);
    return words;
}

}  // namespace

std::vector<std::string> EditorCommand(const std::function<const char*(const char*)>& getenv,
                                       const std::string& file)
{
    std::vector<std::string> argv = Words(getenv("VISUAL"));
    if (argv.empty()) {
        argv = Words(getenv("EDITOR"));
        if (!argv.empty()) argv.insert(argv.begin(), {"x-terminal-emulator", "-e"});
    }
    if (argv.empty()) argv.push_back("xdg-open");
    argv.push_back(file);
    return argv;
}
