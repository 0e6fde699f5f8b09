#include "eval.h"

#include <charconv>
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

char* put_number(char* at, float value)
{
    return std::to_chars(at, at + NUMBER_ROOM, value, std::chars_format::general, 9).ptr;
}

namespace {

// Samples gathered from the input and evaluated together, then written as
// text in one piece.
class sample_batch {
public:
    static constexpr int SIZE = 512;

    sample_batch(bool rules, const fuzzy_project& p)
        : p_(p), nin_(p.useinp > 0 ? p.useinp : 0), width_(p.useout + (rules ? p.userule : 0)),
          values_(static_cast<std::size_t>(SIZE) * (nin_ > 0 ? nin_ : 1)), inputs_(nin_ > 0 ? nin_ : 1),
          results_(static_cast<std::size_t>(SIZE) * width_)
    {
        for (int k = 0; k < nin_; ++k)
            inputs_[k] = {values_.data() + k, nin_, 0};
        for (int o = 0; o < p.useout; ++o)
            to_.outputs[o] = results_.data() + o;
        to_.output_step = width_;
        if (rules) {
            to_.rules = results_.data() + p.useout;
            to_.rule_step = width_;
        }
        to_.previous = previous_;  // an output keeps its value while no rule fires, 0 at first
        text_.reserve(static_cast<std::size_t>(SIZE) * width_ * NUMBER_ROOM);
    }

    // Where the next sample's values go.
    float* next() { return values_.data() + static_cast<std::size_t>(size_) * nin_; }
    // Takes the sample at next(); true when the batch is full.
    bool add() { return ++size_ == SIZE; }

    // Evaluates the samples taken and writes their lines to out; false when
    // the write fails.
    bool write(std::FILE* out)
    {
        if (size_ == 0)
            return true;
        modfuzzy_batch(p_, 1, size_, inputs_.data(), to_);
        text_.resize(static_cast<std::size_t>(size_) * width_ * (NUMBER_ROOM + 1));
        char* at = text_.data();
        for (int s = 0; s < size_; ++s) {
            const float* row = results_.data() + static_cast<std::size_t>(s) * width_;
            for (int i = 0; i < width_; ++i) {
                if (i > 0)
                    *at++ = ' ';
                at = put_number(at, row[i]);
            }
            *at++ = '\n';
        }
        const std::size_t n = at - text_.data();
        size_ = 0;
        return std::fwrite(text_.data(), 1, n, out) == n && !std::ferror(out);
    }

private:
    const fuzzy_project& p_;
    const int nin_, width_;
    std::vector<float> values_;
    std::vector<batch_input> inputs_;
    std::vector<float> results_;
    batch_results to_;
    float previous_[MAX_OUTPUTS] = {};
    std::string text_;
    int size_ = 0;
};

}  // namespace

int eval_samples(std::FILE* in, std::FILE* out, std::FILE* err, bool rules, fuzzy_project& p)
{
    sample_batch batch(rules, p);
    std::string line, error;
    int number = 0;
    for (;;) {
        line.clear();
        int c;
        while ((c = getc_unlocked(in)) != EOF && c != '\n' && line.size() <= kMaxSampleLine)
            line += static_cast<char>(c);
        if (c == EOF && line.empty())
            break;
        ++number;
        if (line.size() > kMaxSampleLine) {
            batch.write(out);
            std::fprintf(err, "fpl: line %d: longer than %zu characters\n", number, kMaxSampleLine);
            return 1;
        }
        if (!line.empty() && line.back() == '\r')
            line.pop_back();
        if (!parse_sample(line, p.useinp, batch.next(), error)) {
            batch.write(out);
            std::fprintf(err, "fpl: line %d: %s\n", number, error.c_str());
            return 1;
        }
        if (batch.add() && !batch.write(out))
            return 1;
        if (c == EOF)
            break;
    }
    return batch.write(out) ? 0 : 1;
}
