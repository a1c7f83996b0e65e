#pragma once
// The boxes the history's actions show: a question before a change, answered
// by a button named for what it does ("Delete Round") or "Cancel", each with
// its access key; a plain message; and an error. A change that destroys data
// asks with the warning icon and Cancel as the default; an error comes with
// the critical icon.

#include <QString>
#include <memory>

class QDialog;
class QDialogButtonBox;
class QMessageBox;
class QPushButton;
class QWidget;

namespace tt::ui {

enum class Risk { Destroys, Keeps };

// The question's box, not yet shown; `verb` carries its access key ("&Delete Round").
std::unique_ptr<QMessageBox> ConfirmationBox(QWidget* parent, const QString& question, const QString& verb, Risk risk);
// Shows it and answers whether the verb's button was pressed.
bool Confirm(QWidget* parent, const QString& question, const QString& verb, Risk risk = Risk::Destroys);
// The same, for a change that destroys.
bool AskYesNo(QWidget* parent, const QString& question, const QString& verb);

// A dialog's row of buttons: its verb ("&Merge"), the default, and Cancel,
// which closes it as rejected; named `name` + "Button" and `name` + "Cancel".
// What the verb does is the dialog's to connect.
struct VerbButtons {
    QDialogButtonBox* box;
    QPushButton* verb;
    QPushButton* cancel;
};
VerbButtons AddVerbButtons(QDialog* dialog, const QString& verb, const QString& name);

// The Cancel button's text beside a button of `verb`, each with its own
// access key: Cancel's own, unless the verb has taken its C. Inline, so that
// the Rivalry module's file dialogs have it too.
inline QString CancelText(const QString& verb) {
    const qsizetype at = verb.indexOf(QLatin1Char('&'));
    const bool takesC = at >= 0 && at + 1 < verb.size() && verb.at(at + 1).toLower() == QLatin1Char('c');
    return takesC ? QStringLiteral("Ca&ncel") : QStringLiteral("&Cancel");
}

void Tell(QWidget* parent, const QString& message);
void TellError(QWidget* parent, const QString& message);

}  // namespace tt::ui
