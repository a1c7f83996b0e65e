// The Rivalry screen draws every chart for a Player Set of one Round and of
// 10,000 Rounds, read from histories in a program folder; Escape closes it,
// and the tab on show is saved as PNG and PDF.

#include <QApplication>
#include <QComboBox>
#include <QImage>
#include <QLabel>
#include <QFile>
#include <QTabBar>
#include <QTabWidget>
#include <QTableWidget>
#include <QTemporaryDir>
#include <QTest>
#include <QtCharts/QChartView>
#include <QtCharts/QLineSeries>
#include <QtCharts/QXYSeries>
#include <gtest/gtest.h>

#include <random>
#include <set>

#include "history/Keeper.h"
#include "rivalry/ReadSets.h"
#include "store/SetupLists.h"
#include "support/Rounds.h"
#include "ui/RivalryScreen.h"

namespace tt::ui {
namespace {

using testing_support::MakeRound;

class Folder {
public:
    Folder() : data(std::filesystem::path(dir.path().toStdString())) {
        EXPECT_TRUE(data.EnsureFolders().ok());
        EXPECT_TRUE(store::EnsureSetList(data).ok());
    }
    // A Player Set's history written whole, with the file it replays to.
    void Write(const history::History& h) {
        auto replayed = history::Replay(h);
        ASSERT_TRUE(replayed.ok());
        ASSERT_TRUE(store::ReplacePlayerSet(data, h.key, *replayed->file).ok());
        ASSERT_TRUE(store::AddEntry(data, store::SetupList::Keys, h.key).ok());
        ASSERT_TRUE(history::WriteNewHistory(data, h).ok());
    }
    QTemporaryDir dir;
    store::DataFolder data;
};

history::History Rounds(int count) {
    std::mt19937 rng(16);
    history::History h{"Bob&Ann(Easy)", std::nullopt, "", {}};
    std::optional<store::PlayerSetFile> file;
    for (int i = 0; i < count; ++i) {
        std::array<std::pair<int, int>, kRaces> races{};
        for (auto& race : races) {
            do race = {kPointsScale[rng() % 5], kPointsScale[rng() % 5]};
            while (race.first == race.second);
        }
        char when[32];
        std::snprintf(when, sizeof when, "2026-%02d-%02d %02d:%02d:00", 1 + i / 1000 % 12, 1 + i / 40 % 25, 10 + i / 60 % 12, i % 60);
        const auto round = MakeRound("Bob", "Ann", "Easy", races);
        h.events.push_back({history::EventKind::Round, when, round, 0, {}});
        // An early close wherever a Tourney is decided.
        file = file ? recording::FoldRound(*file, round) : recording::FirstRoundFile(round);
        const auto fig = recording::CurrentFiguresOf(*file, h.key);
        if (IsDecidedEarly(static_cast<int>(fig.p1Wins), static_cast<int>(fig.p2Wins), static_cast<int>(file->currentRounds))) {
            h.events.push_back({history::EventKind::Close, when, {}, 0, fig});
            file = recording::CloseEarly(*file, fig);
        }
    }
    return h;
}

// How many different colours a picture has, up to a few.
int Colours(const QImage& image) {
    std::set<QRgb> seen;
    for (int y = 0; y < image.height(); y += 3)
        for (int x = 0; x < image.width(); x += 3) {
            seen.insert(image.pixel(x, y));
            if (seen.size() > 8) return static_cast<int>(seen.size());
        }
    return static_cast<int>(seen.size());
}

void ExpectEveryTabDrawn(RivalryScreen& screen) {
    screen.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&screen));
    for (int i = 0; i < screen.tabs->count(); ++i) {
        screen.tabs->setCurrentIndex(i);
        QApplication::processEvents();
        const QImage page = screen.tabs->currentWidget()->grab().toImage();
        EXPECT_GT(Colours(page), 8) << screen.tabs->tabText(i).toStdString();
    }
    for (QChartView* view : screen.Charts()) {
        ASSERT_TRUE(view->chart());
        EXPECT_FALSE(view->chart()->series().isEmpty()) << view->objectName().toStdString();
        EXPECT_FALSE(view->accessibleName().isEmpty());
    }
}

std::size_t PointsOf(QChartView* view, int series) {
    return static_cast<std::size_t>(static_cast<QXYSeries*>(view->chart()->series().at(series))->count());
}

TEST(RivalryScreenTest, DrawsEveryChartForOneRound) {
    Folder f;
    history::History h{"Bob&Ann(Easy)", std::nullopt, "", {}};
    h.events.push_back({history::EventKind::Round, "2026-05-01 20:00:00", MakeRound("Bob", "Ann", "Easy", 130, 100), 0, {}});
    f.Write(h);
    RivalryScreen screen(nullptr, rivalry::ReadSets(f.data));
    ASSERT_EQ(screen.sets->count(), 1);
    ExpectEveryTabDrawn(screen);
    EXPECT_EQ(PointsOf(screen.roundsChart, 0), 1u);
    // One Round: Bob's 130 is the highest total.
    bool found = false;
    for (int r = 0; r < screen.recordsTable->rowCount(); ++r)
        if (screen.recordsTable->item(r, 0)->text() == QStringLiteral("Highest Round total")) {
            EXPECT_EQ(screen.recordsTable->item(r, 1)->text(), QStringLiteral("Bob"));
            EXPECT_TRUE(screen.recordsTable->item(r, 2)->text().startsWith(QStringLiteral("130 points")));
            EXPECT_EQ(screen.recordsTable->item(r, 3)->text(), QStringLiteral("2026-05-01 20:00:00"));
            found = true;
        }
    EXPECT_TRUE(found);
    ASSERT_EQ(screen.ratingsTable->rowCount(), 2);
    EXPECT_EQ(screen.ratingsTable->item(0, 1)->text(), QStringLiteral("Bob"));
    EXPECT_EQ(screen.ratingsTable->item(0, 2)->text(), QStringLiteral("1512.0"));
}

