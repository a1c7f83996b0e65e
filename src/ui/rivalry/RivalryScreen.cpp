/*
 * Shows the rivalry of one Player Set over a period as seven tabs of charts and tables, and saves
 * the tab on show as a PNG or a PDF page. TakePeriod turns the period into one Round mask per set
 * in chosen_. Ask then gets figures from store_, working them out at once when where_ is
 * Working::Here, else on a one-thread pool with the answer posted back. asked_ numbers every ask,
 * so an answer that comes late is kept but not shown. Fill picks the page to show and has PlanTabs
 * make one drawing step per tab; the tab on show is drawn at once and the rest one per zero-time
 * timer turn. TabHeader and TabParts give SavePicture and the season report each tab's text and
 * parts.
 */
#include "ui/rivalry/RivalryScreen.h"

#include <QCheckBox>
#include <QTimer>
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
#include <QTabBar>
#include <QTabWidget>
#include <QTableWidget>
#include <QVBoxLayout>
#include <QtCharts/QChart>
#include <QtCharts/QChartView>
#include <algorithm>
#include <cmath>

#include "rivalry/ChartFigures.h"
#include "rivalry/SavedPicture.h"
#include "ui/kit/Plural.h"
#include "ui/kit/ScreenFit.h"
#include "ui/rivalry/RivalryPicture.h"
#include "ui/rivalry/RivalryTabs.h"

