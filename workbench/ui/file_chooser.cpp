/*
 * Turns what the user typed into one file name, with a list window to pick from when it holds a
 * pattern or just a directory. namen_directory leads: split_retrying runs disk_path, which changes
 * the current directory and leaves a bare name or pattern; directory then fills a table, and
 * DirectoryList returns the index picked from it. A picked subdirectory goes through
 * split_retrying again and is listed in turn. The current directory belongs to the whole process
 * and stays changed after a cancel. Disk errors travel through ErrorFlg, which namen_directory
 * clears first.
 */
#include "file_chooser.h"

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <cstdio>

#include "colours.h"
#include "disk_errors.h"
#include "fill_area.h"
#include "files/files.h"
#include "key_codes.h"
#include "message_boxes.h"
#include "mouse.h"
#include "raster/bgi.h"
#include "screen/screen.h"
#include "screen_save.h"
#include "sound/sound.h"

namespace {

constexpr int win_x = 75, win_y = 135, win_w = 56 * 8 + 40, win_h = 11 * 8 + 84;
// A column is 14 characters of 8 pixels, 112 in all, and direct_zeile pads its cells to the same
// 14. Change both together, or the mark and the mouse areas no longer fit the text.
constexpr int rows = 9, columns = 4, column_w = 112, row_h = 13;
constexpr int list_bg = 10;

bool is_pattern(const std::string& name)
{
    return name.find_first_of("?*") != std::string::npos;
}

std::string upper(std::string s)
{
    for (char& c : s)
        c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    return s;
}

}  // namespace

int disk_path(std::string& spec)
{
    if (spec.size() >= 2 && std::isalpha(static_cast<unsigned char>(spec[0])) && spec[1] == ':')
        return -2;
    std::string dir, name;
    const std::size_t slash = spec.rfind('/');
    if (slash != std::string::npos) {
        dir = spec.substr(0, slash + 1);
        name = spec.substr(slash + 1);
    } else {
        name = spec;
    }
    // Without this step ".." would pass for a file name that already contains a dot. As "../" it
    // leads to the parent directory and leaves the name empty, which becomes "*.FPL".
    if (name == "." || name == "..") {
        dir += name + "/";
        name.clear();
    }
    if (!dir.empty()) {
        std::string target = dir;
        if (target.size() > 1)
            target.pop_back();
        if (const int error = files::change_directory(target)) {
            record_disk_failure(error, target + "/", false);
            return -1;
        }
    }
    if (name.empty())
        name = "*";
    if (name.find('.') == std::string::npos)
        name += ".FPL";
    spec = name;
    return is_pattern(name) ? 1 : 0;
}

int directory(const std::string& pattern, std::vector<std::string>& table)
{
    table.clear();
    files::Listing listing;
    for (;;) {
        const int error = files::list_directory(pattern, listing);
        // An error that is not disk-level ends the loop just as success does, and the table is
        // built from what the listing holds.
        if (error == 0 || !record_disk_failure(error, "./", false))
            break;
        if (!diskmessage())
            return -1;
    }
    // The first 128 files the search delivers, then as many directories as fit.
    if (listing.files.size() > DIR_ENTRIES)
        listing.files.resize(DIR_ENTRIES);
    // Sorting follows the cut, so in a large directory the list holds the first 128 files found,
    // not the first 128 by name.
    std::sort(listing.files.begin(), listing.files.end());
    std::sort(listing.dirs.begin(), listing.dirs.end());
    table = listing.files;
    for (const std::string& d : listing.dirs) {
        if (table.size() >= DIR_ENTRIES)
            break;
        table.push_back(d + "/");
    }
    return 0;
}

std::string direct_name(const std::string& entry)
{
    const bool is_dir = !entry.empty() && entry.back() == '/';
    std::string name = is_dir ? entry.substr(0, entry.size() - 1) : entry;
    // "LONGFILENAME.FPL" becomes "LONGFILENAM~". The slash of a directory is taken off before the
    // cut and put back after it, so the result has at most 13 characters and leaves a space in its
    // 14-character cell.
    if (name.size() > 12)
        name = name.substr(0, 11) + "~";
    return is_dir ? name + "/" : name;
}

std::string direct_zeile(int first, const std::vector<std::string>& table)
{
    std::string text;
    const int count = static_cast<int>(table.size());
    for (int i = first; i < first + columns && i < count; ++i) {
        char cell[32];
        std::snprintf(cell, sizeof cell, "%-14s", direct_name(table[i]).c_str());
        text += cell;
    }
    return text;
}

