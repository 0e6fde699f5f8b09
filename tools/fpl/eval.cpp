#include "eval.h"

#include <vector>

#include "cli/numbers.h"
#include "inference.h"

namespace {

bool is_blank(char c)
{
    return c == ' ' || c == '\t';
}

const char* skip_blanks(const char* s, const char* end)
{
    while (s < end && is_blank(*s))
        ++s;
    return s;
}

}  // namespace

bool parse_sample(const std::string& line, int count, float* values, std::string& error)
{
    const char* s = line.data();
    const char* end = s + line.size();
    int found = 0;
    s = skip_blanks(s, end);
    while (s < end) {
        float value = 0;
        const char* next = cli::read_number(s, end, value);
        if (next == s) {
            error = "not a number within the float range: \"" + std::string(s, end) + "\"";
            return false;
        }
        if (found < count)
            values[found] = value;
        ++found;
        s = skip_blanks(next, end);
        if (s < end && *s == ',') {
            s = skip_blanks(s + 1, end);
            if (s == end) {
                error = "a comma ends the line";
                return false;
            }
        } else if (s < end && s == next) {
            error = "no separator after a number: \"" + std::string(next, end) + "\"";
            return false;
        }
    }
    if (found != count) {
        error = "expected " + std::to_string(count) + " numbers, found " + std::to_string(found);
        return false;
    }
    return true;
}

int eval_samples(std::FILE* in, std::FILE* out, std::FILE* err, bool rules, fuzzy_project& p)
{
    std::vector<float> inputs(p.useinp > 0 ? p.useinp : 1);
    std::vector<float> outputs(p.useout > 0 ? p.useout : 1, 0.0f);
    std::string line, error;
    int number = 0;
    for (;;) {
        line.clear();
        int c;
        while ((c = std::fgetc(in)) != EOF && c != '\n' && line.size() <= kMaxSampleLine)
            line += static_cast<char>(c);
        if (c == EOF && line.empty())
            return 0;
        ++number;
        if (line.size() > kMaxSampleLine) {
            std::fprintf(err, "fpl: line %d: longer than %zu characters\n", number, kMaxSampleLine);
            return 1;
        }
        if (!line.empty() && line.back() == '\r')
            line.pop_back();
        if (!parse_sample(line, p.useinp, inputs.data(), error)) {
            std::fprintf(err, "fpl: line %d: %s\n", number, error.c_str());
            return 1;
        }
        modfuzzy(inputs.data(), outputs.data(), p);
        const char* sep = "";
        for (int o = 0; o < p.useout; ++o, sep = " ")
            std::fprintf(out, "%s%.9g", sep, outputs[o]);
        if (rules)
            for (int j = 0; j < p.userule; ++j, sep = " ")
                std::fprintf(out, "%s%.9g", sep, p.regelakt[j]);
        std::fputc('\n', out);
        if (std::ferror(out))
            return 1;
        if (c == EOF)
            return 0;
    }
}
