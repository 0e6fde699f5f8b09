#include "input_boxes.h"

#include <cstring>

#include "colours.h"
#include "fill_area.h"
#include "line_editor.h"
#include "mouse.h"
#include "raster/bgi.h"
#include "screen_save.h"

namespace {

constexpr int cell = 8;

// Leading blanks go, and only the first word stays.
void first_word(char* text)
{
    const char* start = text;
    while (*start == ' ') ++start;
    const size_t len = std::strcspn(start, " ");
    std::memmove(text, start, len);
    text[len] = '\0';
}

int graph_eing_util(int x, int y, const char* prompt, char* buffer, int length, eing_filter filter)
{
    using namespace bgi;
    settextstyle(DEFAULT_FONT, HORIZ_DIR, 1);
    settextjustify(LEFT_TEXT, CENTER_TEXT);
    const int prompt_width = textwidth(prompt);
    const int width = cell * (length + 1) + prompt_width + 15;
    const int height = textheight(prompt) + 20;
    if (x > getmaxx() - width - 5) x = getmaxx() - width - 5;
    if (x < 5) x = 5;
    if (y > getmaxy() - height - 5) y = getmaxy() - height - 5;
    if (y < 5) y = 5;

    mhide();
    saved_area saved;
    saved.save(x, y, x + width, y + height);
    clear_ber(x, y, x + width, y + height, GrEingBack);
    setcolor(GrEingRand);
    rectangle(x + 1, y + 1, x + width - 1, y + height - 1);
    setcolor(GrEingText);
    outtextxy(x + 10, y + height / 2, prompt);

    int code;
    do {
        code = zeilen_eing_util(x + prompt_width + 10, y + height / 2, buffer, length, filter);
        first_word(buffer);
    } while (buffer[0] == '\0');

    mhide();
    saved.restore();
    settextjustify(LEFT_TEXT, TOP_TEXT);
    return code;
}

}  // namespace

int graph_eingabe(int x, int y, const char* prompt, char* buffer, int length)
{
    return graph_eing_util(x, y, prompt, buffer, length, is_print);
}

int graph_eingzahl(int x, int y, const char* prompt, char* buffer, int length)
{
    return graph_eing_util(x, y, prompt, buffer, length, is_zahl);
}

int graph_eingname(int x, int y, const char* prompt, char* buffer, int length)
{
    return graph_eing_util(x, y, prompt, buffer, length, is_name);
}
