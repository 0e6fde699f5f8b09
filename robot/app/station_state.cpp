#include "station_state.h"

std::int16_t FourViews = 1;
std::int16_t ZoomInMove = 0;
std::int16_t ChildrenExist = 0;
double MoveFromStep = 0.1745328;
double MoveAtStep = 30.0;
