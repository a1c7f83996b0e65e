#include "ui/MessageBoxes.h"

#include <QApplication>
#include <QMessageBox>

#include "ui/Resources.h"

namespace tt::ui {

QString ProgramTitle() { return QStringLiteral("Tolvek Tourney"); }

void QtMessageBoxes::Show(const QString& text, int flags) {
    QMessageBox::Icon icon = QMessageBox::NoIcon;
    if ((flags & 0x70) == kMbInformation) icon = QMessageBox::Information;
    if ((flags & 0x70) == kMbExclamation) icon = QMessageBox::Warning;
    QMessageBox box(icon, ProgramTitle(), text, QMessageBox::Ok, QApplication::activeWindow());
    box.setWindowIcon(ProgramIcon());
    box.exec();
}

}  // namespace tt::ui
