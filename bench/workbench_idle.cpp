// The workbench at rest and answering a key, on an X display (run it under
// `xvfb-run -a -s '-screen 0 1280x1024x24'`). It starts the workbench on
// the full-size sample project, goes through its screens with keys sent
// through the XTEST extension, and on each measures the processor time the
// workbench uses over --idle-seconds=N (default 30), from /proc/PID/stat
// (user + system, all its threads): the main screen, the variable editor,
// the rule editor's list of terms, a name being typed (the cursor
// blinking), the monitoring running and the monitoring stopped. On the main screen it also measures --presses=N
// (default 100) times how long a key takes to show: from the key event sent
// to the display until the window's pixels change (Down and Up in turn move
// the selected variable), polling the changed area of the window; the
// figures are the median, the 90th percentile and the largest.
// Every measurement starts and ends on the main screen, so repetitions
// (--benchmark_repetitions=N, medians reported) may be interleaved.
// --workbench=PATH measures another build (default: the one beside this
// program).
#include <benchmark/benchmark.h>

#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <X11/extensions/XTest.h>
#include <X11/keysym.h>
#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>
#include <thread>
#include <vector>

#include "median_reporter.h"
#include "sample_project.h"

extern char** environ;

namespace {

using clock_type = std::chrono::steady_clock;

struct Options {
    std::string workbench;
    int idle_seconds = 30;
    int presses = 100;
} options;

Display* display = nullptr;
Window window = 0;
pid_t workbench = 0;

void pause_ms(int ms)
{
    std::this_thread::sleep_for(std::chrono::milliseconds(ms));
}

// Processor time of the process so far, in seconds.
double cpu_seconds(pid_t pid)
{
    std::ifstream in("/proc/" + std::to_string(pid) + "/stat");
    std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    const size_t close = text.rfind(')');
    if (close == std::string::npos)
        return -1;
    // After the command's ")": state is field 3, utime 14, stime 15.
    std::vector<std::string> fields;
    size_t at = close + 2;
    while (at < text.size() && fields.size() < 13) {
        const size_t end = text.find(' ', at);
        fields.push_back(text.substr(at, end - at));
        at = end == std::string::npos ? text.size() : end + 1;
    }
    if (fields.size() < 13)
        return -1;
    return (std::stod(fields[11]) + std::stod(fields[12])) / sysconf(_SC_CLK_TCK);
}

// The top-level window named name, searched for up to 10 s.
Window find_window(const char* name)
{
    for (int tries = 0; tries < 100; ++tries) {
        Window root_return, parent, *children = nullptr;
        unsigned count = 0;
        if (XQueryTree(display, DefaultRootWindow(display), &root_return, &parent, &children, &count)) {
            for (unsigned i = 0; i < count; ++i) {
                char* title = nullptr;
                if (XFetchName(display, children[i], &title) && title) {
                    const bool match = std::strcmp(title, name) == 0;
                    XFree(title);
                    if (match) {
                        const Window w = children[i];
                        XFree(children);
                        return w;
                    }
                }
            }
            if (children)
                XFree(children);
        }
        pause_ms(100);
    }
    return 0;
}

void send_key(KeySym key)
{
    const KeyCode code = XKeysymToKeycode(display, key);
    XTestFakeKeyEvent(display, code, True, 0);
    XTestFakeKeyEvent(display, code, False, 0);
    XFlush(display);
}

// The window's pixels in the rectangle, as one byte string.
std::string pixels(int x, int y, int w, int h)
{
    XImage* image = XGetImage(display, window, x, y, w, h, AllPlanes, ZPixmap);
    if (!image)
        return {};
    std::string data(image->data, static_cast<size_t>(image->bytes_per_line) * h);
    XDestroyImage(image);
    return data;
}

struct Box {
    int x = 0, y = 0, w = 0, h = 0;
};

// The bounding box of the pixels that differ between two whole-window
// images (4 bytes a pixel).
Box changed_box(const std::string& a, const std::string& b, int width, int height)
{
    int x0 = width, y0 = height, x1 = -1, y1 = -1;
    const size_t stride = a.size() / height;
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x)
            if (std::memcmp(a.data() + y * stride + x * 4, b.data() + y * stride + x * 4, 4) != 0) {
                x0 = std::min(x0, x);
                y0 = std::min(y0, y);
                x1 = std::max(x1, x);
                y1 = std::max(y1, y);
            }
    if (x1 < 0)
        return {};
    return {x0, y0, x1 + 1 - x0, y1 + 1 - y0};
}

void start_workbench()
{
    const std::string project = sample_project_path("FULL.FPL");
    std::vector<char*> argv = {const_cast<char*>(options.workbench.c_str()), const_cast<char*>(project.c_str()),
                               nullptr};
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, 1, "/dev/null", O_WRONLY, 0);
    posix_spawn_file_actions_addopen(&actions, 2, "/dev/null", O_WRONLY, 0);
    if (posix_spawn(&workbench, argv[0], &actions, nullptr, argv.data(), environ) != 0)
        workbench = 0;
    posix_spawn_file_actions_destroy(&actions);
}

void stop_workbench()
{
    if (workbench > 0) {
        kill(workbench, SIGTERM);
        waitpid(workbench, nullptr, 0);
        workbench = 0;
    }
}

// The keys that lead from the main screen to a screen, and back.
struct Visit {
    const char* name;
    std::vector<KeySym> there, back;
};