namespace {

// Works on a reference to the table, which must outlive the object and keep its size, because
// count_ is taken once. top_ is the first visible row and current_ the marked entry; the mark on
// the screen has to agree with both, since bar erases it by drawing it again at the place they
// give.
class DirectoryList {
public:
    DirectoryList(int x, int y, int w, int h, const std::vector<std::string>& table)
        : x_(x), y_(y), w_(w), h_(h), table_(table), count_(static_cast<int>(table.size()))
    {
    }

    void header(const std::string& pattern)
    {
        using namespace bgi;
        clear_ber(x_ + 4, y_ + 4, x_ + w_ - 4, y_ + 23, list_bg);
        std::string text = files::current_directory() + upper(pattern);
        if (text.size() > 55)
            text = "..." + text.substr(text.size() - 52);
        settextjustify(CENTER_TEXT, TOP_TEXT);
        setcolor(White);
        outtextxy(x_ + w_ / 2, y_ + 10, text);
        settextjustify(LEFT_TEXT, TOP_TEXT);
    }

    void draw_rows()
    {
        using namespace bgi;
        clear_ber(x_ + 4, y_ + 27, x_ + w_ - 4, y_ + h_ - 4, list_bg);
        settextjustify(LEFT_TEXT, TOP_TEXT);
        setcolor(LightGray);
        for (int r = 0; r < rows; ++r)
            outtextxy(x_ + 30, y_ + 42 + row_h * r, direct_zeile(columns * (top_ + r), table_));
        setcolor(White);
        // Rows are rounded up: 40 entries fill 10 rows, one more than fits, so the lower arrow
        // appears while top_ is 0.
        if ((count_ + columns - 1) / columns > top_ + rows)
            outtextxy(x_ + 473, y_ + 157, "\x1f");
        if (top_ > 0)
            outtextxy(x_ + 473, y_ + 32, "\x1e");
        bar();
    }

    // Moves the mark to entry i, scrolling when it leaves the visible rows.
    void go(int i)
    {
        if (count_ == 0)
            return;
        i = std::clamp(i, 0, count_ - 1);
        const int row = i / columns;
        if (row < top_ || row >= top_ + rows) {
            // Scrolls just far enough: from top_ 0, row 12 gives top_ 4 and stands in the last
            // visible row. draw_rows clears the whole area, old mark included, so no bar call has
            // to erase it first.
            top_ = row < top_ ? row : row - (rows - 1);
            current_ = i;
            draw_rows();
            return;
        }
        // The first call erases the mark at the old entry and the second draws it at the new one,
        // so current_ must change between them.
        bar();
        current_ = i;
        bar();
    }

    int run()
    {
        bool redraw = true;
        for (;;) {
            if (redraw)
                draw_rows();
            redraw = false;
            int mx = 0, my = 0;
            const int k = key_upper(mouse_taste(&mx, &my));
            switch (k) {
            case key::enter:
                if (count_ > 0)
                    return current_;
                sound::beep();
                break;
            case key::esc:
            case key::right_button:
                return -1;
            case key::home: go(0); break;
            case key::end: go(count_ - 1); break;
            case key::left: go(current_ - 1); break;
            case key::right: go(current_ + 1); break;
            case key::up:
                if (current_ >= columns)
                    go(current_ - columns);
                break;
            case key::down:
                // With 10 entries, going down from entry 7 would lead to 11, which does not exist,
                // so the mark moves to the last entry, 9.
                go(current_ + columns < count_ ? current_ + columns : count_ - 1);
                break;
            case key::left_button: {
                const int chosen = click(mx, my);
                if (chosen >= 0)
                    return chosen;
                break;
            }
            default:
                break;
            }
        }
    }

private:
    int column_at(int mx) const { return std::clamp((mx - x_ - 20) / column_w, 0, columns - 1); }

    int entry_at(int mx, int my) const
    {
        if (mx < x_ + 20 || mx > x_ + 468 || my < y_ + 38 || my > y_ + 155)
            return -1;
        // The bottom pixel line of the area lies 117 below its top and would give row 9; the clamp
        // keeps it in row 8. column_at does the same for the right edge.
        const int row = std::clamp((my - y_ - 38) / row_h, 0, rows - 1);
        const int i = columns * (top_ + row) + column_at(mx);
        return i < count_ ? i : -1;
    }