namespace tt::ui {

namespace {

RivalryChart* NewChartView(QWidget* parent, const QString& name) { return new RivalryChart(name, parent); }

// An empty header list leaves the table with no columns.
QTableWidget* NewTable(QWidget* parent, const QString& name, const QStringList& headers) {
    auto* t = NewFigureTable(parent, name);
    t->setColumnCount(static_cast<int>(headers.size()));
    t->setHorizontalHeaderLabels(headers);
    return t;
}

// A single step function shared by every screen, empty until SetWorkerStepForTesting sets it. The
// worker calls it from its own thread when a job begins and once the answer is posted.
RivalryScreen::WorkerStepFunction& WorkerStepHook() {
    static RivalryScreen::WorkerStepFunction step;
    return step;
}

// A splitter of `top` over `bottom` (or beside it), `topShare` tenths of the room for `top`.
QSplitter* Split(QWidget* parent, QWidget* top, QWidget* bottom, int topShare, Qt::Orientation way = Qt::Vertical) {
    // Stretch factors out of ten: a topShare of 6 gives the first widget 6 parts and the second 4.
    auto* s = new QSplitter(way, parent);
    s->addWidget(top);
    s->addWidget(bottom);
    s->setStretchFactor(0, topShare);
    s->setStretchFactor(1, 10 - topShare);
    return s;
}

}  // namespace

void RivalryScreen::SetWorkerStepForTesting(WorkerStepFunction step) { WorkerStepHook() = std::move(step); }

// The widgets are made in the order Tab visits them.
RivalryScreen::RivalryScreen(QWidget* parent, std::vector<rivalry::SetRounds> playerSets, Working where)
    : QDialog(parent), sets_(std::move(playerSets)), today_(Today()), colours_(rivalry::People(sets_)), where_(where) {
    worker_.setMaxThreadCount(1);
    setWindowTitle(QStringLiteral("Rivalry"));
    setAccessibleName(QStringLiteral("Rivalry"));
    MakeChoices();
    MakeTabs();
    MakeButtons();
    LayOut();
    Connect();
    // Runs last because it calls Ask and Fill, which use widgets from every Make step and the
    // timer made in Connect.
    TakePeriod();
    FitToScreen(*this, {900, 620});  // once the tabs are filled and know the room they need
    sets->setFocus();
}

void RivalryScreen::MakeChoices() {
    sets = new QComboBox(this);
    sets->setAccessibleName(QStringLiteral("Player Set"));
    // Items are added before Connect, so filling the combo box triggers no Ask while the tabs
    // don't exist.
    for (const auto& s : sets_) sets->addItem(QString::fromStdString(s.key));
    setLabel_ = new QLabel(QStringLiteral("&Player Set:"), this);
    setLabel_->setBuddy(sets);
    periodControls = new PeriodControls(this);
    // These members point at the period control's own widgets; they are not copies.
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
}

void RivalryScreen::MakeTabs() {
    tabs = new QTabWidget(this);
    tabs->setAccessibleName(QStringLiteral("Rivalry views"));
    // Its tab bar takes the focus and is read as the tabs; the widget around it is no stop of its own.
    tabs->setFocusPolicy(Qt::NoFocus);
    tabs->tabBar()->setFocusPolicy(Qt::TabFocus);
    roundsChart = NewChartView(this, QStringLiteral("Round totals"));
    sharesChart = NewChartView(this, QStringLiteral("Share of Rounds won"));
    roundsChart->setMinimumSize(420, 220);
    sharesChart->setMinimumSize(420, 170);
    tourneysChart = NewChartView(this, QStringLiteral("Tourney results"));
    tracksChart = NewChartView(this, QStringLiteral("Races won per track"));
    tracksChart->setMinimumHeight(480);  // a line, with room to spare, for each of the sixteen tracks' names
    cupsChart = NewChartView(this, QStringLiteral("Mean points per cup"));
    ratingsChart = NewChartView(this, QStringLiteral("Rating trends"));
    // The Track column and four columns with blank headers.
    tracksTable = NewTable(this, QStringLiteral("Tracks"), {QStringLiteral("Track"), QString(), QString(), QString(), QString()});
    recordsTable = NewTable(this, QStringLiteral("Records"),
                            {QStringLiteral("Record"), QStringLiteral("Who"), QStringLiteral("Figure"), QStringLiteral("Date")});
    headToHeadTable = NewTable(this, QStringLiteral("Head to head"), {});
    ratingsTable = NewTable(this, QStringLiteral("Ratings"),
                            {QStringLiteral("Rank"), QStringLiteral("Name"), QStringLiteral("Rating"), QStringLiteral("Trend"), QStringLiteral("Rounds"),
                             QStringLiteral("Won"), QStringLiteral("Drawn"), QStringLiteral("Lost")});
    roundsTable = NewFigureTable(this, QStringLiteral("Rounds table"));
    tourneysTable = NewFigureTable(this, QStringLiteral("Tourneys table"));
    cupsTable = NewFigureTable(this, QStringLiteral("Cups table"));
    // Three stacks, each pairing a tab's chart, or the Rounds splitter of two charts, with its
    // table. ShowTables switches them, and TabParts recognises them by this list.
    chartOrTable_ = {ChartOrTable(Split(this, roundsChart, sharesChart, 6), roundsTable, this), ChartOrTable(tourneysChart, tourneysTable, this),
                     ChartOrTable(cupsChart, cupsTable, this)};
    tabs->addTab(chartOrTable_[0], QStringLiteral("&Rounds"));
    tabs->addTab(chartOrTable_[1], QStringLiteral("&Tourneys"));
    tabs->addTab(Split(this, tracksChart, tracksTable, 6, Qt::Horizontal), QStringLiteral("Trac&ks"));
    tabs->addTab(chartOrTable_[2], QStringLiteral("&Cups"));
    tabs->addTab(recordsTable, QStringLiteral("R&ecords"));
    tabs->addTab(headToHeadTable, QStringLiteral("&Head to head"));
    // Seven tabs in all, at indexes 0 to 6. The ratings table's parent is this splitter, which
    // TabHeader tests to add its note.
    tabs->addTab(Split(this, ratingsTable, ratingsChart, 4), QStringLiteral("R&atings"));
}

void RivalryScreen::MakeButtons() {
    savePng = new QPushButton(QStringLiteral("Save as P&NG..."), this);
    savePdf = new QPushButton(QStringLiteral("Save as P&DF..."), this);
    close_ = new QPushButton(QStringLiteral("Close"), this);
    notice = new QLabel(this);
    notice->setAccessibleName(QStringLiteral("Saved"));
    notice->setTextInteractionFlags(Qt::TextSelectableByMouse);
    roundValue = new QLabel(this);
    roundValue->setAccessibleName(QStringLiteral("Round on show"));
    for (RivalryChart* v : {roundsChart, sharesChart})
        v->setToolTip(QStringLiteral("Point at a Round, or move along them with the arrow keys, for its totals"));
    showTables = new QPushButton(QStringLiteral("Show as ta&bles"), this);
    showTables->setCheckable(true);
    showTables->setAutoDefault(false);
    showTables->setToolTip(QStringLiteral("The figures of each chart as a table in its place (Alt+B)"));
    rawLines = new QCheckBox(QStringLiteral("Every Round's &lines"), this);
    // kAverageWindow is the number of Rounds in the mean drawn when the box is clear.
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
    // Fill shows one of these: the tabs, the empty sentence, or the working notice.
    pages = new QStackedWidget(this);
    pages->addWidget(tabs);
    pages->addWidget(empty);
    pages->addWidget(working);
    savePng->setAccessibleName(QStringLiteral("Save the view on show as a PNG picture"));
    savePdf->setAccessibleName(QStringLiteral("Save the view on show as a PDF page"));
    for (QPushButton* b : {savePng, savePdf}) b->setAutoDefault(false);
}

void RivalryScreen::LayOut() {
    auto* top = new QHBoxLayout;
    top->addWidget(setLabel_);
    top->addWidget(sets, 1);
    top->addSpacing(12);
    top->addWidget(periodControls);
    // The buttons go on in a second line where the screen is too narrow for one.
    auto* actions = new QWidget(this);
    auto* actionRow = new WrappingRow(actions);
    for (QWidget* w : std::initializer_list<QWidget*>{savePng, savePdf, rawLines, notice}) actionRow->addWidget(w);
    auto* buttons = new QHBoxLayout;
    buttons->addWidget(actions, 1);
    buttons->addWidget(close_, 0, Qt::AlignBottom);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(top);
    layout->addWidget(periodShown);
    layout->addWidget(status);
    layout->addWidget(form);
    layout->addWidget(Scrolling(pages, this), 1);  // on a small screen the tabs scroll; the buttons stay
    // The values under the marker, and the tables in the charts' place, on a row
    // of their own: the buttons' row is as wide as a small screen allows.
    auto* valueRow = new QHBoxLayout;
    valueRow->addWidget(roundValue, 1);
    valueRow->addWidget(showTables);
    layout->addLayout(valueRow);
    layout->addLayout(buttons);
}

void RivalryScreen::Connect() {
    for (RivalryChart* v : {roundsChart, sharesChart}) {
        // Both charts' markers on the same Round, its values under them.
        connect(v, &RivalryChart::MarkerMoved, this, [this, v](int index, const QString& text) {
            roundValue->setText(text);
            (v == roundsChart ? sharesChart : roundsChart)->FollowMarker(index);
        });
    }
    connect(showTables, &QPushButton::toggled, this, [this](bool on) { ShowTables(chartOrTable_, on); });
    // Ctrl+Tab and Ctrl+Shift+Tab turn the tabs wherever the focus is.
    auto* next = new QShortcut(QKeySequence(Qt::CTRL | Qt::Key_Tab), this);
    auto* previous = new QShortcut(QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_Backtab), this);
    // Turning wraps around: next from tab 6 gives (6 + 1) % 7 = 0, and previous from tab 0 gives
    // (0 + 7 - 1) % 7 = 6.
    connect(next, &QShortcut::activated, this, [this] { tabs->setCurrentIndex((tabs->currentIndex() + 1) % tabs->count()); });
    connect(previous, &QShortcut::activated, this,
            [this] { tabs->setCurrentIndex((tabs->currentIndex() + tabs->count() - 1) % tabs->count()); });
    connect(sets, &QComboBox::currentIndexChanged, this, [this] {
        Ask();
        GrowToFit(*this);  // another Player Set's tables may ask for more room
    });
    connect(savePng, &QPushButton::clicked, this, [this] { Save(QStringLiteral("png")); });
    connect(savePdf, &QPushButton::clicked, this, [this] { Save(QStringLiteral("pdf")); });
    connect(close_, &QPushButton::clicked, this, &QDialog::accept);
    // The lines setting changes the Rounds chart, so Fill plans and redraws every tab.
    connect(rawLines, &QCheckBox::toggled, this, [this] { Fill(); });
    // A tab chosen before its turn is drawn now; one already drawn has no step left, and DrawTab
    // does nothing.
    connect(tabs, &QTabWidget::currentChanged, this, [this](int tab) { DrawTab(tab); });
    // The tabs, filled now, may ask for more room: the window grows where the
    // screen has it, rather than scrolling them.
    connect(this, &RivalryScreen::Filled, this, [this] { GrowToFit(*this); });
    // A single-shot timer with zero delay that restarts while DrawNextTab finds a step, so it
    // draws one tab per event-loop turn.
    tabsLeft_ = new QTimer(this);
    tabsLeft_->setSingleShot(true);
    tabsLeft_->setInterval(0);
    connect(tabsLeft_, &QTimer::timeout, this, [this] {
        if (DrawNextTab()) tabsLeft_->start();
    });
    connect(periodControls, &PeriodControls::Changed, this, [this] { TakePeriod(); });
}

