#include "move_editor.h"

#include "files/files.h"
#include "files/safe_write.h"
#include "station_state.h"

#include <QCloseEvent>
#include <QFileInfo>
#include <QFontDatabase>
#include <QLabel>
#include <QMenuBar>
#include <QPlainTextEdit>
#include <QStatusBar>
#include <QStringDecoder>
#include <QTextBlock>

#include <cerrno>
#include <cstring>

namespace {

constexpr const char* EditorTitle = "Move editor";
constexpr const char* NewFileName = "untitled.mov";

}  // namespace

MoveEditor::MoveEditor(StationDialogs& dialogs, std::function<void(MoveEditor&)> saved, QWidget* parent)
    : QMainWindow(parent, Qt::Window), dialogs_(dialogs), saved_(std::move(saved)),
      text_(new QPlainTextEdit(this)), position_(new QLabel(this))
{
    setAttribute(Qt::WA_DeleteOnClose);
    text_->setFont(QFontDatabase::systemFont(QFontDatabase::FixedFont));
    // Move files are read line by line: a line on the screen is a line of the file.
    text_->setLineWrapMode(QPlainTextEdit::NoWrap);
    setCentralWidget(text_);
    statusBar()->addPermanentWidget(position_);

    QMenu* file = menuBar()->addMenu("&File");
    file->addAction("&Save", QKeySequence::Save, this, [this] { Save(); });
    file->addAction("Save &as...", QKeySequence::SaveAs, this, [this] { SaveAs(); });
    file->addSeparator();
    file->addAction("&Close", QKeySequence::Close, this, [this] { close(); });

    connect(text_->document(), &QTextDocument::modificationChanged, this, &QWidget::setWindowModified);
    connect(text_, &QPlainTextEdit::cursorPositionChanged, this, [this] { ShowPosition(); });
    ShowTitle();
    ShowPosition();
    resize(640, 480);
}

bool MoveEditor::Open(const std::string& path)
{
    std::string bytes;
    if (!files::read_regular(path.c_str(), bytes)) {
        dialogs_.message(BoxKind::Plain, ProgramTitle,
                         "Unable to open the move file '" + path + "':\n" + std::strerror(errno) + ".");
        return false;
    }
    // DOS files: lines end in CR LF, characters outside ASCII are in a
    // one-byte code page. Both are kept when the file is saved again.
    crlf_ = bytes.find("\r\n") != std::string::npos;
    QStringDecoder utf8(QStringDecoder::Utf8);
    QString text = utf8(QByteArray::fromStdString(bytes));
    latin1_ = utf8.hasError();
    if (latin1_) text = QString::fromLatin1(bytes.data(), qsizetype(bytes.size()));
    if (crlf_) text.replace("\r\n", "\n");
    text_->setPlainText(text);
    path_ = path;
    ShowTitle();
    return true;
}

bool MoveEditor::IsModified() const
{
    return text_->document()->isModified();
}

bool MoveEditor::Save()
{
    return path_.empty() ? SaveAs() : WriteTo(path_);
}

bool MoveEditor::SaveAs()
{
    const std::string path =
        dialogs_.save_file("Movement files (*.mov)", "mov", path_.empty() ? NewFileName : path_);
    return !path.empty() && WriteTo(path);
}

bool MoveEditor::WriteTo(const std::string& path)
{
    QString text = text_->toPlainText();
    if (crlf_) text.replace("\n", "\r\n");
    // A character the file's code page lacks makes it a UTF-8 file.
    bool latin1 = latin1_;
    for (QChar c : text)
        if (c.unicode() > 0xff) latin1 = false;
    const QByteArray bytes = latin1 ? text.toLatin1() : text.toUtf8();
    // Written beside the file and renamed over it, so a failed save leaves
    // the old file whole.
    if (files::write_safely(path, std::string(bytes.constData(), static_cast<std::size_t>(bytes.size()))) != 0) {
        dialogs_.message(BoxKind::Plain, ProgramTitle,
                         "Unable to save the move file '" + path + "':\n" + std::strerror(errno) + ".");
        return false;
    }
    path_ = path;
    latin1_ = latin1;
    text_->document()->setModified(false);
    ShowTitle();
    statusBar()->showMessage("Saved.", 3000);
    if (saved_) saved_(*this);
    return true;
}

void MoveEditor::GoToLine(int line)
{
    const QTextBlock block = text_->document()->findBlockByNumber(line - 1);
    if (block.isValid()) {
        QTextCursor cursor(block);
        cursor.movePosition(QTextCursor::EndOfBlock, QTextCursor::KeepAnchor);
        text_->setTextCursor(cursor);
        text_->centerCursor();
    }
    show();
    raise();
    activateWindow();
    text_->setFocus();
}

bool MoveEditor::MayClose()
{
    if (asked_ || !IsModified()) return true;
    // The question is about this window's text: it comes to the front.
    raise();
    activateWindow();
    const std::string name = path_.empty() ? NewFileName : path_;
    switch (dialogs_.unsaved_changes(EditorTitle, "The move file '" + name +
                                                      "' has been changed.\nDo you want to save the changes ?")) {
    case SaveChoice::Save: return Save();
    case SaveChoice::Discard: return true;
    default: return false;
    }
}

void MoveEditor::CloseAsked()
{
    asked_ = true;
    close();
}

void MoveEditor::closeEvent(QCloseEvent* event)
{
    if (MayClose())
        event->accept();
    else
        event->ignore();
}

void MoveEditor::ShowTitle()
{
    const QString name = path_.empty() ? NewFileName : QFileInfo(QString::fromStdString(path_)).fileName();
    setWindowTitle(name + "[*] - " + EditorTitle);
}

void MoveEditor::ShowPosition()
{
    const QTextCursor cursor = text_->textCursor();
    position_->setText(QString("Line %1, column %2").arg(cursor.blockNumber() + 1).arg(cursor.positionInBlock() + 1));
}
