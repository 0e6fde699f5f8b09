// The title screen shown at start-up.
#pragma once

// Shows the title picture, slogans and version until a key, a button or
// about six seconds have passed, then clears the screen. driver selects the
// EGA or VGA colours (graphics driver numbers 3..5 are the EGA ones).
void titel_bild(int driver, bool mono);
