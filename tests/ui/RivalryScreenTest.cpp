// The Rivalry screen draws every chart for a Player Set of one Round and of
// 10,000 Rounds, read from histories in a program folder; Escape closes it,
// and the tab on show is saved as PNG and PDF.

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QPushButton>
#include <QStackedWidget>
#include <QImage>
#include <QLabel>
#include <QDir>
#include <QFile>
#include <QProcess>
#include <QStandardPaths>
#include <QTabBar>
#include <QTabWidget>
#include <QTableWidget>
#include <QTemporaryDir>
#include <QDateEdit>
#include <QSpinBox>
#include <QTest>
#include <QToolTip>
#include <QtCharts/QAreaSeries>
#include <QtCharts/QBarSet>
#include <QtCharts/QAbstractBarSeries>
#include <QtCharts/QChart>
#include <QtCharts/QChartView>
#include <QtCharts/QScatterSeries>
#include <QtCharts/QValueAxis>
#include <QtCharts/QLineSeries>
#include <QtCharts/QXYSeries>
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <random>
#include <map>
#include <set>

#include "LoopWait.h"
#include "PdfTools.h"
#include "RivalryHistories.h"
#include "history/Keeper.h"
#include "rivalry/ChartFigures.h"
#include "rivalry/ReadSets.h"
#include "store/SetupLists.h"
#include "support/Rounds.h"
#include "ui/rivalry/RivalryScreen.h"

