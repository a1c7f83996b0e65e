/*
 * Builds the Rivalry screen's charts and tables from a computed SetRivalry, HeadToHead or rating
 * list. Each Draw and Fill function empties the widgets it is given and fills them again. Each
 * chart is a new QChart passed to SetChart, which deletes the chart it replaces, so the functions
 * can be called again on every change of Player Set. Line thins long series, WholeTicks picks
 * round tick steps, and AddRow aligns numeric cells to the right. The rounds, tracks and cups
 * charts give player 1 kColour1 and player 2 kColour2.
 */
#include "ui/RivalryTabs.h"

#include <QHeaderView>
#include <QPainter>
#include <QStyle>
#include <QTableWidget>
#include <QtCharts/QBarCategoryAxis>
#include <QtCharts/QBarSeries>
#include <QtCharts/QBarSet>
#include <QtCharts/QChart>
#include <QtCharts/QChartView>
#include <QtCharts/QHorizontalBarSeries>
#include <QtCharts/QLineSeries>
#include <QtCharts/QScatterSeries>
#include <QtCharts/QValueAxis>
#include <algorithm>

#include "ui/Plural.h"

namespace tt::ui {

namespace {

QString Q(const std::string& s) { return QString::fromStdString(s); }
QString Q(std::string_view s) { return QString::fromUtf8(s.data(), static_cast<qsizetype>(s.size())); }
QString Fixed(double v, int decimals = 1) { return QString::number(v, 'f', decimals); }

// Each player keeps a colour on every chart.
const QColor kColour1(31, 119, 180);
const QColor kColour2(214, 96, 32);

// An alpha of 110 out of 255 keeps the thin points lines behind the thick share lines drawn in the
// same colours.
QColor Faded(QColor c) {
    c.setAlpha(110);
    return c;
}

void SetPen(QLineSeries* s, const QColor& colour, int width) {
    QPen pen(colour);
    pen.setWidth(width);
    s->setPen(pen);
}

// Ticks on whole numbers, about `ticks` of them.
void WholeTicks(QValueAxis* axis, double span, int ticks = 8) {
    double step = 1;
    // Takes the first step that gives at most `ticks` ticks. For a span of 37 with 8 ticks: 37/1
    // and 37/2 are too many, 37/5 = 7.4 fits, so the step is 5. Past the list, the step stays
    // 5000.
    for (double s : {1.0, 2.0, 5.0, 10.0, 20.0, 25.0, 50.0, 100.0, 200.0, 250.0, 500.0, 1000.0, 2000.0, 2500.0, 5000.0}) {
        step = s;
        if (span / s <= ticks) break;
    }
    axis->setTickType(QValueAxis::TicksDynamic);
    // Anchoring at 0 makes the ticks fall on multiples of the step.
    axis->setTickAnchor(0);
    axis->setTickInterval(step);
}

// Lines of many Rounds are drawn without antialiasing: it costs more than it shows.
constexpr qsizetype kSmoothPoints = 2000;

// A line of more points than the chart has pixels across is cut into that many
// runs of neighbours, each drawn as its lowest and highest point in their
// order: the same picture at a fraction of the points (and of the drawing).
constexpr qsizetype kLineRuns = 500;

QList<QPointF> Thinned(const QList<QPointF>& points) {
    const qsizetype n = points.size();
    // Up to 1000 points are kept as they are.
    if (n <= 2 * kLineRuns) return points;
    QList<QPointF> out;
    out.reserve(2 * kLineRuns + 2);
    out.append(points.front());  // the line starts and ends where it does
    for (qsizetype run = 0; run < kLineRuns; ++run) {
        // Splits the points into runs of nearly equal length. With 10000 points, each run has 20
        // points: run 0 covers 0 to 19, and run 1 covers 20 to 39.
        const qsizetype from = n * run / kLineRuns, to = n * (run + 1) / kLineRuns;
        qsizetype low = from, high = from;
        for (qsizetype i = from + 1; i < to; ++i) {
            if (points[i].y() < points[low].y()) low = i;
            if (points[i].y() > points[high].y()) high = i;
        }
        // Appends the low and high points in index order, so the line still runs left to right. A
        // point equal to the last one appended is skipped, which covers runs whose low and high
        // are the same point.
        for (qsizetype i : {std::min(low, high), std::max(low, high)})
            if (out.back() != points[i]) out.append(points[i]);
    }
    if (out.back() != points.back()) out.append(points.back());
    return out;
}

// Puts `chart` into `view` and lets the old one go.
void SetChart(QChartView* view, QChart* chart, const QString& title) {
    chart->setTitle(title);
    chart->setAnimationOptions(QChart::NoAnimation);
    chart->legend()->setAlignment(Qt::AlignBottom);
    // QChartView releases the old chart without deleting it, so it is deleted here once the new
    // one is set.
    QChart* old = view->chart();
    view->setChart(chart);
    delete old;
    view->setAccessibleDescription(title);
}

void AddRow(QTableWidget* t, const QStringList& cells) {
    const int row = t->rowCount();
    t->insertRow(row);
    for (int c = 0; c < static_cast<int>(cells.size()); ++c) {
        auto* item = new QTableWidgetItem(cells[c]);
        bool number = false;
        (void)cells[c].toDouble(&number);
        item->setTextAlignment((number ? Qt::AlignRight : Qt::AlignLeft) | Qt::AlignVCenter);
        t->setItem(row, c, item);
    }
}

QValueAxis* NewAxis(const QString& title, double low, double high, const QString& format = QStringLiteral("%d")) {
    auto* a = new QValueAxis;
    a->setTitleText(title);
    a->setRange(low, high);
    a->setLabelFormat(format);
    return a;
}

void Attach(QChart* chart, QAbstractSeries* series, QAbstractAxis* x, QAbstractAxis* y) {
    chart->addSeries(series);
    series->attachAxis(x);
    series->attachAxis(y);
}

QLineSeries* Line(const QString& name, QList<QPointF> points) {
    auto* s = new QLineSeries;
    s->setName(name);
    s->replace(Thinned(points));
    return s;
}

QString Who(int player, const rivalry::SetRounds& set) {
    // Player 0 and player 1 get their names; any other index is the drawn case.
    return player == 0 ? Q(set.player1) : player == 1 ? Q(set.player2) : QStringLiteral("Nobody (drawn)");
}

QString StreakText(const rivalry::Streak& s, const char* unit) {
    // A zero-length streak reads "none" and has no dates. A streak that begins and ends on the
    // same date shows that date once.
    if (s.length == 0) return QStringLiteral("none");
    return Counted(s.length, unit);
}

QString StreakDates(const rivalry::Streak& s) {
    if (s.length == 0) return {};
    return s.from == s.to ? Q(s.from) : Q(s.from) + QStringLiteral(" to ") + Q(s.to);
}

}  // namespace

// Builds one paragraph: the Round count and each player's wins and draws, then, when the history
// has a baseline, a sentence saying that Rounds before it are not counted.
QString RivalryNotes(const rivalry::SetRounds& set, const rivalry::SetRivalry& r) {
    QStringList notes;
    notes << QStringLiteral("%1: %2 won %3, %4 won %5, %6 drawn.")
                 .arg(Counted(static_cast<long long>(r.rounds.size()), kRounds))
                 .arg(Q(set.player1))
                 .arg(r.wins1)
                 .arg(Q(set.player2))
                 .arg(r.wins2)
                 .arg(r.draws);
    if (set.baseline)
        notes << QStringLiteral("The history starts from the results as they stood on %1; the Rounds before it are not counted here.")
                     .arg(Q(set.baselineWhen));
    return notes.join(QLatin1Char(' '));
}

void DrawRoundsTab(QChartView* view, const rivalry::SetRivalry& r, const QString& p1, const QString& p2) {
    // Each Round adds a point to four lines. The two totals lines use the left Points axis and the
    // two share lines use the right percentage axis, all against the Round number.
    const qsizetype n = static_cast<qsizetype>(r.rounds.size());
    QList<QPointF> t1, t2, s1, s2;
    for (QList<QPointF>* l : {&t1, &t2, &s1, &s2}) l->reserve(n);
    for (const auto& p : r.rounds) {
        t1.append(QPointF(p.number, p.total1));
        t2.append(QPointF(p.number, p.total2));
        s1.append(QPointF(p.number, p.share1));
        s2.append(QPointF(p.number, p.share2));
    }
    auto* chart = new QChart;
    // The x range is at least 1 to 2, so zero Rounds or one Round still gives the axis a width.
    auto* x = NewAxis(QStringLiteral("Round"), 1, std::max<double>(2, static_cast<double>(n)));
    auto* y = NewAxis(QStringLiteral("Points"), 0, kMaxRoundTotal);
    auto* share = NewAxis(QStringLiteral("Share of Rounds won (%)"), 0, 100);
    chart->addAxis(x, Qt::AlignBottom);
    chart->addAxis(y, Qt::AlignLeft);
    chart->addAxis(share, Qt::AlignRight);
    auto* points1 = Line(p1 + QStringLiteral(" points"), t1);
    auto* points2 = Line(p2 + QStringLiteral(" points"), t2);
    auto* l1 = Line(p1 + QStringLiteral(" share won"), s1);
    auto* l2 = Line(p2 + QStringLiteral(" share won"), s2);
    for (QLineSeries* l : {points1, points2}) Attach(chart, l, x, y);
    for (QLineSeries* l : {l1, l2}) Attach(chart, l, x, share);
    SetPen(points1, Faded(kColour1), 1);
    SetPen(points2, Faded(kColour2), 1);
    SetPen(l1, kColour1, 3);
    SetPen(l2, kColour2, 3);
    WholeTicks(x, static_cast<double>(n));
    WholeTicks(y, kMaxRoundTotal);
    // WholeTicks sets dynamic ticks anchored at 0; the fixed intervals of 24 here and 25 below
    // then replace the steps it chose.
    y->setTickInterval(24);
    WholeTicks(share, 100);
    share->setTickInterval(25);
    // A line of one point draws nothing, so its point markers are shown instead.
    if (n == 1)
        for (QAbstractSeries* s : chart->series()) static_cast<QLineSeries*>(s)->setPointsVisible(true);
    SetChart(view, chart, QStringLiteral("Each Round's totals, and the share of Rounds won so far"));
    // Antialiasing is turned off past kSmoothPoints Rounds.
    view->setRenderHint(QPainter::Antialiasing, n <= kSmoothPoints);
}

void DrawTourneysTab(QChartView* view, const rivalry::SetRivalry& r, const QString& p1, const QString& p2) {
    auto* chart = new QChart;
    auto* ten = new QScatterSeries;
    ten->setName(QStringLiteral("Played to ten"));
    ten->setMarkerSize(9);
    auto* early = new QScatterSeries;
    early->setName(QStringLiteral("Closed early"));
    early->setMarkerShape(QScatterSeries::MarkerShapeRectangle);
    early->setMarkerSize(11);
    auto* open = new QScatterSeries;
    open->setName(QStringLiteral("In progress"));
    open->setMarkerSize(7);
    QList<QPointF> a, b, c;
    // The range starts at -1 to 1, so the zero line always shows even when every lead is 0.
    double low = -1, high = 1;
    for (const auto& t : r.tourneys) {
        const double lead = static_cast<double>(t.wins1 - t.wins2);
        low = std::min(low, lead);
        high = std::max(high, lead);
        (!t.finished ? c : t.early ? b : a).append(QPointF(static_cast<double>(t.number), lead));
    }
    ten->replace(a);
    early->replace(b);
    open->replace(c);
    const double first = r.tourneys.empty() ? 0 : static_cast<double>(r.tourneys.front().number);
    const double last = r.tourneys.empty() ? 1 : static_cast<double>(r.tourneys.back().number);
    // Half a Tourney of padding on each side keeps the end markers off the axis edges. With no
    // Tourneys the axis runs from -0.5 to 1.5.
    auto* x = NewAxis(QStringLiteral("Tourney"), first - 0.5, last + 0.5);
    auto* y = NewAxis(QStringLiteral("Lead in Rounds won: %1 above 0, %2 below").arg(p1, p2), low - 1, high + 1);
    chart->addAxis(x, Qt::AlignBottom);
    chart->addAxis(y, Qt::AlignLeft);
    WholeTicks(x, last - first);
    // The extra 2 covers the one unit of padding added to each end of the y range.
    WholeTicks(y, high - low + 2);
    for (QScatterSeries* s : {ten, early, open}) Attach(chart, s, x, y);
    int won1 = 0, won2 = 0, earlyCount = 0;
    // Only finished Tourneys count toward the title's totals.
    for (const auto& t : r.tourneys) {
        if (!t.finished) continue;
        won1 += t.winner == Outcome::Player1;
        won2 += t.winner == Outcome::Player2;
        earlyCount += t.early;
    }
    SetChart(view, chart,
             QStringLiteral("Tourneys: %1 won %2, %3 won %4; %5 closed early").arg(p1).arg(won1).arg(p2).arg(won2).arg(earlyCount));
}

void DrawTracksTab(QChartView* view, QTableWidget* table, const rivalry::SetRivalry& r, const QString& p1,
                   const QString& p2) {
    auto* chart = new QChart;
    auto* set1 = new QBarSet(p1);
    auto* set2 = new QBarSet(p2);
    QStringList names;
    // Starting at 1 keeps the x axis from running 0 to 0 when no race has been won.
    int most = 1;
    table->setRowCount(0);
    table->setHorizontalHeaderLabels({QStringLiteral("Track"), p1 + QStringLiteral(" won"), p2 + QStringLiteral(" won"),
                                      p1 + QStringLiteral(" mean"), p2 + QStringLiteral(" mean")});
    // Listed bottom up by the chart, so the first track is put last.
    for (int race = kRaces; race >= 1; --race) {
        // Reads r.tracks by index race-1, so it needs kRaces entries in race order. The table
        // below lists them from the first track down.
        const auto& t = r.tracks[static_cast<std::size_t>(race - 1)];
        names << Q(TrackName(race));
        *set1 << t.wins1;
        *set2 << t.wins2;
        most = std::max({most, t.wins1, t.wins2});
    }
    for (const auto& t : r.tracks)
        AddRow(table, {Q(TrackName(t.race)), QString::number(t.wins1), QString::number(t.wins2), Fixed(t.mean1, 2),
                       Fixed(t.mean2, 2)});
    // The table is as wide as its columns; the chart has the rest.
    table->resizeColumnsToContents();
    // The width adds the frame on both sides, a vertical scroll bar, and 4 spare pixels, so no
    // column is cut off when the scroll bar appears.
    table->setMinimumWidth(table->horizontalHeader()->length() + 2 * table->frameWidth() +
                           table->style()->pixelMetric(QStyle::PM_ScrollBarExtent) + 4);
    auto* series = new QHorizontalBarSeries;
    series->append(set1);
    series->append(set2);
    auto* y = new QBarCategoryAxis;
    y->append(names);
    QFont small = y->labelsFont();
    // Track labels are drawn at 80% size so that all the category names fit.
    small.setPointSizeF(small.pointSizeF() * 0.8);
    y->setLabelsFont(small);
    auto* x = NewAxis(QStringLiteral("Races won"), 0, most);
    WholeTicks(x, most);
    set1->setColor(kColour1);
    set2->setColor(kColour2);
    chart->addAxis(y, Qt::AlignLeft);
    chart->addAxis(x, Qt::AlignBottom);
    Attach(chart, series, x, y);
    SetChart(view, chart, QStringLiteral("Races won on each track"));
}

void DrawCupsTab(QChartView* view, const rivalry::SetRivalry& r, const QString& p1, const QString& p2) {
    auto* chart = new QChart;
    auto* set1 = new QBarSet(p1);
    auto* set2 = new QBarSet(p2);
    QStringList names;
    for (const auto& c : r.cups) {
        names << Q(CupCaption(c.cup));
        *set1 << c.mean1;
        *set2 << c.mean2;
    }
    set1->setColor(kColour1);
    set2->setColor(kColour2);
    // The bar labels show each mean to three significant digits in white, inside the bars.
    for (QBarSet* b : {set1, set2}) b->setLabelColor(Qt::white);
    auto* series = new QBarSeries;
    series->append(set1);
    series->append(set2);
    series->setLabelsVisible(true);
    series->setLabelsFormat(QStringLiteral("@value"));
    series->setLabelsPrecision(3);
    auto* x = new QBarCategoryAxis;
    x->append(names);
    auto* y = NewAxis(QStringLiteral("Mean points per Round"), 0, 4 * 9);
    WholeTicks(y, 36);
    // WholeTicks sets the dynamic ticks from 0, and the interval of 6 then replaces its step.
    y->setTickInterval(6);
    chart->addAxis(x, Qt::AlignBottom);
    chart->addAxis(y, Qt::AlignLeft);
    Attach(chart, series, x, y);
    SetChart(view, chart, QStringLiteral("Mean points per Round in each cup"));
}

void FillRecordsTab(QTableWidget* table, const rivalry::SetRivalry& r, const rivalry::SetRounds& set) {
    table->setRowCount(0);
    const auto& rec = r.records;
    // Writes four streak rows for each player: the longest and current streaks, first in Rounds
    // and then in Tourneys.
    for (int p = 0; p < 2; ++p) {
        const auto& pr = rec.players[static_cast<std::size_t>(p)];
        const QString who = Who(p, set);
        AddRow(table, {QStringLiteral("Longest winning streak (Rounds)"), who, StreakText(pr.longestRounds, kRounds),
                       StreakDates(pr.longestRounds)});
        AddRow(table, {QStringLiteral("Current winning streak (Rounds)"), who, StreakText(pr.currentRounds, kRounds),
                       StreakDates(pr.currentRounds)});
        AddRow(table, {QStringLiteral("Longest winning streak (Tourneys)"), who,
                       StreakText(pr.longestTourneys, kTourneys), StreakDates(pr.longestTourneys)});
        AddRow(table, {QStringLiteral("Current winning streak (Tourneys)"), who,
                       StreakText(pr.currentTourneys, kTourneys), StreakDates(pr.currentTourneys)});
    }
    auto mark = [&](const QString& what, const rivalry::RoundMark& m, const QString& apart) {
        // A mark that was never set still gets a row, reading "none yet", so the table keeps the
        // same rows.
        if (!m.set) {
            AddRow(table, {what, QString(), QStringLiteral("none yet"), QString()});
            return;
        }
        // A mark tied to a cup names that cup; otherwise it gets `apart`, so the closest Round
        // reads as its count of points apart.
        const QString where = m.cup > 0 ? QStringLiteral(" in the ") + Q(CupCaption(m.cup)) : apart;
        const QString figure =
            QStringLiteral("%1%2 (Round %3)").arg(Counted(m.value, kPoints), where).arg(m.number);
        AddRow(table, {what, Who(m.player, set), figure, Q(m.when)});
    };
    mark(QStringLiteral("Biggest winning margin"), rec.biggestMargin, QString());
    mark(QStringLiteral("Highest Round total"), rec.highest, QString());
    mark(QStringLiteral("Lowest Round total"), rec.lowest, QString());
    mark(QStringLiteral("Closest Round"), rec.closest, QStringLiteral(" apart"));
    // Adds a "Best cup" row for each player, first player 1 and then player 2.
    for (int p = 0; p < 2; ++p) mark(QStringLiteral("Best cup"), rec.players[static_cast<std::size_t>(p)].bestCup, QString());
}

void FillHeadToHeadTab(QTableWidget* table, const rivalry::HeadToHead& h, const QString& p1, const QString& p2) {
    table->setRowCount(0);
    table->setColumnCount(9);
    table->setHorizontalHeaderLabels({QStringLiteral("Difficulty"), QStringLiteral("Rounds"), p1 + QStringLiteral(" won"),
                                      p2 + QStringLiteral(" won"), QStringLiteral("Drawn"), p1 + QStringLiteral(" mean"),
                                      p2 + QStringLiteral(" mean"), p1 + QStringLiteral(" Tourneys"),
                                      p2 + QStringLiteral(" Tourneys")});
    auto row = [&](const QString& name, const rivalry::PairFigures& f) {
        AddRow(table, {name, QString::number(f.rounds), QString::number(f.winsA), QString::number(f.winsB),
                       QString::number(f.draws), Fixed(f.meanA), Fixed(f.meanB), QString::number(f.tourneysA),
                       QString::number(f.tourneysB)});
    };
    // One row per difficulty in the given order, then a final row for all of them together.
    for (const auto& f : h.byDifficulty) row(Q(f.difficulty), f);
    row(QStringLiteral("All together"), h.together);
}

void DrawRatingsTab(QChartView* view, QTableWidget* table, const std::vector<rivalry::PersonRating>& ratings) {
    table->setRowCount(0);
    // The rank is each person's position in the order given.
    int rank = 0;
    for (const auto& p : ratings)
        AddRow(table, {QString::number(++rank), Q(p.name), Fixed(p.rating), QString::number(p.rounds),
                       QString::number(p.wins), QString::number(p.draws), QString::number(p.losses)});
    auto* chart = new QChart;
    // At least 1, so the x axis has a width even when nobody has a trend.
    std::size_t longest = 1;
    for (const auto& p : ratings) longest = std::max(longest, p.trend.size());
    // The y range starts 50 either side of kEloStart, so flat ratings still get some height; it
    // widens to fit every drawn rating and then gets 10 of padding at each end.
    double low = rivalry::kEloStart - 50, high = rivalry::kEloStart + 50;
    auto* x = NewAxis(QStringLiteral("Rounds played"), 0, static_cast<double>(longest));
    WholeTicks(x, static_cast<double>(longest));
    auto* y = new QValueAxis;
    chart->addAxis(x, Qt::AlignBottom);
    chart->addAxis(y, Qt::AlignLeft);
    y->setTitleText(QStringLiteral("Rating"));
    y->setLabelFormat(QStringLiteral("%d"));
    std::size_t points = 0;
    constexpr std::size_t kLines = 8;  // the best eight; the table has everyone
    // Only the first eight people get a line. Each line starts at Round 0 with the starting
    // rating, then gives one point per entry in the trend.
    for (std::size_t i = 0; i < ratings.size() && i < kLines; ++i) {
        const auto& p = ratings[i];
        QList<QPointF> line;
        line.reserve(static_cast<qsizetype>(p.trend.size() + 1));
        line.append(QPointF(0, rivalry::kEloStart));
        for (std::size_t k = 0; k < p.trend.size(); ++k) {
            line.append(QPointF(static_cast<double>(k + 1), p.trend[k].rating));
            low = std::min(low, p.trend[k].rating);
            high = std::max(high, p.trend[k].rating);
        }
        points += p.trend.size();
        Attach(chart, Line(Q(p.name), line), x, y);
    }
    y->setRange(low - 10, high + 10);
    WholeTicks(y, high - low + 20, 6);
    SetChart(view, chart,
             QStringLiteral("Elo ratings across every Player Set (start %1, K = %2)").arg(rivalry::kEloStart).arg(rivalry::kEloK));
    // The antialiasing limit counts the trend points of the drawn lines only.
    view->setRenderHint(QPainter::Antialiasing, points <= static_cast<std::size_t>(kSmoothPoints));
    view->setMinimumHeight(200);
}

}  // namespace tt::ui
