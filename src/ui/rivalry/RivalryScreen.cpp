#include "ui/rivalry/RivalryScreen.h"

#include <QCheckBox>
#include <QCursor>
#include <QKeyEvent>
#include <QTimer>
#include <QToolTip>
#include <QComboBox>
#include <QDateEdit>
#include <QSpinBox>
#include <QCoreApplication>
#include <QDir>
#include <QFileDialog>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QMessageBox>
#include <QPainter>
#include <QPushButton>
#include <QShortcut>
#include <QSplitter>
#include <QStackedWidget>
#include <QStandardPaths>
#include <QTabWidget>
#include <QTableWidget>
#include <QVBoxLayout>
#include <QtCharts/QChart>
#include <QtCharts/QChartView>
#include <QtCharts/QXYSeries>
#include <algorithm>
#include <cmath>

#include "rivalry/ChartFigures.h"
#include "rivalry/SavedPicture.h"
#include "ui/kit/ScreenFit.h"
#include "ui/rivalry/RivalryPicture.h"
#include "ui/rivalry/RivalryTabs.h"

namespace tt::ui {

namespace {

QChartView* NewChartView(QWidget* parent, const QString& name) {
    auto* view = new QChartView(new QChart, parent);
    view->setObjectName(name);
    view->setAccessibleName(name);
    view->viewport()->setAccessibleName(name);  // read as a control of its own
    view->setMinimumSize(420, 260);
    view->setFocusPolicy(Qt::StrongFocus);
    return view;
}

QTableWidget* NewTable(QWidget* parent, const QString& name, const QStringList& headers) {
    auto* t = new QTableWidget(0, static_cast<int>(headers.size()), parent);
    t->setObjectName(name);
    t->setAccessibleName(name);
    t->setHorizontalHeaderLabels(headers);
    t->setEditTriggers(QAbstractItemView::NoEditTriggers);
    t->setSelectionBehavior(QAbstractItemView::SelectRows);
    t->setTabKeyNavigation(false);  // Tab leaves the table
    t->verticalHeader()->hide();
    t->horizontalHeader()->setSectionResizeMode(QHeaderView::ResizeToContents);
    return t;
}

}  // namespace

RivalryScreen::RivalryScreen(QWidget* parent, std::vector<rivalry::SetRounds> playerSets, Working where)
    : QDialog(parent), sets_(std::move(playerSets)), today_(Today()), colours_(rivalry::People(sets_)), where_(where) {
    worker_.setMaxThreadCount(1);
    setWindowTitle(QStringLiteral("Rivalry"));
    setAccessibleName(QStringLiteral("Rivalry"));

    sets = new QComboBox(this);
    sets->setAccessibleName(QStringLiteral("Player Set"));
    for (const auto& s : sets_) sets->addItem(QString::fromStdString(s.key));
    auto* setLabel = new QLabel(QStringLiteral("&Player Set:"), this);
    setLabel->setBuddy(sets);
    periodControls = new PeriodControls(this);
    period = periodControls->period;
    lastRounds = periodControls->lastRounds;
    fromDate = periodControls->fromDate;
    toDate = periodControls->toDate;
    periodShown = new QLabel(this);
    periodShown->setAccessibleName(QStringLiteral("Period shown"));
    QFont bold = periodShown->font();
    bold.setBold(true);
    periodShown->setFont(bold);
    status = new QLabel(this);
    status->setWordWrap(true);
    status->setAccessibleName(QStringLiteral("Notes"));
    form = new QLabel(this);
    form->setTextFormat(Qt::RichText);
    form->setAccessibleName(QStringLiteral("Form"));

    tabs = new QTabWidget(this);
    tabs->setAccessibleName(QStringLiteral("Rivalry views"));
    roundsChart = NewChartView(this, QStringLiteral("Round totals"));
    sharesChart = NewChartView(this, QStringLiteral("Share of Rounds won"));
    roundsChart->setMinimumSize(420, 220);
    sharesChart->setMinimumSize(420, 170);
    tourneysChart = NewChartView(this, QStringLiteral("Tourney results"));
    tracksChart = NewChartView(this, QStringLiteral("Races won per track"));
    tracksChart->setMinimumHeight(480);  // a line, with room to spare, for each of the sixteen tracks' names
    cupsChart = NewChartView(this, QStringLiteral("Mean points per cup"));
    ratingsChart = NewChartView(this, QStringLiteral("Rating trends"));
    tracksTable = NewTable(this, QStringLiteral("Tracks"), {QStringLiteral("Track"), QString(), QString(), QString(), QString()});
    recordsTable = NewTable(this, QStringLiteral("Records"),
                            {QStringLiteral("Record"), QStringLiteral("Who"), QStringLiteral("Figure"), QStringLiteral("Date")});
    headToHeadTable = NewTable(this, QStringLiteral("Head to head"), {});
    ratingsTable = NewTable(this, QStringLiteral("Ratings"),
                            {QStringLiteral("Rank"), QStringLiteral("Name"), QStringLiteral("Rating"), QStringLiteral("Trend"), QStringLiteral("Rounds"),
                             QStringLiteral("Won"), QStringLiteral("Drawn"), QStringLiteral("Lost")});

    auto split = [this](QWidget* top, QWidget* bottom, int topShare, Qt::Orientation way = Qt::Vertical) {
        auto* s = new QSplitter(way, this);
        s->addWidget(top);
        s->addWidget(bottom);
        s->setStretchFactor(0, topShare);
        s->setStretchFactor(1, 10 - topShare);
        return s;
    };
    tabs->addTab(split(roundsChart, sharesChart, 6), QStringLiteral("&Rounds"));
    tabs->addTab(tourneysChart, QStringLiteral("&Tourneys"));
    tabs->addTab(split(tracksChart, tracksTable, 6, Qt::Horizontal), QStringLiteral("Trac&ks"));
    tabs->addTab(cupsChart, QStringLiteral("&Cups"));
    tabs->addTab(recordsTable, QStringLiteral("R&ecords"));
    tabs->addTab(headToHeadTable, QStringLiteral("&Head to head"));
    tabs->addTab(split(ratingsTable, ratingsChart, 4), QStringLiteral("R&atings"));

    savePng = new QPushButton(QStringLiteral("Save as P&NG..."), this);
    savePdf = new QPushButton(QStringLiteral("Save as P&DF..."), this);
    auto* close = new QPushButton(QStringLiteral("Close"), this);
    notice = new QLabel(this);
    notice->setAccessibleName(QStringLiteral("Saved"));
    notice->setTextInteractionFlags(Qt::TextSelectableByMouse);
    roundValue = new QLabel(this);
    roundValue->setAccessibleName(QStringLiteral("Round on show"));
    for (QChartView* v : {roundsChart, sharesChart}) {
        v->installEventFilter(this);
        v->setToolTip(QStringLiteral("Point at a Round, or move along them with the arrow keys, for its totals"));
    }
    rawLines = new QCheckBox(QStringLiteral("Every Round's &lines"), this);
    rawLines->setToolTip(QStringLiteral("Draw the totals Round by Round rather than as their mean over %1 Rounds")
                             .arg(rivalry::kAverageWindow));
    empty = new QLabel(QStringLiteral("Record a Round to see the rivalry."), this);
    empty->setAlignment(Qt::AlignCenter);
    empty->setAccessibleName(QStringLiteral("Nothing to draw"));
    QFont big = empty->font();
    big.setPointSizeF(big.pointSizeF() * 1.4);
    empty->setFont(big);
    working = new QLabel(QStringLiteral("Working out the figures..."), this);
    working->setAlignment(Qt::AlignCenter);
    working->setAccessibleName(QStringLiteral("Working"));
    working->setFont(big);
    pages = new QStackedWidget(this);
    pages->addWidget(tabs);
    pages->addWidget(empty);
    pages->addWidget(working);
    savePng->setAccessibleName(QStringLiteral("Save the view on show as a PNG picture"));
    savePdf->setAccessibleName(QStringLiteral("Save the view on show as a PDF page"));

    auto* top = new QHBoxLayout;
    top->addWidget(setLabel);
    top->addWidget(sets, 1);
    top->addSpacing(12);
    top->addWidget(periodControls);
    auto* buttons = new QHBoxLayout;
    buttons->addWidget(savePng);
    buttons->addWidget(savePdf);
    buttons->addWidget(rawLines);
    buttons->addWidget(notice, 1);
    buttons->addWidget(close);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(top);
    layout->addWidget(periodShown);
    layout->addWidget(status);
    layout->addWidget(form);
    layout->addWidget(Scrolling(pages, this), 1);  // on a small screen the tabs scroll; the buttons stay
    layout->addWidget(roundValue);
    layout->addLayout(buttons);

    for (QPushButton* b : {savePng, savePdf}) b->setAutoDefault(false);
    // Ctrl+Tab and Ctrl+Shift+Tab turn the tabs wherever the focus is.
    auto* next = new QShortcut(QKeySequence(Qt::CTRL | Qt::Key_Tab), this);
    auto* previous = new QShortcut(QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_Backtab), this);
    connect(next, &QShortcut::activated, this, [this] { tabs->setCurrentIndex((tabs->currentIndex() + 1) % tabs->count()); });
    connect(previous, &QShortcut::activated, this,
            [this] { tabs->setCurrentIndex((tabs->currentIndex() + tabs->count() - 1) % tabs->count()); });
    connect(sets, &QComboBox::currentIndexChanged, this, [this] {
        Ask();
        GrowToFit(*this);  // another Player Set's tables may ask for more room
    });
    connect(savePng, &QPushButton::clicked, this, [this] { Save(QStringLiteral("png")); });
    connect(savePdf, &QPushButton::clicked, this, [this] { Save(QStringLiteral("pdf")); });
    connect(close, &QPushButton::clicked, this, &QDialog::accept);
    connect(rawLines, &QCheckBox::toggled, this, [this] { Fill(); });
    connect(tabs, &QTabWidget::currentChanged, this, [this](int tab) { DrawTab(tab); });
    tabsLeft_ = new QTimer(this);
    tabsLeft_->setSingleShot(true);
    tabsLeft_->setInterval(0);
    connect(tabsLeft_, &QTimer::timeout, this, [this] {
        if (DrawNextTab()) tabsLeft_->start();
    });
    connect(periodControls, &PeriodControls::Changed, this, [this] { TakePeriod(); });

