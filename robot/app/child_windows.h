// The six child windows: four views, the move window and the information
// window. Each paints into its own off-screen image and shows that image, so
// a long operation can draw into it and show it at once.
#pragma once

#include "image_canvas.h"
#include "layout.h"
#include "station_dialogs.h"
#include "vector.h"

#include <QWidget>

#include <cstdint>
#include <memory>
#include <string>

class ChildWindow;
class QKeyEvent;
class QMdiSubWindow;

// What a child needs of the client area that holds it.
class ChildHost {
public:
    // Places a child as the layout says.
    virtual void LayOut(ChildWindow& child) = 0;
    // A long operation runs: the children only show their images.
    virtual bool Busy() const = 0;
    // The program is ending: the children may close.
    virtual bool Exiting() const = 0;
    // A key pressed in a child; true when the client took it.
    virtual bool KeyPressed(const QKeyEvent& event) = 0;
    virtual bool Box(BoxKind kind, const std::string& text, const std::string& caption) = 0;

protected:
    ~ChildHost() = default;
};

class ChildWindow : public QWidget {
public:
    ChildWindow(ChildHost& client, ChildKind kind);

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

    ChildHost& client_;

private:
    ChildKind kind_;
    std::unique_ptr<ImageCanvas> image_;
    bool dirty_ = true;
};

class ViewWindow : public ChildWindow {
public:
    ViewWindow(ChildHost& client, ChildKind kind, const VECTOR& from);

    VECTOR FromPoint;
    VECTOR AtPoint{0, 0, 400};
    std::int16_t ViewParamsChanged = 0;

protected:
    void RenderInto(Canvas& dc) override;
};

class MovementWindow : public ChildWindow {
public:
    explicit MovementWindow(ChildHost& client) : ChildWindow(client, ChildKind::Move) {}

protected:
    void RenderInto(Canvas& dc) override;
};

class InfoWindow : public ChildWindow {
public:
    explicit InfoWindow(ChildHost& client) : ChildWindow(client, ChildKind::Information) {}

protected:
    void RenderInto(Canvas& dc) override;
};
