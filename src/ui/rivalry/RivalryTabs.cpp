#include "ui/rivalry/RivalryTabs.h"

#include <QHeaderView>
#include <QIcon>
#include <QImage>
#include <QPixmap>
#include <QPainter>
#include <QStackedWidget>
#include <QStyle>
#include <QTableWidget>
#include <QGraphicsLayout>
#include <QtCharts/QAreaSeries>
#include <QtCharts/QBarCategoryAxis>
#include <QtCharts/QBarSeries>
#include <QtCharts/QBarSet>
#include <QtCharts/QChart>
#include <QtCharts/QChartView>
#include <QtCharts/QHorizontalBarSeries>
#include <QtCharts/QLineSeries>
#include <QtCharts/QLegend>
#include <QtCharts/QLegendMarker>
#include <QtCharts/QScatterSeries>
#include <QtCharts/QValueAxis>
#include <algorithm>
#include <array>
#include <cmath>
#include <memory>
#include <tuple>

#include "rivalry/ChartFigures.h"
#include "rivalry/Form.h"

#include "ui/kit/Plural.h"
#include "ui/kit/Text.h"

namespace tt::ui {

namespace {

QString Fixed(double v, int decimals = 1) { return QString::number(v, 'f', decimals); }

// The palette people's colours are taken from, one slot each.
const std::array<QColor, rivalry::kPaletteSize> kPalette = {
    QColor(31, 119, 180), QColor(230, 115, 0),  QColor(44, 160, 44),  QColor(214, 39, 40),  QColor(148, 103, 189),
    QColor(140, 86, 75),  QColor(227, 119, 194), QColor(150, 150, 20), QColor(23, 170, 190), QColor(57, 59, 121)};

QColor Faded(QColor c, int alpha = 110) {
    c.setAlpha(alpha);
    return c;
}

// A small square of the colour, beside a name in a table.
QIcon Swatch(const QColor& c) {
    QPixmap p(10, 10);
    p.fill(c);
    return QIcon(p);
}

void SetPen(QLineSeries* s, const QColor& colour, int width) {
    QPen pen(colour);
    pen.setWidth(width);
    s->setPen(pen);
}

// Ticks on whole numbers, at most `ticks` of them, a step of 1, 2, 2.5 or 5
// times a power of ten (2.5 from 20 up): on a long axis too, since labels
// that crowd are cut short to "1..." (and cost their measuring again and again).
void WholeTicks(QValueAxis* axis, double span, int ticks = 8) {
    double step = 1;
    for (double power = 1; span / step > ticks && power <= 1e12; power *= 10)
        for (double s : {1.0, 2.0, 2.5, 5.0}) {
            if (s == 2.5 && power < 10) continue;
            step = s * power;
            if (span / step <= ticks) break;
        }
    axis->setTickType(QValueAxis::TicksDynamic);
    axis->setTickAnchor(0);
    axis->setTickInterval(step);
}

// Lines of many Rounds are drawn without antialiasing: it costs more than it shows.
constexpr qsizetype kSmoothPoints = 2000;

// A line of more points than the chart has pixels across is cut into that many
// runs of neighbours, each drawn as its lowest and highest point in their
// order: the same picture at a fraction of the points (and of the drawing).
constexpr qsizetype kLineRuns = 500;

// The points at(0) .. at(n - 1), thinned so: a long line is never made whole.
template <typename PointAt>
QList<QPointF> ThinnedOf(qsizetype n, const PointAt& at) {
    QList<QPointF> out;
    if (n <= 2 * kLineRuns + 2) {  // a line this short, or one thinned already
        out.reserve(n);
        for (qsizetype i = 0; i < n; ++i) out.append(at(i));
        return out;
    }
    out.reserve(2 * kLineRuns + 2);
    out.append(at(0));  // the line starts and ends where it does
    for (qsizetype run = 0; run < kLineRuns; ++run) {
        const qsizetype from = n * run / kLineRuns, to = n * (run + 1) / kLineRuns;
        qsizetype low = from, high = from;
        double lowY = at(from).y(), highY = lowY;
        for (qsizetype i = from + 1; i < to; ++i) {
            const double y = at(i).y();
            if (y < lowY) {
                low = i;
                lowY = y;
            }
            if (y > highY) {
                high = i;
                highY = y;
            }
        }
        for (qsizetype i : {std::min(low, high), std::max(low, high)})
            if (const QPointF p = at(i); out.back() != p) out.append(p);
    }
    if (const QPointF p = at(n - 1); out.back() != p) out.append(p);
    return out;
}

QList<QPointF> Thinned(const QList<QPointF>& points) {
    return ThinnedOf(points.size(), [&points](qsizetype i) { return points[i]; });
}

// Puts `chart` into `view` and lets the old one go; `shows` says what it
// shows, for a screen reader (the title, when it says so already).
void SetChart(RivalryChart* view, QChart* chart, const QString& title, const QString& shows = QString()) {
    chart->setTitle(title);
    // The axes' numbers grouped as the counts in the texts are ("20,000"), by
    // the chart's locale, which it takes from the program's when made.
    chart->setLocalizeNumbers(true);
    chart->setAnimationOptions(QChart::NoAnimation);
    chart->legend()->setAlignment(Qt::AlignBottom);
    QChart* old = view->chart();
    view->setChart(chart);
    delete old;
    view->SetShows(shows.isEmpty() ? title : shows);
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

// An axis' numbers are whole, with no decimals. A chart that localizes its
// numbers reads only a format with a precision ("%.0f"): with "%d" it would
// draw none.
const QString kWholeNumbers = QStringLiteral("%.0f");

QValueAxis* NewAxis(const QString& title, double low, double high) {
    auto* a = new QValueAxis;
    a->setTitleText(title);
    a->setRange(low, high);
    a->setLabelFormat(kWholeNumbers);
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

// The headers of the columns that belong to a person carry their colour.
void MarkHeaders(QTableWidget* t, std::initializer_list<std::pair<int, QString>> columns, const PersonColours& colours) {
    for (const auto& [column, name] : columns)
        if (QTableWidgetItem* h = t->horizontalHeaderItem(column)) h->setIcon(Swatch(colours.Of(name)));
}

// A column of names carries each person's colour beside the name.
void MarkNames(QTableWidget* t, int column, const PersonColours& colours) {
    for (int row = 0; row < t->rowCount(); ++row)
        if (QTableWidgetItem* item = t->item(row, column); item && !item->text().isEmpty())
            if (const QColor c = colours.Of(item->text()); c != PersonColours::Nobody()) item->setIcon(Swatch(c));
}

QString Who(int player, const rivalry::SetRounds& set) {
    return player == 0 ? Q(set.player1) : player == 1 ? Q(set.player2) : QStringLiteral("Nobody (drawn)");
}

QString StreakText(const rivalry::Streak& s, const char* unit) {
    if (s.length == 0) return QStringLiteral("none");
    return Counted(s.length, unit);
}

QString StreakDates(const rivalry::Streak& s) {
    if (s.length == 0) return {};
    return s.from == s.to ? Q(s.from) : Q(s.from) + QStringLiteral(" to ") + Q(s.to);
}

}  // namespace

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

PersonColours::PersonColours(const std::vector<std::string>& people) : slots_(rivalry::PersonSlots(people)) {}

QColor PersonColours::Of(const QString& name) const {
    const auto it = slots_.find(name.toStdString());
    return it == slots_.end() ? Nobody() : kPalette[static_cast<std::size_t>(it->second)];
}

QColor PersonColours::Nobody() { return QColor(150, 150, 150); }

namespace {

// How a point of a line is marked: a ring, or a dot small enough to show
// inside another line's ring where the two meet (a drawn Round, equal ratings).
enum class Mark { Ring, Dot };

QImage MarkImage(const QColor& colour, Mark mark) {
    constexpr int kRing = 13, kDot = 7;
    const int size = mark == Mark::Ring ? kRing : kDot;
    QImage image(size, size, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    QPainter p(&image);
    p.setRenderHint(QPainter::Antialiasing);
    if (mark == Mark::Ring) {
        p.setPen(QPen(colour, 2.5));
        p.setBrush(Qt::NoBrush);
        p.drawEllipse(QRectF(1.5, 1.5, size - 3, size - 3));
    } else {
        p.setPen(Qt::NoPen);
        p.setBrush(colour);
        p.drawEllipse(QRectF(0, 0, size, size));
    }
    return image;
}

// A line through every point, with its points marked where they are few.
QLineSeries* MarkedLine(const QString& name, const QList<QPointF>& points, const QColor& colour, int width, Mark mark = Mark::Ring) {
    auto* s = Line(name, points);
    SetPen(s, colour, width);
    if (points.size() < static_cast<qsizetype>(rivalry::kLongSeries)) {
        const QImage image = MarkImage(colour, mark);
        s->setLightMarker(image);
        s->setMarkerSize(image.width());
    }
    return s;
}

// Faint dots, one a Round: a line series without its line, each point drawn from one small
// picture, which costs far less than a scatter series' item for every point.
QLineSeries* Dots(const QString& name, const QList<QPointF>& points, const QColor& colour) {
    constexpr int kDot = 5;
    QImage dot(kDot, kDot, QImage::Format_ARGB32_Premultiplied);
    dot.fill(Qt::transparent);
    {
        QPainter p(&dot);
        p.setRenderHint(QPainter::Antialiasing);
        p.setPen(Qt::NoPen);
        p.setBrush(Faded(colour, 90));
        p.drawEllipse(QRectF(0, 0, kDot, kDot));
    }
    auto* s = new QLineSeries;
    s->setName(name);
    QPen pen(Faded(colour, 90));  // the legend's key, as faint as the dots
    pen.setStyle(Qt::NoPen);
    s->setPen(pen);
    s->setLightMarker(dot);
    s->setMarkerSize(kDot);
    s->replace(points);  // each Round its dot: a thinned run would keep only its extremes
    return s;
}

// The x axis of Rounds or Tourneys first..last, half of one beyond each end.
QValueAxis* ItemAxisOf(const QString& title, std::int64_t first, std::int64_t last) {
    const rivalry::AxisRange range = rivalry::ItemAxis(first, last);
    auto* x = NewAxis(title, range.low, range.high);
    WholeTicks(x, range.high - range.low);
    return x;
}

}  // namespace

QString RoundValue(const rivalry::RoundPoint& p, const QString& p1, const QString& p2) {
    return QStringLiteral("Round %1, %2: %3 %4, %5 %6").arg(p.number).arg(Q(p.when), p1).arg(p.total1).arg(p2).arg(p.total2);
}

QString RunText(const rivalry::Form& f) {
    const QString verb = f.current == rivalry::Result::Won ? QStringLiteral("won") : f.current == rivalry::Result::Drawn ? QStringLiteral("drew") : QStringLiteral("lost");
    return f.run == 1 ? QStringLiteral("%1 the last Round").arg(verb) : QStringLiteral("%1 the last %2 Rounds").arg(verb).arg(f.run);
}

QString FormStrip(const rivalry::SetRivalry& r, const QString& p1, const QString& p2, const PersonColours& colours) {
    QStringList lines;
    for (int p = 0; p < 2; ++p) {
        const QString name = p == 0 ? p1 : p2;
        const rivalry::Form f = rivalry::FormOf(r, p);
        if (f.last.empty()) continue;
        const QColor c = colours.Of(name);
        QString strip;
        for (const rivalry::Result res : f.last) {
            const bool won = res == rivalry::Result::Won, drawn = res == rivalry::Result::Drawn;
            strip += QStringLiteral("<span style=\"background-color:%1; color:%2\">&nbsp;%3&nbsp;</span> ")
                         .arg(won ? c.name() : drawn ? QStringLiteral("#b4b4b4") : QStringLiteral("#ececec"),
                              won ? QStringLiteral("white") : QStringLiteral("black"),
                              won ? QStringLiteral("W") : drawn ? QStringLiteral("D") : QStringLiteral("L"));
        }
        const QString run = RunText(f);
        lines << QStringLiteral("<span style=\"color:%1\"><b>%2</b></span> last %3: %4 &mdash; %5")
                     .arg(c.name(), name.toHtmlEscaped())
                     .arg(f.last.size())
                     .arg(strip, run);
    }
    return lines.join(QStringLiteral("<br>"));
}

namespace {

// Each line straight from the figures, thinned as it is made.
template <typename Value>
QList<QPointF> LineOf(const rivalry::SetRivalry& r, const Value& value) {
    return ThinnedOf(static_cast<qsizetype>(r.rounds.size()), [&](qsizetype i) {
        const rivalry::RoundPoint& p = r.rounds[static_cast<std::size_t>(i)];
        return QPointF(p.number, value(p));
    });
}

// Where a block of Rounds is drawn: amid its first and last.
double Middle(const rivalry::RoundBlock& b) { return (b.first + b.last) / 2.0; }

// Each player's spread as a faint band, then both means over both bands.
void AddBlockSummaries(QChart* chart, const std::vector<rivalry::RoundBlock>& blocks, const QString& p1, const QString& p2,
                       const QColor& c1, const QColor& c2, QAbstractAxis* x, QAbstractAxis* y) {
    for (int who = 0; who < 2; ++who) {
        auto* upper = new QLineSeries;
        auto* lower = new QLineSeries;
        for (const rivalry::RoundBlock& b : blocks) {
            const double mean = who == 0 ? b.mean1 : b.mean2, spread = who == 0 ? b.spread1 : b.spread2;
            upper->append(Middle(b), mean + spread);
            lower->append(Middle(b), mean - spread);
        }
        auto* band = new QAreaSeries(upper, lower);
        band->setName((who == 0 ? p1 : p2) + QStringLiteral(" spread"));
        const QColor c = who == 0 ? c1 : c2;
        band->setColor(Faded(c, 45));
        band->setBorderColor(Faded(c, 90));
        Attach(chart, band, x, y);
    }
    for (int who = 0; who < 2; ++who) {
        QList<QPointF> means;
        means.reserve(static_cast<qsizetype>(blocks.size()));
        for (const rivalry::RoundBlock& b : blocks) means.append(QPointF(Middle(b), who == 0 ? b.mean1 : b.mean2));
        auto* mean = new QLineSeries;
        mean->setName((who == 0 ? p1 : p2) + QStringLiteral(" mean"));
        mean->replace(means);
        // The first line wide, the second narrow over it: where the two
        // means meet, both are seen.
        SetPen(mean, who == 0 ? c1 : c2, who == 0 ? 5 : 2);
        Attach(chart, mean, x, y);
    }
}

// Each Round's totals as faint dots, and their moving means as lines.
void AddDotsAndMeans(QChart* chart, const rivalry::SetRivalry& r, const QString& p1, const QString& p2, const QColor& c1,
                     const QColor& c2, QAbstractAxis* x, QAbstractAxis* y) {
    const qsizetype n = static_cast<qsizetype>(r.rounds.size());
    auto dots = [&](auto value) {
        QList<QPointF> out;
        out.reserve(n);
        for (const rivalry::RoundPoint& p : r.rounds) out.append(QPointF(p.number, value(p)));
        return out;
    };
    Attach(chart, Dots(p1 + QStringLiteral(" each Round"), dots([](const rivalry::RoundPoint& p) { return p.total1; }), c1), x, y);
    Attach(chart, Dots(p2 + QStringLiteral(" each Round"), dots([](const rivalry::RoundPoint& p) { return p.total2; }), c2), x, y);
    auto average = [&](auto value) {
        std::vector<double> values;
        values.reserve(static_cast<std::size_t>(n));
        for (const rivalry::RoundPoint& p : r.rounds) values.push_back(value(p));
        const auto mean = rivalry::MovingAverage(values);
        return ThinnedOf(n, [&](qsizetype i) {
            return QPointF(r.rounds[static_cast<std::size_t>(i)].number, mean[static_cast<std::size_t>(i)]);
        });
    };
    const QString window = QStringLiteral(" (mean of %1)").arg(rivalry::kAverageWindow);
    Attach(chart, MarkedLine(p1 + window, average([](const rivalry::RoundPoint& p) { return p.total1; }), c1, 3), x, y);
    Attach(chart, MarkedLine(p2 + window, average([](const rivalry::RoundPoint& p) { return p.total2; }), c2, 3), x, y);
}

// The share of Rounds each player had won so far, under the totals.
void DrawSharesChart(RivalryChart* shares, const rivalry::SetRivalry& r, std::int64_t first, std::int64_t last, const QString& p1,
                     const QString& p2, const QColor& c1, const QColor& c2) {
    auto* shareChart = new QChart;
    auto* sx = ItemAxisOf(QStringLiteral("Round"), first, last);
    auto* sy = NewAxis(QStringLiteral("Won"), -5, 105);
    WholeTicks(sy, 100);
    sy->setTickInterval(25);
    shareChart->addAxis(sx, Qt::AlignBottom);
    shareChart->addAxis(sy, Qt::AlignLeft);
    Attach(shareChart, MarkedLine(p1, LineOf(r, [](const rivalry::RoundPoint& p) { return p.share1; }), c1, 3, Mark::Ring), sx, sy);
    Attach(shareChart, MarkedLine(p2, LineOf(r, [](const rivalry::RoundPoint& p) { return p.share2; }), c2, 3, Mark::Dot), sx, sy);
    SetChart(shares, shareChart, QStringLiteral("Share of Rounds won so far (%)"));
    sx->setTitleVisible(false);
    shares->setRenderHint(QPainter::Antialiasing, static_cast<qsizetype>(r.rounds.size()) <= kSmoothPoints);
    // Both legends below their plots and the two y axes' labels alike wide:
    // a Round is drawn at the same x on both charts.
}

// The same items on both Rounds charts: each Round, or each block of them
// (the charts keep their own copy: the figures they were drawn from may go);
// the totals' marks, and the shares'.
std::pair<RivalryChart::Items, RivalryChart::Items> RoundItems(const rivalry::SetRivalry& r, const std::vector<rivalry::RoundBlock>& blocks,
                                                               bool summarised, const QString& p1, const QString& p2) {
    auto kept = std::make_shared<rivalry::SetRivalry>();
    kept->rounds = r.rounds;
    const std::shared_ptr<const rivalry::SetRivalry> figures = kept;
    RivalryChart::Items items;
    if (summarised) {
        auto shared = std::make_shared<std::vector<rivalry::RoundBlock>>(blocks);
        items.count = shared->size();
        items.at = [shared](std::size_t i) { return Middle((*shared)[i]); };
        items.text = [shared, p1, p2](std::size_t i) {
            const rivalry::RoundBlock& b = (*shared)[i];
            return QStringLiteral("Rounds %1 to %2, %3 to %4: %5 mean %6 (spread %7), %8 mean %9 (spread %10)")
                .arg(Q(rivalry::Thousands(b.first)), Q(rivalry::Thousands(b.last)), Q(b.from), Q(b.to), p1,
                     Fixed(b.mean1), Fixed(b.spread1), p2, Fixed(b.mean2))
                .arg(Fixed(b.spread2));
        };
    } else {
        items.count = r.rounds.size();
        items.at = [figures](std::size_t i) { return static_cast<double>(figures->rounds[i].number); };
        items.text = [figures, p1, p2](std::size_t i) { return RoundValue(figures->rounds[i], p1, p2); };
    }
    RivalryChart::Items shareItems = items;
    if (summarised) {
        auto shared = std::make_shared<std::vector<rivalry::RoundBlock>>(blocks);
        items.marks = [shared](std::size_t i) {
            const rivalry::RoundBlock& b = (*shared)[i];
            return QList<QPointF>{QPointF(Middle(b), b.mean1), QPointF(Middle(b), b.mean2)};
        };
        // The shares as they stood at the Round amid the block.
        shareItems.marks = [figures, shared](std::size_t i) {
            const auto number = static_cast<int>(Middle((*shared)[i]));
            const auto at = std::lower_bound(figures->rounds.begin(), figures->rounds.end(), number,
                                             [](const rivalry::RoundPoint& p, int k) { return p.number < k; });
            const rivalry::RoundPoint& p = at == figures->rounds.end() ? figures->rounds.back() : *at;
            return QList<QPointF>{QPointF(p.number, p.share1), QPointF(p.number, p.share2)};
        };
    } else {
        items.marks = [figures](std::size_t i) {
            const rivalry::RoundPoint& p = figures->rounds[i];
            return QList<QPointF>{QPointF(p.number, p.total1), QPointF(p.number, p.total2)};
        };
        shareItems.marks = [figures](std::size_t i) {
            const rivalry::RoundPoint& p = figures->rounds[i];
            return QList<QPointF>{QPointF(p.number, p.share1), QPointF(p.number, p.share2)};
        };
    }
    return {std::move(items), std::move(shareItems)};
}

}  // namespace

void DrawRoundsTab(RivalryChart* totals, RivalryChart* shares, QTableWidget* table, const rivalry::SetRivalry& r, const QString& p1,
                   const QString& p2, const PersonColours& colours, bool rawLines) {
    const qsizetype n = static_cast<qsizetype>(r.rounds.size());
    const bool longSeries = static_cast<std::size_t>(n) >= rivalry::kLongSeries;
    const bool summarised = static_cast<std::size_t>(n) > rivalry::kSummaryRounds && !rawLines;
    const QColor c1 = colours.Of(p1), c2 = colours.Of(p2);
    const std::int64_t last = r.rounds.empty() ? 0 : r.rounds.back().number;
    const std::int64_t first = r.rounds.empty() ? 1 : r.rounds.front().number;

    auto* chart = new QChart;
    auto* x = ItemAxisOf(QStringLiteral("Round"), first, last);
    // Room above and below for the markers of a full or an empty Round.
    auto* y = NewAxis(QStringLiteral("Points"), -6, kMaxRoundTotal + 6);
    WholeTicks(y, kMaxRoundTotal);
    y->setTickInterval(24);
    chart->addAxis(x, Qt::AlignBottom);
    chart->addAxis(y, Qt::AlignLeft);
    QString title;
    const int blockLength = rivalry::BlockLength(static_cast<std::size_t>(n));
    const std::vector<rivalry::RoundBlock> blocks = summarised ? rivalry::RoundBlocks(r.rounds, blockLength) : std::vector<rivalry::RoundBlock>{};
    if (summarised) {
        AddBlockSummaries(chart, blocks, p1, p2, c1, c2, x, y);
        title = QStringLiteral("Each %1 Rounds' mean total, with its spread (one standard deviation either side)")
                    .arg(Q(rivalry::Thousands(blockLength)));
    } else if (longSeries && !rawLines) {
        AddDotsAndMeans(chart, r, p1, p2, c1, c2, x, y);
        title = QStringLiteral("Each Round's totals, and their mean over %1 Rounds").arg(rivalry::kAverageWindow);
    } else {
        Attach(chart, MarkedLine(p1, LineOf(r, [](const rivalry::RoundPoint& p) { return p.total1; }), c1, 2, Mark::Ring), x, y);
        Attach(chart, MarkedLine(p2, LineOf(r, [](const rivalry::RoundPoint& p) { return p.total2; }), c2, 2, Mark::Dot), x, y);
        title = QStringLiteral("Each Round's totals");
    }
    SetChart(totals, chart, title);
    totals->setRenderHint(QPainter::Antialiasing, n <= kSmoothPoints || summarised);
    DrawSharesChart(shares, r, first, last, p1, p2, c1, c2);
    auto [items, shareItems] = RoundItems(r, blocks, summarised, p1, p2);
    totals->SetItems(std::move(items));
    shares->SetItems(std::move(shareItems));
    FillFigureTable(table, rivalry::RoundsTable(r, p1.toStdString(), p2.toStdString()));
}

namespace {

constexpr double kHalfBar = 0.4;  // half a Tourney's bar's width, in Tourneys
constexpr double kStub = 0.15;    // the height of a level Tourney's bar

// The outcomes a Tourney's bar is drawn as: Player1's, Player2's, nobody's, in progress.
using TourneyTops = std::array<QList<QPointF>, 4>;

// More than 200 bars are drawn in 200 runs of neighbours, each outcome's
// tallest bar of a run as wide as the run: a bar is then a few pixels across
// either way, and the fill's cost grows faster than the bars do (1,500 thin
// bars took a tenth of a second).
constexpr std::size_t kBarRuns = 200;

// Each outcome's bars as steps up from 0 and back, drawn as one area.
TourneyTops TopsOf(const std::vector<rivalry::TourneyBar>& bars) {
    TourneyTops tops;
    const std::size_t n = bars.size();
    const std::size_t runs = std::min(n, kBarRuns);
    for (std::size_t run = 0; run < runs; ++run) {
        const std::size_t from = n * run / runs, to = n * (run + 1) / runs;
        std::array<double, 4> tallest{};
        for (std::size_t i = from; i < to; ++i) {
            const rivalry::TourneyBar& b = bars[i];
            const std::size_t who = !b.finished ? 3 : b.winner == Outcome::Player1 ? 0 : b.winner == Outcome::Player2 ? 1 : 2;
            const double h = b.height == 0 ? kStub : b.height;
            if (std::abs(h) > std::abs(tallest[who])) tallest[who] = h;
        }
        const double left = static_cast<double>(bars[from].number) - kHalfBar, right = static_cast<double>(bars[to - 1].number) + kHalfBar;
        for (std::size_t who = 0; who < tops.size(); ++who)
            if (const double h = tallest[who]; h != 0)
                tops[who].append({QPointF(left, 0), QPointF(left, h), QPointF(right, h), QPointF(right, 0)});
    }
    return tops;
}

// The marks over the bars and the counts the title gives.
struct TourneyMarks {
    QList<QPointF> early, onPoints;
    double low = -1, high = 1;  // the lowest and highest bar, at least -1 and 1
    int won1 = 0, won2 = 0, points1 = 0, points2 = 0, earlyCount = 0;
};

// Where the bars are drawn in runs, a mark stands for its run's marks of the
// same height too: they would be drawn over one another, and each is a point
// of the mark's series to lay out.
TourneyMarks MarksOf(const std::vector<rivalry::TourneyBar>& bars) {
    TourneyMarks m;
    const std::size_t n = bars.size();
    const std::size_t runs = std::min(n, kBarRuns);
    std::size_t group = n;
    QList<double> earlyHeights, pointsHeights;  // marked in the group so far
    const auto markOnce = [](QList<QPointF>& marks, QList<double>& heights, double x, double h) {
        if (heights.contains(h)) return;
        heights.append(h);
        marks.append(QPointF(x, h));
    };
    for (std::size_t i = 0; i < n; ++i) {
        const rivalry::TourneyBar& b = bars[i];
        if (const std::size_t g = i * runs / n; g != group) {
            group = g;
            earlyHeights.clear();
            pointsHeights.clear();
        }
        const double x = static_cast<double>(b.number);
        const double h = b.height == 0 ? kStub : b.height;
        m.low = std::min(m.low, h);
        m.high = std::max(m.high, h);
        if (b.early) markOnce(m.early, earlyHeights, x, h);
        if (b.onPoints) markOnce(m.onPoints, pointsHeights, x, h);
        m.won1 += b.winner == Outcome::Player1;
        m.won2 += b.winner == Outcome::Player2;
        m.points1 += b.onPoints && b.winner == Outcome::Player1;
        m.points2 += b.onPoints && b.winner == Outcome::Player2;
        m.earlyCount += b.early;
    }
    return m;
}

// Each outcome's bars as one area between 0 and their tops, across the whole axis.
void AddTourneyAreas(QChart* chart, const TourneyTops& tops, const rivalry::AxisRange& range, QAbstractAxis* x, QAbstractAxis* y,
                     const QString& p1, const QString& p2, const PersonColours& colours) {
    const QColor nobody = PersonColours::Nobody();
    // Short names, so that the legend is whole on a page's width too.
    const std::array<QString, 4> names = {p1 + QStringLiteral(" won (above 0)"), p2 + QStringLiteral(" won (below 0)"), QStringLiteral("Level"),
                                          QStringLiteral("In progress")};
    const std::array<QColor, 4> fills = {colours.Of(p1), colours.Of(p2), nobody, Faded(nobody, 70)};
    for (std::size_t i = 0; i < tops.size(); ++i) {
        if (tops[i].isEmpty() && i >= 2) continue;  // the two players are always in the legend
        auto* upper = new QLineSeries;
        upper->append(QPointF(range.low, 0));
        upper->append(tops[i]);
        upper->append(QPointF(range.high, 0));
        auto* lower = new QLineSeries;
        lower->append({QPointF(range.low, 0), QPointF(range.high, 0)});
        auto* area = new QAreaSeries(upper, lower);
        area->setName(names[i]);
        area->setColor(fills[i]);
        area->setBorderColor(fills[i].darker(120));
        Attach(chart, area, x, y);
    }
}

// Marks of one `shape`, one small picture drawn at every point of a line
// series without its line (a scatter series would make an item of every point).
void AddMarks(QChart* chart, const QString& name, const QList<QPointF>& points, const QPolygonF& shape, QAbstractAxis* x,
              QAbstractAxis* y) {
    constexpr int kSize = 13;
    QImage mark(kSize, kSize, QImage::Format_ARGB32_Premultiplied);
    mark.fill(Qt::transparent);
    {
        QPainter p(&mark);
        p.setRenderHint(QPainter::Antialiasing);
        p.setPen(QPen(Qt::black, 1.2));
        p.setBrush(Qt::white);
        p.drawPolygon(shape);
    }
    auto* s = new QLineSeries;
    s->setName(name);
    QPen pen(Qt::black);
    pen.setStyle(Qt::NoPen);
    s->setPen(pen);
    s->setLightMarker(mark);
    s->setMarkerSize(kSize);
    s->replace(points);
    Attach(chart, s, x, y);
    for (QLegendMarker* m : chart->legend()->markers(s)) m->setShape(QLegend::MarkerShapeFromSeries);
}

// What the marker says and marks at each Tourney (the chart keeps its own copy of the bars).
RivalryChart::Items TourneyItems(const std::vector<rivalry::TourneyBar>& bars, const rivalry::SetRivalry& r, const QString& p1,
                                 const QString& p2) {
    auto kept = std::make_shared<const std::vector<rivalry::TourneyBar>>(bars);
    auto whenOf = std::make_shared<std::vector<std::string>>();
    for (const rivalry::TourneyResult& t : r.tourneys) whenOf->push_back(t.when);
    RivalryChart::Items items;
    items.count = kept->size();
    items.at = [kept](std::size_t i) { return static_cast<double>((*kept)[i].number); };
    items.text = [kept, whenOf, p1, p2](std::size_t i) {
        const rivalry::TourneyBar& b = (*kept)[i];
        QString result;
        const QString lead = QStringLiteral("lead in Rounds won %1%2").arg(b.roundsLead > 0 ? QStringLiteral("+") : QString()).arg(b.roundsLead);
        if (!b.finished) result = QStringLiteral("in progress, %1").arg(lead);
        else if (b.winner == Outcome::Drawn) result = QStringLiteral("level");
        else result = QStringLiteral("%1 won%2, %3").arg(b.winner == Outcome::Player1 ? p1 : p2, b.onPoints ? QStringLiteral(" on points") : QString(), lead);
        if (b.early) result += QStringLiteral(", closed early");
        const QString when = b.finished && i < whenOf->size() ? QStringLiteral(", %1").arg(Q((*whenOf)[i])) : QString();
        return QStringLiteral("Tourney %1%2: %3").arg(b.number).arg(when, result);
    };
    items.marks = [kept](std::size_t i) {
        const rivalry::TourneyBar& b = (*kept)[i];
        return QList<QPointF>{QPointF(static_cast<double>(b.number), b.height == 0 ? kStub : b.height)};
    };
    return items;
}

}  // namespace

void DrawTourneysTab(RivalryChart* view, QTableWidget* table, const rivalry::SetRivalry& r, const QString& p1, const QString& p2,
                     const PersonColours& colours) {
    const auto bars = rivalry::TourneyBars(r);
    const std::int64_t first = bars.empty() ? 1 : bars.front().number;
    const std::int64_t last = bars.empty() ? 0 : bars.back().number;
    const TourneyMarks m = MarksOf(bars);
    auto* chart = new QChart;
    const rivalry::AxisRange range = rivalry::ItemAxis(first, last);
    auto* x = ItemAxisOf(QStringLiteral("Tourney"), first, last);
    auto* y = NewAxis(QStringLiteral("Lead in Rounds won"), std::floor(m.low) - 0.5, std::ceil(m.high) + 0.5);
    WholeTicks(y, m.high - m.low + 1, 6);
    chart->addAxis(x, Qt::AlignBottom);
    chart->addAxis(y, Qt::AlignLeft);
    AddTourneyAreas(chart, TopsOf(bars), range, x, y, p1, p2, colours);
    AddMarks(chart, QStringLiteral("Won on points"), m.onPoints,
             QPolygonF({QPointF(6.5, 1), QPointF(12, 6.5), QPointF(6.5, 12), QPointF(1, 6.5)}), x, y);
    AddMarks(chart, QStringLiteral("Closed early"), m.early, QPolygonF({QPointF(6.5, 1.5), QPointF(12, 11.5), QPointF(1, 11.5)}), x, y);
    auto won = [](const QString& who, int count, int byPoints) {
        return QStringLiteral("%1 won %2").arg(who).arg(count) +
               (byPoints > 0 ? QStringLiteral(" (%1 on points)").arg(byPoints) : QString());
    };
    SetChart(view, chart,
             QStringLiteral("Tourneys: %1, %2; %3 closed early").arg(won(p1, m.won1, m.points1), won(p2, m.won2, m.points2)).arg(m.earlyCount),
             QStringLiteral("Each Tourney as a bar as high as the lead in Rounds won, above 0 when %1 won it, below when %2 did; "
                            "a diamond marks one level on Rounds and won on points, a triangle one closed early")
                 .arg(p1, p2));
    view->setRenderHint(QPainter::Antialiasing, bars.size() <= static_cast<std::size_t>(kSmoothPoints) / 4);
    view->SetItems(TourneyItems(bars, r, p1, p2));
    FillFigureTable(table, rivalry::TourneysTable(r, p1.toStdString(), p2.toStdString()));
}

void DrawTracksTab(RivalryChart* view, QTableWidget* table, const rivalry::SetRivalry& r, const QString& p1,
                   const QString& p2, const PersonColours& colours) {
    auto* chart = new QChart;
    auto* set1 = new QBarSet(p1);
    auto* set2 = new QBarSet(p2);
    QStringList names;
    int most = 1;
    table->setRowCount(0);
    table->setHorizontalHeaderLabels({QStringLiteral("Track"), p1 + QStringLiteral(" won"), p2 + QStringLiteral(" won"),
                                      p1 + QStringLiteral(" mean"), p2 + QStringLiteral(" mean")});
    // Listed bottom up by the chart, so the first track is put last.
    for (int race = kRaces; race >= 1; --race) {
        const auto& t = r.tracks[static_cast<std::size_t>(race - 1)];
        names << Q(TrackName(race));
        *set1 << t.wins1;
        *set2 << t.wins2;
        most = std::max({most, t.wins1, t.wins2});
    }
    for (const auto& t : r.tracks)
        AddRow(table, {Q(TrackName(t.race)), QString::number(t.wins1), QString::number(t.wins2), Fixed(t.mean1, 2),
                       Fixed(t.mean2, 2)});
    MarkHeaders(table, {{1, p1}, {2, p2}, {3, p1}, {4, p2}}, colours);
    // The table is as wide as its columns; the chart has the rest.
    table->resizeColumnsToContents();
    table->setMinimumWidth(table->horizontalHeader()->length() + 2 * table->frameWidth() +
                           table->style()->pixelMetric(QStyle::PM_ScrollBarExtent) + 4);
    auto* series = new QHorizontalBarSeries;
    series->append(set1);
    series->append(set2);
    auto* y = new QBarCategoryAxis;
    y->append(names);
    QFont small = y->labelsFont();
    small.setPointSizeF(small.pointSizeF() * 0.8);
    y->setLabelsFont(small);
    y->setTruncateLabels(false);  // a track's name whole, or not at all where they crowd
    auto* x = NewAxis(QString(), 0, most);  // the title says what is counted
    WholeTicks(x, most);
    set1->setColor(colours.Of(p1));
    set2->setColor(colours.Of(p2));
    chart->addAxis(y, Qt::AlignLeft);
    chart->addAxis(x, Qt::AlignBottom);
    Attach(chart, series, x, y);
    SetChart(view, chart, QStringLiteral("Races won on each track"));
    // Track 1 at the top: the chart lists them bottom up.
    auto tracks = std::make_shared<std::array<rivalry::TrackFigures, kRaces>>(r.tracks);
    RivalryChart::Items items;
    items.count = tracks->size();
    items.along = Qt::Vertical;
    items.at = [](std::size_t i) { return static_cast<double>(kRaces - 1 - static_cast<int>(i)); };
    items.text = [tracks, p1, p2](std::size_t i) {
        const rivalry::TrackFigures& t = (*tracks)[i];
        return QStringLiteral("%1: races won %2 %3, %4 %5; mean points a race %2 %6, %4 %7")
            .arg(Q(TrackName(t.race)), p1, QString::number(t.wins1), p2, QString::number(t.wins2), Fixed(t.mean1, 2), Fixed(t.mean2, 2));
    };
    view->SetItems(std::move(items));
    // Sixteen tracks share the chart's height, and a track's name is drawn
    // only where a line of it fits between its neighbours: the room around
    // the plot goes to the tracks.
    chart->setMargins(QMargins(2, 2, 2, 2));
    chart->layout()->setContentsMargins(0, 0, 0, 0);
    chart->setBackgroundRoundness(0);
}

void DrawCupsTab(RivalryChart* view, QTableWidget* table, const rivalry::SetRivalry& r, const QString& p1, const QString& p2,
                 const PersonColours& colours) {
    auto* chart = new QChart;
    auto* set1 = new QBarSet(p1);
    auto* set2 = new QBarSet(p2);
    QStringList names;
    for (const auto& c : r.cups) {
        names << Q(CupCaption(c.cup));
        *set1 << c.mean1;
        *set2 << c.mean2;
    }
    set1->setColor(colours.Of(p1));
    set2->setColor(colours.Of(p2));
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
    y->setTickInterval(6);
    chart->addAxis(x, Qt::AlignBottom);
    chart->addAxis(y, Qt::AlignLeft);
    Attach(chart, series, x, y);
    SetChart(view, chart, QStringLiteral("Mean points per Round in each cup"));
    auto cups = std::make_shared<std::array<rivalry::CupFigures, kCups>>(r.cups);
    RivalryChart::Items items;
    items.count = cups->size();
    items.at = [](std::size_t i) { return static_cast<double>(i); };
    items.text = [cups, p1, p2](std::size_t i) {
        const rivalry::CupFigures& c = (*cups)[i];
        return QStringLiteral("%1: mean points per Round %2 %3, %4 %5").arg(Q(CupCaption(c.cup)), p1, Fixed(c.mean1, 2), p2, Fixed(c.mean2, 2));
    };
    view->SetItems(std::move(items));
    FillFigureTable(table, rivalry::CupsTable(r, p1.toStdString(), p2.toStdString(), [](int cup) { return std::string(CupCaption(cup)); }));
}

void FillRecordsTab(QTableWidget* table, const rivalry::SetRivalry& r, const rivalry::SetRounds& set,
                    const PersonColours& colours) {
    table->setRowCount(0);
    const auto& rec = r.records;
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
        if (!m.set) {
            AddRow(table, {what, QString(), QStringLiteral("none yet"), QString()});
            return;
        }
        const QString where = m.cup > 0 ? QStringLiteral(" in the ") + Q(CupCaption(m.cup)) : apart;
        const QString figure =
            QStringLiteral("%1%2 (Round %3)").arg(Counted(m.value, kPoints), where).arg(m.number);
        AddRow(table, {what, Who(m.player, set), figure, Q(m.when)});
    };
    mark(QStringLiteral("Biggest winning margin"), rec.biggestMargin, QString());
    mark(QStringLiteral("Highest Round total"), rec.highest, QString());
    mark(QStringLiteral("Lowest Round total"), rec.lowest, QString());
    mark(QStringLiteral("Closest Round"), rec.closest, QStringLiteral(" apart"));
    for (int p = 0; p < 2; ++p) mark(QStringLiteral("Best cup"), rec.players[static_cast<std::size_t>(p)].bestCup, QString());
    MarkNames(table, 1, colours);
}

void FillHeadToHeadTab(QTableWidget* table, const rivalry::HeadToHead& h, const QString& p1, const QString& p2,
                       const PersonColours& colours) {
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
    for (const auto& f : h.byDifficulty) row(Q(f.difficulty), f);
    row(QStringLiteral("All together"), h.together);
    MarkHeaders(table, {{2, p1}, {3, p2}, {5, p1}, {6, p2}, {7, p1}, {8, p2}}, colours);
}

QString EloExplanation() {
    return QStringLiteral(
               "An Elo rating weighs each Round by whom it was won against. Everyone starts at %1; after a Round "
               "the winner takes from the loser K = %2 times (score - expected score), where the score is 1 for a win, "
               "0.5 for a draw and 0 for a loss, and a player rated 400 above the other is expected to win ten Rounds "
               "to one. Beating a stronger player gains more than beating a weaker one, so a player with fewer wins "
               "can be rated higher. Trend: the change over the player's last %3 Rounds.")
        .arg(rivalry::kEloStart)
        .arg(rivalry::kEloK)
        .arg(rivalry::kTrendRounds);
}

void DrawRatingsTab(RivalryChart* view, QTableWidget* table, const std::vector<rivalry::PersonRating>& ratings,
                    const PersonColours& colours) {
    table->setRowCount(0);
    int rank = 0;
    for (const auto& p : ratings) {
        const double trend = rivalry::RatingTrend(p);
        AddRow(table, {QString::number(++rank), Q(p.name), Fixed(p.rating), (trend > 0 ? QStringLiteral("+") : QString()) + Fixed(trend),
                       QString::number(p.rounds), QString::number(p.wins), QString::number(p.draws), QString::number(p.losses)});
    }
    MarkNames(table, 1, colours);
    const QString elo = EloExplanation();
    table->setToolTip(elo);
    table->setWhatsThis(elo);
    for (int column : {2, 3})
        if (QTableWidgetItem* h = table->horizontalHeaderItem(column)) h->setToolTip(elo);
    view->setToolTip(elo);
    auto* chart = new QChart;
    std::size_t longest = 1;
    for (const auto& p : ratings) longest = std::max(longest, p.trend.size());
    double low = rivalry::kEloStart - 50, high = rivalry::kEloStart + 50;
    // Half a Round beyond each end, so that the first and last points' marks are whole.
    auto* x = ItemAxisOf(QStringLiteral("Rounds played"), 0, static_cast<std::int64_t>(longest));
    auto* y = new QValueAxis;
    chart->addAxis(x, Qt::AlignBottom);
    chart->addAxis(y, Qt::AlignLeft);
    y->setTitleText(QStringLiteral("Rating"));
    y->setLabelFormat(kWholeNumbers);
    std::size_t points = 0;
    constexpr std::size_t kLines = 8;  // the best eight; the table has everyone
    for (std::size_t i = 0; i < ratings.size() && i < kLines; ++i) {
        const auto& p = ratings[i];
        for (const rivalry::RatingPoint& t : p.trend) {
            low = std::min(low, t.rating);
            high = std::max(high, t.rating);
        }
        // From the start rating before their first Round, thinned as it is made.
        const QList<QPointF> line = ThinnedOf(static_cast<qsizetype>(p.trend.size() + 1), [&p](qsizetype k) {
            return k == 0 ? QPointF(0, rivalry::kEloStart) : QPointF(static_cast<double>(k), p.trend[static_cast<std::size_t>(k - 1)].rating);
        });
        points += p.trend.size();
        Attach(chart, MarkedLine(Q(p.name), line, colours.Of(Q(p.name)), 2, i % 2 == 0 ? Mark::Ring : Mark::Dot), x, y);
    }
    y->setRange(low - 10, high + 10);
    WholeTicks(y, high - low + 20, 6);
    SetChart(view, chart,
             QStringLiteral("Elo ratings across every Player Set (start %1, K = %2)").arg(rivalry::kEloStart).arg(rivalry::kEloK));
    view->setRenderHint(QPainter::Antialiasing, points <= static_cast<std::size_t>(kSmoothPoints));
    view->setMinimumHeight(200);
    // The marker walks the Rounds played: everyone drawn, as rated after so many of their Rounds.
    auto drawn = std::make_shared<std::vector<rivalry::PersonRating>>(ratings.begin(), ratings.begin() + static_cast<std::ptrdiff_t>(std::min(ratings.size(), kLines)));
    auto ratingAfter = [](const rivalry::PersonRating& p, std::size_t k) { return k == 0 ? rivalry::kEloStart : p.trend[k - 1].rating; };
    RivalryChart::Items items;
    items.count = drawn->empty() ? 0 : longest + 1;
    items.at = [](std::size_t k) { return static_cast<double>(k); };
    items.text = [drawn, ratingAfter](std::size_t k) {
        QStringList each;
        for (const rivalry::PersonRating& p : *drawn)
            if (k <= p.trend.size()) each << QStringLiteral("%1 %2").arg(Q(p.name), Fixed(ratingAfter(p, k)));
        return QStringLiteral("After %1 played: %2").arg(Counted(static_cast<long long>(k), kRounds), each.join(QStringLiteral(", ")));
    };
    items.marks = [drawn, ratingAfter](std::size_t k) {
        QList<QPointF> marks;
        for (const rivalry::PersonRating& p : *drawn)
            if (k <= p.trend.size()) marks.append(QPointF(static_cast<double>(k), ratingAfter(p, k)));
        return marks;
    };
    view->SetItems(std::move(items));
    view->SetShows(QStringLiteral("Each person's Elo rating after each of their Rounds, the best eight"));
}

QTableWidget* NewFigureTable(QWidget* parent, const QString& name) {
    auto* t = new QTableWidget(0, 0, parent);
    t->setObjectName(name);
    t->setAccessibleName(name);
    t->setEditTriggers(QAbstractItemView::NoEditTriggers);
    t->setSelectionBehavior(QAbstractItemView::SelectRows);
    t->setTabKeyNavigation(false);  // Tab leaves the table
    t->verticalHeader()->hide();
    t->horizontalHeader()->setSectionResizeMode(QHeaderView::ResizeToContents);
    return t;
}

void FillFigureTable(QTableWidget* table, const rivalry::FigureTable& figures) {
    if (!table) return;
    table->setRowCount(0);
    table->setColumnCount(static_cast<int>(figures.headers.size()));
    QStringList headers;
    for (const std::string& h : figures.headers) headers << Q(h);
    table->setHorizontalHeaderLabels(headers);
    for (const auto& row : figures.rows) {
        QStringList cells;
        for (const std::string& cell : row) cells << Q(cell);
        AddRow(table, cells);
    }
}

QStackedWidget* ChartOrTable(QWidget* chartPage, QTableWidget* table, QWidget* parent) {
    auto* pair = new QStackedWidget(parent);
    pair->addWidget(chartPage);
    pair->addWidget(table);
    return pair;
}

void ShowTables(const QList<QStackedWidget*>& pairs, bool tables) {
    for (QStackedWidget* pair : pairs) pair->setCurrentIndex(tables ? 1 : 0);
}

}  // namespace tt::ui