    TakePeriod();
    FitToScreen(*this, {900, 620});  // once the tabs are filled and know the room they need
    sets->setFocus();
}

RivalryScreen::~RivalryScreen() {
    // The part under way ends with the work; nothing it finds is shown.
    stop_ = true;
    worker_.waitForDone();
}

void RivalryScreen::showEvent(QShowEvent* event) {
    QDialog::showEvent(event);
    sets->setFocus();
}

void RivalryScreen::ShowRound(int index) {
    if (Shown().rounds.empty()) return;
    focusRound_ = std::clamp(index, 0, static_cast<int>(Shown().rounds.size()) - 1);
    roundValue->setText(RoundValue(Shown().rounds[static_cast<std::size_t>(focusRound_)], p1_, p2_));
}

bool RivalryScreen::eventFilter(QObject* watched, QEvent* event) {
    if (event->type() == QEvent::KeyPress && (watched == roundsChart || watched == sharesChart)) {
        const int last = static_cast<int>(Shown().rounds.size()) - 1;
        const int step = focusRound_ < 0 ? 0 : 1;
        switch (static_cast<QKeyEvent*>(event)->key()) {
            case Qt::Key_Left: ShowRound(focusRound_ < 0 ? last : focusRound_ - step); return true;
            case Qt::Key_Right: ShowRound(focusRound_ < 0 ? 0 : focusRound_ + step); return true;
            case Qt::Key_Home: ShowRound(0); return true;
            case Qt::Key_End: ShowRound(last); return true;
            default: break;
        }
    }
    return QDialog::eventFilter(watched, event);
}

