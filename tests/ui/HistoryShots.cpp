// Pictures of the Round history for the README, on a 1280x800 screen: the
// History window's filter in use, its notice after a deletion, the correction
// screen its "Correct..." opens; on the main window, the File menu's Undo and
// Redo naming their changes, and the notice after an undo; the preview of an
// import that merges, over the main window. The windows are
// grabbed offscreen and laid on the screen where they stand, each in a plain
// frame with its title (an open menu as it is, over its window), into the
// folder given (docs/screenshots). Not a test: run it by hand after changing
// any of these screens.
//
//     QT_QPA_PLATFORM=offscreen:configfile=tests/ui/screen-1280x800.json build/test/bin/history_shots docs/screenshots

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPainter>
#include <QScreen>
#include <QTableWidget>
#include <QTest>
#include <cstdio>
#include <initializer_list>

#include "UiHarness.h"
#include "history/Csv.h"
#include "history/Keeper.h"
#include "recording/Recording.h"
#include "store/PlayerSetFile.h"
#include "store/SetupLists.h"
#include "support/Rounds.h"
#include "ui/history/HistoryScreen.h"
#include "ui/history/MergePreview.h"
#include "ui/kit/Notice.h"
#include "ui/kit/Plural.h"
#include "ui/screens/Form2.h"

namespace {

constexpr int kTitleHeight = 24;
constexpr int kBorder = 2;

// The screen with `windows` on it, the later ones over the earlier, and the
// `popups` (open menus, which have no title bar) over them all.
QImage Screen(std::initializer_list<QWidget*> windows, std::initializer_list<QWidget*> popups = {}) {
    QTest::qWait(400);  // the filter's clear button fades in
    const QRect room = QGuiApplication::primaryScreen()->geometry();
    QImage picture(room.size(), QImage::Format_RGB32);
    picture.fill(QColor(0x20, 0x24, 0x28));
    QPainter painter(&picture);
    for (QWidget* window : windows) {
        const QRect at = window->geometry().translated(-room.topLeft());
        const QRect frame = at.adjusted(-kBorder, -kTitleHeight, kBorder, kBorder);
        painter.fillRect(frame, QColor(0x3c, 0x5a, 0x82));
        QFont title = window->font();
        title.setBold(true);
        painter.setFont(title);
        painter.setPen(Qt::white);
        painter.drawText(QRect(frame.left(), frame.top(), frame.width(), kTitleHeight), Qt::AlignCenter,
                         window->windowTitle().trimmed());
        painter.drawPixmap(at.topLeft(), window->grab());
    }
    for (QWidget* popup : popups) painter.drawPixmap(popup->geometry().topLeft() - room.topLeft(), popup->grab());
    return picture;
}

bool Save(const QImage& picture, const QString& folder, const QString& name) {
    const bool saved = picture.save(QDir(folder).filePath(name));
    std::printf("%s%s\n", qPrintable(name), saved ? "" : " (not written)");
    return saved;
}

// Makes a window the active one, as a click on it would.
void Activate(QWidget* window) {
    (void)QTest::qWaitForWindowExposed(window);
    window->activateWindow();
    (void)QTest::qWaitForWindowActive(window);
}

// Bob and Ann's first Tourney decided by six Rounds Bob won, closed early,
// and the close undone on the main window with Ctrl+Z: the notice it leaves;
// once that has faded, the File menu, whose Undo takes back the sixth Round
// and whose Redo makes the close again.
int UndoPictures(const QString& folder) {
    using namespace tt;
    ui::testing::Harness h;
    if (!h.Data().EnsureFolders().ok() || !store::EnsureSetList(h.Data()).ok()) return 0;
    const std::string key = "Bob&Ann(Easy)";
    {
        history::Keeper keeper(h.Data());
        const int totals[][2] = {{92, 61}, {78, 70}, {101, 44}, {66, 59}, {85, 80}, {97, 52}};
        int minute = 10;
        for (const auto& t : totals) {
            const auto round = testing_support::MakeRound("Bob", "Ann", "Easy", t[0], t[1]);
            if (!keeper.RecordRound(round, "2026-11-01 20:" + std::to_string(minute++) + ":00")) return 0;
        }
        auto file = store::LoadPlayerSet(h.Data(), key);
        if (!file || !*file) return 0;
        if (!keeper.CloseTourneyEarly(recording::CurrentFiguresOf(**file, key), "2026-11-01 20:20:00").ok()) return 0;
    }
    ui::Form3* main = h.Start();
    if (!main) return 0;
    Activate(main);
    int written = 0;

    QTest::keyClick(main, Qt::Key_Z, Qt::ControlModifier);
    auto* notice = main->findChild<QLabel*>(QStringLiteral("Notice"));
    if (!notice || !notice->isVisible()) return written;
    written += Save(Screen({main}), folder, QStringLiteral("undo-notice.png"));

    if (!QTest::qWaitFor([notice] { return !notice->isVisible(); }, ui::kNoticeMs + 3000)) return written;
    QTest::keyClick(main, Qt::Key_F, Qt::AltModifier);
    QMenu* menu = nullptr;
    if (!QTest::qWaitFor([&menu] { return (menu = qobject_cast<QMenu*>(QApplication::activePopupWidget())); }, 1000))
        return written;
    // Undo highlighted, as the keyboard leaves it after one Down from Music.
    menu->setActiveAction(main->findChild<QAction*>(QStringLiteral("mnuFileUndo")));
    written += Save(Screen({main}, {menu}), folder, QStringLiteral("undo-menu-texts.png"));
    menu->close();
    return written;
}

// The preview of File > Import of a file from another folder: Bob and Ann's
// Rounds, which both folders have, with Rounds typed and deleted on the other
// machine and the first Round corrected on both; Cid and Dee, new here; Gus
// and Hal, whom the other machine left as they were.
int MergePicture(const QString& folder) {
    using namespace tt;
    ui::testing::Harness h;
    QTemporaryDir otherDir;
    const store::DataFolder other(otherDir.path().toStdString());
    for (const store::DataFolder* data : {&h.Data(), &other})
        if (!data->EnsureFolders().ok() || !store::EnsureSetList(*data).ok()) return 0;
    const auto bobAnn = [](int a, int b) { return testing_support::MakeRound("Bob", "Ann", "Easy", a, b); };
    {
        history::Keeper here(h.Data());
        const int totals[][2] = {{92, 61}, {78, 70}, {101, 44}, {66, 59}};
        int minute = 10;
        for (const auto& t : totals)
            if (!here.RecordRound(bobAnn(t[0], t[1]), "2026-11-01 20:" + std::to_string(minute++) + ":00")) return 0;
        if (!here.RecordRound(testing_support::MakeRound("Gus", "Hal", "Medium", 80, 75), "2026-11-01 21:00:00"))
            return 0;
    }
    auto shared = history::ExportAllCsv(h.Data());
    if (!shared || !history::ImportCsv(other, *shared).ok()) return 0;
    {
        history::Keeper there(other);
        const int totals[][2] = {{85, 80}, {97, 52}, {70, 71}, {64, 88}, {90, 66}};
        int minute = 10;
        for (const auto& t : totals)
            if (!there.RecordRound(bobAnn(t[0], t[1]), "2026-11-08 19:" + std::to_string(minute++) + ":00")) return 0;
        if (!there.CorrectRound("Bob&Ann(Easy)", 1, bobAnn(93, 61), "2026-11-08 20:00:00").ok()) return 0;
        if (!there.DeleteRound("Bob&Ann(Easy)", 3, "2026-11-08 20:01:00").ok()) return 0;
        for (int i = 0; i < 3; ++i)
            if (!there.RecordRound(testing_support::MakeRound("Cid", "Dee", "Hard", 70 + i, 60),
                                   "2026-11-08 21:0" + std::to_string(i) + ":00"))
                return 0;
    }
    {
        history::Keeper here(h.Data());
        if (!here.CorrectRound("Bob&Ann(Easy)", 1, bobAnn(94, 61), "2026-11-09 18:00:00").ok()) return 0;
    }
    auto fromThere = history::ExportAllCsv(other);
    if (!fromThere) return 0;
    auto plan = history::PlanMerge(h.Data(), *fromThere);
    if (!plan || !plan->merges) return 0;
    ui::Form3* main = h.Start();
    if (!main) return 0;
    Activate(main);
    ui::MergePreview preview(main, *plan);
    preview.show();
    Activate(&preview);
    return Save(Screen({main, &preview}), folder, QStringLiteral("merge-preview.png"));
}

}  // namespace

