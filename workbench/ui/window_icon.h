// The program's icon for its window: a PNG drawn at build time from the
// desktop icon, assets/desktop/icons/fuzzy-workbench.svg.
#pragma once

#include <cstddef>
#include <cstdint>

extern const uint8_t workbench_icon[];
extern const size_t workbench_icon_size;