RivalryScreen::~RivalryScreen() {
    // The part under way ends with the work; nothing it finds is shown.
    stop_ = true;
    stop_.notify_all();
    worker_.waitForDone();
}

void RivalryScreen::showEvent(QShowEvent* event) {
    QDialog::showEvent(event);
    sets->setFocus();
}

void RivalryScreen::ShowPlayerSet(const QString& key) { sets->setCurrentText(key); }

void RivalryScreen::TakePeriod() {
    const std::optional<rivalry::Period> p = periodControls->Chosen();
    // A refused period keeps period_ and chosen_ as they were; the label names the period still on
    // show.
    if (!p) {
        periodShown->setText(periodControls->Refusal() + QStringLiteral(": still showing ") + PeriodText());
        return;
    }
    period_ = *p;
    chosen_.clear();
    chosen_.reserve(sets_.size());
    // One mask per set, in the order of sets_, so changing the Player Set needs no new masks.
    for (const rivalry::SetRounds& s : sets_) chosen_.push_back(rivalry::RoundsIn(s, period_, today_));
    Ask();
}

void RivalryScreen::Ask() {
    // Every ask gets a new number; only an answer carrying the latest number is shown.
    const int ask = ++asked_;
    const int index = sets->currentIndex();
    if (index < 0 || static_cast<std::size_t>(index) >= sets_.size()) {
        // With no valid set the shown figures are emptied, so Fill shows the empty page.
        shown_ = {};
        shownAsk_ = ask;
        Fill();
        return;
    }
    // The store returns what it has kept for this set and its masks, which may be incomplete.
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
    // A job is already running: this ask is only marked, and the wanted figures are dropped. When
    // the running job ends, Ask is called again and starts afresh.
    if (running_)
        askAgain_ = true;  // asked again, with what it kept, once the running ask ends
    else
        WorkOutApart(std::move(wanted), ask);
}

