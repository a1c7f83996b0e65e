/*
 * Renames one of a Player Set's two players wherever they play in that role, and gives the texts
 * for asking about a join and for the notice afterwards. Choosing a player (Chosen) fills the new
 * name with that player's name, and typing (Typed) turns Rename on only for a name that is not
 * empty and differs. Rename gets a plan from history::PlanRename, asks first when it joins names,
 * writes it through the keeper and keeps plan and done for the caller. A refused plan is shown in
 * the dialog, which stays open; only a written rename accepts.
 */
#include "ui/history/RenamePlayer.h"

#include <algorithm>

#include <QDialogButtonBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>

#include "domain/Game.h"
#include "ui/kit/Confirm.h"
#include "ui/kit/Plural.h"
#include "ui/kit/ScreenFit.h"
#include "ui/kit/Text.h"

namespace tt::ui {

QString JoinQuestion(const history::RenamePlan& plan) {
    QStringList lines;
    for (const auto& [before, after] : plan.sets) {
        const bool joins = std::find(plan.joins.begin(), plan.joins.end(), before) != plan.joins.end();
        lines << Q(before) + QStringLiteral(" → ") + Q(after) + (joins ? QStringLiteral(", joined") : QString());
    }
    // %1 appears twice; QString::arg fills every place of the lowest marker, so both read the new
    // name.
    QString question =
        QStringLiteral("%1 is already the name of a Player %2. Renaming %3 to %1 makes them one player in %4:\n\n%5")
            .arg(Q(plan.to))
            .arg(plan.role)
            .arg(Q(plan.from), Counted(static_cast<long long>(plan.sets.size()), kPlayerSets), lines.join(QLatin1Char('\n')));
    if (!plan.joins.empty())
        question += QStringLiteral("\n\nA joined Player Set has results under the new name already: the Rounds of both "
                                   "become one Player Set, in the order they were played.");
    return question;
}

QString RenamedNotice(const history::RenameDone& done, const history::RenamePlan& plan) {
    QString text = QStringLiteral("Renamed %1 to %2 in %3").arg(Q(plan.from), Q(plan.to), Counted(done.playerSets, kPlayerSets));
    // One join names both keys; several give only their count; none adds nothing.
    if (plan.joins.size() == 1) {
        for (const auto& [before, after] : plan.sets)
            if (before == plan.joins.front()) text += QStringLiteral("; %1 is joined with %2").arg(Q(before), Q(after));
    } else if (!plan.joins.empty()) {
        text += QStringLiteral("; %1 joined with those of the new name")
                    .arg(Counted(static_cast<long long>(plan.joins.size()), kPlayerSets));
    }
    text += QStringLiteral(" (Ctrl+Z takes it back)");
    if (!done.warning.empty()) text += QStringLiteral("\n") + Q(done.warning);
    return text;
}

RenamePlayerDialog::RenamePlayerDialog(QWidget* parent, history::Keeper& keeper, const QString& key)
    : QDialog(parent), keeper_(keeper), key_(key) {
    setObjectName(QStringLiteral("RenamePlayer"));
    setWindowTitle(QStringLiteral("Rename Player"));
    confirm = [this](const QString& q, const QString& verb) { return Confirm(this, q, verb, Risk::Destroys); };
    tell = [this](const QString& m) { TellError(this, m); };
    // A key that does not split leaves both names as they were made.
    if (const auto parts = SplitPlayerSetKey(key.toStdString())) {
        names_[0] = Q(parts->player1);
        names_[1] = Q(parts->player2);
    }

    // Names never hold '&': the one in the text is the access key.
    player1 = new QRadioButton(QStringLiteral("Player &1: ") + names_[0], this);
    player1->setObjectName(QStringLiteral("RenamePlayer1"));
    player2 = new QRadioButton(QStringLiteral("Player &2: ") + names_[1], this);
    player2->setObjectName(QStringLiteral("RenamePlayer2"));
    player1->setChecked(true);
    newName = new QLineEdit(this);
    newName->setObjectName(QStringLiteral("RenameNewName"));
    auto* newNameLabel = new QLabel(QStringLiteral("&New name:"), this);
    newNameLabel->setBuddy(newName);
    where = new QLabel(this);
    where->setObjectName(QStringLiteral("RenameWhere"));
    where->setWordWrap(true);
    refusal = new QLabel(this);
    refusal->setObjectName(QStringLiteral("RenameRefusal"));
    refusal->setWordWrap(true);
    refusal->setTextFormat(Qt::PlainText);
    refusal->setAccessibleName(QStringLiteral("Why the name was not changed"));
    refusal->hide();

    const VerbButtons buttons = AddVerbButtons(this, QStringLiteral("&Rename"), QStringLiteral("Rename"));
    rename = buttons.verb;
    cancel = buttons.cancel;

    auto* which = new QLabel(QStringLiteral("Which player is to be renamed?"), this);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(which);
    layout->addWidget(player1);
    layout->addWidget(player2);
    layout->addSpacing(8);
    layout->addWidget(newNameLabel);
    layout->addWidget(newName);
    layout->addWidget(where);
    layout->addWidget(refusal);
    layout->addStretch(1);
    layout->addWidget(buttons.box);

    // Only player1 is watched: the two radio buttons share a parent, so choosing either one
    // toggles player1.
    connect(player1, &QRadioButton::toggled, this, [this] { Chosen(); });
    connect(newName, &QLineEdit::textChanged, this, [this] { Typed(); });
    // Rename stays open after a refusal: it is not the button box's accept.
    connect(rename, &QPushButton::clicked, this, [this] { Rename(); });
    // Run once so that the hint and the new name start out for Player 1.
    Chosen();
    // About 60 average characters wide.
    FitToScreen(*this, {fontMetrics().horizontalAdvance(QLatin1Char('x')) * 60, sizeHint().height()});
    newName->setFocus();
}

QString RenamePlayerDialog::From() const { return names_[player2->isChecked() ? 1 : 0]; }

// Before a plan, or when the plan does not list this key, the key as given.
QString RenamePlayerDialog::RenamedKey() const {
    if (plan)
        for (const auto& [before, after] : plan->sets)
            if (Q(before) == key_) return Q(after);
    return key_;
}

// Another player chosen: the new name starts as that player's name, selected to be typed over.
void RenamePlayerDialog::Chosen() {
    const int role = player2->isChecked() ? 2 : 1;
    where->setText(QStringLiteral("The name changes in every Player Set where %1 is Player %2.").arg(From()).arg(role));
    newName->setText(From());
    newName->selectAll();
    Typed();
}

void RenamePlayerDialog::Typed() {
    // Any edit hides the last refusal, which was about a name that has now changed.
    refusal->hide();
    rename->setEnabled(!newName->text().isEmpty() && newName->text() != From());
}

void RenamePlayerDialog::Rename() {
    // Checked again, since Rename is also called directly rather than only by the button.
    if (!rename->isEnabled()) return;
    const int role = player2->isChecked() ? 2 : 1;
    auto planned = history::PlanRename(keeper_.Folder(), role, From().toStdString(), newName->text().toStdString());
    if (!planned) {
        refusal->setText(Q(planned.error().message));
        refusal->show();
        GrowToFit(*this);  // the reason read whole, however many lines it wraps to
        newName->setFocus();
        newName->selectAll();
        return;
    }
    if (planned->joinsNames && !confirm(JoinQuestion(*planned), QStringLiteral("&Join Names"))) return;
    auto made = keeper_.RenamePlayer(*planned, history::NowLocal());
    if (!made) {
        tell(Q(made.error().message));
        return;
    }
    // plan and done are set only once the write has succeeded; after a refusal or a failed write
    // the dialog stays open without them.
    plan = std::move(planned).value();
    done = std::move(made).value();
    accept();
}

}  // namespace tt::ui