namespace tt::ui {
namespace {

using testing_support::MakeRound;
using testing_support::PdfText;
using testing_support::RivalryFolder;
using testing_support::RivalryRounds;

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
    ASSERT_TRUE(testing::WaitExposed(&screen));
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
    RivalryFolder f;
    history::History h{"Bob&Ann(Easy)", std::nullopt, "", {}};
    h.events.push_back({history::EventKind::Round, "2026-05-01 20:00:00", MakeRound("Bob", "Ann", "Easy", 130, 100), 0, {}});
    f.Write(h);
    RivalryScreen screen(nullptr, rivalry::ReadSets(f.data));
    ASSERT_EQ(screen.sets->count(), 1);
    ExpectEveryTabDrawn(screen);
    EXPECT_EQ(PointsOf(screen.roundsChart, 0), 1u);
    // One Round sits inside the frame, with its markers shown, and the axis
    // runs to no Round 2.
    auto* x = static_cast<QValueAxis*>(screen.roundsChart->chart()->axes(Qt::Horizontal).at(0));
    EXPECT_EQ(x->min(), 0.5);
    EXPECT_EQ(x->max(), 1.5);
    EXPECT_FALSE(static_cast<QXYSeries*>(screen.roundsChart->chart()->series().at(0))->lightMarker().isNull());
    auto* y = static_cast<QValueAxis*>(screen.sharesChart->chart()->axes(Qt::Vertical).at(0));
    EXPECT_LT(y->min(), 0);
    EXPECT_GT(y->max(), 100);
    EXPECT_TRUE(screen.savePng->isEnabled());
    EXPECT_FALSE(screen.rawLines->isEnabled()) << "one Round has no mean to replace";
    // The form strip: Bob's one win in his colour, Ann's one loss.
    const QString form = screen.form->text();
    EXPECT_TRUE(form.contains(QStringLiteral("background-color:%1; color:white\">&nbsp;W&nbsp;").arg(screen.Colours().Of(QStringLiteral("Bob")).name())))
        << form.toStdString();
    EXPECT_TRUE(form.contains(QStringLiteral("won the last Round")));
    EXPECT_TRUE(form.contains(QStringLiteral("&nbsp;L&nbsp;")));
    EXPECT_TRUE(form.contains(QStringLiteral("lost the last Round")));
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

// Below a few thousand Rounds, a faint dot for each Round's total under the
// mean of the last ten; on request, the lines Round by Round.
TEST(RivalryScreenTest, DrawsEveryChartForFifteenHundredRounds) {
    RivalryFolder f;
    f.Write(RivalryRounds(1500));
    RivalryScreen screen(nullptr, rivalry::ReadSets(f.data));
    ASSERT_EQ(screen.sets->count(), 1);
    ExpectEveryTabDrawn(screen);
    const auto sets = rivalry::ReadSets(f.data);
    const rivalry::SetRivalry r = rivalry::Analyse(sets.front());
    ASSERT_EQ(r.rounds.size(), 1500u);
    // Every dot is a Round's total: none stands for a run's highest or lowest.
    auto* dots = static_cast<QXYSeries*>(screen.roundsChart->chart()->series().at(0));
    EXPECT_EQ(dots->name(), QStringLiteral("Bob each Round"));
    ASSERT_EQ(dots->count(), 1500);
    for (int i = 0; i < dots->count(); ++i) {
        ASSERT_EQ(dots->at(i).x(), r.rounds[static_cast<std::size_t>(i)].number);
        ASSERT_EQ(dots->at(i).y(), r.rounds[static_cast<std::size_t>(i)].total1);
    }
    auto* share = static_cast<QXYSeries*>(screen.sharesChart->chart()->series().at(0));
    EXPECT_NEAR(share->at(share->count() - 1).y(), r.rounds.back().share1, 1e-9);
    // Over the faint points, the mean of each player's last ten Rounds.
    auto* mean = static_cast<QXYSeries*>(screen.roundsChart->chart()->series().at(2));
    EXPECT_EQ(mean->name(), QStringLiteral("Bob (mean of 10)"));
    double last10 = 0;
    for (std::size_t i = r.rounds.size() - 10; i < r.rounds.size(); ++i) last10 += r.rounds[i].total1 / 10.0;
    EXPECT_NEAR(mean->at(mean->count() - 1).y(), last10, 1e-9);
    // On request, the lines Round by Round in place of the means: from the
    // first Round to the last, reaching the highest and lowest total, though
    // drawn with fewer points than there are Rounds.
    screen.rawLines->setChecked(true);
    ASSERT_EQ(screen.roundsChart->chart()->series().size(), 2);
    auto* bob = static_cast<QXYSeries*>(screen.roundsChart->chart()->series().at(0));
    EXPECT_EQ(bob->name(), QStringLiteral("Bob"));
    EXPECT_EQ(bob->type(), QAbstractSeries::SeriesTypeLine);
    int high1 = 0, low1 = kMaxRoundTotal;
    for (const auto& p : r.rounds) {
        high1 = std::max(high1, p.total1);
        low1 = std::min(low1, p.total1);
    }
    EXPECT_LT(bob->count(), 1500);
    EXPECT_EQ(bob->at(0).x(), 1);
    EXPECT_EQ(bob->at(bob->count() - 1).x(), 1500);
    double high = 0, low = kMaxRoundTotal;
    for (const QPointF& p : bob->points()) {
        high = std::max(high, p.y());
        low = std::min(low, p.y());
    }
    EXPECT_EQ(high, high1);
    EXPECT_EQ(low, low1);
    auto* rating = static_cast<QXYSeries*>(screen.ratingsChart->chart()->series().at(0));
    EXPECT_EQ(rating->at(rating->count() - 1).x(), 1500);  // after the last Round
}

// How many pixels of `image` are within a little of `colour`.
int PixelsNear(const QImage& image, const QColor& colour) {
    int n = 0;
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x) {
            const QColor c = image.pixelColor(x, y);
            if (std::abs(c.red() - colour.red()) + std::abs(c.green() - colour.green()) + std::abs(c.blue() - colour.blue()) < 40) ++n;
        }
    return n;
}

// 100,000 Rounds: each block of 500 Rounds as its mean total and a band of
// its spread (one standard deviation either side), nothing else: no dot or
// band that the Rounds do not have. Each player's mean is drawn over both
// bands, and the title says what is drawn. The figures are worked out here
// from the Rounds as read.
TEST(RivalryScreenTest, DrawsSummariesOfAHundredThousandRounds) {
    RivalryFolder f;
    f.Write(RivalryRounds(100000));
    RivalryScreen screen(nullptr, rivalry::ReadSets(f.data));
    ASSERT_EQ(screen.sets->count(), 1);
    ExpectEveryTabDrawn(screen);
    const auto sets = rivalry::ReadSets(f.data);
    ASSERT_EQ(sets.front().rounds.size(), 100000u);
    const rivalry::SetRivalry r = rivalry::Analyse(sets.front());
    QChart* chart = screen.roundsChart->chart();
    EXPECT_EQ(chart->title(), QStringLiteral("Each 500 Rounds' mean total, with its spread (one standard deviation either side)"));
    const QList<QAbstractSeries*> series = chart->series();
    ASSERT_EQ(series.size(), 4);
    struct Expected {
        QString name;
        QAbstractSeries::SeriesType type;
    };
    const Expected expected[] = {{QStringLiteral("Bob spread"), QAbstractSeries::SeriesTypeArea},
                                 {QStringLiteral("Ann spread"), QAbstractSeries::SeriesTypeArea},
                                 {QStringLiteral("Bob mean"), QAbstractSeries::SeriesTypeLine},
                                 {QStringLiteral("Ann mean"), QAbstractSeries::SeriesTypeLine}};
    for (int i = 0; i < 4; ++i) {
        EXPECT_EQ(series[i]->name(), expected[i].name) << i;
        EXPECT_EQ(series[i]->type(), expected[i].type) << i;
    }
    for (int who = 0; who < 2; ++who) {
        auto* band = static_cast<QAreaSeries*>(series[who]);
        auto* mean = static_cast<QXYSeries*>(series[2 + who]);
        ASSERT_EQ(mean->count(), 200);
        ASSERT_EQ(band->upperSeries()->count(), 200);
        ASSERT_EQ(band->lowerSeries()->count(), 200);
        for (int block = 0; block < 200; ++block) {
            double sum = 0, squares = 0;
            for (int i = block * 500; i < (block + 1) * 500; ++i) {
                const int total = who == 0 ? r.rounds[static_cast<std::size_t>(i)].total1 : r.rounds[static_cast<std::size_t>(i)].total2;
                sum += total;
                squares += static_cast<double>(total) * total;
            }
            const double m = sum / 500, sd = std::sqrt(squares / 500 - m * m);
            const double x = block * 500 + 250.5;  // amid Rounds block * 500 + 1 .. (block + 1) * 500
            ASSERT_EQ(mean->at(block).x(), x) << who << " " << block;
            ASSERT_NEAR(mean->at(block).y(), m, 1e-6) << who << " " << block;
            ASSERT_NEAR(band->upperSeries()->at(block).y(), m + sd, 1e-6) << who << " " << block;
            ASSERT_NEAR(band->lowerSeries()->at(block).y(), m - sd, 1e-6) << who << " " << block;
        }
    }
    // Both means are seen, neither buried under the other.
    screen.tabs->setCurrentIndex(0);
    QApplication::processEvents();
    const QImage drawn = screen.roundsChart->grab().toImage();
    for (const QString& who : {QStringLiteral("Bob"), QStringLiteral("Ann")})
        EXPECT_GT(PixelsNear(drawn, screen.Colours().Of(who)), 300) << who.toStdString();
    // The marker walks the blocks, and says so.
    screen.roundsChart->setFocus();
    QTest::keyClick(screen.roundsChart, Qt::Key_End);
    EXPECT_TRUE(screen.roundValue->text().startsWith(QStringLiteral("Rounds 99,501 to 100,000,"))) << screen.roundValue->text().toStdString();
    // On request, the lines Round by Round.
    screen.rawLines->setChecked(true);
    ASSERT_EQ(screen.roundsChart->chart()->series().size(), 2);
    EXPECT_EQ(screen.roundsChart->chart()->series().at(0)->name(), QStringLiteral("Bob"));
    auto* rating = static_cast<QXYSeries*>(screen.ratingsChart->chart()->series().at(0));
    EXPECT_EQ(rating->at(rating->count() - 1).x(), 100000);  // after the last Round
}

TEST(RivalryScreenTest, DrawsEveryChartForFiveRounds) {
    RivalryFolder f;
    f.Write(RivalryRounds(5));
    RivalryScreen screen(nullptr, rivalry::ReadSets(f.data));
    ExpectEveryTabDrawn(screen);
    EXPECT_EQ(PointsOf(screen.roundsChart, 0), 5u);
    EXPECT_EQ(PointsOf(screen.sharesChart, 1), 5u);
    // The keyboard moves along the Rounds: Right starts at the first, End goes to the last.
    const auto sets = rivalry::ReadSets(f.data);
    const rivalry::SetRivalry r = rivalry::Analyse(sets.front());
    auto expected = [&](std::size_t i) {
        return QStringLiteral("Round %1, %2: Bob %3, Ann %4")
            .arg(i + 1)
            .arg(QString::fromStdString(r.rounds[i].when))
            .arg(r.rounds[i].total1)
            .arg(r.rounds[i].total2);
    };
    screen.tabs->setCurrentIndex(0);
    screen.roundsChart->setFocus();
    QTest::keyClick(screen.roundsChart, Qt::Key_Right);
    EXPECT_EQ(screen.roundValue->text(), expected(0));
    QTest::keyClick(screen.roundsChart, Qt::Key_Right);
    EXPECT_EQ(screen.roundValue->text(), expected(1));
    QTest::keyClick(screen.roundsChart, Qt::Key_End);
    QTest::keyClick(screen.roundsChart, Qt::Key_Right);  // stays on the last
    EXPECT_EQ(screen.roundValue->text(), expected(4));
    QTest::keyClick(screen.sharesChart, Qt::Key_Left);
    EXPECT_EQ(screen.roundValue->text(), expected(3));
    ASSERT_EQ(screen.ratingsTable->rowCount(), 2);
}

// With nothing to draw, every tab gives way to one sentence and nothing can be saved.
TEST(RivalryScreenTest, NoRoundsSaysSoOnEveryTabAndSavesNothing) {
    RivalryFolder none;
    RivalryFolder baselineOnly;  // a history of no Round yet
    baselineOnly.Write({"Bob&Ann(Easy)", recording::FirstRoundFile(MakeRound("Bob", "Ann", "Easy", 100, 90)),
                        "2026-04-01 19:00:00", {}});
    for (RivalryFolder* f : {&none, &baselineOnly}) {
        RivalryScreen screen(nullptr, rivalry::ReadSets(f->data));
        screen.show();
        ASSERT_TRUE(testing::WaitExposed(&screen));
        for (int i = 0; i < screen.tabs->count(); ++i) {
            screen.tabs->setCurrentIndex(i);
            EXPECT_EQ(screen.pages->currentWidget(), static_cast<QWidget*>(screen.empty));
            EXPECT_TRUE(screen.empty->isVisible());
            EXPECT_EQ(screen.empty->text(), QStringLiteral("Record a Round to see the rivalry."));
            EXPECT_FALSE(screen.savePng->isEnabled());
            EXPECT_FALSE(screen.savePdf->isEnabled());
        }
    }
}

// Every chart draws a person in the one colour: the Player Set's charts and
// the ratings of everyone, whichever Player Set is on show.
TEST(RivalryScreenTest, EachPersonHasOneColourOnEveryChart) {
    RivalryFolder f;
    f.Write(RivalryRounds(60, false));
    history::History cy{"Cy&Bob(Hard)", std::nullopt, "", {}};
    for (int i = 0; i < 3; ++i)
        cy.events.push_back({history::EventKind::Round, "2026-06-01 20:0" + std::to_string(i) + ":00",
                             MakeRound("Cy", "Bob", "Hard", 100 + 10 * i, 110), 0, {}});
    f.Write(cy);
    RivalryScreen screen(nullptr, rivalry::ReadSets(f.data));
    ASSERT_EQ(screen.sets->count(), 2);
    const std::map<QString, QColor> expected = {{QStringLiteral("Ann"), screen.Colours().Of(QStringLiteral("Ann"))},
                                                {QStringLiteral("Bob"), screen.Colours().Of(QStringLiteral("Bob"))},
                                                {QStringLiteral("Cy"), screen.Colours().Of(QStringLiteral("Cy"))}};
    std::set<QRgb> distinct;
    for (const auto& [name, colour] : expected) distinct.insert(colour.rgb());
    EXPECT_EQ(distinct.size(), 3u) << "three people, three colours";
    // The person a series belongs to: its name starts with theirs.
    auto personOf = [&](const QString& series) -> QString {
        for (const auto& [name, colour] : expected)
            if (series == name || series.startsWith(name + QLatin1Char(' '))) return name;
        return {};
    };
    for (int set = 0; set < 2; ++set) {
        screen.sets->setCurrentIndex(set);
        int checked = 0;
        for (QChartView* view : screen.Charts())
            for (QAbstractSeries* series : view->chart()->series()) {
                std::vector<std::pair<QString, QColor>> drawn;
                if (auto* area = qobject_cast<QAreaSeries*>(series)) drawn.emplace_back(area->name(), area->color());
                else if (auto* dots = qobject_cast<QScatterSeries*>(series)) drawn.emplace_back(dots->name(), dots->color());
                else if (auto* line = qobject_cast<QLineSeries*>(series)) drawn.emplace_back(line->name(), line->pen().color());
                else if (auto* bars = qobject_cast<QAbstractBarSeries*>(series))
                    for (QBarSet* b : bars->barSets()) drawn.emplace_back(b->label(), b->color());
                for (const auto& [name, colour] : drawn) {
                    const QString who = personOf(name);
                    if (who.isEmpty()) continue;
                    EXPECT_EQ(QColor(colour.rgb()), expected.at(who)) << name.toStdString() << " on " << view->objectName().toStdString();
                    ++checked;
                }
            }
        // Rounds (2 + 2 means), shares 2, Tourneys 2, Tracks 2, Cups 2, Ratings 3 at least.
        EXPECT_GE(checked, 13) << set;
    }
}

// The early-close mark is on the Tourneys closed early and no other: none
// when every Tourney went to ten, one a close when each was closed once decided.
TEST(RivalryScreenTest, OnlyTourneysClosedEarlyAreMarkedSo) {
    for (bool closeEarly : {false, true}) {
        RivalryFolder f;
        const history::History h = RivalryRounds(300, closeEarly);
        f.Write(h);
        const auto closes = std::count_if(h.events.begin(), h.events.end(),
                                          [](const history::Event& e) { return e.kind == history::EventKind::Close; });
        EXPECT_EQ(closes > 0, closeEarly);
        RivalryScreen screen(nullptr, rivalry::ReadSets(f.data));
        QXYSeries* early = nullptr;
        for (QAbstractSeries* s : screen.tourneysChart->chart()->series())
            if (s->name() == QStringLiteral("Closed early")) early = static_cast<QXYSeries*>(s);
        ASSERT_NE(early, nullptr);
        EXPECT_EQ(early->count(), closes) << closeEarly;
    }
}

// Past 200 Tourneys the bars are drawn in runs, and a mark stands for the
// marks of its height in its run: every Tourney closed early still has one
// at its height, no further away than a run, and no more are drawn than fit.
TEST(RivalryScreenTest, EveryTourneyClosedEarlyIsMarkedAmongManyTourneys) {
    RivalryFolder f;
    f.Write(RivalryRounds(3000));
    RivalryScreen screen(nullptr, rivalry::ReadSets(f.data));
    const auto bars = rivalry::TourneyBars(screen.Shown());
    ASSERT_GT(bars.size(), 200u);
    const double run = static_cast<double>(bars.size()) / 200;
    QXYSeries* early = nullptr;
    for (QAbstractSeries* s : screen.tourneysChart->chart()->series())
        if (s->name() == QStringLiteral("Closed early")) early = static_cast<QXYSeries*>(s);
    ASSERT_NE(early, nullptr);
    const QList<QPointF> marks = early->points();
    std::size_t closed = 0;
    for (const rivalry::TourneyBar& b : bars) {
        if (!b.early) continue;
        ++closed;
        const auto near = std::find_if(marks.begin(), marks.end(), [&](const QPointF& m) {
            return m.y() == b.height && std::abs(m.x() - static_cast<double>(b.number)) <= run + 1;
        });
        EXPECT_NE(near, marks.end()) << "Tourney " << b.number;
    }
    EXPECT_LT(static_cast<std::size_t>(marks.size()), closed);
}

TEST(RivalryScreenTest, SaysWhenTheHistoryStartsFromABaseline) {
    RivalryFolder f;
    history::History h{"Bob&Ann(Easy)", recording::FirstRoundFile(MakeRound("Bob", "Ann", "Easy", 100, 90)),
                       "2026-04-01 19:00:00", {}};
    h.events.push_back({history::EventKind::Round, "2026-05-01 20:00:00", MakeRound("Bob", "Ann", "Easy", 90, 100), 0, {}});
    f.Write(h);
    RivalryScreen screen(nullptr, rivalry::ReadSets(f.data));
    EXPECT_TRUE(screen.status->text().contains(QStringLiteral("2026-04-01 19:00:00")));
    EXPECT_TRUE(screen.status->text().contains(QStringLiteral("1 Round:")));
}

TEST(RivalryScreenTest, SavesTheTabOnShowAsPngAndPdfAndEscapeCloses) {
    RivalryFolder f;
    f.Write(RivalryRounds(60));
    RivalryScreen screen(nullptr, rivalry::ReadSets(f.data));
    ASSERT_EQ(screen.sets->count(), 1);
    screen.show();
    ASSERT_TRUE(testing::WaitExposed(&screen));
    screen.tabs->setCurrentIndex(2);
    // The default: the Player Set and the tab, in the pictures or documents folder.
    EXPECT_EQ(screen.DefaultSavePath(QStringLiteral("png")),
              QDir(QStandardPaths::writableLocation(QStandardPaths::PicturesLocation)).filePath(QStringLiteral("Bob&Ann(Easy) - Tracks.png")));
    EXPECT_EQ(screen.DefaultSavePath(QStringLiteral("pdf")),
              QDir(QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation)).filePath(QStringLiteral("Bob&Ann(Easy) - Tracks.pdf")));
    const QString png = f.dir.filePath(QStringLiteral("tracks.png"));
    ASSERT_TRUE(screen.SaveCurrent(png));
    EXPECT_EQ(screen.notice->text(), QStringLiteral("Saved as ") + png);
    const QImage saved(png);
    EXPECT_EQ(saved.width(), 2 * screen.tabs->currentWidget()->width());  // at twice the pixels
    EXPECT_GT(Colours(saved), 8);
    EXPECT_FALSE(screen.SaveCurrent(f.dir.filePath(QStringLiteral("no/such/folder/x.png"))));
    EXPECT_EQ(screen.notice->text(), QStringLiteral("Saved as ") + png) << "a failed save leaves the notice";

