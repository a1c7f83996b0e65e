#include "ui/kit/MessageBoxes.h"

#include <QApplication>
#include <QMessageBox>
#include <QPointer>

#include "ui/kit/Resources.h"

namespace tt::ui {

QString ProgramTitle() { return QStringLiteral("Tolvek Tourney"); }

// The box is modal for the whole program but does not run an event loop of its
// own: the caller's handler returns at once and the screens' timers go on.
// A nested loop here would let a timer unload the very window whose handler
// is waiting on the box (the splash hands over while its music message is
// up), and that handler would then run on in a destroyed window. The box has
// no parent for the same reason: it outlives whichever window asked for it.
void QtMessageBoxes::Show(const QString& text, int flags) {
    QMessageBox::Icon icon = QMessageBox::NoIcon;
    if ((flags & 0x70) == kMbInformation) icon = QMessageBox::Information;
    if ((flags & 0x70) == kMbExclamation) icon = QMessageBox::Warning;
    QPointer<QWidget> owner = QApplication::activeWindow();
    auto* box = new QMessageBox(icon, ProgramTitle(), text, QMessageBox::Ok);
    box->setAttribute(Qt::WA_DeleteOnClose);
    box->setWindowModality(Qt::ApplicationModal);
    // It blocks every window of the program, so no window may cover it: the
    // main window is shown over the splash while the splash's message is up.
    box->setWindowFlag(Qt::WindowStaysOnTopHint);
    box->setWindowIcon(ProgramIcon());
    QObject::connect(box, &QMessageBox::finished, [owner] {
        // Give the keyboard back to the window the box belonged to, also where
        // no window manager does it.
        if (owner && owner->isVisible()) owner->activateWindow();
    });
    box->show();
    box->activateWindow();
}

}  // namespace tt::ui
