// File > Import of a file that names Player Sets the folder has: the preview
// shows what the plan says (counts, conflicts, new Player Sets), Cancel writes
// nothing, Merge writes the plan and says how much it brought, a file with
// nothing new says so without offering Merge. File > Export writes everything,
// or only what changed since a date or since the last export to that file.

#include <QAccessible>
#include <QApplication>
#include <QDateEdit>
#include <QFileDialog>
#include <QLineEdit>
#include <QInputDialog>
#include <QMessageBox>
#include <QPointer>
#include <QProgressDialog>
#include <QPushButton>
#include <QRadioButton>
#include <QTreeWidget>
#include <gtest/gtest.h>

#include "UiHarness.h"
#include "history/Csv.h"
#include "history/Keeper.h"
#include "store/SetupLists.h"
#include "support/FolderFiles.h"
#include "support/Rounds.h"
#include "UiHarness.h"
#include "WindowWatch.h"
#include "ui/history/ExportSince.h"
#include "ui/history/MergePreview.h"
#include "ui/kit/Plural.h"

namespace tt::ui {
namespace {

using testing_support::FilesUnder;
using testing_support::MakeRound;

const std::string kBobAnn = "Bob&Ann(Easy)";
const std::string kCidDee = "Cid&Dee(Hard)";

recording::RoundEntry BobAnn(int t1, int t2) { return MakeRound("Bob", "Ann", "Easy", t1, t2); }
recording::RoundEntry CidDee(int t1, int t2) { return MakeRound("Cid", "Dee", "Hard", t1, t2); }

std::string_view View(const QByteArray& bytes) { return {bytes.constData(), static_cast<std::size_t>(bytes.size())}; }

// A program folder of its own in a temporary directory.
struct Folder {
    Folder() {
        EXPECT_TRUE(data.EnsureFolders().ok());
        EXPECT_TRUE(store::EnsureSetList(data).ok());
    }
    void Record(const recording::RoundEntry& round, const std::string& when) {
        history::Keeper keeper(data);
        ASSERT_TRUE(keeper.RecordRound(round, when).ok()) << when;
    }
    int Rounds(const std::string& key) const {
        auto state = history::ReadHistoryState(data, key);
        return state ? static_cast<int>(state->replayed.rounds.size()) : -1;
    }
    QTemporaryDir dir;
    store::DataFolder data{dir.path().toStdString()};
};

// Acts on each modal window as it comes up (the progress of a short import is
// passed over): `act` is given it, once, and says whether it handled it.
class ModalDriver {
public:
    explicit ModalDriver(std::function<bool(QWidget*)> act) : act_(std::move(act)), watch_([this] { Look(); }) {}
    QStringList told;     // the texts of the message boxes, in turn
    QStringList buttons;  // the buttons of the last one

private:
    void Look() {
        QWidget* modal = QApplication::activeModalWidget();
        if (!modal || modal == last_ || qobject_cast<QProgressDialog*>(modal)) return;
        if (auto* box = qobject_cast<QMessageBox*>(modal)) {
            told << box->text();
            buttons.clear();
            for (QAbstractButton* b : box->buttons()) buttons << b->text();
        }
        last_ = modal;
        if (!act_(modal)) {
            if (auto* box = qobject_cast<QMessageBox*>(modal)) box->button(QMessageBox::Ok)->click();
            else if (auto* dialog = qobject_cast<QDialog*>(modal)) {
                ADD_FAILURE() << "unexpected window " << modal->metaObject()->className();
                dialog->reject();
            }
        }
    }

