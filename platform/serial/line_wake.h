// A wake-up for a thread that waits on a serial line: wake(), from any
// thread, makes a serial_wait given fd() as its wake_fd return wait_wake, at
// once or, when none is waiting yet, the next one.
#pragma once

class LineWake {
public:
    LineWake();
    ~LineWake();
    LineWake(const LineWake&) = delete;
    LineWake& operator=(const LineWake&) = delete;

    // False when the system had no descriptor to give.
    bool valid() const { return fd_ >= 0; }
    int fd() const { return fd_; }
    void wake();
    // Takes the wake-ups given so far: the next wait waits again.
    void clear();

private:
    int fd_;
};

// serial_wait on fd with wake's descriptor; a wake it sees is taken.
unsigned serial_wait(int fd, int timeout_ms, LineWake& wake);
