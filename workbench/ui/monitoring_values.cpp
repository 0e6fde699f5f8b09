// The monitoring screen's state and its value panel.
#include <cmath>
#include <cstdio>
#include <cstring>
#include <string>

#include "buttons.h"
#include "colours.h"
#include "fill_area.h"
#include "input_source.h"
#include "monitoring.h"
#include "monitoring_parts.h"
#include "plc_image.h"
#include "raster/bgi.h"

// Which variables the panel shows. An index not below prj.useinp or prj.useout leaves its row
// undrawn.
int16_t idx1 = 0, idx2 = 1, odx1 = 0, rgx = 0;
// zahlen_scale writes up to 10 bytes into these, so they must not be made shorter.
char icx1[10] = "% 0.2f", icx2[10] = "% 0.2f", ocx1[10] = "% 0.2f";

const graph_rect bt1{13, 14, 98, 34}, bt2{13, 40, 98, 60}, bt3{13, 66, 98, 86}, bza{105, 14, 154, 86};
const graph_rect stp{13, 125, 89, 145}, reg{96, 125, 154, 145};
const graph_rect dg{171, 14, 626, 145};
const graph_rect bt4{13, 92, 98, 112}, bzp{105, 92, 154, 112};
graph_rect fb{171, 160, 626, 464};

namespace {

// What the panel shows now, to be overwritten in the background colour.
std::string shown[3];

// The PLC's row: drawn yet, its text, and whether it marks a difference.
struct {
    bool drawn = false;
    std::string text;
    bool differs = false;
} plc_row;

void value_text(int x, int y, const std::string& text, int colour)
{
    using namespace bgi;
    settextstyle(SMALL_FONT, HORIZ_DIR, 4);
    settextjustify(LEFT_TEXT, TOP_TEXT);
    setcolor(colour);
    outtextxy(x, y, text);
}

// The panel's rows: first input, second input, output.
void row_text(int row, const std::string& text, int colour)
{
    const graph_rect* buttons[3] = {&bt1, &bt2, &bt3};
    value_text(bza.x1 + 4, buttons[row]->y1 + 4, text, colour);
}

// A value as the panel prints it: the format, cut to 7 characters.
std::string value_of(const char* format, float v)
{
    char text[64];
    std::snprintf(text, sizeof text, format, static_cast<double>(v));
    // Ends the text inside the buffer even when it is shorter already. With two decimals -1234.567
    // prints as -1234.57 and is cut to -1234.5.
    text[7] = '\0';
    return text;
}

// The PLC's value of the shown output, on a red face where it differs (a
// white one in monochrome, where red shows white too).
void plc_text(const std::string& text, bool differs)
{
    clear_ber(bzp.x1 + 1, bzp.y1 + 1, bzp.x2 - 2, bzp.y2 - 2, differs ? 4 : LightGray);
    value_text(bzp.x1 + 4, bzp.y1 + 4, text, !differs ? 4 : GrMonoChrom ? LightGray : 15);
    plc_row.text = text;
    plc_row.differs = differs;
}

void plc_anz(const float* record, const float* outputs)
{
    // Without PLC outputs the row is neither drawn nor touched.
    if (!FlgPlcOut) return;
    if (!plc_row.drawn) {
        click_knopf(bt4, false, true, "PLC");
        click_knopf(bzp, false, false, "");
        dreieck(bt4, Yellow);
        plc_row.drawn = true;
        // Resets the remembered text too; otherwise an unchanged value would compare equal below
        // and the new face would stay empty.
        plc_text("", false);
    }
    std::string text;
    bool differs = false;
    // NaN in the record means that the PLC gave no value: the face is then empty and marks no
    // difference.
    if (odx1 < prj.useout && !std::isnan(record[PLC_VALUES + odx1])) {
        text = value_of(ocx1, record[PLC_VALUES + odx1]);
        differs = plc_differs(record, outputs, odx1);
    }
    if (text != plc_row.text || differs != plc_row.differs) plc_text(text, differs);
}

}  // namespace

// Leaves the formats alone; formats_init has to follow to fit them to the variables chosen here.
void beobachten_reset()
{
    idx1 = 0;
    idx2 = 1;
    odx1 = 0;
    rgx = 0;
}

// Writes a printf format whose decimals shrink as the range grows. For -10..10 the width is 20, so
// decimals is 2, 2 / 10.0 prints as 0.2 and the format becomes "% 0.2f". The blank flag keeps a
// place for the sign, so positive and negative values line up.
void zahlen_scale(double minimum, double maximum, char* format)
{
    const double w = maximum - minimum;
    const int decimals = w <= 0.4 ? 4 : w <= 4 ? 3 : w <= 40 ? 2 : w <= 400 ? 1 : 0;
    std::snprintf(format, 10, "%% %0.1ff", decimals / 10.0);
}

void formats_init()
{
    if (idx1 < prj.useinp) zahlen_scale(prj.gri[idx1][0], prj.gri[idx1][1], icx1);
    if (idx2 < prj.useinp) zahlen_scale(prj.gri[idx2][0], prj.gri[idx2][1], icx2);
    if (odx1 < prj.useout) zahlen_scale(prj.gro[odx1][0], prj.gro[odx1][1], ocx1);
}

// Forgets what was drawn without erasing it, so the next zahlen_anz draws all used rows again. It
// suits a panel whose background has just been repainted.
void zahlen_reset()
{
    for (auto& s : shown) s.clear();
    plc_row.drawn = false;
}

// Row 2 is the output, so its PLC value goes with it.
void zahlen_erase(int row)
{
    row_text(row, shown[row], LightGray);
    shown[row].clear();
    if (row == 2 && plc_row.drawn) plc_text("", false);
}

// A missing PLC value counts as no difference. The output index must be below prj.useout, which
// both callers check first.
bool plc_differs(const float* record, const float* outputs, int o)
{
    const float v = record[PLC_VALUES + o];
    return !std::isnan(v) && plc_output_differs(outputs[o], v, prj, o, IntFlg);
}

void zahlen_anz(const float* record, const float* outputs)
{
    struct value {
        bool used;
        const char* format;
        float value;
        int colour;
    };
    const value rows[3] = {
        {idx1 < prj.useinp, icx1, idx1 < prj.useinp ? record[idx1] : 0.f, 15},
        {idx2 < prj.useinp, icx2, idx2 < prj.useinp ? record[idx2] : 0.f, 5},
        {odx1 < prj.useout, ocx1, odx1 < prj.useout ? outputs[odx1] : 0.f, 4},
    };
    for (int i = 0; i < 3; ++i) {
        if (!rows[i].used) continue;
        const std::string text = value_of(rows[i].format, rows[i].value);
        if (shown[i] == text) continue;
        // The old text is overprinted before the new one is drawn; the other way round it would
        // wipe pixels the two share.
        row_text(i, shown[i], LightGray);
        row_text(i, text, rows[i].colour);
        shown[i] = text;
    }
    plc_anz(record, outputs);
}
