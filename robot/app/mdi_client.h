// The client area of the station's frame: it owns every command, the six
// child windows, the keyboard handling and the card's refresh timer.
#pragma once

#include "alerts.h"
#include "arm_animation.h"
#include "child_windows.h"
#include "keyboard.h"
#include "ports.h"
#include "station_dialogs.h"
#include "window_timer.h"

#include <QMdiArea>
#include <QPointer>

#include <array>
#include <memory>
#include <string>
#include <vector>

class MoveEditor;

class MyMDIClient : public QMdiArea, public ChildHost {
public:
    explicit MyMDIClient(StationDialogs& dialogs, QWidget* parent = nullptr);
    ~MyMDIClient() override;

    // The frame's Stop item, enabled while a long operation runs.
    void SetStopAction(QAction* stop) { stop_ = stop; }
    // Opens the card (its configuration named by iocard, else found), reports
    // a failure and shows the start picture.
    void StartUp(CardKind kind, const std::string& iocard = {});
    // Loads ROBOT [SCENERY [MOVE]] as the load commands would, without dialogs.
    void LoadFiles(const std::vector<std::string>& files);

    void Command(int id);
    // Asked before the frame closes; false keeps the program running.
    bool CanClose();

    // A key pressed in the client or a child; true when it was taken.
    bool KeyPressed(const QKeyEvent& event) override;
    // Characters typed in the client or a child; true when any was taken.
    bool TypedText(const QString& text);
    void CheckSurprise(char32_t ch);
    void CheckKey(char32_t ch);

    // Places a child as the layout flags say, without activating it.
    void LayOut(ChildWindow& child) override;
    bool Busy() const override { return busy_; }
    bool Exiting() const override { return exiting_; }
    bool Box(BoxKind kind, const std::string& text, const std::string& caption) override;

    void RedrawChildren();
    void RedrawViews();
    void RedrawInfo();
    void RedrawMove();

    // The children in creation order (empty before the first robot):
    // Front View, Side View 1, Side View 2, Up View, Move, Information.
    const std::vector<ChildWindow*>& Children() const { return children_; }
    ViewWindow* View(ChildKind kind) const;
    MovementWindow* MoveWindow() const { return move_; }
    InfoWindow* Info() const { return info_; }
    bool RefreshRunning() const { return refresh_.running(); }
    // The station's own move editors that are open.
    std::vector<MoveEditor*> Editors() const;

protected:
    void resizeEvent(QResizeEvent*) override;
    void keyPressEvent(QKeyEvent*) override;

private:
    class BoxAlerts : public Alerts {
    public:
        explicit BoxAlerts(MyMDIClient& client) : client_(client) {}
        void exclamation(const std::string& text) override;

    private:
        MyMDIClient& client_;
    };

    bool LoadRobotFile(const std::string& path);
    void LoadSceneryFile(const std::string& path);
    // The move reader's result: 0, -1 or the bad line.
    int LoadMoveFile(const std::string& path);
    void CreateChildren();
    // Opens file (empty: a new move) in the user's editor, else in the
    // station's own.
    void StartEditor(const std::string& file);
    void OpenOwnEditor(const std::string& file);
    // Offers to load a move the station's editor saved.
    void MoveSaved(MoveEditor& editor);

    void CmLoadRobot();
    void CmLoadScenery();
    void CmUnloadScenery();
    void CmExportTrajectory();
    void CmNewMove();
    void CmLoadMove();
    void CmEditMove();
    void CmUnloadMove();
    void CmExecute();
    void CmInitialPosition();
    // Take initial position in a real or virtual mode, showing the motion.
    void RunInitialPositionShown();
    void CmViewPoint(int id);
    void CmSpeed(bool increase);
    void CmWorkingMode();
    void CmTimeScaling();
    void CmCopyPosition();
    // A child maximised from its title bar takes its place again, so that
    // the arrangements below hold.
    void RestoreMaximised();
    void CmMultipleViews();
    void CmZoomRobotView();
    void CmZoomMoveView();

    void Simulate();
    // Runs a long operation: the windows only show their images, which the
    // motion code paints into; the window system is served meanwhile and
    // Stop ends it, which a box then says (stopped: its text).
    template <typename Operation>
    void LongOperation(const char* stopped, Operation operation);
    // What a moving arm shows, a window at a time: the views where it stands
    // now (when the position is known) and the position rows.
    void ShowMotion();
    // Paints every child into its image and shows it.
    void ShowAllNow();
    // The view to show alone: the active child if it is a view, else Side View 1.
    ViewWindow* ChosenView() const;
    ViewWindow* ActiveView() const;

    StationDialogs& dialogs_;
    BoxAlerts alerts_{*this};
    // The card's refresh, every RefreshPeriod ms once a robot is loaded.
    WindowTimer refresh_;
    SurpriseWord surprise_;
    std::vector<ChildWindow*> children_;
    std::vector<QPointer<MoveEditor>> editors_;
    std::array<ViewWindow*, 4> views_{};
    // The arm moving in each view during a real-mode operation.
    std::array<std::unique_ptr<ArmAnimation>, 4> arms_;
    std::size_t motion_part_ = 0;
    bool lamps_changed_ = false;
    MovementWindow* move_ = nullptr;
    InfoWindow* info_ = nullptr;
    bool busy_ = false;
    bool exiting_ = false;
    QAction* stop_ = nullptr;
    // The box's text should the running operation be stopped.
    const char* stopped_ = "";
};