void RivalryScreen::WorkOutApart(rivalry::Figures wanted, int ask) {
    running_ = true;
    // The job copies what it needs into its capture. Its answer is posted to the GUI thread with a
    // queued call, so running_, store_ and the shown figures change only there.
    worker_.start([this, wanted = std::move(wanted), ask]() mutable {
        const WorkerStepFunction& step = WorkerStepHook();
        if (step) step(WorkerStep::Begins, stop_);
        rivalry::Figures found = rivalry::WorkOut(sets_, std::move(wanted), &stop_);
        QMetaObject::invokeMethod(this, [this, found = std::move(found), ask]() mutable {
            running_ = false;
            // Even a late answer is kept, so a later ask for the same figures finds them. Example:
            // ask 3 runs while ask 4 comes in; answer 3 arrives with asked_ at 4, so it is kept,
            // not shown, and Ask runs again as ask 5.
            store_.Keep(found);
            if (ask == asked_) {
                Found(std::move(found), ask);
            } else if (askAgain_) {
                askAgain_ = false;
                Ask();
            }
        }, Qt::QueuedConnection);
        if (step) step(WorkerStep::Answered, stop_);
    });
}

void RivalryScreen::Found(rivalry::Figures found, int ask) {
    shown_ = std::move(found);
    shownAsk_ = ask;
    Fill();
}