TEST(RivalryScreenTest, DrawsEveryChartForTenThousandRounds) {
    Folder f;
    f.Write(Rounds(10000));
    auto st = history::ReadHistoryState(f.data, "Bob&Ann(Easy)");
    ASSERT_TRUE(st.ok()) << st.error().message;
    ASSERT_EQ(st->agreement, history::Agreement::Agree);
    RivalryScreen screen(nullptr, rivalry::ReadSets(f.data));
    ASSERT_EQ(screen.sets->count(), 1);
    ExpectEveryTabDrawn(screen);
    // Every line runs from the first Round to the last and reaches the highest
    // and lowest figure, though drawn with fewer points than there are Rounds.
    const auto sets = rivalry::ReadSets(f.data);
    const rivalry::SetRivalry r = rivalry::Analyse(sets.front());
    int high1 = 0, low1 = kMaxRoundTotal;
    for (const auto& p : r.rounds) {
        high1 = std::max(high1, p.total1);
        low1 = std::min(low1, p.total1);
    }
    auto* bob = static_cast<QXYSeries*>(screen.roundsChart->chart()->series().at(0));
    EXPECT_LT(bob->count(), 10000);
    EXPECT_EQ(bob->at(0).x(), 1);
    EXPECT_EQ(bob->at(bob->count() - 1).x(), 10000);
    double high = 0, low = kMaxRoundTotal;
    for (const QPointF& p : bob->points()) {
        high = std::max(high, p.y());
        low = std::min(low, p.y());
    }
    EXPECT_EQ(high, high1);
    EXPECT_EQ(low, low1);
    auto* share = static_cast<QXYSeries*>(screen.roundsChart->chart()->series().at(2));
    EXPECT_NEAR(share->at(share->count() - 1).y(), r.rounds.back().share1, 1e-9);
    auto* rating = static_cast<QXYSeries*>(screen.ratingsChart->chart()->series().at(0));
    EXPECT_EQ(rating->at(rating->count() - 1).x(), 10000);  // after the last Round
}

TEST(RivalryScreenTest, SaysWhenTheHistoryStartsFromABaseline) {
    Folder f;
    history::History h{"Bob&Ann(Easy)", recording::FirstRoundFile(MakeRound("Bob", "Ann", "Easy", 100, 90)),
                       "2026-04-01 19:00:00", {}};
    h.events.push_back({history::EventKind::Round, "2026-05-01 20:00:00", MakeRound("Bob", "Ann", "Easy", 90, 100), 0, {}});
    f.Write(h);
    RivalryScreen screen(nullptr, rivalry::ReadSets(f.data));
    EXPECT_TRUE(screen.status->text().contains(QStringLiteral("2026-04-01 19:00:00")));
    EXPECT_TRUE(screen.status->text().contains(QStringLiteral("1 Round:")));
}

TEST(RivalryScreenTest, SavesTheTabOnShowAsPngAndPdfAndEscapeCloses) {
    Folder f;
    f.Write(Rounds(30));
    RivalryScreen screen(nullptr, rivalry::ReadSets(f.data));
    ASSERT_EQ(screen.sets->count(), 1);
    screen.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&screen));
    screen.tabs->setCurrentIndex(2);
    const QString png = f.dir.filePath(QStringLiteral("tracks.png"));
    const QString pdf = f.dir.filePath(QStringLiteral("tracks.pdf"));
    ASSERT_TRUE(screen.SaveCurrent(png));
    ASSERT_TRUE(screen.SaveCurrent(pdf));
    const QImage saved(png);
    EXPECT_EQ(saved.size(), screen.tabs->currentWidget()->size() * screen.devicePixelRatio());
    QFile file(pdf);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    const QByteArray bytes = file.readAll();
    EXPECT_TRUE(bytes.startsWith("%PDF"));
    EXPECT_GT(bytes.size(), 2000);
    EXPECT_FALSE(screen.SaveCurrent(f.dir.filePath(QStringLiteral("no/such/folder/x.png"))));

    QTest::keyClick(&screen, Qt::Key_Escape);
    EXPECT_FALSE(screen.isVisible());
}

TEST(RivalryScreenTest, TheKeyboardTurnsTheTabs) {
    Folder f;
    f.Write(Rounds(5));
    RivalryScreen screen(nullptr, rivalry::ReadSets(f.data));
    screen.show();
    QApplication::setActiveWindow(&screen);
    ASSERT_TRUE(QTest::qWaitForWindowActive(&screen));
    EXPECT_EQ(QApplication::focusWidget(), static_cast<QWidget*>(screen.sets)) << "the list has the focus when shown";
    // Ctrl+Tab turns the tabs from wherever the focus is, and round again.
    QTest::keyClick(screen.sets, Qt::Key_Tab, Qt::ControlModifier);
    EXPECT_EQ(screen.tabs->currentIndex(), 1);
    QTest::keyClick(screen.sets, Qt::Key_Backtab, Qt::ControlModifier | Qt::ShiftModifier);
    QTest::keyClick(screen.sets, Qt::Key_Backtab, Qt::ControlModifier | Qt::ShiftModifier);
    EXPECT_EQ(screen.tabs->currentIndex(), screen.tabs->count() - 1);
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
    EXPECT_EQ(QApplication::focusWidget(), static_cast<QWidget*>(screen.tabs->tabBar()));
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Left);
    EXPECT_EQ(screen.tabs->currentIndex(), screen.tabs->count() - 2);
}

}  // namespace
}  // namespace tt::ui