    // A PDF's header, legends and tables are text: every series of every chart
    // on the tab, the table's rows, the names, the difficulty and the period.
    const QString dates = QStringLiteral("All 60 Rounds, 2026-01-01 to 2026-01-02");
    struct Tab {
        int index;
        QStringList words;
    };
    for (const Tab& t : {Tab{0, {QStringLiteral("Bob each Round"), QStringLiteral("Ann each Round"), QStringLiteral("Bob (mean of 10)"),
                                 QStringLiteral("Ann (mean of 10)"), QStringLiteral("Share of Rounds won so far")}},
                         Tab{2, {QStringLiteral("Races won on each track"), QStringLiteral("Bob mean"), QStringLiteral("Ann mean")}},
                         Tab{6, {QStringLiteral("Rating"), QStringLiteral("Trend"), QStringLiteral("across every Player Set")}}}) {
        screen.tabs->setCurrentIndex(t.index);
        QApplication::processEvents();
        const QString pdf = f.dir.filePath(QStringLiteral("tab%1.pdf").arg(t.index));
        ASSERT_TRUE(screen.SaveCurrent(pdf));
        QFile file(pdf);
        ASSERT_TRUE(file.open(QIODevice::ReadOnly));
        EXPECT_TRUE(file.readAll().startsWith("%PDF"));
        const QString text = PdfText(pdf);
        if (text.isEmpty()) GTEST_SKIP() << "pdftotext (poppler-utils) is not installed";
        const QString title = QStringLiteral("Bob v Ann (Easy): ") + screen.tabs->tabText(t.index).remove(QLatin1Char('&'));
        for (const QString& word : QStringList{title, dates} + t.words)
            EXPECT_TRUE(text.contains(word)) << word.toStdString() << " not in the PDF of tab " << t.index << ":\n" << text.toStdString();
    }

