// The station's own text editor for move files, used when the user has named
// none ($VISUAL, $EDITOR): a window with a plain-text editor in a fixed-pitch
// font and Save, Save as and Close.
#pragma once

#include "station_dialogs.h"

#include <QMainWindow>

#include <functional>
#include <string>

class QLabel;
class QPlainTextEdit;

class MoveEditor : public QMainWindow {
public:
    // saved is called after every successful save, with the editor.
    MoveEditor(StationDialogs& dialogs, std::function<void(MoveEditor&)> saved, QWidget* parent);

    // Reads path into the editor; false, after saying why, when it cannot
    // be read. Without a call the editor holds a new, unnamed file.
    bool Open(const std::string& path);
    // The file edited; empty for a new one not yet saved.
    const std::string& FileName() const { return path_; }
    QPlainTextEdit* Text() const { return text_; }
    bool IsModified() const;

    // Writes the text to its file (asking for a name when it has none);
    // false when it was not written.
    bool Save();
    bool SaveAs();
    // Selects line (1-based) and brings the editor to the front.
    void GoToLine(int line);
    // Asks what to do with unsaved changes; false when the user keeps the
    // editor open.
    bool MayClose();
    // Closes after MayClose said yes, without asking again.
    void CloseAsked();

protected:
    void closeEvent(QCloseEvent* event) override;

private:
    bool WriteTo(const std::string& path);
    void ShowTitle();
    void ShowPosition();

    StationDialogs& dialogs_;
    std::function<void(MoveEditor&)> saved_;
    QPlainTextEdit* text_;
    QLabel* position_;
    std::string path_;
    // How the file was written, kept when it is saved again.
    bool latin1_ = false;
    bool crlf_ = false;
    bool asked_ = false;
};
