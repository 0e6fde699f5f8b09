// The six child windows: four views, the move window and the information
// window. Each paints into its own off-screen image and shows that image, so
// a long operation can draw into it and show it at once.
#pragma once

#include "image_canvas.h"
#include "layout.h"
#include "vector.h"

#include <QWidget>

#include <cstdint>
#include <memory>

class MyMDIClient;
class QMdiSubWindow;

class ChildWindow : public QWidget {
public:
    ChildWindow(MyMDIClient& client, ChildKind kind);

    ChildKind Kind() const { return kind_; }
    QMdiSubWindow* Frame() const;
    // The off-screen image, sized to the client area in device pixels.
    ImageCanvas& Image();
    // Paints the window's contents into its image.
    void Render();
    // The contents changed: paint them again at the next repaint.
    void Invalidate();
    // Shows the image as it is, at once.
    void ShowImage();
    // Shows the part of the image, at once.
    void ShowPart(const Rect& part);

protected:
    virtual void RenderInto(Canvas& dc) = 0;
    void paintEvent(QPaintEvent*) override;
    void resizeEvent(QResizeEvent*) override;
    void moveEvent(QMoveEvent*) override;
    void keyPressEvent(QKeyEvent*) override;
    void closeEvent(QCloseEvent*) override;

    MyMDIClient& client_;

private:
    ChildKind kind_;
    std::unique_ptr<ImageCanvas> image_;
    bool dirty_ = true;
};

class ViewWindow : public ChildWindow {
public:
    ViewWindow(MyMDIClient& client, ChildKind kind, const VECTOR& from);

    VECTOR FromPoint;
    VECTOR AtPoint{0, 0, 400};
    std::int16_t ViewParamsChanged = 0;

protected:
    void RenderInto(Canvas& dc) override;
};

class MovementWindow : public ChildWindow {
public:
    explicit MovementWindow(MyMDIClient& client) : ChildWindow(client, ChildKind::Move) {}

protected:
    void RenderInto(Canvas& dc) override;
};

class InfoWindow : public ChildWindow {
public:
    explicit InfoWindow(MyMDIClient& client) : ChildWindow(client, ChildKind::Information) {}

protected:
    void RenderInto(Canvas& dc) override;
};