void RivalryScreen::ShowPlayerSet(const QString& key) { sets->setCurrentText(key); }

void RivalryScreen::TakePeriod() {
    const std::optional<rivalry::Period> p = periodControls->Chosen();
    if (!p) {
        periodShown->setText(periodControls->Refusal() + QStringLiteral(": still showing ") + PeriodText());
        return;
    }
    period_ = *p;
    chosen_.clear();
    chosen_.reserve(sets_.size());
    for (const rivalry::SetRounds& s : sets_) chosen_.push_back(rivalry::RoundsIn(s, period_, today_));
    Ask();
}

void RivalryScreen::Ask() {
    const int ask = ++asked_;
    const int index = sets->currentIndex();
    if (index < 0 || static_cast<std::size_t>(index) >= sets_.size()) {
        shown_ = {};
        shownAsk_ = ask;
        Fill();
        return;
    }
    rivalry::Figures wanted = store_.Ask(sets_, static_cast<std::size_t>(index), chosen_);
    if (!wanted.Complete() && where_ == Working::Here) {
        wanted = rivalry::WorkOut(sets_, std::move(wanted));
        store_.Keep(wanted);
    }
    if (wanted.Complete()) {
        Found(std::move(wanted), ask);
        return;
    }
    Fill();  // says the figures are being worked out
    if (running_)
        askAgain_ = true;  // asked again, with what it kept, once the running ask ends
    else
        WorkOutApart(std::move(wanted), ask);
}