    std::function<bool(QWidget*)> act_;
    QPointer<QWidget> last_;  // null once it is gone: the next may take its address
    testing::WindowWatch watch_;
};

// Two folders with one beginning: Bob and Ann's two Rounds typed "here",
// exported and imported "there". Then there two more Rounds, a correction of
// the first and Cid and Dee's first Round; here a later correction of it.
struct TwoFolders {
    TwoFolders() {
        here.Record(BobAnn(80, 64), "2026-11-01 20:10:00");
        here.Record(BobAnn(64, 90), "2026-11-01 20:11:00");
        auto csv = history::ExportAllCsv(here.data);
        EXPECT_TRUE(csv && history::ImportCsv(there.data, *csv).ok());
        there.Record(BobAnn(70, 61), "2026-11-02 19:00:00");
        there.Record(BobAnn(55, 77), "2026-11-02 19:01:00");
        there.Record(CidDee(90, 80), "2026-11-02 19:30:00");
        {
            history::Keeper keeper(there.data);
            EXPECT_TRUE(keeper.CorrectRound(kBobAnn, 1, BobAnn(81, 64), "2026-11-03 10:00:00").ok());
        }
        {
            history::Keeper keeper(here.data);
            EXPECT_TRUE(keeper.CorrectRound(kBobAnn, 1, BobAnn(82, 64), "2026-11-04 10:00:00").ok());
        }
        auto theirs = history::ExportAllCsv(there.data);
        EXPECT_TRUE(theirs.ok());
        if (theirs) fromThere = *theirs;
    }
    history::MergePlan Plan() const {
        auto plan = history::PlanMerge(here.data, fromThere);
        EXPECT_TRUE(plan.ok()) << (plan ? "" : plan.error().message);
        return plan ? *plan : history::MergePlan{};
    }
    Folder here, there;
    std::string fromThere;
};

const history::SetMergeSummary* SetOf(const history::MergePlan& plan, const std::string& key) {
    for (const auto& s : plan.sets)
        if (s.key == key) return &s;
    return nullptr;
}

TEST(MergeLinesTest, CountsSayOneOrManyAndOnlyWhereNotZero) {
    const auto summary = [](int added, int corrected, int deleted, int restored, int closed, int reopened) {
        history::SetMergeSummary s;
        s.key = "Bob&Ann(Easy)";
        s.added = added, s.corrected = corrected, s.deleted = deleted;
        s.restored = restored, s.closed = closed, s.reopened = reopened;
        return s;
    };
    const struct {
        history::SetMergeSummary set;
        QString line;
    } cases[] = {
        {summary(12, 1, 0, 0, 0, 0), "12 Rounds added, 1 Round corrected"},
        {summary(1, 0, 2, 1, 0, 0), "1 Round added, 2 Rounds deleted, 1 Round put back"},
        {summary(0, 2, 1, 2, 0, 0), "2 Rounds corrected, 1 Round deleted, 2 Rounds put back"},
        {summary(0, 0, 0, 0, 1, 2), "1 early close made, 2 early closes taken back"},
        {summary(0, 0, 0, 0, 2, 1), "2 early closes made, 1 early close taken back"},
        {summary(0, 0, 0, 0, 0, 0), "nothing new"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.line.toStdString());
        EXPECT_EQ(MergeLines(c.set), QStringList{c.line});
    }
    // Nothing new, but the history is written as the other machine's.
    auto rewritten = summary(0, 0, 0, 0, 0, 0);
    rewritten.rewritten = true;
    EXPECT_EQ(MergeLines(rewritten), QStringList{"nothing new; its history is written again as the other machine writes it"});
    // Conflicts follow the counts, each on its own line.
    auto withConflicts = summary(1, 0, 0, 0, 0, 0);
    withConflicts.conflicts = {"Round of 2026-11-01 20:10:00: corrected on both sides; the later one stands.",
                               "Round of 2026-11-01 20:11:00: deleted there after it was corrected here."};
    EXPECT_EQ(MergeLines(withConflicts),
              (QStringList{"1 Round added", QString::fromStdString(withConflicts.conflicts[0]),
                           QString::fromStdString(withConflicts.conflicts[1])}));
    // A Player Set the merge moves to the key the other machine gave it says so first.
    auto renamed = summary(1, 0, 0, 0, 0, 0);
    renamed.key = "Rob&Ann(Easy)";
    renamed.renamedFrom = "Bob&Ann(Easy)";
    EXPECT_EQ(MergeLines(renamed),
              (QStringList{"renamed here from Bob&Ann(Easy): the name given later stays", "1 Round added"}));
    // Renamed and nothing else: not "nothing new".
    renamed.added = 0;
    EXPECT_EQ(MergeLines(renamed), QStringList{"renamed here from Bob&Ann(Easy): the name given later stays"});
    // The box after the merge names it too.
    history::ImportSummary done{1, 0, {{"Bob&Ann(Easy)", "Rob&Ann(Easy)"}}, {}};
    EXPECT_EQ(MergedMessage(done), QStringLiteral("Merged 0 Rounds into 1 Player Set. Bob&Ann(Easy) is Rob&Ann(Easy) now: "
                                                  "the name given later stays. File > Undo takes the whole merge back."));
}

TEST(MergePreviewTest, ShowsEveryPlayerSetWithItsCountsConflictsAndWhetherItIsNew) {
    TwoFolders f;
    const history::MergePlan plan = f.Plan();
    ASSERT_TRUE(plan.merges);
    const auto* bobAnn = SetOf(plan, kBobAnn);
    const auto* cidDee = SetOf(plan, kCidDee);
    ASSERT_TRUE(bobAnn && cidDee);
    // The fixture's plan: both sides corrected Bob and Ann's first Round.
    ASSERT_EQ(bobAnn->conflicts.size(), 1u);
    EXPECT_EQ(bobAnn->added, 2);
    EXPECT_TRUE(cidDee->isNew);

    MergePreview preview(nullptr, plan);
    preview.show();
    ASSERT_TRUE(testing::WaitExposed(&preview));
    EXPECT_EQ(preview.windowTitle(), QStringLiteral("Merge Results"));
    EXPECT_TRUE(preview.heading->text().startsWith(QStringLiteral("This file holds results of Player Sets this folder has.")));
    ASSERT_EQ(preview.sets->topLevelItemCount(), 2);
    const auto lines = [&](int i) {
        QStringList l;
        const QTreeWidgetItem* item = preview.sets->topLevelItem(i);
        l << item->text(0);
        for (int c = 0; c < item->childCount(); ++c) l << item->child(c)->text(0);
        return l;
    };
    // In the order the file names them; the ampersand of a key is shown as it is.
    EXPECT_EQ(lines(0), (QStringList{"Bob&Ann(Easy)", "2 Rounds added", QString::fromStdString(bobAnn->conflicts[0])}));
    EXPECT_EQ(lines(1), (QStringList{"Cid&Dee(Hard) (new Player Set)", "1 Round added"}));

    EXPECT_EQ(preview.merge->text(), QStringLiteral("&Merge"));
    EXPECT_EQ(preview.cancel->text(), QStringLiteral("&Cancel"));
    EXPECT_TRUE(preview.merge->isDefault());
    EXPECT_FALSE(preview.sets->accessibleName().isEmpty());
    EXPECT_EQ(QAccessible::queryAccessibleInterface(preview.sets)->text(QAccessible::Name), preview.sets->accessibleName());
}

// The preview as File > Import shows it: answered by `verb` (Merge or Cancel).
class MergeOnScreen : public ::testing::Test {
protected:
    static std::function<bool(QWidget*)> Press(const QString& objectName) {
        return [objectName](QWidget* modal) {
            if (!qobject_cast<MergePreview*>(modal)) return false;
            modal->findChild<QPushButton*>(objectName)->click();
            return true;
        };
    }
};

TEST_F(MergeOnScreen, CancelWritesNothing) {
    TwoFolders f;
    const history::MergePlan plan = f.Plan();
    ASSERT_TRUE(plan.Changes());
    const auto before = FilesUnder(f.here.data.Data());
    int changes = 0;
    ModalDriver driver(Press(QStringLiteral("MergeCancel")));
    EXPECT_FALSE(MergeAfterPreview(nullptr, f.here.data, plan, [&] { ++changes; }));
    EXPECT_EQ(testing_support::Differences(before, FilesUnder(f.here.data.Data())), "");
    EXPECT_EQ(changes, 0);
    EXPECT_TRUE(driver.told.isEmpty()) << driver.told.join(QStringLiteral(" | ")).toStdString();
}

TEST_F(MergeOnScreen, MergeWritesThePlanAndSaysHowManyRoundsItBrought) {
    TwoFolders f;
    const history::MergePlan plan = f.Plan();
    ASSERT_EQ(f.here.Rounds(kBobAnn), 2);
    int changes = 0;
    ModalDriver driver(Press(QStringLiteral("MergeButton")));
    EXPECT_TRUE(MergeAfterPreview(nullptr, f.here.data, plan, [&] { ++changes; }));
    EXPECT_EQ(changes, 1);
    EXPECT_EQ(f.here.Rounds(kBobAnn), 4);
    EXPECT_EQ(f.here.Rounds(kCidDee), 1);
    ASSERT_EQ(driver.told.size(), 1);
    EXPECT_EQ(driver.told[0], QStringLiteral("Merged 3 Rounds into 2 Player Sets. File > Undo takes the whole merge back."));
}

TEST_F(MergeOnScreen, AFileWithNothingNewIsSaidInABoxWithoutMerge) {
    // The file merged once already: the second time it brings nothing.
    TwoFolders f;
    ASSERT_TRUE(history::WriteMerge(f.here.data, f.Plan(), "2026-11-10 12:00:00").ok());
    const history::MergePlan plan = f.Plan();
    ASSERT_TRUE(plan.merges);
    const auto before = FilesUnder(f.here.data.Data());
    int changes = 0;
    ModalDriver driver([](QWidget*) { return false; });  // a MergePreview would be a failure
    EXPECT_FALSE(MergeAfterPreview(nullptr, f.here.data, plan, [&] { ++changes; }));
    EXPECT_EQ(driver.told, QStringList{NothingToMergeMessage()});
    EXPECT_EQ(NothingToMergeMessage(), QStringLiteral("Everything in this file is in this folder already. Nothing was changed."));
    EXPECT_FALSE(driver.buttons.join(QLatin1Char(' ')).contains(QStringLiteral("Merge")));
    EXPECT_EQ(testing_support::Differences(before, FilesUnder(f.here.data.Data())), "");
    EXPECT_EQ(changes, 0);
}

// On the main window: `path` typed into the file dialog's name, as a person
// would (Qt's own dialog, not the desktop's, which a test cannot type into).
bool ChooseInFileDialog(QWidget* modal, const QString& path) {
    auto* dialog = qobject_cast<QFileDialog*>(modal);
    auto* name = dialog ? dialog->findChild<QLineEdit*>(QStringLiteral("fileNameEdit")) : nullptr;
    if (!name) return false;
    name->setText(path);
    static_cast<QDialog*>(dialog)->accept();
    return true;
}

QAction* Item(Form3* form, const char* name) { return form->findChild<QAction*>(QLatin1String(name)); }

TEST(ImportOnScreen, FileImportOfAFileThatMergesShowsThePreviewFirst) {
    TwoFolders f;
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("there.csv"));
    {
        QFile file(path);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(f.fromThere.data(), static_cast<qint64>(f.fromThere.size()));
    }
    testing::Harness h;
    // The harness's folder takes here's files.
    std::filesystem::copy(f.here.data.Data(), h.Data().Data(),
                          std::filesystem::copy_options::recursive | std::filesystem::copy_options::overwrite_existing);
    Form3* form = h.Start();
    ASSERT_NE(form, nullptr);
    int previews = 0;
    ModalDriver driver([&](QWidget* modal) {
        if (ChooseInFileDialog(modal, path)) return true;
        if (auto* preview = qobject_cast<MergePreview*>(modal)) {
            ++previews;
            preview->merge->click();
            return true;
        }
        return false;
    });
    Item(form, "mnuFileImport")->trigger();
    EXPECT_EQ(previews, 1);
    ASSERT_EQ(driver.told.size(), 1);
    EXPECT_TRUE(driver.told[0].startsWith(QStringLiteral("Merged 3 Rounds into 2 Player Sets."))) << driver.told[0].toStdString();
    EXPECT_EQ(history::ReadHistoryState(h.Data(), kBobAnn)->replayed.rounds.size(), 4u);
}

// File > Export of all Player Sets to `path`, what to write chosen by `choose`;
// the rows of the file written, less its header, or -1 when it was not; what
// the box then said in `told`.
int ExportRows(Form3* form, const QString& path, const std::function<void(ExportSinceDialog*)>& choose, QString& told) {
    ModalDriver driver([&](QWidget* modal) {
        if (auto* chooser = qobject_cast<QInputDialog*>(modal)) {
            chooser->accept();  // All Player Sets, the first choice
            return true;
        }
        if (ChooseInFileDialog(modal, path)) return true;
        if (auto* what = qobject_cast<ExportSinceDialog*>(modal)) {
            choose(what);
            what->exportButton->click();
            return true;
        }
        return false;
    });
    QFile::remove(path);
    Item(form, "mnuFileExport")->trigger();
    EXPECT_EQ(driver.told.size(), 1);
    told = driver.told.value(0);
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) return -1;
    const QByteArray bytes = file.readAll();
    auto records = history::ParseCsv(View(bytes));
    return records ? static_cast<int>(records->size()) - 1 : -1;
}