    // A left press: on an entry it becomes current and releasing over it
    // chooses it; on the strips above and below the list it scrolls a row.
    int click(int mx, int my)
    {
        if (mx >= x_ + 20 && mx <= x_ + 468 && my >= y_ + 30 && my <= y_ + 39) {
            // In the first row of the list this index is negative, and go raises it to 0. In the
            // same way the strip below may ask for an entry past the end and gets the last one.
            go(columns * (top_ - 1) + column_at(mx));
            return -1;
        }
        if (mx >= x_ + 20 && mx <= x_ + 468 && my >= y_ + 158 && my <= y_ + 167) {
            go(columns * (top_ + rows) + column_at(mx));
            return -1;
        }
        const int i = entry_at(mx, my);
        if (i < 0)
            return -1;
        go(i);
        mshow();
        bool over = true;
        while (mpos(&mx, &my) & 1) {
            // mpos refreshes mx and my on the way, so the position at release decides: dragging
            // off the entry before letting go chooses nothing. The pointer shape changes only when
            // the edge of the entry is crossed.
            const bool now = entry_at(mx, my) == i;
            if (now != over)
                mgshape(now ? 3 : 0, now ? 9 : 0, now ? mg_check_mark : mg_standard);
            over = now;
            screen::wait_input(event_wait_ms);
        }
        mhide();
        mgshape(0, 0, mg_standard);
        return entry_at(mx, my) == i ? i : -1;
    }

    void bar() const
    {
        using namespace bgi;
        if (count_ == 0)
            return;
        const int col = current_ % columns, row = current_ / columns - top_;
        // Drawing in XOR mode twice at the same place restores the picture, text included. The
        // mode must go back to COPY_PUT, or later lines would be mixed with what lies beneath
        // them.
        setwritemode(XOR_PUT);
        setcolor(GrSelcInvs);
        for (int yy = y_ + row_h * row + 40; yy <= y_ + row_h * row + 50; ++yy)
            line(x_ + column_w * col + 20, yy, x_ + column_w * col + 132, yy);
        setwritemode(COPY_PUT);
    }

    int x_, y_, w_, h_;
    const std::vector<std::string>& table_;
    int count_;
    int top_ = 0;
    int current_ = 0;
};

// Splits spec with retries after disk errors; 2 when the user gave up.
int split_retrying(std::string& spec)
{
    const std::string original = spec;
    int r = 0;
    do {
        // disk_path may already have rewritten spec, so a retry starts from the original text. The
        // loop ends when no error is recorded or the user refuses; ErrorFlg is still set in the
        // second case.
        spec = original;
        r = disk_path(spec);
    } while (diskmessage());
    return ErrorFlg ? 2 : r;
}

}  // namespace

int direct_anz(int x, int y, int width, int height, const std::vector<std::string>& table,
               const std::string& pattern)
{
    DirectoryList list(x, y, width, height, table);
    list.header(pattern);
    return list.run();
}

int namen_directory(const char* spec, std::string& chosen)
{
    ErrorFlg = 0;
    std::string name = spec;
    const int split = split_retrying(name);
    if (split == 2)
        return -1;
    if (split == -2) {
        graph_wait(70, 200, "Fault during the access to\nan unknown disc drive!");
        return -1;
    }
    if (split == -1) {
        graph_wait(70, 200, "Fault during the access to\nan unknown directory!");
        return -1;
    }
    chosen = name;
    if (split == 0)
        return 0;

    // From here on the loop is left with break, not return, so that the saved screen area is put
    // back in each case.
    saved_area saved;
    saved.save(win_x, win_y, win_x + win_w, win_y + win_h);
    clear_ber(win_x, win_y, win_x + win_w, win_y + win_h, list_bg);
    bgi::setcolor(White);
    bgi::rectangle(win_x + 2, win_y + 2, win_x + win_w - 2, win_y + win_h - 2);
    bgi::line(win_x + 2, win_y + 25, win_x + win_w - 2, win_y + 25);

    std::string pattern = name;
    int result = -1;
    std::vector<std::string> table;
    for (;;) {
        if (directory(pattern, table) < 0)
            break;
        if (table.size() >= DIR_ENTRIES)
            graph_wait(100, 100, "The directory contains more than\n128 entries. Only the first 128 entries\nare shown!");
        const int i = direct_anz(win_x, win_y, win_w, win_h, table, pattern);
        if (i < 0)
            break;
        std::string entry = table[i];
        if (entry.back() != '/') {
            chosen = entry;
            result = 0;
            break;
        }
        const int r = split_retrying(entry);
        if (r == 2)
            break;
        if (r < 0) {
            graph_wait(70, 200, "Fault during the access to\nan unknown directory!");
            break;
        }
        // disk_path has turned the bare directory into "*.FPL", so after entering a subdirectory
        // this pattern applies, whatever pattern the user began with.
        pattern = entry;
    }
    saved.restore();
    return result;
}