void RivalryScreen::WorkOutApart(rivalry::Figures wanted, int ask) {
    running_ = true;
    worker_.start([this, wanted = std::move(wanted), ask]() mutable {
        rivalry::Figures found = rivalry::WorkOut(sets_, std::move(wanted), &stop_);
        QMetaObject::invokeMethod(this, [this, found = std::move(found), ask]() mutable {
            running_ = false;
            store_.Keep(found);
            if (ask == asked_) {
                Found(std::move(found), ask);
                GrowToFit(*this);  // the tabs, filled now, may ask for more room
            } else if (askAgain_) {
                askAgain_ = false;
                Ask();
            }
        }, Qt::QueuedConnection);
    });
}

void RivalryScreen::Found(rivalry::Figures found, int ask) {
    shown_ = std::move(found);
    shownAsk_ = ask;
    Fill();
}

const rivalry::SetRivalry& RivalryScreen::Shown() const {
    static const rivalry::SetRivalry none;
    return shown_.Complete() && !WorkingOut() ? shown_.Shown() : none;
}

const rivalry::SetRounds* RivalryScreen::ShownSet() const {
    const int index = sets->currentIndex();
    return index >= 0 && static_cast<std::size_t>(index) < sets_.size() ? &sets_[static_cast<std::size_t>(index)] : nullptr;
}

QString RivalryScreen::PeriodText() const {
    const std::string name = rivalry::PeriodName(period_, today_);
    const int index = sets->currentIndex();
    if (index < 0 || static_cast<std::size_t>(index) >= sets_.size()) return QString::fromStdString(name);
    const auto i = static_cast<std::size_t>(index);
    return QString::fromStdString(rivalry::PeriodOf(sets_[i], chosen_[i], name));
}

QList<QChartView*> RivalryScreen::Charts() const {
    return {roundsChart, sharesChart, tourneysChart, tracksChart, cupsChart, ratingsChart};
}

