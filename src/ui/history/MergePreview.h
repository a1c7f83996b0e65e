#pragma once
// File > Import of a file that names Player Sets this folder has: what the
// merge will do, shown before anything is written. Per Player Set of the file
// one block: its key (and "new Player Set" when the folder has none), the
// Rounds added, corrected, deleted and put back and the early closes made and
// taken back, and under them each conflict and how it is settled; "nothing
// new" when the file brings nothing to it. "Merge" writes the plan as one
// change, which File > Undo takes back; "Cancel" leaves the folder as it was.
// A plan that changes nothing is said in a box, with nothing to merge.
//
// The screen decides nothing: it shows what history::PlanMerge worked out.

#include <QDialog>
#include <QString>
#include <QStringList>
#include <functional>

#include "history/Import.h"
#include "history/MergeWrite.h"
#include "store/DataFolder.h"

class QLabel;
class QPushButton;
class QTreeWidget;

namespace tt::ui {

// The lines under a Player Set's key: its counts ("12 Rounds added, 1 Round
// corrected"), or "nothing new", then each conflict.
QStringList MergeLines(const history::SetMergeSummary& set);

class MergePreview : public QDialog {
    Q_OBJECT
public:
    MergePreview(QWidget* parent, const history::MergePlan& plan);
    // Names whose file it is ("Bob's PC's file") where the heading says "This file".
    void SayWhose(const QString& file);

    QLabel* heading = nullptr;
    QTreeWidget* sets = nullptr;  // a Player Set each, its lines under it
    QPushButton* merge = nullptr;
    QPushButton* cancel = nullptr;
};

// What is told once a merge is written.
QString MergedMessage(const history::ImportSummary& done);

// What is said when the plan changes nothing.
QString NothingToMergeMessage();

// Shows the plan (or, when it changes nothing, says so) and on Merge writes
// it, runs `changed` and tells what was merged; a failure is told as an
// error. Gives true when the merge was written.
// `whose`, when given, names the file in the preview (MergePreview::SayWhose).
bool MergeAfterPreview(QWidget* window, const store::DataFolder& data, const history::MergePlan& plan,
                       const std::function<void()>& changed, const QString& whose = {});

}  // namespace tt::ui
