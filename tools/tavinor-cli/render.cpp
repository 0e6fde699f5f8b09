/*
 * Finds a fixed camera by name and draws the loaded robot from it into an off-screen canvas, which
 * is saved as a PNG file. RenderView first gives the global Robot the camera and the picture's
 * size, then draws the robot, then any trace of the move over it, and saves last.
 */
#include "render.h"

#include "image_canvas.h"
#include "path_trace.h"
#include "robot.h"

namespace {

// Every view looks at the same point; only the eye differs.
constexpr VECTOR AtPoint{0, 0, 400};

constexpr ViewCamera Views[] = {
    {"front", {0.1, -1600, 400}},
    {"side1", {-900, -1200, 900}},
    {"side2", {600, -1400, 900}},
    {"up", {0.1, 0.1, 2000}},
};

}  // namespace

// The name must match exactly, case included. The pointer leads into a constant table and stays
// valid.
const ViewCamera* FindView(const std::string& name)
{
    for (const ViewCamera& view : Views)
        if (name == view.name) return &view;
    return nullptr;
}

bool RenderView(const ViewCamera& view, int width, int height, const std::string& png,
                std::optional<double> travelled)
{
    ImageCanvas canvas(width, height);
    Robot.SetCamera(view.from, AtPoint);
    Robot.UpdateWinExt(std::int16_t(width), std::int16_t(height));
    Robot.SetEye();
    Robot.Draw(canvas, std::int16_t(width), std::int16_t(height), DrawWhole);
    const std::unique_ptr<PathTrace> trace = DrawMoveTrace(canvas);
    if (trace && travelled) trace->DrawTravelled(*travelled, {&canvas});
    return canvas.save_png(png);
}
