// The fonts of the workbench, loaded together at start-up.
#include "fonts/fonts.h"

namespace fonts {

int load_fonts(FontSet& out, std::string& error) {
    if (load_bitmap_font(kBitmapFontPath, out.bitmap, error) != 0) return -1;
    if (load_stroke_font(kSmallFontPath, out.small, error) != 0) return -1;
    if (load_stroke_font(kTriplexFontPath, out.triplex, error) != 0) return -1;
    // The capitals span 21 units and "X" advances 20: at size 4 the small
    // font's X is then 7 pixels high (rows 0..6) and 6 wide, the triplex
    // font's three times that.
    out.small.scale_x = 0.3;
    out.small.scale_y = 6.0 / 21.0;
    out.triplex.scale_x = 0.9;
    out.triplex.scale_y = 20.0 / 21.0;
    return 0;
}

}  // namespace fonts
