// Colour roles of the widgets (palette indexes) and their monochrome variant.
#pragma once

#include <cstdint>

extern int16_t GrMenueBack, GrMenueMark, GrMenueText, GrMenueRand;
extern int16_t GrEingBack, GrEingMark, GrEingTast, GrEingText, GrEingRand;
extern int16_t GrUtilBack, GrUtilText, GrUtilRand;
extern int16_t GrSelcBack, GrSelcText, GrSelcRand, GrSelcInvs;
extern int16_t GrMonoChrom;

// Shared colour names; the start-up's colour set-up changes them for
// monochrome displays.
extern int16_t LightGray, White, Yellow, Red;

// Puts the roles to their monochrome values and reprograms the palette so
// that every index shows black or white.
void set_monochrom();

// Puts every role and shared colour back to its default (for a fresh start).
void reset_colours();
