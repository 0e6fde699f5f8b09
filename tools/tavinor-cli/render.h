// Drawing one view of the loaded robot into a PNG file, as a view window
// paints itself.
#pragma once

#include "vector.h"

#include <optional>
#include <string>

struct ViewCamera {
    const char* name;
    VECTOR from;
};

// The camera of the view window called name (front, side1, side2, up);
// nullptr when there is none.
const ViewCamera* FindView(const std::string& name);

// False when the file cannot be written. A traced move's path is drawn as
// travelled up to the time given.
bool RenderView(const ViewCamera& view, int width, int height, const std::string& png,
                std::optional<double> travelled = std::nullopt);