const Visit visits[] = {
    {"main_screen", {}, {}},
    {"variable_editor", {XK_Return}, {XK_Escape}},
    {"rule_editor_term_list", {XK_Tab, XK_Return}, {XK_Escape, XK_Tab}},
    {"name_typed_cursor_blinking", {XK_Return, XK_Return, XK_End}, {XK_Escape, XK_Escape, XK_Escape}},
    {"monitoring_running", {XK_m}, {XK_Escape}},
    {"monitoring_stopped", {XK_m, XK_s}, {XK_Escape}},
};

void send_keys(const std::vector<KeySym>& keys)
{
    for (KeySym k : keys) {
        send_key(k);
        pause_ms(300);
    }
}

void BM_idle(benchmark::State& state, const Visit* visit)
{
    for (auto _ : state) {
        send_keys(visit->there);
        pause_ms(2000);  // settled
        const double before = cpu_seconds(workbench);
        const auto start = clock_type::now();
        pause_ms(options.idle_seconds * 1000);
        const double used = cpu_seconds(workbench) - before;
        const double wall = std::chrono::duration<double>(clock_type::now() - start).count();
        if (before < 0 || used < 0) {
            state.SkipWithError("the workbench is gone");
            return;
        }
        send_keys(visit->back);
        state.SetIterationTime(wall);
        state.counters["cpu_percent"] = 100.0 * used / wall;
    }
}

void BM_key_to_screen(benchmark::State& state)
{
    XWindowAttributes a;
    XGetWindowAttributes(display, window, &a);
    for (auto _ : state) {
        // The area that Down changes, found once.
        const std::string up = pixels(0, 0, a.width, a.height);
        send_key(XK_Down);
        pause_ms(500);
        const std::string down = pixels(0, 0, a.width, a.height);
        const Box box = changed_box(up, down, a.width, a.height);
        if (box.w == 0) {
            state.SkipWithError("Down changed nothing on the main screen");
            return;
        }
        std::vector<double> ms;
        for (int i = 0; i < options.presses; ++i) {
            const std::string shown = pixels(box.x, box.y, box.w, box.h);
            const auto sent = clock_type::now();
            send_key(i % 2 == 0 ? XK_Up : XK_Down);
            while (pixels(box.x, box.y, box.w, box.h) == shown) {
                if (clock_type::now() - sent > std::chrono::seconds(2)) {
                    state.SkipWithError("a key did not show within 2 s");
                    return;
                }
            }
            ms.push_back(std::chrono::duration<double, std::milli>(clock_type::now() - sent).count());
            pause_ms(50);
        }
        if (options.presses % 2 == 0)
            send_key(XK_Up);  // back where it started
        pause_ms(300);
        std::sort(ms.begin(), ms.end());
        state.SetIterationTime(ms[ms.size() / 2] / 1000);
        state.counters["median_ms"] = ms[ms.size() / 2];
        state.counters["p90_ms"] = ms[ms.size() * 9 / 10];
        state.counters["max_ms"] = ms.back();
    }
}

bool parse_options(int& argc, char** argv)
{
    std::error_code ec;
    options.workbench = (std::filesystem::canonical("/proc/self/exe", ec).parent_path() / "fuzzy-workbench").string();
    int kept = 1;
    for (int i = 1; i < argc; ++i) {
        const std::string a = argv[i];
        if (a.rfind("--workbench=", 0) == 0)
            options.workbench = a.substr(12);
        else if (a.rfind("--idle-seconds=", 0) == 0)
            options.idle_seconds = std::max(1, std::atoi(a.c_str() + 15));
        else if (a.rfind("--presses=", 0) == 0)
            options.presses = std::max(2, std::atoi(a.c_str() + 10));
        else
            argv[kept++] = argv[i];
    }
    argc = kept;
    return true;
}

}  // namespace

int main(int argc, char** argv)
{
    parse_options(argc, argv);
    benchmark::Initialize(&argc, argv);
    display = XOpenDisplay(nullptr);
    int event, error, major, minor;
    if (!display || !XTestQueryExtension(display, &event, &error, &major, &minor)) {
        std::fprintf(stderr, "bench_workbench_idle: needs an X display with XTEST (xvfb-run -a ...)\n");
        return 1;
    }
    start_workbench();
    window = workbench > 0 ? find_window("fuzzy-workbench") : 0;
    if (!window) {
        std::fprintf(stderr, "bench_workbench_idle: %s did not open its window\n", options.workbench.c_str());
        stop_workbench();
        return 1;
    }
    // Keys go to the window under the pointer.
    XWindowAttributes a;
    XGetWindowAttributes(display, window, &a);
    XWarpPointer(display, None, window, 0, 0, 0, 0, a.width / 2, a.height / 2);
    XSetInputFocus(display, window, RevertToParent, CurrentTime);
    XSync(display, False);
    pause_ms(2000);
    std::printf("%s on %s, %d s a screen\n", options.workbench.c_str(), sample_project_path("FULL.FPL").c_str(),
                options.idle_seconds);

    benchmark::RegisterBenchmark("key_to_screen", BM_key_to_screen)->UseManualTime()->Iterations(1)->Unit(
        benchmark::kMillisecond);
    for (const Visit& s : visits)
        benchmark::RegisterBenchmark((std::string("idle/") + s.name).c_str(), BM_idle, &s)
            ->UseManualTime()
            ->Iterations(1)
            ->Unit(benchmark::kSecond);
    MedianReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    stop_workbench();
    XCloseDisplay(display);
    benchmark::Shutdown();
    return 0;
}
