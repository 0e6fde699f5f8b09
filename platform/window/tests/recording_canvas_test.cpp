/*
 * Makes a short series of calls on a recorder and then reads its entries by index. What matters is
 * that an entry keeps the state of its own moment, whatever is selected later, and that setters,
 * measuring and making bitmaps add no entries.
 */
#include "recording_canvas.h"

#include <gtest/gtest.h>

namespace {

using Op = RecordingCanvas::Op;

TEST(RecordingCanvas, KeepsCallsWithTheStateInForce)
{
    RecordingCanvas dc(100, 50);
    const Pen red{PenStyle::Solid, 1, Rgb(255, 0, 0)};
    // A new canvas starts with a default Pen, which the first selection hands back.
    EXPECT_EQ(dc.set_pen(red), Pen{});
    dc.set_write_mode(WriteMode::Invert);
    dc.move_to(1, 2);
    dc.line_to(3, 4);
    const Pen previous = dc.set_pen(Pen::Null());
    EXPECT_EQ(previous, red);
    dc.set_brush({BrushStyle::Solid, Rgb(1, 2, 3)});
    const Point triangle[] = {{0, 0}, {10, 0}, {0, 10}};
    dc.polygon(triangle, 3);
    dc.fill_rect({0, 0, 5, 5}, {BrushStyle::DiagCross, Rgb(0, 0, 255)});

    ASSERT_EQ(dc.calls.size(), 4u);
    EXPECT_EQ(dc.calls[0].op, Op::MoveTo);
    // The null pen was selected after this line was drawn, so red here shows that entries hold
    // copies.
    EXPECT_EQ(dc.calls[1].pen, red);
    EXPECT_EQ(dc.calls[1].mode, WriteMode::Invert);
    EXPECT_EQ(dc.calls[2].points, std::vector<Point>(triangle, triangle + 3));
    EXPECT_EQ(dc.calls[2].pen.style, PenStyle::Null);
    EXPECT_EQ(dc.calls[2].brush.color, Rgb(1, 2, 3));
    // This is the brush passed to fill_rect; the selected one is still solid.
    EXPECT_EQ(dc.calls[3].brush.style, BrushStyle::DiagCross);
    EXPECT_EQ(dc.selected_pens.size(), 2u);
}

TEST(RecordingCanvas, BitmapsAndText)
{
    RecordingCanvas dc(100, 50);
    auto bitmap = dc.create_bitmap(20, 10);
    EXPECT_EQ(bitmap->width(), 20);
    dc.copy_from(*bitmap, {0, 0, 20, 10}, {5, 6});
    dc.set_font({"Arial", 10, 4, 400});
    dc.set_text_color(Rgb(255, 0, 0));
    dc.text_out(1, 2, "abc");
    // Three characters at font width 4 make 12.
    EXPECT_EQ(dc.text_extent("abc").width, 12);
    ASSERT_EQ(dc.calls.size(), 2u);
    // Entries point at the source canvas itself, so bitmap must stay alive for this comparison to
    // mean anything.
    EXPECT_EQ(dc.calls[0].source, bitmap.get());
    EXPECT_EQ(dc.calls[1].text, "abc");
    EXPECT_EQ(dc.calls[1].color, Rgb(255, 0, 0));
    EXPECT_EQ(dc.calls[1].font.height, 10);
}

}
