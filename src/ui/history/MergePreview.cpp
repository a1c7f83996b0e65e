/*
 * Shows the merge a history::MergePlan would make and, through MergeAfterPreview, writes it once
 * the person agrees. Each Player Set of the plan becomes a bold top-level item with MergeLines'
 * lines as its children. WrappingLines sizes them so that long conflicts wrap to the column's
 * width. MergeAfterPreview keeps an order: a plan with no changes is only told, the preview is
 * closed before history::WriteMerge runs, and after a written merge `changed` runs before
 * MergedMessage is told.
 */
#include "ui/history/MergePreview.h"

#include <algorithm>

#include <QDialogButtonBox>
#include <QHeaderView>
#include <QLabel>
#include <QPushButton>
#include <QStyledItemDelegate>
#include <QTreeWidget>
#include <QVBoxLayout>

#include "history/Keeper.h"
#include "ui/kit/Confirm.h"
#include "ui/kit/Plural.h"
#include "ui/kit/ScreenFit.h"
#include "ui/kit/Text.h"

namespace tt::ui {

namespace {

// Lines as tall as their text wrapped to the room the column gives them.
class WrappingLines : public QStyledItemDelegate {
public:
    explicit WrappingLines(QTreeWidget* view) : QStyledItemDelegate(view), view_(view) {}
    // Height is measured with the text wrapped to the column's width less a child's indentation,
    // held at 1 pixel or more so a squeezed column never measures zero. A top-level row after the
    // first gains kGap; its text sits at the foot, so the gap stands above the key.
    QSize sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const override {
        QStyleOptionViewItem wrapped(option);
        const int indent = index.parent().isValid() ? view_->indentation() : 0;
        wrapped.rect = QRect(0, 0, std::max(1, view_->columnWidth(0) - indent), std::max(1, option.rect.height()));
        wrapped.features |= QStyleOptionViewItem::WrapText;
        QSize size = QStyledItemDelegate::sizeHint(wrapped, index);
        // Room above each Player Set but the first, which its key stands at the foot of.
        if (!index.parent().isValid() && index.row() > 0) size.rheight() += kGap;
        return size;
    }
    static constexpr int kGap = 6;

private:
    QTreeWidget* view_;
};

}  // namespace

// Zero counts are left out and the rest keep this order: 12 added and 1 corrected give "12 Rounds
// added, 1 Round corrected". A rename line comes first and the conflicts last.
QStringList MergeLines(const history::SetMergeSummary& set) {
    const struct {
        int count;
        const char* phrase;
        const char* what;
    } counts[] = {
        {set.added, kRounds, " added"},          {set.corrected, kRounds, " corrected"},
        {set.deleted, kRounds, " deleted"},      {set.restored, kRounds, " put back"},
        {set.closed, kEarlyCloses, " made"},     {set.reopened, kEarlyCloses, " taken back"},
    };
    QStringList said;
    for (const auto& c : counts)
        if (c.count != 0) said << Counted(c.count, c.phrase) + QLatin1String(c.what);
    QStringList lines;
    if (!set.renamedFrom.empty())
        lines << QStringLiteral("renamed here from %1: the name given later stays").arg(Q(set.renamedFrom));
    if (!said.isEmpty()) lines << said.join(QStringLiteral(", "));
    else if (set.rewritten) lines << QStringLiteral("nothing new; its history is written again as the other machine writes it");
    else if (!set.isNew && set.renamedFrom.empty()) lines << QStringLiteral("nothing new");
    for (const auto& conflict : set.conflicts) lines << Q(conflict);
    return lines;
}

MergePreview::MergePreview(QWidget* parent, const history::MergePlan& plan) : QDialog(parent) {
    setObjectName(QStringLiteral("MergePreview"));
    setWindowTitle(QStringLiteral("Merge Results"));

    heading = new QLabel(this);
    SayWhose(QStringLiteral("This file"));
    heading->setObjectName(QStringLiteral("MergeHeading"));
    heading->setWordWrap(true);

    sets = new QTreeWidget(this);
    sets->setObjectName(QStringLiteral("MergeSets"));
    sets->setAccessibleName(QStringLiteral("What merging brings to each Player Set"));
    sets->setHeaderHidden(true);
    sets->setColumnCount(1);
    sets->setRootIsDecorated(false);
    sets->setItemsExpandable(false);
    sets->setUniformRowHeights(false);
    sets->setWordWrap(true);
    sets->setItemDelegate(new WrappingLines(sets));
    sets->setTextElideMode(Qt::ElideNone);
    sets->setSelectionMode(QAbstractItemView::NoSelection);
    sets->header()->setSectionResizeMode(QHeaderView::Stretch);
    // A conflict wraps to the width the column has now: the rows are laid out again as it changes.
    connect(sets->header(), &QHeaderView::sectionResized, sets, [this] { sets->doItemsLayout(); });
    QFont bold = sets->font();
    bold.setBold(true);
    // For one set with one counts line and one conflict, lines ends at 4: 1 + 1 here, then 2 for
    // its MergeLines.
    int lines = 0;  // about as many as the list shows, a conflict taking two
    for (const auto& set : plan.sets) {
        lines += 1 + static_cast<int>(set.conflicts.size());
        // An item's text is shown as it is: the ampersand in a key stays one.
        auto* item = new QTreeWidgetItem(sets, {Q(set.key) + (set.isNew ? QStringLiteral(" (new Player Set)") : QString())});
        item->setFont(0, bold);
        item->setTextAlignment(0, Qt::AlignLeft | Qt::AlignBottom);
        for (const QString& line : MergeLines(set)) {
            new QTreeWidgetItem(item, {line});
            ++lines;
        }
    }
    sets->expandAll();
    // The first set is made current so that keyboard focus in the list starts at the top.
    if (sets->topLevelItemCount() > 0) sets->setCurrentItem(sets->topLevelItem(0));
    auto* setsLabel = new QLabel(QStringLiteral("&Player Sets:"), this);
    setsLabel->setBuddy(sets);

    const VerbButtons buttons = AddVerbButtons(this, QStringLiteral("&Merge"), QStringLiteral("Merge"));
    merge = buttons.verb;
    cancel = buttons.cancel;
    connect(merge, &QPushButton::clicked, this, &QDialog::accept);

    auto* layout = new QVBoxLayout(this);
    layout->addWidget(heading);
    layout->addWidget(setsLabel);
    layout->addWidget(sets, 1);
    layout->addWidget(buttons.box);
    // Tall enough for the whole list where the screen has room; a long one scrolls.
    const int listHeight = (lines + 1) * (sets->fontMetrics().lineSpacing() + 2) + WrappingLines::kGap * sets->topLevelItemCount();
    FitToScreen(*this, {640, std::clamp(listHeight + 120, 280, 100000)});
    merge->setFocus();
}

// For example "Merged 12 Rounds into 2 Player Sets.", a sentence for each rename, the Undo
// sentence, then any warning after a blank line.
QString MergedMessage(const history::ImportSummary& done) {
    QString told = QStringLiteral("Merged %1 into %2.").arg(Counted(done.rounds, kRounds), Counted(done.playerSets, kPlayerSets));
    for (const auto& [from, to] : done.renamed)
        told += QStringLiteral(" %1 is %2 now: the name given later stays.").arg(Q(from), Q(to));
    told += QStringLiteral(" File > Undo takes the whole merge back.");
    if (!done.warning.empty()) told += QStringLiteral("\n\n") + Q(done.warning);
    return told;
}

QString NothingToMergeMessage() {
    return QStringLiteral("Everything in this file is in this folder already. Nothing was changed.");
}

void MergePreview::SayWhose(const QString& file) {
    heading->setText(QStringLiteral("%1 holds results of Player Sets this folder has. Merging brings in what this "
                                    "folder does not have:")
                         .arg(file));
}

// The preview lives in its own block, so it is gone before writing; Cancel or closing the box
// writes nothing. A failed write runs no `changed`.
bool MergeAfterPreview(QWidget* window, const store::DataFolder& data, const history::MergePlan& plan,
                       const std::function<void()>& changed, const QString& whose) {
    if (!plan.Changes()) {
        Tell(window, NothingToMergeMessage());
        return false;
    }
    {
        MergePreview preview(window, plan);
        if (!whose.isEmpty()) preview.SayWhose(whose);
        if (preview.exec() != QDialog::Accepted) return false;
    }
    auto done = history::WriteMerge(data, plan, history::NowLocal());
    if (!done) {
        TellError(window, QStringLiteral("Nothing was merged: ") + Q(done.error().message));
        return false;
    }
    changed();
    Tell(window, MergedMessage(*done));
    return true;
}

}  // namespace tt::ui
