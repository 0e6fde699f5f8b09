// The station on a screen scaled by 2: the windows paint in device pixels.
#include "card_io.h"
#include "frame.h"
#include "robot.h"

#include <QApplication>
#include <QImage>
#include <QMdiSubWindow>
#include <QPixmap>

#include <gtest/gtest.h>

#include <cstdlib>

namespace {

// Paints the station's child windows at a device pixel ratio of 2 and checks their images at that
// resolution. The test sets the scale before the application exists, loads a robot through the
// frame, then renders two kinds of child window and compares each window's own image with what a
// grab of it shows. The dialogs here turn any message box into a test failure and answer the rest
// as if cancelled.
class SilentDialogs : public StationDialogs {
public:
    bool message(BoxKind, const std::string&, const std::string& text) override
    {
        ADD_FAILURE() << "unexpected box: " << text;
        return false;
    }
    std::string open_file(const std::string&, const std::string&) override { return {}; }
    std::optional<std::string> time_scaling(const std::string&) override { return std::nullopt; }
    bool start_detached(const std::vector<std::string>&) override { return false; }
};

TEST(ScaledScreen, ViewsAndInformationPaintOneImagePixelPerDevicePixel)
{
    // Qt reads both variables while the QApplication is built, so they must be set first. The
    // platform keeps a value from outside, the scale is overwritten.
    setenv("QT_QPA_PLATFORM", "offscreen", 0);
    setenv("QT_SCALE_FACTOR", "2", 1);
    static int argc = 1;
    static char name[] = "station_scale_tests";
    static char* argv[] = {name, nullptr};
    QApplication app(argc, argv);
    SilentDialogs dialogs;
    MainFrame frame(dialogs);
    frame.resize(900, 600);
    frame.show();
    frame.Client()->LoadFiles({"assets/robots/quorvel.rbt"});
    ASSERT_EQ(Robot.Defined, 1);
    QApplication::processEvents();
    for (ChildKind kind : {ChildKind::Side1View, ChildKind::Information}) {
        ChildWindow* child = nullptr;
        for (ChildWindow* c : frame.Client()->Children())
            if (c->Kind() == kind) child = c;
        ASSERT_NE(child, nullptr);
        ASSERT_DOUBLE_EQ(child->devicePixelRatioF(), 2.0);
        child->Render();
        const QImage& drawn = child->Image().image();
        EXPECT_EQ(drawn.width(), 2 * child->width());
        EXPECT_EQ(drawn.height(), 2 * child->height());
        // What the window shows is the image itself, not an enlargement.
        const QImage shown = child->grab().toImage().convertToFormat(QImage::Format_RGB32);
        // The grab is in device pixels too, so a child 300 wide must give 600 in both images; the
        // loop below relies on equal sizes.
        ASSERT_EQ(shown.size(), drawn.size());
        int differing = 0;
        for (int y = 0; y < drawn.height(); ++y)
            for (int x = 0; x < drawn.width(); ++x) differing += shown.pixel(x, y) != drawn.pixel(x, y);
        EXPECT_EQ(differing, 0) << int(kind);
    }
    // Robot and the attached card are global and outlive the frame.
    Robot.Defined = 0;
    AttachCard(nullptr);
}

}  // namespace