const rivalry::SetRivalry& RivalryScreen::Shown() const {
    static const rivalry::SetRivalry none;
    // Returns an empty rivalry, not stale figures, whenever the figures are incomplete or being
    // worked out.
    return shown_.Complete() && !WorkingOut() ? shown_.Shown() : none;
}

const rivalry::SetRounds* RivalryScreen::ShownSet() const {
    const int index = sets->currentIndex();
    // Null when no set is chosen; the report code checks for this before using it.
    return index >= 0 && static_cast<std::size_t>(index) < sets_.size() ? &sets_[static_cast<std::size_t>(index)] : nullptr;
}

QString RivalryScreen::PeriodText() const {
    const int index = sets->currentIndex();
    // With no set the period is named by itself; otherwise it is described through that set's
    // mask.
    if (index < 0 || static_cast<std::size_t>(index) >= sets_.size())
        return QString::fromStdString(rivalry::PeriodName(period_, today_, LocaleCount));
    const auto i = static_cast<std::size_t>(index);
    return QString::fromStdString(rivalry::PeriodOf(sets_[i], chosen_[i], period_, today_, LocaleCount));
}

QList<RivalryChart*> RivalryScreen::Charts() const {
    return {roundsChart, sharesChart, tourneysChart, tracksChart, cupsChart, ratingsChart};
}