void RivalryScreen::Fill() {
    const int index = sets->currentIndex();
    const bool known = index >= 0 && static_cast<std::size_t>(index) < sets_.size();
    const bool played = known && !sets_[static_cast<std::size_t>(index)].rounds.empty();
    static const std::vector<bool> none;
    const std::vector<bool>& chosen = known ? chosen_[static_cast<std::size_t>(index)] : none;
    const bool any = std::find(chosen.begin(), chosen.end(), true) != chosen.end();
    // Nothing to draw: the sentence in place of the tabs, and nothing to save.
    empty->setText(played ? QStringLiteral("No Round of this Player Set falls in the period: choose another.")
                          : QStringLiteral("Record a Round to see the rivalry."));
    const bool ready = !WorkingOut();
    pages->setCurrentWidget(!any ? empty : ready ? static_cast<QWidget*>(tabs) : working);
    for (QWidget* w : {static_cast<QWidget*>(savePng), static_cast<QWidget*>(savePdf)}) w->setEnabled(any && ready);
    periodShown->setText(PeriodText());
    drawTab_.clear();
    tabsLeft_->stop();
    if (!known || !ready) {
        status->setText(known ? QString()
                              : QStringLiteral("No Player Set has a history yet: the rivalry begins with the next Round recorded."));
        rawLines->setEnabled(false);
        form->clear();
        roundValue->clear();
        if (ready) Q_EMIT Filled();
        return;
    }
    const rivalry::SetRounds& set = sets_[static_cast<std::size_t>(index)];
    const rivalry::SetRivalry& r = shown_.Shown();
    const QString p1 = QString::fromStdString(set.player1), p2 = QString::fromStdString(set.player2);
    status->setText(RivalryNotes(set, r));
    form->setText(FormStrip(r, p1, p2, colours_));
    rawLines->setEnabled(r.rounds.size() >= rivalry::kLongSeries);
    p1_ = p1;
    p2_ = p2;
    focusRound_ = -1;
    roundValue->clear();
    // Each tab is drawn by a step of its own, the tab on show first.
    const int count = tabs->count();
    drawTab_.assign(static_cast<std::size_t>(count), {});
    const auto step = [this](QWidget* page, std::function<void()> draw) {
        drawTab_[static_cast<std::size_t>(tabs->indexOf(page))] = std::move(draw);
    };
    step(roundsChart->parentWidget(), [this, &r, p1, p2] { DrawRounds(r, p1, p2); });
    step(tourneysChart, [this, &r, p1, p2] { DrawTourneysTab(tourneysChart, r, p1, p2, colours_); });
    step(tracksChart->parentWidget(), [this, &r, p1, p2] { DrawTracksTab(tracksChart, tracksTable, r, p1, p2, colours_); });
    step(cupsChart, [this, &r, p1, p2] { DrawCupsTab(cupsChart, r, p1, p2, colours_); });
    step(recordsTable, [this, &r, &set] { FillRecordsTab(recordsTable, r, set, colours_); });
    step(headToHeadTable, [this, p1, p2] { FillHeadToHeadTab(headToHeadTable, *shown_.headToHead, p1, p2, colours_); });
    step(ratingsTable->parentWidget(), [this] {
        if (ratingsDrawn_ == shown_.ratings.get()) return;
        DrawRatingsTab(ratingsChart, ratingsTable, *shown_.ratings, colours_);
        ratingsDrawn_ = shown_.ratings.get();
    });
    DrawTab(tabs->currentIndex());
    if (where_ == Working::Here) {
        while (DrawNextTab()) {
        }
    } else {
        // The others one an event-loop turn each, so that the window answers
        // in between (a timer, not a posted call: the loop takes every call
        // posted while it delivers them in the same turn); a tab chosen before
        // its turn is drawn as it is chosen.
        tabsLeft_->start();
    }
}

void RivalryScreen::DrawTab(int tab) {
    if (tab < 0 || static_cast<std::size_t>(tab) >= drawTab_.size() || !drawTab_[static_cast<std::size_t>(tab)]) return;
    const std::function<void()> draw = std::move(drawTab_[static_cast<std::size_t>(tab)]);
    drawTab_[static_cast<std::size_t>(tab)] = nullptr;
    draw();
    Q_EMIT TabDrawn(tab);
}

bool RivalryScreen::DrawNextTab() {
    const auto next = std::find_if(drawTab_.begin(), drawTab_.end(), [](const auto& draw) { return static_cast<bool>(draw); });
    if (next == drawTab_.end()) {
        Q_EMIT Filled();
        return false;
    }
    DrawTab(static_cast<int>(next - drawTab_.begin()));
    return true;
}

