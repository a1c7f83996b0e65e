// The Rivalry screen's charts as the mouse, the keyboard and a screen
// reader's user meet them: a marker the arrow keys, Home and End move along
// every chart, values that stay while the pointer rests, each chart's figures
// as a table, the two Rounds charts lined up, and no mark or text cut short.

#include <QApplication>
#include <QGraphicsLayout>
#include <QGraphicsSimpleTextItem>
#include <QGraphicsTextItem>
#include <QHeaderView>
#include <QHelpEvent>
#include <QLabel>
#include <QLocale>
#include <QPushButton>
#include <QStackedWidget>
#include <QTabWidget>
#include <QTableWidget>
#include <QTest>
#include <QToolTip>
#include <QtCharts/QChart>
#include <QtCharts/QValueAxis>
#include <QtCharts/QXYSeries>
#include <gtest/gtest.h>

#include "LoopWait.h"
#include "PdfTools.h"
#include "RivalryHistories.h"
#include "rivalry/ReadSets.h"
#include "ui/kit/Text.h"
#include "ui/rivalry/RivalryScreen.h"

namespace tt::ui {
namespace {

using testing_support::PdfText;
using testing_support::RivalryFolder;
using testing_support::RivalryRounds;

// Bob wins Round 1 (130:100), Ann Round 2 (100:110), Round 3 is drawn (120:120).
history::History ThreeRounds() { return testing_support::RoundsOfTotals({{130, 100}, {100, 110}, {120, 120}}); }

struct Shown {
    explicit Shown(const history::History& h) {
        f.Write(h);
        screen = std::make_unique<RivalryScreen>(nullptr, rivalry::ReadSets(f.data));
        screen->show();
        QApplication::setActiveWindow(screen.get());
        EXPECT_TRUE(testing::WaitActive(screen.get()));
    }
    RivalryFolder f;
    std::unique_ptr<RivalryScreen> screen;
};

// Where `after` is darker than `before` along the line at `at` (a column,
// or a row for a chart on its side), give or take a pixel: how many places.
int Darkened(const QImage& before, const QImage& after, Qt::Orientation along, int at) {
    auto darkest = [&](const QImage& image, int along_, int across) {
        int least = 255 * 3;
        for (int d = across - 1; d <= across + 1; ++d) {
            const QPoint p = along == Qt::Horizontal ? QPoint(d, along_) : QPoint(along_, d);
            if (!image.rect().contains(p)) continue;
            const QColor c = image.pixelColor(p);
            least = std::min(least, c.red() + c.green() + c.blue());
        }
        return least;
    };
    const int length = along == Qt::Horizontal ? after.height() : after.width();
    int n = 0;
    for (int i = 0; i < length; ++i) n += darkest(after, i, at) < darkest(before, i, at) - 120;
    return n;
}

// Every chart: Home and End go to the ends, the arrows move one item and stop
// at the ends, and the marker is drawn where it is said to be.
TEST(RivalryChartTest, TheMarkerWalksEveryChart) {
    Shown s(ThreeRounds());
    RivalryScreen& screen = *s.screen;
    struct Case {
        RivalryChart* chart;
        int tab;
        int count;
        QString first, last;  // the text at the first and last items, whole or its start
    };
    const QString round1 = QStringLiteral("Round 1, 2026-05-01 20:00:00: Bob 130, Ann 100");
    const QString round3 = QStringLiteral("Round 3, 2026-05-03 20:00:00: Bob 120, Ann 120");
    // Ratings: Bob takes 12 from Ann in Round 1 (1512, 1488); Ann, expected to
    // score 1/(1 + 10^(24/400)) = 0.4655, takes 12.83 back in Round 2 (Ann
    // 1500.83, Bob 1499.17); the draw moves 0.06 from Ann: 1500.77 and 1499.23.
    const Case cases[] = {
        {screen.roundsChart, 0, 3, round1, round3},
        {screen.sharesChart, 0, 3, round1, round3},
        {screen.tourneysChart, 1, 1, QStringLiteral("Tourney 1: in progress, lead in Rounds won 0"),
         QStringLiteral("Tourney 1: in progress, lead in Rounds won 0")},
        {screen.tracksChart, 2, kRaces, Q(TrackName(1)) + QStringLiteral(": races won Bob "), Q(TrackName(kRaces)) + QStringLiteral(": races won Bob ")},
        {screen.cupsChart, 3, kCups, Q(CupCaption(1)) + QStringLiteral(": mean points per Round Bob "),
         Q(CupCaption(kCups)) + QStringLiteral(": mean points per Round Bob ")},
        {screen.ratingsChart, 6, 4, QStringLiteral("After 0 Rounds played: Ann 1500.0, Bob 1500.0"),
         QStringLiteral("After 3 Rounds played: Ann 1500.8, Bob 1499.2")},
    };
    for (const Case& c : cases) EXPECT_EQ(c.chart->Marker(), -1) << c.chart->objectName().toStdString() << ": no marker before a key";
    for (const Case& c : cases) {
        const std::string name = c.chart->objectName().toStdString();
        screen.tabs->setCurrentIndex(c.tab);
        QApplication::processEvents();
        c.chart->setFocus();
        ASSERT_EQ(c.chart->ItemCount(), c.count) << name;
        QTest::keyClick(c.chart, Qt::Key_End);
        const QImage before = c.chart->viewport()->grab().toImage();  // the first item's column, before the marker is there
        QTest::keyClick(c.chart, Qt::Key_Home);
        EXPECT_EQ(c.chart->Marker(), 0) << name;
        EXPECT_TRUE(c.chart->MarkerText().startsWith(c.first)) << name << ": " << c.chart->MarkerText().toStdString();
        // Drawn: the marker's line darkens the plot along it (unless one item is all there is).
        if (c.count > 1) {
            const QImage after = c.chart->viewport()->grab().toImage();
            const Qt::Orientation along = c.chart == screen.tracksChart ? Qt::Vertical : Qt::Horizontal;
            EXPECT_GT(Darkened(before, after, along, static_cast<int>(c.chart->MarkerPixel())), 20) << name;
        }
        QTest::keyClick(c.chart, Qt::Key_Left);
        EXPECT_EQ(c.chart->Marker(), 0) << name << ": stays at the first";
        QTest::keyClick(c.chart, Qt::Key_End);
        EXPECT_EQ(c.chart->Marker(), c.count - 1) << name;
        EXPECT_TRUE(c.chart->MarkerText().startsWith(c.last)) << name << ": " << c.chart->MarkerText().toStdString();
        QTest::keyClick(c.chart, Qt::Key_Right);
        EXPECT_EQ(c.chart->Marker(), c.count - 1) << name << ": stays at the last";
        if (c.count > 1) {
            QTest::keyClick(c.chart, Qt::Key_Left);
            EXPECT_EQ(c.chart->Marker(), c.count - 2) << name;
        }
    }
    // The two Rounds charts walk together, and the line under them says where.
    screen.tabs->setCurrentIndex(0);
    screen.roundsChart->setFocus();
    QTest::keyClick(screen.roundsChart, Qt::Key_Home);
    EXPECT_EQ(screen.sharesChart->Marker(), 0);
    EXPECT_EQ(screen.roundValue->text(), round1);
}

// The values of the Round the pointer rests on stay however often the
// tooltip is asked for again; away from the plot, the hint.
TEST(RivalryChartTest, HoverValuesStayWhileThePointerRests) {
    Shown s(ThreeRounds());
    RivalryScreen& screen = *s.screen;
    const QString round2 = QStringLiteral("Round 2, 2026-05-02 20:00:00: Bob 100, Ann 110");
    for (RivalryChart* chart : {screen.roundsChart, screen.sharesChart}) {
        QChart* c = chart->chart();
        const QPointF inScene = c->mapToScene(c->mapToPosition(QPointF(2, 50), c->series().front()));
        const QPoint at = chart->mapFromScene(inScene);
        QTest::mouseMove(chart->viewport(), at);
        QApplication::processEvents();
        EXPECT_EQ(QToolTip::text(), round2);
        EXPECT_EQ(chart->Marker(), 1);
        for (int again = 0; again < 3; ++again) {
            QHelpEvent rest(QEvent::ToolTip, at, chart->viewport()->mapToGlobal(at));
            QApplication::sendEvent(chart->viewport(), &rest);
            EXPECT_EQ(QToolTip::text(), round2) << again;
        }
        QHelpEvent away(QEvent::ToolTip, QPoint(2, 2), chart->viewport()->mapToGlobal(QPoint(2, 2)));
        QApplication::sendEvent(chart->viewport(), &away);
        EXPECT_EQ(QToolTip::text(), chart->toolTip());
        EXPECT_EQ(chart->Marker(), 1) << "the marker stays where it was";
    }
}

// "Show as tables" (Alt+B) puts each chart's figures in its place, under
// named headers, and the saved page prints the same table under the chart.
TEST(RivalryChartTest, TheChartsFiguresAsTables) {
    Shown s(ThreeRounds());
    RivalryScreen& screen = *s.screen;
    struct Case {
        int tab;
        QTableWidget* table;
        RivalryChart* chart;  // what the table stands in for
        int rows;
        QStringList firstRow;
    };
    // Ann won Round 2, Round 3 is drawn; Tourney 1 is still open at 350:330.
    const Case cases[] = {
        {0, screen.roundsTable, screen.roundsChart, 3,
         {QStringLiteral("1"), QStringLiteral("2026-05-01 20:00:00"), QStringLiteral("130"), QStringLiteral("100"), QStringLiteral("Bob"),
          QStringLiteral("100.0"), QStringLiteral("0.0")}},
        {1, screen.tourneysTable, screen.tourneysChart, 1,
         {QStringLiteral("1"), QString(), QStringLiteral("In progress"), QStringLiteral("1"), QStringLiteral("1"), QStringLiteral("350"),
          QStringLiteral("330")}},
        {3, screen.cupsTable, screen.cupsChart, kCups, {Q(CupCaption(1))}},
    };
    // Alt+B presses the button (a pressed button clicks when its animation ends).
    EXPECT_EQ(QKeySequence::mnemonic(screen.showTables->text()), QKeySequence(Qt::ALT | Qt::Key_B));
    screen.showTables->click();
    ASSERT_TRUE(screen.showTables->isChecked());
    for (const Case& c : cases) {
        screen.tabs->setCurrentIndex(c.tab);
        QApplication::processEvents();
        EXPECT_TRUE(c.table->isVisible()) << c.tab;
        EXPECT_FALSE(c.chart->isVisible()) << c.tab;
        ASSERT_EQ(c.table->rowCount(), c.rows) << c.tab;
        for (int column = 0; column < c.table->columnCount(); ++column)
            EXPECT_FALSE(c.table->horizontalHeaderItem(column)->text().isEmpty()) << c.tab << " column " << column;
        for (int column = 0; column < c.firstRow.size(); ++column)
            EXPECT_EQ(c.table->item(0, column)->text(), c.firstRow[column]) << c.tab << " column " << column;
    }
    // The Rounds tab's page: the charts, then the table.
    screen.tabs->setCurrentIndex(0);
    const QList<PicturePart> parts = screen.TabParts(0);
    ASSERT_EQ(parts.size(), 3);
    EXPECT_EQ(parts[0].chart, screen.roundsChart);
    EXPECT_EQ(parts[1].chart, screen.sharesChart);
    EXPECT_EQ(parts[2].table, screen.roundsTable);
    const QString pdf = s.f.dir.filePath(QStringLiteral("rounds.pdf"));
    ASSERT_TRUE(screen.SaveCurrent(pdf));
    const QString text = PdfText(pdf);
    if (!text.isEmpty()) {
        for (const QString& word : {QStringLiteral("Won by"), QStringLiteral("Bob share won (%)"), QStringLiteral("2026-05-03 20:00:00")})
            EXPECT_TRUE(text.contains(word)) << word.toStdString() << " not in:\n" << text.toStdString();
    }
    screen.showTables->click();
    EXPECT_TRUE(screen.roundsChart->isVisible());
    EXPECT_FALSE(screen.roundsTable->isVisible());
}

// Where a Round is drawn across, in a view's pixels.
double RoundX(RivalryChart* view, double round) {
    QChart* c = view->chart();
    return view->mapFromScene(c->mapToScene(c->mapToPosition(QPointF(round, 0), c->series().front()))).x();
}

// The same Round is at the same x on both Rounds charts, on the screen and at
// a report page's width (where each chart has a height of its own).
TEST(RivalryChartTest, TheRoundsChartsLineUp) {
    for (int rounds : {1, 300, 3000}) {
        Shown s(RivalryRounds(rounds, false));
        RivalryScreen& screen = *s.screen;
        screen.tabs->setCurrentIndex(0);
        QApplication::processEvents();
        for (double round : {1.0, rounds / 2.0, static_cast<double>(rounds)})
            EXPECT_NEAR(RoundX(screen.roundsChart, round), RoundX(screen.sharesChart, round), 1) << rounds << " Round " << round;
        for (auto [totals, shares] : {std::pair{437.0, 300.0}, std::pair{300.0, 437.0}}) {
            screen.roundsChart->chart()->resize(728, totals);
            screen.sharesChart->chart()->resize(728, shares);
            for (RivalryChart* view : {screen.roundsChart, screen.sharesChart}) view->chart()->layout()->activate();
            for (double round : {1.0, static_cast<double>(rounds)}) {
                auto x = [round](RivalryChart* view) {
                    return view->chart()->mapToPosition(QPointF(round, 0), view->chart()->series().front()).x();
                };
                EXPECT_NEAR(x(screen.roundsChart), x(screen.sharesChart), 1) << rounds << " at the page's width, Round " << round;
            }
        }
    }
}

// The texts a chart shows that were cut short to fit ("Level on Rounds, won o...").
std::vector<std::string> CutTexts(QChart* chart) {
    std::vector<std::string> cut;
    for (QGraphicsItem* item : chart->scene()->items()) {
        QString text;
        if (auto* t = dynamic_cast<QGraphicsTextItem*>(item)) text = t->toPlainText();
        else if (auto* simple = dynamic_cast<QGraphicsSimpleTextItem*>(item)) text = simple->text();
        if (item->isVisible() && text.endsWith(QStringLiteral("..."))) cut.push_back(text.toStdString());
    }
    return cut;
}

// No title, axis title or legend is cut short, on the screen nor at a
// report page's width (a chart 728 wide, 0.6 of that high); and the marks of
// the first and last Rounds of the Ratings chart lie whole inside its plot.
TEST(RivalryChartTest, NothingIsCutShort) {
    for (int rounds : {1, 300}) {
        Shown s(RivalryRounds(rounds, true));
        RivalryScreen& screen = *s.screen;
        for (int tab = 0; tab < screen.tabs->count(); ++tab) {
            screen.tabs->setCurrentIndex(tab);
            QApplication::processEvents();
        }
        for (RivalryChart* view : screen.Charts()) {
            const std::string name = view->objectName().toStdString();
            view->chart()->layout()->activate();
            EXPECT_EQ(CutTexts(view->chart()), std::vector<std::string>()) << name << " at " << rounds << " Rounds, on the screen";
            const QSizeF shown = view->chart()->size();
            view->chart()->resize(728, 728 * 0.6);
            view->chart()->layout()->activate();
            EXPECT_EQ(CutTexts(view->chart()), std::vector<std::string>()) << name << " at " << rounds << " Rounds, on a page";
            view->chart()->resize(shown);
        }
        QChart* ratings = screen.ratingsChart->chart();
        ratings->layout()->activate();
        const QRectF plot = ratings->plotArea();
        for (QAbstractSeries* series : ratings->series()) {
            auto* line = static_cast<QXYSeries*>(series);
            for (int i : {0, static_cast<int>(line->count()) - 1}) {
                const QPointF at = ratings->mapToPosition(line->at(i), series);
                const double half = line->markerSize() / 2;
                EXPECT_GE(at.x() - half, plot.left() - 0.5) << rounds << " " << series->name().toStdString();
                EXPECT_LE(at.x() + half, plot.right() + 0.5) << rounds << " " << series->name().toStdString();
            }
        }
    }
}

// The numbers along a chart's axes, as drawn.
QStringList AxisNumbers(QChart* chart) {
    chart->layout()->activate();
    QStringList numbers;
    for (QGraphicsItem* item : chart->scene()->items())
        if (auto* t = dynamic_cast<QGraphicsTextItem*>(item); t && item->isVisible())
            if (const QString text = t->toPlainText(); !text.isEmpty() && text.front().isDigit()) numbers << text;
    return numbers;
}

// An axis of 20,000 Rounds groups its numbers' digits as the locale does,
// as the counts in the texts around it are grouped.
TEST(RivalryChartTest, AxisNumbersAreGroupedAsTheLocaleGroupsThem) {
    const QLocale before;
    const struct {
        QLocale locale;
        const char* last;    // the last Round's tick
        const char* rating;  // the start rating's tick
    } cases[] = {
        {QLocale(QLocale::English, QLocale::UnitedStates), "20,000", "1,500"},
        {QLocale(QLocale::German, QLocale::Germany), "20.000", "1.500"},
    };
    const history::History rounds = RivalryRounds(20000, false);
    for (const auto& c : cases) {
        SCOPED_TRACE(c.locale.name().toStdString());
        QLocale::setDefault(c.locale);
        Shown s(rounds);
        RivalryScreen& screen = *s.screen;
        for (int tab = 0; tab < screen.tabs->count(); ++tab) {
            screen.tabs->setCurrentIndex(tab);
            QApplication::processEvents();
        }
        for (RivalryChart* chart : {screen.roundsChart, screen.sharesChart}) {
            const QStringList numbers = AxisNumbers(chart->chart());
            EXPECT_TRUE(numbers.contains(QLatin1String(c.last))) << chart->objectName().toStdString() << ": " << numbers.join(QLatin1Char(' ')).toStdString();
            EXPECT_FALSE(numbers.contains(QStringLiteral("20000"))) << chart->objectName().toStdString();
        }
        const QStringList ratings = AxisNumbers(screen.ratingsChart->chart());
        EXPECT_TRUE(ratings.contains(QLatin1String(c.last))) << "Rounds played: " << ratings.join(QLatin1Char(' ')).toStdString();
        EXPECT_TRUE(ratings.contains(QLatin1String(c.rating))) << "rating: " << ratings.join(QLatin1Char(' ')).toStdString();
    }
    QLocale::setDefault(before);
}

// How many pixels around `centre` are within a little of `colour`.
int Near(const QImage& image, QPoint centre, const QColor& colour) {
    int n = 0;
    for (int y = centre.y() - 8; y <= centre.y() + 8; ++y)
        for (int x = centre.x() - 8; x <= centre.x() + 8; ++x) {
            if (!image.rect().contains(x, y)) continue;
            const QColor c = image.pixelColor(x, y);
            if (std::abs(c.red() - colour.red()) + std::abs(c.green() - colour.green()) + std::abs(c.blue() - colour.blue()) < 60) ++n;
        }
    return n;
}

// A drawn Round puts both totals on one point: both players' marks show there.
TEST(RivalryChartTest, ADrawnRoundShowsBothMarks) {
    Shown s(ThreeRounds());
    RivalryScreen& screen = *s.screen;
    screen.tabs->setCurrentIndex(0);
    QApplication::processEvents();
    QChart* c = screen.roundsChart->chart();
    const QImage image = screen.roundsChart->grab().toImage();
    const QPoint at = screen.roundsChart->mapFromScene(c->mapToScene(c->mapToPosition(QPointF(3, 120), c->series().front())));
    for (const QString& who : {QStringLiteral("Bob"), QStringLiteral("Ann")})
        EXPECT_GT(Near(image, at, screen.Colours().Of(who)), 6) << who.toStdString();
}

}  // namespace
}  // namespace tt::ui