    QTest::keyClick(&screen, Qt::Key_Escape);
    EXPECT_FALSE(screen.isVisible());
}

TEST(RivalryScreenTest, TheKeyboardTurnsTheTabs) {
    RivalryFolder f;
    f.Write(RivalryRounds(5));
    RivalryScreen screen(nullptr, rivalry::ReadSets(f.data));
    screen.show();
    QApplication::setActiveWindow(&screen);
    ASSERT_TRUE(testing::WaitActive(&screen));
    EXPECT_EQ(QApplication::focusWidget(), static_cast<QWidget*>(screen.sets)) << "the list has the focus when shown";
    // Ctrl+Tab turns the tabs from wherever the focus is, and round again.
    QTest::keyClick(screen.sets, Qt::Key_Tab, Qt::ControlModifier);
    EXPECT_EQ(screen.tabs->currentIndex(), 1);
    QTest::keyClick(screen.sets, Qt::Key_Backtab, Qt::ControlModifier | Qt::ShiftModifier);
    QTest::keyClick(screen.sets, Qt::Key_Backtab, Qt::ControlModifier | Qt::ShiftModifier);
    EXPECT_EQ(screen.tabs->currentIndex(), screen.tabs->count() - 1);
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
    EXPECT_EQ(QApplication::focusWidget(), static_cast<QWidget*>(screen.period)) << "the period follows the Player Set";
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
    EXPECT_EQ(QApplication::focusWidget(), static_cast<QWidget*>(screen.tabs->tabBar()));
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Left);
    EXPECT_EQ(screen.tabs->currentIndex(), screen.tabs->count() - 2);
}

}  // namespace
}  // namespace tt::ui