void RivalryScreen::Fill() {
    const int index = sets->currentIndex();
    // known: the index names a set; played: that set has Rounds; any: at least one of them falls
    // in the period.
    const bool known = index >= 0 && static_cast<std::size_t>(index) < sets_.size();
    const bool played = known && !sets_[static_cast<std::size_t>(index)].rounds.empty();
    static const std::vector<bool> none;
    const std::vector<bool>& chosen = known ? chosen_[static_cast<std::size_t>(index)] : none;
    const bool any = std::find(chosen.begin(), chosen.end(), true) != chosen.end();
    // Nothing to draw: the sentence in place of the tabs, and nothing to save.
    empty->setText(played ? QStringLiteral("No Round of this Player Set falls in the period: choose another.")
                          : QStringLiteral("Record a Round to see the rivalry."));
    const bool ready = !WorkingOut();
    // Nothing in the period shows the sentence. Figures not ready show the working notice;
    // otherwise the tabs show.
    pages->setCurrentWidget(!any ? empty : ready ? static_cast<QWidget*>(tabs) : working);
    // Saving needs something drawn, so both buttons follow any and ready.
    for (QWidget* w : {static_cast<QWidget*>(savePng), static_cast<QWidget*>(savePdf)}) w->setEnabled(any && ready);
    periodShown->setText(PeriodText());
    // Steps planned for earlier figures are dropped and the timer stopped, so none of them runs
    // against new figures.
    drawTab_.clear();
    tabsLeft_->stop();
    if (!known || !ready) {
        status->setText(known ? QString()
                              : QStringLiteral("No Player Set has a history yet: the rivalry begins with the next Round recorded."));
        rawLines->setEnabled(false);
        form->clear();
        roundValue->clear();
        // Filled is sent only when no work is pending; while working, it comes with the later Fill
        // that shows the answer.
        if (ready) Q_EMIT Filled();
        return;
    }
    const rivalry::SetRounds& set = sets_[static_cast<std::size_t>(index)];
    const rivalry::SetRivalry& r = shown_.Shown();
    const QString p1 = QString::fromStdString(set.player1), p2 = QString::fromStdString(set.player2);
    status->setText(RivalryNotes(set, r));
    form->setText(FormStrip(r, p1, p2, colours_));
    // The lines option is offered only for a series of at least kLongSeries Rounds.
    rawLines->setEnabled(r.rounds.size() >= rivalry::kLongSeries);
    p1_ = p1;
    p2_ = p2;
    roundValue->clear();
    PlanTabs(set, r, p1, p2);
    DrawTab(tabs->currentIndex());
    // Working here draws every tab before returning; otherwise the timer draws one tab a turn.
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

// Each tab is drawn by a step of its own, the tab on show first.
void RivalryScreen::PlanTabs(const rivalry::SetRounds& set, const rivalry::SetRivalry& r, const QString& p1, const QString& p2) {
    // drawTab_ has one slot per tab; `step` puts a drawing into the slot of the tab that is, or
    // contains, the given widget.
    const int count = tabs->count();
    drawTab_.assign(static_cast<std::size_t>(count), {});
    // The tab that holds `part`, however deep in it.
    const auto step = [this](QWidget* part, std::function<void()> draw) {
        for (int tab = 0; tab < tabs->count(); ++tab)
            if (tabs->widget(tab) == part || tabs->widget(tab)->isAncestorOf(part)) {
                drawTab_[static_cast<std::size_t>(tab)] = std::move(draw);
                return;
            }
    };
    // The period's text is captured once, so every chart's label matches the line Fill just set.
    const QString named = periodShown->text();
    // `r` and `set` are held by reference. shown_ is replaced only in Ask and Found, each followed
    // by Fill, which empties drawTab_ before any new step runs.
    step(roundsChart, [this, &r, p1, p2, named] {
        DrawRoundsTab(roundsChart, sharesChart, roundsTable, r, p1, p2, colours_, rawLines->isChecked());
        for (RivalryChart* chart : {roundsChart, sharesChart}) chart->SetPeriod(named);
    });
    step(tourneysChart, [this, &r, p1, p2, named] {
        DrawTourneysTab(tourneysChart, tourneysTable, r, p1, p2, colours_);
        tourneysChart->SetPeriod(named);
    });
    step(tracksChart, [this, &r, p1, p2, named] {
        DrawTracksTab(tracksChart, tracksTable, r, p1, p2, colours_);
        tracksChart->SetPeriod(named);
    });
    step(cupsChart, [this, &r, p1, p2, named] {
        DrawCupsTab(cupsChart, cupsTable, r, p1, p2, colours_);
        cupsChart->SetPeriod(named);
    });
    step(recordsTable, [this, &r, &set] { FillRecordsTab(recordsTable, r, set, colours_); });
    step(headToHeadTable, [this, p1, p2] { FillHeadToHeadTab(headToHeadTable, *shown_.headToHead, p1, p2, colours_); });
    step(ratingsTable, [this, named] {
        // Ratings are drawn only when a different ratings object comes in; switching to a set with
        // the same object leaves the drawn tab as it is.
        if (ratingsDrawn_ == shown_.ratings.get()) return;
        DrawRatingsTab(ratingsChart, ratingsTable, *shown_.ratings, colours_);
        ratingsChart->SetPeriod(named);
        ratingsDrawn_ = shown_.ratings.get();
    });
}

void RivalryScreen::DrawTab(int tab) {
    if (tab < 0 || static_cast<std::size_t>(tab) >= drawTab_.size() || !drawTab_[static_cast<std::size_t>(tab)]) return;
    // The step is moved out and its slot cleared before it runs, so each step runs at most once,
    // whether the timer or a tab change reaches it first.
    const std::function<void()> draw = std::move(drawTab_[static_cast<std::size_t>(tab)]);
    drawTab_[static_cast<std::size_t>(tab)] = nullptr;
    draw();
    Q_EMIT TabDrawn(tab);
}

bool RivalryScreen::DrawNextTab() {
    // The first step left, in tab order. When none is left, Filled is sent and false ends the
    // timer chain or the loop in Fill.
    const auto next = std::find_if(drawTab_.begin(), drawTab_.end(), [](const auto& draw) { return static_cast<bool>(draw); });
    if (next == drawTab_.end()) {
        Q_EMIT Filled();
        return false;
    }
    DrawTab(static_cast<int>(next - drawTab_.begin()));
    return true;
}

// Removes the shortcut mark: "Trac&ks" becomes "Tracks".
QString RivalryScreen::TabTitle() const { return tabs->tabText(tabs->currentIndex()).remove(QLatin1Char('&')); }

// Two lines: "A v B (difficulty): Tab", then the period, with a note on the Ratings tab. With no
// set the list is empty, and SaveCurrent refuses.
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
    QList<QWidget*> shown;
    // A chart page and its table: the charts, then the table under them.
    auto* pair = qobject_cast<QStackedWidget*>(page);
    // For a chart-or-table stack, both pages are taken in order, charts then table, whichever one
    // is on show; any other tab page is taken as it is.
    const QList<QWidget*> parted = pair && chartOrTable_.contains(pair) ? QList<QWidget*>{pair->widget(0), pair->widget(1)} : QList<QWidget*>{page};
    for (QWidget* w : parted) {
        // A splitter is opened one level down: the Rounds tab gives roundsChart, sharesChart, then
        // roundsTable.
        if (auto* split = qobject_cast<QSplitter*>(w))
            for (int i = 0; i < split->count(); ++i) shown << split->widget(i);
        else
            shown << w;
    }
    // Only chart views and tables become parts; any other widget is left out.
    for (QWidget* w : shown) {
        if (auto* chart = qobject_cast<QChartView*>(w)) parts.push_back({chart, nullptr});
        if (auto* table = qobject_cast<QTableWidget*>(w)) parts.push_back({nullptr, table});
    }
    return parts;
}

