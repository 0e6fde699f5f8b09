// The one stream of key codes that keyboard and mouse share: characters,
// the two button codes and 256 + scan code for the extended keys.
#pragma once

namespace key {
inline constexpr int none = 0;
inline constexpr int backspace = 8;
inline constexpr int tab = 9;
inline constexpr int enter = 13;
inline constexpr int esc = 27;
inline constexpr int left_button = 21;
inline constexpr int right_button = 22;
inline constexpr int extended = 256;
inline constexpr int f1 = 315;
inline constexpr int f10 = 324;
inline constexpr int home = 327;
inline constexpr int up = 328;
inline constexpr int pgup = 329;
inline constexpr int left = 331;
inline constexpr int right = 333;
inline constexpr int end = 335;
inline constexpr int down = 336;
inline constexpr int pgdn = 337;
inline constexpr int ins = 338;
inline constexpr int del = 339;
}  // namespace key

// Upper-cases the character codes below 256, as the widgets compare hot keys.
int key_upper(int code);
