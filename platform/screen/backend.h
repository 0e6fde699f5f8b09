// The seam between the screen calls and a backend.
#pragma once

namespace screen {

class Backend {
public:
    virtual ~Backend() = default;
    // Takes in pending events without waiting.
    virtual void pump() = 0;
    // Shows the surface if needed, then waits up to ms for new input. idle
    // is set when the program has nothing left to read (the headless script
    // moves on then).
    virtual void wait(int ms, bool idle) = 0;
    // Shows the surface if it or the pointer changed.
    virtual void present() = 0;
    // The program moved the pointer.
    virtual void pointer_moved() {}
    virtual bool quit_requested() { return false; }
};

}  // namespace screen
