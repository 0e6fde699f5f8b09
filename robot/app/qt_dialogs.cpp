#include "qt_dialogs.h"

#include <QApplication>
#include <QDialog>
#include <QDialogButtonBox>
#include <QDir>
#include <QFileDialog>
#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QProcess>
#include <QPushButton>

QWidget* QtDialogs::Owner() const
{
    // Over the window in use, which may be a move editor rather than the frame.
    QWidget* active = QApplication::activeWindow();
    return active ? active : parent_;
}

bool QtDialogs::message(BoxKind kind, const std::string& caption, const std::string& text)
{
    QMessageBox box(Owner());
    box.setWindowTitle(QString::fromStdString(caption));
    box.setText(QString::fromStdString(text));
    switch (kind) {
    case BoxKind::Plain: break;
    case BoxKind::Stop: box.setIcon(QMessageBox::Critical); break;
    case BoxKind::Exclamation: box.setIcon(QMessageBox::Warning); break;
    case BoxKind::Information: box.setIcon(QMessageBox::Information); break;
    case BoxKind::Question:
        box.setIcon(QMessageBox::Question);
        box.setStandardButtons(QMessageBox::Yes | QMessageBox::No);
        box.setDefaultButton(QMessageBox::Yes);
        return box.exec() == QMessageBox::Yes;
    }
    box.setStandardButtons(QMessageBox::Ok);
    box.exec();
    return true;
}

namespace {

// The file chosen in a file dialog, empty when cancelled.
std::string ChooseFile(QWidget* owner, bool saving, const QString& start, const std::string& filter,
                       const std::string& defaultExt)
{
    QFileDialog dialog(owner, saving ? "Save as" : "Open", start, QString::fromStdString(filter));
    dialog.setFileMode(saving ? QFileDialog::AnyFile : QFileDialog::ExistingFile);
    dialog.setAcceptMode(saving ? QFileDialog::AcceptSave : QFileDialog::AcceptOpen);
    dialog.setDefaultSuffix(QString::fromStdString(defaultExt));
    dialog.setOption(QFileDialog::DontUseNativeDialog);
    if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty()) return {};
    return dialog.selectedFiles().first().toStdString();
}

}  // namespace

std::string QtDialogs::open_file(const std::string& filter, const std::string& defaultExt)
{
    return ChooseFile(Owner(), false, QDir::currentPath(), filter, defaultExt);
}

std::optional<std::string> QtDialogs::time_scaling(const std::string& preset)
{
    QDialog dialog(Owner());
    dialog.setWindowTitle("Time Scaling Factor");
    auto* layout = new QGridLayout(&dialog);
    layout->addWidget(new QLabel("Factor:"), 0, 0);
    auto* edit = new QLineEdit(QString::fromStdString(preset));
    edit->setObjectName("factor");
    edit->setMaxLength(11);
    edit->selectAll();
    layout->addWidget(edit, 0, 1);
    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, Qt::Vertical);
    buttons->button(QDialogButtonBox::Ok)->setDefault(true);
    QObject::connect(buttons, &QDialogButtonBox::accepted, &dialog, &QDialog::accept);
    QObject::connect(buttons, &QDialogButtonBox::rejected, &dialog, &QDialog::reject);
    layout->addWidget(buttons, 0, 2);
    if (dialog.exec() != QDialog::Accepted) return std::nullopt;
    return edit->text().toStdString();
}

bool QtDialogs::start_detached(const std::vector<std::string>& argv)
{
    if (argv.empty()) return false;
    QStringList arguments;
    for (std::size_t i = 1; i < argv.size(); ++i) arguments << QString::fromStdString(argv[i]);
    return QProcess::startDetached(QString::fromStdString(argv[0]), arguments);
}

std::string QtDialogs::save_file(const std::string& filter, const std::string& defaultExt,
                                 const std::string& suggested)
{
    return ChooseFile(Owner(), true, QString::fromStdString(suggested), filter, defaultExt);
}

SaveChoice QtDialogs::unsaved_changes(const std::string& caption, const std::string& text)
{
    QMessageBox box(QMessageBox::Warning, QString::fromStdString(caption), QString::fromStdString(text),
                    QMessageBox::Save | QMessageBox::Discard | QMessageBox::Cancel, Owner());
    box.setDefaultButton(QMessageBox::Save);
    switch (box.exec()) {
    case QMessageBox::Save: return SaveChoice::Save;
    case QMessageBox::Discard: return SaveChoice::Discard;
    default: return SaveChoice::Cancel;
    }
}
