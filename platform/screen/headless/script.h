// The headless event script: one event a line.
//
//   key NAME       Enter Esc Tab Backspace Space Up Down Left Right Home End
//                  PgUp PgDn Ins Del F1..F10 ShiftTab (any case), or one
//                  character (UTF-8, given as its code page 437 code)
//   code N         a key code by number, 1..511 (e.g. code 4 for Ctrl+D)
//   type TEXT      each character of TEXT (to the end of the line, blanks
//                  included) as a key
//   click X Y      move there, press and release the left button
//   rclick X Y     the same with the right button
//   move X Y       move the pointer
//   press X Y      left button down there; release X Y lifts it
//   rpress X Y     right button down there; rrelease X Y lifts it
//   wait MS        let MS milliseconds of virtual time pass
//   close          the window's close button
//   snap FILE      write the surface to a PNG file (name to the end of
//                  the line, relative to the directory current when the
//                  screen was opened)
//
// '#' starts a comment only as a line's first non-blank character, so
// "key #" and "type a#b" mean what they say.
// Events between two wait or snap lines are pending together, as keys typed
// ahead; the next group starts when the program has taken every pending key
// and waits for input again (for wait: once the time has passed). A click is
// seen through the press and release counters: the button is up again.
// Virtual time passes while the program waits or sleeps (and 1 ms for every
// 1000 polls of a loop that never waits, so it cannot stop the clock).
// While the program waits with a mouse button held and keys pending, it
// waits for the button: the next group arrives anyway.
// When the script is used up and the program waits for input, the run ends
// with the message "headless: script used up" and kScriptEndStatus.
#pragma once

#include <string>
#include <vector>

namespace screen {

struct ScriptStep {
    enum Kind { Key, Move, Press, Release, Close, Wait, Snap } kind = Key;
    int key = 0;         // Key: the key code
    int x = 0, y = 0;    // Move, Press, Release
    int button = 0;      // Press, Release: 0 left, 1 right
    int ms = 0;          // Wait
    std::string file;    // Snap
    int line = 0;        // source line, for messages
};

// Parses a script; on a bad line returns -1 with "line N: reason" in error.
int parse_script(const std::string& text, std::vector<ScriptStep>& out, std::string& error);

}  // namespace screen
