#include "colours.h"

#include "raster/bgi.h"

int16_t GrMenueBack, GrMenueMark, GrMenueText, GrMenueRand;
int16_t GrEingBack, GrEingMark, GrEingTast, GrEingText, GrEingRand;
int16_t GrUtilBack, GrUtilText, GrUtilRand;
int16_t GrSelcBack, GrSelcText, GrSelcRand, GrSelcInvs;
int16_t GrMonoChrom;
int16_t LightGray, White, Yellow, Red;

namespace {

// Runs before main, so the roles hold their defaults from the start.
[[maybe_unused]] const bool defaults_set = (reset_colours(), true);

}  // namespace

void reset_colours()
{
    GrMenueBack = 10, GrMenueMark = 14, GrMenueText = 7, GrMenueRand = 15;
    GrEingBack = 10, GrEingMark = 14, GrEingTast = 15, GrEingText = 7, GrEingRand = 15;
    GrUtilBack = 11, GrUtilText = 7, GrUtilRand = 15;
    GrSelcBack = 10, GrSelcText = 7, GrSelcRand = 15, GrSelcInvs = 8;
    GrMonoChrom = 0;
    LightGray = 7, White = 15, Yellow = 14, Red = 4;
}

void set_monochrom()
{
    GrMenueMark = GrMenueText = GrMenueRand = 0;
    GrEingMark = GrEingTast = GrEingText = GrEingRand = 0;
    GrUtilText = GrUtilRand = 0;
    GrSelcText = GrSelcRand = 0;
    GrMonoChrom = 1;
    bgi::setpalette(0, 0);
    bgi::setpalette(2, 0);
    for (int entry : {1, 3, 4, 5, 7, 8, 9, 10, 11, 12, 13, 14}) bgi::setpalette(entry, 63);
}
