#include "editor_launch.h"

namespace {

bool IsBlank(char c)
{
    return c == ' ' || c == '\t' || c == '\n';
}

bool IsEscapableInDoubleQuotes(char c)
{
    return c == '$' || c == '`' || c == '"' || c == '\\' || c == '\n';
}

}  // namespace

bool ShellWords(const std::string& text, std::vector<std::string>& words, std::string& error)
{
    words.clear();
    std::string word;
    bool inWord = false;  // a word has begun, perhaps as an empty pair of quotes
    for (std::size_t i = 0; i < text.size(); ++i) {
        const char c = text[i];
        if (IsBlank(c)) {
            if (inWord) words.push_back(word);
            word.clear();
            inWord = false;
            continue;
        }
        if (c == '\\') {
            if (++i == text.size()) {
                error = "it ends in a backslash";
                return false;
            }
            // A backslash-newline joins two lines and is no character.
            if (text[i] == '\n') continue;
            word += text[i];
        } else if (c == '\'') {
            const std::size_t end = text.find('\'', i + 1);
            if (end == std::string::npos) {
                error = "a quote is not closed";
                return false;
            }
            word.append(text, i + 1, end - i - 1);
            i = end;
        } else if (c == '"') {
            for (++i;; ++i) {
                if (i == text.size()) {
                    error = "a quote is not closed";
                    return false;
                }
                if (text[i] == '"') break;
                if (text[i] == '\\' && i + 1 < text.size() && IsEscapableInDoubleQuotes(text[i + 1])) {
                    if (text[++i] != '\n') word += text[i];
                    continue;
                }
                word += text[i];
            }
        } else {
            word += c;
        }
        inWord = true;
    }
    if (inWord) words.push_back(word);
    return true;
}

EditorLaunch EditorCommand(const std::function<const char*(const char*)>& getenv, const std::string& file)
{
    EditorLaunch launch;
    for (const char* name : {"VISUAL", "EDITOR"}) {
        const char* value = getenv(name);
        std::string reason;
        if (!ShellWords(value ? value : "", launch.argv, reason)) {
            launch.argv.clear();
            launch.error = std::string("Unable to run the editor that ") + name + " names:\n" + reason + ".";
            return launch;
        }
        if (launch.argv.empty()) continue;
        if (std::string(name) == "EDITOR") launch.argv.insert(launch.argv.begin(), {"x-terminal-emulator", "-e"});
        launch.argv.push_back(file);
        return launch;
    }
    return launch;
}