int main(int argc, char** argv) {
    QApplication app(argc, argv);
    if (argc != 2) {
        std::fprintf(stderr, "usage: history_shots <folder>\n");
        return 2;
    }
    const QString folder = QString::fromLocal8Bit(argv[1]);
    using namespace tt;
    (void)ui::LoadEnglishCounts();
    int written = UndoPictures(folder) + MergePicture(folder);

    ui::testing::Harness h;
    if (!h.Data().EnsureFolders().ok() || !store::EnsureSetList(h.Data()).ok()) return 1;
    QFile csv(QStringLiteral(TT_UI_FIXTURES "/bob-ann-300-rounds.csv"));
    if (!csv.open(QIODevice::ReadOnly)) return 1;
    const QByteArray bytes = csv.readAll();
    if (!history::ImportCsv(h.Data(), std::string_view(bytes.constData(), static_cast<std::size_t>(bytes.size()))).ok())
        return 1;
    ui::Form3* main = h.Start();
    if (!main) return 1;

    {
        ui::HistoryScreen screen(main, h.manager->Keeper(), [] {});
        screen.show();
        Activate(&screen);
        screen.filter->setFocus();
        QTest::keyClicks(screen.filter, QStringLiteral("Tourney 3"));
        written += Save(Screen({main, &screen}), folder, QStringLiteral("history-filter.png"));
    }

    {
        // Up three Rounds from the last, Delete: gone at once, and told.
        ui::HistoryScreen screen(main, h.manager->Keeper(), [] {});
        screen.show();
        Activate(&screen);
        screen.table->setFocus();
        for (int i = 0; i < 3; ++i) QTest::keyClick(screen.table, Qt::Key_Up);
        QTest::keyClick(screen.table, Qt::Key_Delete);
        auto* notice = screen.findChild<QLabel*>(QStringLiteral("Notice"));
        if (notice && notice->isVisible())
            written += Save(Screen({main, &screen}), folder, QStringLiteral("history-deleted-notice.png"));
    }

    auto state = history::ReadHistoryState(h.Data(), "Bob&Ann(Easy)");
    if (!state || state->replayed.rounds.size() < 5) return 1;
    main->ToEntryScreen(entry::Correction{5, state->replayed.rounds[4].entry});
    ui::testing::FlushDeletes();
    auto* entry = qobject_cast<ui::Form2*>(h.manager->Entry());
    if (!entry) return 1;
    Activate(entry);
    written += Save(Screen({entry}), folder, QStringLiteral("history-correction-screen.png"));
    return written == 6 ? 0 : 1;
}