TEST(ExportOnScreen, WritesEverythingOrOnlyWhatChangedSinceADateOrTheLastExport) {
    testing::Harness h;
    ASSERT_TRUE(h.Data().EnsureFolders().ok());
    ASSERT_TRUE(store::EnsureSetList(h.Data()).ok());
    {
        history::Keeper keeper(h.Data());
        ASSERT_TRUE(keeper.RecordRound(BobAnn(80, 64), "2026-11-01 20:10:00").ok());
        ASSERT_TRUE(keeper.RecordRound(BobAnn(64, 90), "2026-11-01 20:11:00").ok());
        ASSERT_TRUE(keeper.RecordRound(BobAnn(70, 61), "2026-11-05 19:00:00").ok());
    }
    Form3* form = h.Start();
    ASSERT_NE(form, nullptr);
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("results.csv"));

    // Never exported to this name: "since the last export" cannot be chosen.
    // The box says how many Rounds went, one or many.
    bool lastOffered = true;
    QString told;
    EXPECT_EQ(ExportRows(form, path, [&](ExportSinceDialog* what) {
        lastOffered = what->sinceLast->isEnabled();
        EXPECT_TRUE(what->everything->isChecked());
        EXPECT_FALSE(what->date->isEnabled());
    }, told), 3);
    EXPECT_EQ(told, QStringLiteral("Exported 3 Rounds to %1.").arg(path));
    EXPECT_FALSE(lastOffered);
    const std::string noted = history::LastExportTo(h.Data(), "results.csv");
    EXPECT_FALSE(noted.empty());

    // Since a date: the Round of the 5th, with the Player Set's first Round
    // (by which the other side knows it), which the box does not count.
    EXPECT_EQ(ExportRows(form, path, [](ExportSinceDialog* what) {
        what->sinceDate->setChecked(true);
        EXPECT_TRUE(what->date->isEnabled());
        what->date->setDate(QDate(2026, 11, 3));
        EXPECT_EQ(what->Since(), "2026-11-03 00:00:00");
    }, told), 2);
    EXPECT_EQ(told, QStringLiteral("Exported 1 Round to %1.").arg(path));

    // Since the last export: only the Round typed after it (and the first).
    ASSERT_TRUE(h.manager->Keeper().RecordRound(BobAnn(55, 77), history::NowLocal()).ok());
    EXPECT_EQ(ExportRows(form, path, [&](ExportSinceDialog* what) {
        EXPECT_TRUE(what->sinceLast->isEnabled());
        EXPECT_TRUE(what->sinceLast->text().contains(QString::fromStdString(history::LastExportTo(h.Data(), "results.csv"))));
        what->sinceLast->setChecked(true);
    }, told), 2);
    EXPECT_EQ(told, QStringLiteral("Exported 1 Round to %1.").arg(path));
}

}  // namespace
}  // namespace tt::ui