void RivalryScreen::DrawRounds(const rivalry::SetRivalry& r, const QString& p1, const QString& p2) {
    DrawRoundsTab(roundsChart, sharesChart, r, p1, p2, colours_, rawLines->isChecked());
    for (QChartView* v : {roundsChart, sharesChart})
        for (QAbstractSeries* s : v->chart()->series())
            if (auto* xy = qobject_cast<QXYSeries*>(s))
                connect(xy, &QXYSeries::hovered, this, [this](const QPointF& point, bool over) {
                    if (!over || Shown().rounds.empty()) return;
                    // The Round of that number, or the nearest one the period holds.
                    const auto number = static_cast<int>(std::lround(point.x()));
                    const auto at = std::lower_bound(Shown().rounds.begin(), Shown().rounds.end(), number,
                                                     [](const rivalry::RoundPoint& p, int n) { return p.number < n; });
                    ShowRound(static_cast<int>(std::min(at - Shown().rounds.begin(), static_cast<std::ptrdiff_t>(Shown().rounds.size()) - 1)));
                    QToolTip::showText(QCursor::pos(), roundValue->text());
                });
}

QString RivalryScreen::TabTitle() const { return tabs->tabText(tabs->currentIndex()).remove(QLatin1Char('&')); }

QStringList RivalryScreen::TabHeader(int tab) const {
    const int index = sets->currentIndex();
    if (index < 0 || static_cast<std::size_t>(index) >= sets_.size()) return {};
    const rivalry::SetRounds& set = sets_[static_cast<std::size_t>(index)];
    return {QStringLiteral("%1 v %2 (%3): %4").arg(QString::fromStdString(set.player1), QString::fromStdString(set.player2),
                                                   QString::fromStdString(set.difficulty), tabs->tabText(tab).remove(QLatin1Char('&'))),
            PeriodText() + (tabs->widget(tab) == ratingsTable->parentWidget() ? QStringLiteral("; ratings across every Player Set") : QString())};
}

QList<PicturePart> RivalryScreen::TabParts(int tab) const {
    // The tab's own charts and tables, in the order it shows them.
    QList<PicturePart> parts;
    QWidget* page = tabs->widget(tab);
    QList<QWidget*> shown = {page};
    if (auto* split = qobject_cast<QSplitter*>(page)) {
        shown.clear();
        for (int i = 0; i < split->count(); ++i) shown << split->widget(i);
    }
    for (QWidget* w : shown) {
        if (auto* chart = qobject_cast<QChartView*>(w)) parts.push_back({chart, nullptr});
        if (auto* table = qobject_cast<QTableWidget*>(w)) parts.push_back({nullptr, table});
    }
    return parts;
}

bool RivalryScreen::SaveCurrent(const QString& path) {
    const QStringList header = TabHeader(tabs->currentIndex());
    if (header.isEmpty()) return false;
    if (!SavePicture(path, header, TabParts(tabs->currentIndex()), std::max(tabs->currentWidget()->width(), 640))) return false;
    notice->setText(QStringLiteral("Saved as %1").arg(QDir::toNativeSeparators(path)));
    return true;
}

QString RivalryScreen::DefaultSavePath(const QString& suffix) const {
    const int index = sets->currentIndex();
    const std::string key = index >= 0 && static_cast<std::size_t>(index) < sets_.size() ? sets_[static_cast<std::size_t>(index)].key : "Rivalry";
    const QString folder = QStandardPaths::writableLocation(suffix == QStringLiteral("pdf") ? QStandardPaths::DocumentsLocation
                                                                                           : QStandardPaths::PicturesLocation);
    const QString name = QString::fromStdString(rivalry::SavedFileName(key, TabTitle().toStdString(), suffix.toStdString()));
    return folder.isEmpty() ? name : QDir(folder).filePath(name);
}

void RivalryScreen::Save(const QString& suffix) {
    const QString path = QFileDialog::getSaveFileName(
        this, QStringLiteral("Save"), DefaultSavePath(suffix),
        suffix == QStringLiteral("pdf") ? QStringLiteral("PDF files (*.pdf)") : QStringLiteral("PNG pictures (*.png)"));
    if (path.isEmpty()) return;
    if (!SaveCurrent(path)) QMessageBox::critical(this, QCoreApplication::applicationName(), QStringLiteral("Could not write ") + path + QStringLiteral("."));
}

}  // namespace tt::ui