namespace tt::ui {
namespace {

// Three Rounds of known totals, a day apart.
history::History ThreeRounds() { return testing_support::RoundsOfTotals({{130, 100}, {100, 110}, {120, 105}}); }

// Pointing at a Round on either Rounds chart shows its number, date and both
// totals, under the chart and as a tooltip.
TEST(RivalryScreenTest, HoveringARoundShowsItsValues) {
    RivalryFolder f;
    f.Write(ThreeRounds());
    RivalryScreen screen(nullptr, rivalry::ReadSets(f.data));
    screen.show();
    QApplication::setActiveWindow(&screen);
    ASSERT_TRUE(testing::WaitActive(&screen));
    struct Case {
        QChartView* view;
        int series;  // Bob's totals on the one, Ann's share on the other
        QPointF point;
        QString expected;
    };
    const Case cases[] = {
        {screen.roundsChart, 0, QPointF(2, 100), QStringLiteral("Round 2, 2026-05-02 20:00:00: Bob 100, Ann 110")},
        {screen.roundsChart, 1, QPointF(3, 105), QStringLiteral("Round 3, 2026-05-03 20:00:00: Bob 120, Ann 105")},
        // Ann has won one of the first two Rounds: 50 %.
        {screen.sharesChart, 1, QPointF(2, 50), QStringLiteral("Round 2, 2026-05-02 20:00:00: Bob 100, Ann 110")},
        {screen.sharesChart, 0, QPointF(1, 100), QStringLiteral("Round 1, 2026-05-01 20:00:00: Bob 130, Ann 100")},
    };
    for (const Case& c : cases) {
        auto* series = c.view->chart()->series().at(c.series);
        const QPointF inScene = c.view->chart()->mapToScene(c.view->chart()->mapToPosition(c.point, series));
        const QPoint at = c.view->mapFromScene(inScene);
        QTest::mouseMove(c.view->viewport(), QPoint(at.x() - 30, at.y() - 30));  // from off the line
        QTest::mouseMove(c.view->viewport(), at);
        QApplication::processEvents();
        EXPECT_EQ(screen.roundValue->text(), c.expected) << series->name().toStdString();
        EXPECT_EQ(QToolTip::text(), c.expected) << series->name().toStdString();
        screen.roundValue->clear();
    }
}

// The period on show rules every tab, is named in the header and in a saved
// picture's, refuses a range that ends before it starts, and is kept for the
// next opening of the screen.
TEST(RivalryScreenTest, EveryTabFollowsThePeriod) {
    const testing_support::AllRoundsAfterwards allRounds;
    RivalryFolder f;
    f.Write(RivalryRounds(300, false));  // Tourneys of ten; Rounds 281..300 on 2026-01-08
    {
        RivalryScreen screen(nullptr, rivalry::ReadSets(f.data));
        screen.show();
        QApplication::setActiveWindow(&screen);
        ASSERT_TRUE(testing::WaitActive(&screen));
        QTest::keyClick(&screen, Qt::Key_I, Qt::AltModifier);
        EXPECT_EQ(QApplication::focusWidget(), static_cast<QWidget*>(screen.period)) << "Alt+I: the period";
        screen.period->setCurrentIndex(3);
        EXPECT_TRUE(screen.lastRounds->isVisible());
        EXPECT_FALSE(screen.fromDate->isVisible());
        screen.lastRounds->setValue(20);
        EXPECT_EQ(screen.periodShown->text(), QStringLiteral("The last 20 Rounds: 20 Rounds, 2026-01-08"));
        EXPECT_TRUE(screen.status->text().startsWith(QStringLiteral("20 Rounds:")));

        auto* x = static_cast<QValueAxis*>(screen.roundsChart->chart()->axes(Qt::Horizontal).at(0));
        EXPECT_EQ(x->min(), 280.5);
        EXPECT_EQ(x->max(), 300.5);
        auto* tourneys = static_cast<QValueAxis*>(screen.tourneysChart->chart()->axes(Qt::Horizontal).at(0));
        EXPECT_EQ(tourneys->min(), 28.5) << "Tourneys 29 and 30";
        EXPECT_EQ(tourneys->max(), 30.5);
        for (int race = 0; race < screen.tracksTable->rowCount(); ++race)
            EXPECT_EQ(screen.tracksTable->item(race, 1)->text().toInt() + screen.tracksTable->item(race, 2)->text().toInt(), 20);
        const int together = screen.headToHeadTable->rowCount() - 1;
        EXPECT_EQ(screen.headToHeadTable->item(together, 1)->text(), QStringLiteral("20"));
        for (int row = 0; row < screen.ratingsTable->rowCount(); ++row)
            EXPECT_EQ(screen.ratingsTable->item(row, 4)->text(), QStringLiteral("20"));
        int streakRounds = 0;
        for (int row = 0; row < screen.recordsTable->rowCount(); ++row)
            if (screen.recordsTable->item(row, 0)->text() == QStringLiteral("Longest winning streak (Rounds)"))
                streakRounds = std::max(streakRounds, screen.recordsTable->item(row, 2)->text().section(QLatin1Char(' '), 0, 0).toInt());
        EXPECT_GE(streakRounds, 1);
        EXPECT_LE(streakRounds, 20);

        const QString pdf = f.dir.filePath(QStringLiteral("period.pdf"));
        ASSERT_TRUE(screen.SaveCurrent(pdf));
        const QString text = PdfText(pdf);
        if (!text.isEmpty()) {
            EXPECT_TRUE(text.contains(QStringLiteral("The last 20 Rounds: 20 Rounds, 2026-01-08"))) << text.toStdString();
        }

        // A range that ends before it starts is refused; the period stays.
        screen.period->setCurrentIndex(4);
        screen.fromDate->setDate(QDate(2026, 1, 5));
        screen.toDate->setDate(QDate(2026, 1, 3));
        EXPECT_TRUE(screen.periodShown->text().startsWith(QStringLiteral("The first day, 2026-01-05, is after the last, 2026-01-03")))
            << screen.periodShown->text().toStdString();
        EXPECT_EQ(screen.ShownPeriod().kind, rivalry::PeriodKind::Dates) << "the range as it was before";
        screen.fromDate->setDate(QDate(2026, 1, 2));
        EXPECT_EQ(screen.periodShown->text(), QStringLiteral("2026-01-02 to 2026-01-03: 80 Rounds"));
        EXPECT_EQ(screen.status->text().section(QLatin1Char(':'), 0, 0), QStringLiteral("80 Rounds"));

        // A period without a Round of the Player Set: one sentence, nothing to save.
        screen.fromDate->setDate(QDate(2027, 1, 1));
        screen.toDate->setDate(QDate(2027, 1, 31));
        EXPECT_EQ(screen.pages->currentWidget(), static_cast<QWidget*>(screen.empty));
        EXPECT_TRUE(screen.empty->text().startsWith(QStringLiteral("No Round of this Player Set falls in the period")));
        EXPECT_FALSE(screen.savePng->isEnabled());
        screen.fromDate->setDate(QDate(2026, 1, 8));
        EXPECT_EQ(screen.pages->currentWidget(), static_cast<QWidget*>(screen.tabs));
    }
    // Kept for the run: the next screen opens on the same period.
    RivalryScreen again(nullptr, rivalry::ReadSets(f.data));
    EXPECT_EQ(again.period->currentIndex(), 4);
    EXPECT_EQ(again.fromDate->date(), QDate(2026, 1, 8));
    EXPECT_EQ(again.periodShown->text(), QStringLiteral("2026-01-08 to 2027-01-31: 20 Rounds, 2026-01-08"));
    again.period->setCurrentIndex(0);
    EXPECT_EQ(again.periodShown->text(), QStringLiteral("All 300 Rounds, 2026-01-01 to 2026-01-08"));
}

}  // namespace
}  // namespace tt::ui
