// The controller an import read, as a project the FPL files can hold.
#pragma once

#include "import.h"
#include "import_source.h"

// Fills p from src: refuses (import_refusal) what exceeds the model's
// capacities or what an FPL file cannot hold, and adds a warning for every
// change: names made FPL names, ranges widened to hold their terms, values
// as the FPL text stores them, singletons at centroids, degrees beyond the
// range that the source does not keep.
void build_project(const source_controller& src, const import_options& options, fuzzy_project& p,
                   import_log& log);
