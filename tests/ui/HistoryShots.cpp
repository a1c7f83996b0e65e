// Pictures of the History window for the README, on a 1280x800 screen: the
// filter in use, and the correction screen its "Correct..." opens. The
// windows are grabbed offscreen and laid on the screen where they stand, each
// in a plain frame with its title, into the folder given (docs/screenshots).
// Not a test: run it by hand after changing either screen.
//
//     QT_QPA_PLATFORM=offscreen:configfile=tests/ui/screen-1280x800.json build/test/bin/history_shots docs/screenshots

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QLineEdit>
#include <QPainter>
#include <QScreen>
#include <QTest>
#include <cstdio>
#include <initializer_list>

#include "history/Csv.h"
#include "history/Keeper.h"
#include "store/SetupLists.h"
#include "ui/Form2.h"
#include "ui/HistoryScreen.h"
#include "ui/Plural.h"
#include "ui/UiHarness.h"

namespace {

constexpr int kTitleHeight = 24;
constexpr int kBorder = 2;

// The screen with `windows` on it, the later ones over the earlier.
QImage Screen(std::initializer_list<QWidget*> windows) {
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
    return picture;
}

bool Save(const QImage& picture, const QString& folder, const QString& name) {
    const bool saved = picture.save(QDir(folder).filePath(name));
    std::printf("%s%s\n", qPrintable(name), saved ? "" : " (not written)");
    return saved;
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

    ui::testing::Harness h;
    if (!h.Data().EnsureFolders().ok() || !store::EnsureSetList(h.Data()).ok()) return 1;
    QFile csv(QStringLiteral(TT_UI_FIXTURES "/bob-ann-300-rounds.csv"));
    if (!csv.open(QIODevice::ReadOnly)) return 1;
    const QByteArray bytes = csv.readAll();
    if (!history::ImportCsv(h.Data(), std::string_view(bytes.constData(), static_cast<std::size_t>(bytes.size()))).ok())
        return 1;
    ui::Form3* main = h.Start();
    if (!main) return 1;
    int written = 0;

    {
        ui::HistoryScreen screen(main, h.manager->Keeper(), [] {});
        screen.show();
        (void)QTest::qWaitForWindowExposed(&screen);
        screen.activateWindow();
        (void)QTest::qWaitForWindowActive(&screen);
        screen.filter->setFocus();
        QTest::keyClicks(screen.filter, QStringLiteral("Tourney 3"));
        written += Save(Screen({main, &screen}), folder, QStringLiteral("history-filter.png"));
    }

    auto state = history::ReadHistoryState(h.Data(), "Bob&Ann(Easy)");
    if (!state || state->replayed.rounds.size() < 5) return 1;
    main->ToEntryScreen(entry::Correction{5, state->replayed.rounds[4].entry});
    ui::testing::FlushDeletes();
    auto* entry = qobject_cast<ui::Form2*>(h.manager->Entry());
    if (!entry) return 1;
    (void)QTest::qWaitForWindowExposed(entry);
    entry->activateWindow();
    (void)QTest::qWaitForWindowActive(entry);
    written += Save(Screen({entry}), folder, QStringLiteral("history-correction-screen.png"));
    return written == 2 ? 0 : 1;
}
