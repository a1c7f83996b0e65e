/*
 * Builds and shows the history's question, message and error boxes, and a dialog's row of verb and
 * Cancel buttons. ConfirmationBox makes the question's box; Confirm shows it modally and reads
 * which button closed it; AskYesNo is Confirm for a change that destroys. CancelText keeps
 * Cancel's access key apart from the verb's.
 */
#include "ui/kit/Confirm.h"

#include <QDialog>
#include <QDialogButtonBox>
#include <QMessageBox>
#include <QPushButton>

#include "ui/kit/MessageBoxes.h"

namespace tt::ui {

std::unique_ptr<QMessageBox> ConfirmationBox(QWidget* parent, const QString& question, const QString& verb, Risk risk) {
    const bool destroys = risk == Risk::Destroys;
    auto box = std::make_unique<QMessageBox>(destroys ? QMessageBox::Warning : QMessageBox::Question, ProgramTitle(),
                                             question, QMessageBox::NoButton, parent);
    QPushButton* yes = box->addButton(verb, QMessageBox::YesRole);
    QPushButton* cancel = box->addButton(CancelText(verb), QMessageBox::RejectRole);
    box->setEscapeButton(cancel);
    // Where the change destroys data, Enter on the box cancels; otherwise Enter says yes.
    box->setDefaultButton(destroys ? cancel : yes);
    return box;
}

bool Confirm(QWidget* parent, const QString& question, const QString& verb, Risk risk) {
    const std::unique_ptr<QMessageBox> box = ConfirmationBox(parent, question, verb, risk);
    box->exec();
    // Cancel, or no clicked button at all, counts as no; only the button added with YesRole
    // answers yes.
    return box->clickedButton() && box->buttonRole(box->clickedButton()) == QMessageBox::YesRole;
}

bool AskYesNo(QWidget* parent, const QString& question, const QString& verb) {
    return Confirm(parent, question, verb, Risk::Destroys);
}

VerbButtons AddVerbButtons(QDialog* dialog, const QString& verb, const QString& name) {
    auto* box = new QDialogButtonBox(dialog);
    QPushButton* yes = box->addButton(verb, QDialogButtonBox::AcceptRole);
    yes->setObjectName(name + QStringLiteral("Button"));
    QPushButton* cancel = box->addButton(CancelText(verb), QDialogButtonBox::RejectRole);
    cancel->setObjectName(name + QStringLiteral("Cancel"));
    yes->setDefault(true);
    // Only Cancel is wired here; the verb's button closes nothing by itself until the dialog
    // connects it.
    QObject::connect(cancel, &QPushButton::clicked, dialog, &QDialog::reject);
    return {box, yes, cancel};
}

void Tell(QWidget* parent, const QString& message) { QMessageBox::information(parent, ProgramTitle(), message); }

void TellError(QWidget* parent, const QString& message) { QMessageBox::critical(parent, ProgramTitle(), message); }

}  // namespace tt::ui
