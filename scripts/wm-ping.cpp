// wm-ping TITLE SECONDS [ESC_AT]: asks the top-level window TITLE the window
// manager's ping (_NET_WM_PING) every 50 ms for SECONDS, as a desktop does
// to find programs that no longer answer, and prints how long the answers
// took. With ESC_AT it presses Esc (through XTest) that many seconds in and
// prints when the next top-level window appears: for the station, the box
// that says an operation was stopped. Built and run by
// station-responsiveness.sh; a virtual X server stands in for the desktop.
#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <dlfcn.h>
#include <poll.h>

#include <algorithm>
#include <chrono>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <vector>

namespace {

volatile std::sig_atomic_t ended = 0;

double NowMs()
{
    return std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now().time_since_epoch()).count();
}

// The largest window on view titled title: a program's menus may carry its
// title too.
void Find(Display* display, Window window, const char* title, Window& best, long& area)
{
    char* name = nullptr;
    XWindowAttributes attributes;
    if (XFetchName(display, window, &name) && name) {
        const bool named = std::strcmp(name, title) == 0;
        XFree(name);
        if (named && XGetWindowAttributes(display, window, &attributes) && attributes.map_state == IsViewable &&
            long(attributes.width) * attributes.height > area) {
            best = window;
            area = long(attributes.width) * attributes.height;
        }
    }
    Window root, parent, *children = nullptr;
    unsigned count = 0;
    if (!XQueryTree(display, window, &root, &parent, &children, &count)) return;
    for (unsigned i = 0; i < count; ++i) Find(display, children[i], title, best, area);
    if (children) XFree(children);
}

}  // namespace

int main(int argc, char** argv)
{
    if (argc < 3 || argc > 4) {
        std::fprintf(stderr, "usage: wm-ping TITLE SECONDS [ESC_AT]\n");
        return 2;
    }
    const char* title = argv[1];
    const double seconds = std::atof(argv[2]);
    const double escAt = argc > 3 ? std::atof(argv[3]) : -1;
    Display* display = XOpenDisplay(nullptr);
    if (!display) {
        std::fprintf(stderr, "wm-ping: no display\n");
        return 1;
    }
    const Window root = DefaultRootWindow(display);
    Window window = 0;
    long area = 0;
    Find(display, root, title, window, area);
    if (!window) {
        std::fprintf(stderr, "wm-ping: no window titled %s\n", title);
        return 1;
    }
    using FakeKey = int (*)(Display*, unsigned, int, unsigned long);
    FakeKey fakeKey = nullptr;
    if (escAt >= 0) {
        void* xtest = dlopen("libXtst.so.6", RTLD_NOW);
        fakeKey = xtest ? reinterpret_cast<FakeKey>(dlsym(xtest, "XTestFakeKeyEvent")) : nullptr;
        if (!fakeKey) {
            std::fprintf(stderr, "wm-ping: no XTest library (libXtst.so.6)\n");
            return 1;
        }
    }
    const Atom protocols = XInternAtom(display, "WM_PROTOCOLS", False);
    const Atom ping = XInternAtom(display, "_NET_WM_PING", False);
    // The answer goes to the root window; new top-level windows map there.
    XSelectInput(display, root, StructureNotifyMask | SubstructureNotifyMask);
    std::signal(SIGTERM, [](int) { ended = 1; });

    std::vector<double> answers;
    const double start = NowMs();
    double escSent = -1;
    bool escSeen = false;
    long serial = 0;
    double sent = 0;
    bool waiting = false;
    while (!ended && NowMs() - start < seconds * 1000) {
        const double now = NowMs();
        if (fakeKey && escSent < 0 && now - start >= escAt * 1000) {
            const KeyCode esc = XKeysymToKeycode(display, XStringToKeysym("Escape"));
            escSent = NowMs();
            fakeKey(display, esc, True, 0);
            fakeKey(display, esc, False, 0);
            XFlush(display);
        }
        if (!waiting && now - sent >= 50) {
            XEvent event{};
            event.xclient.type = ClientMessage;
            event.xclient.window = window;
            event.xclient.message_type = protocols;
            event.xclient.format = 32;
            event.xclient.data.l[0] = long(ping);
            event.xclient.data.l[1] = ++serial;
            event.xclient.data.l[2] = long(window);
            sent = NowMs();
            XSendEvent(display, window, False, NoEventMask, &event);
            XFlush(display);
            waiting = true;
        }
        pollfd p{ConnectionNumber(display), POLLIN, 0};
        poll(&p, 1, 1);
        while (XPending(display)) {
            XEvent event;
            XNextEvent(display, &event);
            if (event.type == ClientMessage && event.xclient.message_type == protocols &&
                Atom(event.xclient.data.l[0]) == ping && event.xclient.data.l[1] == serial && waiting) {
                answers.push_back(NowMs() - sent);
                if (answers.back() > 200)
                    std::printf("ping %ld at %.1f s answered after %.1f ms\n", serial, (sent - start) / 1000,
                                answers.back());
                waiting = false;
            } else if (event.type == MapNotify && escSent >= 0 && !escSeen) {
                escSeen = true;
                std::printf("Esc at %.1f s: the next window appeared %.1f ms later\n", (escSent - start) / 1000,
                            NowMs() - escSent);
            }
        }
    }
    // The ping still out when the time is up counts only once it is late.
    const bool late = waiting && NowMs() - sent > 200;
    if (late) std::printf("ping %ld at %.1f s not answered\n", serial, (sent - start) / 1000);
    if (answers.empty()) {
        std::printf("no ping answered\n");
        return 1;
    }
    std::sort(answers.begin(), answers.end());
    std::printf("%zu pings answered: p50 %.1f ms, p99 %.1f ms, longest %.1f ms\n", answers.size(),
                answers[(answers.size() - 1) / 2], answers[std::size_t(double(answers.size() - 1) * 0.99)],
                answers.back());
    return late ? 1 : 0;
}
