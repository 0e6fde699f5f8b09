#include "fpl_lexer.h"

#include <cstdlib>
#include <cstring>
#include <locale.h>

const char* const fpl_keywords[KW_COUNT] = {
    "TYPE", "MAP", "INITIALLY", "MIN", "MAX", "FROM", "TO", "DEFAULT", "POINTS", "PROJECT",
    "VAR", "MEMBER", "SOURCE", "FUZZY", "OPTIONS", "RULE", "FRAGMENT", "CONNECT", "#CODE", "/*",
    "END", "#END_CODE", "*/", "IF", "AND", "THEN", "IS", "=", "IS", "=",
};

const char* const FPL_FUZZY_NAME = "Korvalin";

namespace {

// ASCII only: the file's bytes above 127 are never letters, whatever the locale.
bool is_letter(char c)
{
    return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z');
}

bool is_digit(char c)
{
    return c >= '0' && c <= '9';
}

bool is_blank(char c)
{
    return c == ' ' || c == '\t';
}

char upper(char c)
{
    return c >= 'a' && c <= 'z' ? static_cast<char>(c - 'a' + 'A') : c;
}

bool is_name_char(char c)
{
    return is_letter(c) || is_digit(c) || c == '_';
}

// Keywords that may be followed by anything.
bool free_follow(int keyword)
{
    return keyword == KW_IF_EQ || keyword == KW_THEN_EQ || keyword == KW_COMMENT || keyword == KW_COMMENT_END;
}

// True when the upper-cased text at s starts with keyword.
bool starts_with(const char* s, const char* keyword)
{
    for (; *keyword; ++s, ++keyword)
        if (upper(*s) != *keyword)
            return false;
    return true;
}

void drop_front(char* line, std::size_t n)
{
    std::memmove(line, line + n, std::strlen(line + n) + 1);
}

// Length of the longest prefix of s in the decimal form
// [sign] digits [. digits] [e [sign] digits], at least one mantissa digit.
std::size_t number_length(const char* s)
{
    std::size_t i = 0;
    if (s[i] == '+' || s[i] == '-')
        ++i;
    std::size_t digits = 0;
    while (is_digit(s[i]))
        ++i, ++digits;
    if (s[i] == '.') {
        ++i;
        while (is_digit(s[i]))
            ++i, ++digits;
    }
    if (digits == 0)
        return 0;
    if (s[i] == 'e' || s[i] == 'E') {
        std::size_t j = i + 1;
        if (s[j] == '+' || s[j] == '-')
            ++j;
        if (is_digit(s[j])) {
            while (is_digit(s[j]))
                ++j;
            i = j;
        }
    }
    return i;
}

// The "C" locale, so that the decimal point is always a point.
locale_t c_locale()
{
    static locale_t loc = newlocale(LC_ALL_MASK, "C", static_cast<locale_t>(0));
    return loc;
}

}

bool same_nocase(const char* a, const char* b)
{
    for (; *a && *b; ++a, ++b)
        if (upper(*a) != upper(*b))
            return false;
    return *a == *b;
}

int space_over(char* line)
{
    std::size_t n = 0;
    while (is_blank(line[n]))
        ++n;
    if (n)
        drop_front(line, n);
    return static_cast<int>(std::strlen(line));
}

int name_copy(char (&dst)[FPL_LINE_LEN + 1], char* line)
{
    dst[0] = '\0';
    if (space_over(line) == 0)
        return -1;
    if (is_digit(line[0]))
        return 0;
    std::size_t n = 0;
    while (n < FPL_LINE_LEN && is_name_char(line[n]))
        ++n;
    std::memcpy(dst, line, n);
    dst[n] = '\0';
    drop_front(line, n);
    return static_cast<int>(n);
}

int nummer_copy(float& value, char* line)
{
    value = 0.0f;
    if (space_over(line) == 0)
        return -1;
    const std::size_t n = number_length(line);
    if (n) {
        char text[FPL_LINE_LEN + 1];
        const std::size_t len = n < FPL_LINE_LEN ? n : FPL_LINE_LEN;
        std::memcpy(text, line, len);
        text[len] = '\0';
        const locale_t c = c_locale();
        value = c ? strtof_l(text, nullptr, c) : std::strtof(text, nullptr);
        drop_front(line, n);
    }
    return static_cast<int>(std::strlen(line));
}

int check_token(const signed char* set, int count, char* line)
{
    for (int i = 0; i < count; ++i) {
        const int kw = set[i];
        const char* word = fpl_keywords[kw];
        if (!starts_with(line, word))
            continue;
        const std::size_t len = std::strlen(word);
        const char next = line[len];
        if (!free_follow(kw) && next != '\0' && !is_blank(next))
            return -1;
        drop_front(line, len);
        space_over(line);
        return kw;
    }
    return -1;
}

int search_token(char* line, int keyword)
{
    const char* word = fpl_keywords[keyword];
    const std::size_t len = std::strlen(word);
    const bool anywhere = keyword == KW_COMMENT || keyword == KW_COMMENT_END;
    for (std::size_t i = 0; line[i]; ++i) {
        if (!anywhere && i > 0 && !is_blank(line[i - 1]))
            continue;
        if (!starts_with(line + i, word))
            continue;
        const char next = line[i + len];
        if (!anywhere && next != '\0' && !is_blank(next))
            continue;
        drop_front(line, i + len);
        return static_cast<int>(std::strlen(line));
    }
    line[0] = '\0';
    return -1;
}

bool fpl_name_reserved(const char* name)
{
    // After THEN the reader takes END for the end of the rule, in a premise
    // ANY for "not tested", and in CONNECT the block's name for the block;
    // the other keywords are refused for the same rule everywhere.
    for (const char* keyword : fpl_keywords)
        if (same_nocase(name, keyword))
            return true;
    return same_nocase(name, "ANY") || same_nocase(name, FPL_FUZZY_NAME);
}
