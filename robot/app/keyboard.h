// Typed characters: the manual motor keys and the hidden word.
#pragma once

#include <string>

// The motor a key moves in manual mode: 1..9 up for the digits, 1..9 down
// for the row below them (Q..O, either case). False for any other key.
bool MotorKey(char32_t ch, int& motor, bool& up);

// Keeps the last seven typed characters; true when they spell the word, in
// any case, or the same keys typed with the Greek layout.
class SurpriseWord {
public:
    bool Type(char32_t ch);

private:
    std::u32string last_;
};
