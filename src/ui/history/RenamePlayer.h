#pragma once
// History's "Rename Player...": a mistyped name mended in every Player Set
// where it stands in the same role. The person chooses Player 1 or Player 2
// of the Player Set on show and types the new name; the rename is worked out
// by history::PlanRename, and what it refuses is said in the window, which
// stays open for the name to be mended. A rename that makes two names one
// player asks first, listing the Player Sets it renames. The rename is one
// change that File > Undo takes back.

#include <QDialog>
#include <functional>
#include <optional>

#include "history/Keeper.h"
#include "history/Rename.h"

class QDialogButtonBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QRadioButton;

namespace tt::ui {

class RenamePlayerDialog : public QDialog {
    Q_OBJECT
public:
    // For the Player Set `key` ("Bob&Ann(Easy)"), Player 1 chosen.
    RenamePlayerDialog(QWidget* parent, history::Keeper& keeper, const QString& key);

    // "Rename": the rename worked out, asked about where it joins two names,
    // and made; the dialog closes once it is made.
    void Rename();

    // The Player Set's key once renamed ("Rob&Ann(Easy)").
    QString RenamedKey() const;

    // Asking the person, with the verb of the button that says yes; tests answer instead.
    std::function<bool(const QString& question, const QString& verb)> confirm;
    // Telling the person what went wrong.
    std::function<void(const QString& message)> tell;

    // Once made: the rename as planned and what it did.
    std::optional<history::RenamePlan> plan;
    std::optional<history::RenameDone> done;

    QRadioButton* player1 = nullptr;
    QRadioButton* player2 = nullptr;
    QLineEdit* newName = nullptr;
    QLabel* where = nullptr;    // which Player Sets the name changes in
    QLabel* refusal = nullptr;  // why the rename was refused, hidden when it was not
    QPushButton* rename = nullptr;
    QPushButton* cancel = nullptr;

private:
    // The chosen player's name, and the buttons and lines that follow from it and the new name.
    QString From() const;
    void Chosen();
    void Typed();

    history::Keeper& keeper_;
    QString key_, names_[2];
};

// The question asked before a rename that makes two names one player.
QString JoinQuestion(const history::RenamePlan& plan);

// What the notice says after a rename.
QString RenamedNotice(const history::RenameDone& done, const history::RenamePlan& plan);

}  // namespace tt::ui
