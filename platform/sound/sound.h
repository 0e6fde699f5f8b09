// The speaker: one beep of 500 Hz for 50 ms through SDL audio; silent where
// there is no audio device or none was opened (headless runs).
#pragma once

namespace sound {

// Opens the audio device; false (and silence from then on) if there is none.
bool open_audio();
void close_audio();

// Sounds 500 Hz and returns after 50 ms (the clock's time: virtual in tests).
void beep();
// Beeps since the start, silent ones included, so tests can count them.
int beep_count();

}  // namespace sound