bool RivalryScreen::SaveCurrent(const QString& path) {
    const QStringList header = TabHeader(tabs->currentIndex());
    if (header.isEmpty()) return false;
    // The picture is as wide as the tab on show, but never under 640 pixels; the notice changes
    // only on success.
    if (!SavePicture(path, header, TabParts(tabs->currentIndex()), std::max(tabs->currentWidget()->width(), 640))) return false;
    notice->setText(QStringLiteral("Saved as %1").arg(QDir::toNativeSeparators(path)));
    return true;
}

QString RivalryScreen::DefaultSavePath(const QString& suffix) const {
    const int index = sets->currentIndex();
    const std::string key = index >= 0 && static_cast<std::size_t>(index) < sets_.size() ? sets_[static_cast<std::size_t>(index)].key : "Rivalry";
    // A PDF goes to the documents folder and a PNG to the pictures folder; with no such folder,
    // the bare file name is offered.
    const QString folder = QStandardPaths::writableLocation(suffix == QStringLiteral("pdf") ? QStandardPaths::DocumentsLocation
                                                                                           : QStandardPaths::PicturesLocation);
    const QString name = QString::fromStdString(rivalry::SavedFileName(key, TabTitle().toStdString(), suffix.toStdString()));
    return folder.isEmpty() ? name : QDir(folder).filePath(name);
}

void RivalryScreen::Save(const QString& suffix) {
    const bool pdf = suffix == QStringLiteral("pdf");
    QFileDialog dialog(this, pdf ? QStringLiteral("Save View as PDF Page") : QStringLiteral("Save View as PNG Picture"), DefaultSavePath(suffix),
                       pdf ? QStringLiteral("PDF files (*.pdf)") : QStringLiteral("PNG pictures (*.png)"));
    dialog.setAcceptMode(QFileDialog::AcceptSave);
    dialog.setDefaultSuffix(suffix);
    dialog.setLabelText(QFileDialog::Accept, QStringLiteral("&Save"));
    const QString path = ChooseFile(dialog);
    // An empty path means the dialog was cancelled, and nothing is written or said.
    if (path.isEmpty()) return;
    if (!SaveCurrent(path)) QMessageBox::critical(this, QCoreApplication::applicationName(), QStringLiteral("Could not write ") + path + QStringLiteral("."));
}

}  // namespace tt::ui
