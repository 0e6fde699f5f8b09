// Plays the script into the key buffer and the mouse state, one group of
// events at a time, and moves the virtual clock while the program waits.
#include "screen/headless/headless_backend.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <vector>

#include "clock/clock.h"
#include "files/files.h"
#include "screen/headless/script.h"
#include "screen/input_state.h"

namespace screen {
namespace {

bool g_script_used_up = false;

class HeadlessBackend : public Backend {
public:
    HeadlessBackend(gfx::Raster& surface, std::vector<ScriptStep> steps)
        : surface_(surface), steps_(std::move(steps)) {}

    // A loop that polls without ever waiting would stop virtual time; as on
    // a real machine, time passes anyway: every kBusyPolls polls count as a
    // 1 ms wait.
    static constexpr int kBusyPolls = 1000;

    void pump() override {
        if (++busy_polls_ >= kBusyPolls)
            wait(1, input().keys.empty());
        else
            advance(false);
    }

    void wait(int ms, bool idle) override {
        busy_polls_ = 0;
        // Waiting with a button held while keys are pending, the program
        // waits for the button, not for the keys: the script goes on, since
        // the release can only come from a later group.
        const bool held = !idle && input().mouse.buttons != 0;
        if ((idle || held) && advance(true, held)) return;
        int64_t step = std::max(ms, 1);
        if (waiting_) step = std::clamp<int64_t>(wait_until_ - clk::now_ms(), 1, step);  // wake at the deadline
        clk::advance_virtual(step);
        advance(false);
    }

    void present() override {}

    bool quit_requested() override {
        const bool q = quit_;
        quit_ = false;
        return q;
    }

private:
    // Moves the script on as far as it may; true if new events arrived.
    // held: one more group arrives even though keys are pending.
    bool advance(bool idle, bool held = false) {
        bool delivered = false;
        while (input().keys.empty() || (held && !delivered)) {
            if (next_ >= steps_.size()) {
                if (idle && !delivered) finish();
                return delivered;
            }
            const ScriptStep& step = steps_[next_];
            if (step.kind == ScriptStep::Wait) {
                if (!waiting_) {
                    waiting_ = true;
                    wait_until_ = clk::now_ms() + step.ms;
                }
                if (clk::now_ms() < wait_until_) return delivered;
                waiting_ = false;
                ++next_;
            } else if (step.kind == ScriptStep::Snap) {
                if (!idle) return delivered;
                snap(step);
                ++next_;
            } else {
                deliver_group();
                delivered = true;
            }
        }
        return delivered;
    }

    void deliver_group() {
        for (; next_ < steps_.size(); ++next_) {
            const ScriptStep& s = steps_[next_];
            MouseState& mouse = input().mouse;
            switch (s.kind) {
                case ScriptStep::Key: input().keys.push_back(s.key); break;
                case ScriptStep::Move: mouse.move_to(s.x, s.y); break;
                case ScriptStep::Press:
                    mouse.move_to(s.x, s.y);
                    mouse.press(s.button);
                    break;
                case ScriptStep::Release:
                    mouse.move_to(s.x, s.y);
                    mouse.release(s.button);
                    break;
                case ScriptStep::Close: quit_ = true; break;
                default: return;  // a wait or snap ends the group
            }
        }
    }

    void snap(const ScriptStep& step) {
        std::string error;
        if (save_png(surface_, step.file, error) != 0)
            std::fprintf(stderr, "headless: script line %d: %s\n", step.line, error.c_str());
    }

    [[noreturn]] void finish() {
        g_script_used_up = true;
        std::fprintf(stderr, "headless: script used up at %lld ms of virtual time\n",
                     static_cast<long long>(clk::now_ms()));
        std::exit(kScriptEndStatus);
    }

    gfx::Raster& surface_;
    std::vector<ScriptStep> steps_;
    size_t next_ = 0;
    bool waiting_ = false;
    int64_t wait_until_ = 0;
    int busy_polls_ = 0;
    bool quit_ = false;
};

}  // namespace

std::unique_ptr<Backend> open_headless(gfx::Raster& surface, const Options& options, std::string& error) {
    std::string text = options.script_text;
    if (!options.script_path.empty()) {
        // Only a regular file: /dev/zero or a FIFO would never end.
        if (!files::read_regular(options.script_path.c_str(), text)) {
            error = "cannot read script " + options.script_path + ": " + files::read_failure(errno);
            return nullptr;
        }
    }
    std::vector<ScriptStep> steps;
    if (parse_script(text, steps, error) != 0) {
        if (!options.script_path.empty()) error = options.script_path + ": " + error;
        return nullptr;
    }
    // Snapshots go where the run was started, whatever directory the
    // program changes to on its way.
    for (ScriptStep& step : steps) {
        if (step.kind != ScriptStep::Snap) continue;
        std::error_code ec;
        const std::filesystem::path absolute = std::filesystem::absolute(step.file, ec);
        if (!ec) step.file = absolute.string();
    }
    g_script_used_up = false;
    clk::use_virtual(true);
    return std::make_unique<HeadlessBackend>(surface, std::move(steps));
}

bool headless_script_used_up() { return g_script_used_up; }

}  // namespace screen
