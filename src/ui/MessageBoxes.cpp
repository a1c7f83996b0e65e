#include "ui/MessageBoxes.h"

#include <QApplication>
#include <QMessageBox>
#include <QPointer>

#include "ui/Resources.h"

namespace tt::ui {

QString ProgramTitle() { return QStringLiteral("Tolvek Tourney"); }

void QtMessageBoxes::Show(const QString& text, int flags) {
    QMessageBox::Icon icon = QMessageBox::NoIcon;
    if ((flags & 0x70) == kMbInformation) icon = QMessageBox::Information;
    if ((flags & 0x70) == kMbExclamation) icon = QMessageBox::Warning;
    QPointer<QWidget> owner = QApplication::activeWindow();
    QMessageBox box(icon, ProgramTitle(), text, QMessageBox::Ok, owner);
    box.setWindowIcon(ProgramIcon());
    box.exec();
    // Give the keyboard back to the window the box belonged to, also where no
    // window manager does it.
    if (owner && owner->isVisible()) owner->activateWindow();
}

}  // namespace tt::ui
