#include "import_text.h"

#include <cstdio>

#include "cli/numbers.h"
#include "import_source.h"

std::vector<std::string> split_lines(const std::string& text)
{
    std::vector<std::string> lines;
    std::size_t start = 0;
    while (start < text.size()) {
        std::size_t end = text.find('\n', start);
        if (end == std::string::npos)
            end = text.size();
        std::string line = text.substr(start, end - start);
        if (!line.empty() && line.back() == '\r')
            line.pop_back();
        lines.push_back(std::move(line));
        start = end + 1;
    }
    return lines;
}

std::string_view trimmed(std::string_view s)
{
    const char* const blanks = " \t\r\n";
    const std::size_t first = s.find_first_not_of(blanks);
    if (first == std::string_view::npos)
        return {};
    return s.substr(first, s.find_last_not_of(blanks) - first + 1);
}

std::vector<std::string> split_words(std::string_view s)
{
    std::vector<std::string> words;
    std::size_t i = 0;
    while (i < s.size()) {
        while (i < s.size() && (s[i] == ' ' || s[i] == '\t'))
            ++i;
        const std::size_t start = i;
        while (i < s.size() && s[i] != ' ' && s[i] != '\t')
            ++i;
        if (i > start)
            words.emplace_back(s.substr(start, i - start));
    }
    return words;
}

bool is_number(std::string_view token, float& value)
{
    const char* end = token.data() + token.size();
    return !token.empty() && cli::read_number(token.data(), end, value) == end;
}

float number_at(std::string_view token, int line, const std::string& what)
{
    float value = 0;
    if (!is_number(token, value))
        throw import_refusal{line, what + " needs a finite number within the float range, not " +
                                       quoted(token)};
    return value;
}

std::string value_text(float v)
{
    char text[32];
    std::snprintf(text, sizeof text, "%.7g", v);
    return text;
}

std::string values_text(std::initializer_list<float> values)
{
    std::string text;
    for (float v : values)
        text += (text.empty() ? "" : " ") + value_text(v);
    return text;
}

std::string quoted(std::string_view name)
{
    // Text from the file: control characters shown by their code, and no
    // more than a line's worth of it.
    constexpr std::size_t most = 60;
    std::string text = "\"";
    for (std::size_t i = 0; i < name.size() && i < most; ++i) {
        const unsigned char c = static_cast<unsigned char>(name[i]);
        if (c < ' ' || c == 127) {
            char code[8];
            std::snprintf(code, sizeof code, "\\x%02X", c);
            text += code;
        } else {
            text += static_cast<char>(c);
        }
    }
    return text + (name.size() > most ? "...\"" : "\"");
}
