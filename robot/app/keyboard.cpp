/*
 * Turns a typed character into a motor and direction by its place in a key row, and compares the
 * latest characters with a fixed word.
 */
#include "keyboard.h"

#include <algorithm>

namespace {

// The index plus one is the motor: q is 1, e is 3, o is 9.
constexpr char32_t DownRow[] = U"qwertyuio";
constexpr std::u32string_view Word = U"qelvorn";
// The same keys on the Greek layout.
constexpr std::u32string_view GreekWord = U";\u03b5\u03bb\u03c9\u03bf\u03c1\u03bd";

char32_t LowerAscii(char32_t c)
{
    return c >= U'A' && c <= U'Z' ? c - U'A' + U'a' : c;
}

}  // namespace

bool MotorKey(char32_t ch, int& motor, bool& up)
{
    if (ch >= U'1' && ch <= U'9') {
        motor = int(ch - U'0');
        up = true;
        return true;
    }
    const char32_t lower = LowerAscii(ch);
    for (int i = 0; i < 9; ++i)
        if (DownRow[i] == lower) {
            motor = i + 1;
            up = false;
            return true;
        }
    return false;
}

bool SurpriseWord::Type(char32_t ch)
{
    last_.push_back(ch);
    // Dropping the oldest characters lets the word match after any other typing.
    if (last_.size() > Word.size()) last_.erase(0, last_.size() - Word.size());
    // Compared exactly, as LowerAscii folds only A to Z.
    if (last_ == GreekWord) return true;
    return last_.size() == Word.size() &&
           std::equal(last_.begin(), last_.end(), Word.begin(),
                      [](char32_t a, char32_t b) { return LowerAscii(a) == b; });
}
