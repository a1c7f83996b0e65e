/*
 * Runs the program's main window, which has three views: a start page with the two-car race and
 * its counters, welcome pages stepped by Timer2, and a statistics view where a Record Set and a
 * Player Set are chosen and drawn. The constructor builds the File menu and every control before
 * it hands the car pictures, counters and timers to Race and the page pictures to Welcome, so
 * those widgets must exist first. viewState_ (0 start page, 1 welcome pages, 3 statistics) and
 * page_ decide what the picture buttons, the Page keys and Escape do. File menu items reach the
 * entry screen, the History window and Keep in Step through ScreenManager, and history changes
 * come back through Hooks to refresh the Player Set list.
 */
#include "ui/screens/Form3.h"

#include <QEvent>
#include <QKeyEvent>
#include <QLineEdit>
#include <QMenuBar>
#include <QPointer>
#include <QShortcut>
#include <QSignalBlocker>
#include <QTimer>
#include <algorithm>
#include <array>

#include "history/Keeper.h"
#include "records/RecordSets.h"
#include "store/SetupLists.h"
#include "ui/history/HistoryActions.h"
#include "ui/kit/Resources.h"
#include "ui/rivalry/RivalryMenu.h"
#include "ui/screens/Help.h"
#include "ui/screens/MusicPort.h"
#include "ui/screens/Race.h"
#include "ui/screens/ScreenManager.h"
#include "ui/screens/Welcome.h"
#include "ui/sync/KeepInStepDialog.h"
#include "ui/sync/KeepInStepRunner.h"

namespace tt::ui {
namespace {

const QString kCaption = QStringLiteral(" Tolvek Tourney");
const QString kRecordSetText = QStringLiteral("Record Set");
const QString kPlayerSetText = QStringLiteral("Select Player Set");

constexpr std::uint32_t kBack = 0x404040;
constexpr std::uint32_t kDesignText = 0xC0C0C0;
constexpr std::uint32_t kText = 0xFFC0C0;
constexpr std::uint32_t kLineColour = 0xC0C0C0;

// A small grey digit label for a car's win count, placed on the window surface at the given
// position.
QLabel* MakeCounter(QWidget* surface, int left, int top) {
    auto* label = new QLabel(QStringLiteral("0"), surface);
    label->setFont(ToQFont(TextFont{QStringLiteral("Small Fonts"), 5.25}));
    QPalette palette = label->palette();
    palette.setColor(QPalette::WindowText, QColor(0xB4, 0xB4, 0xB4));
    label->setPalette(palette);
    // With no filled background, the window's picture shows around the digits.
    label->setAutoFillBackground(false);
    label->move(Px(left), Px(top));
    // adjustSize fits the label to its first text, "0".
    label->adjustSize();
    return label;
}

}  // namespace

Form3::Form3(ScreenManager& screens) : screens_(screens), state_(screens.State()) {
    setObjectName(QStringLiteral("Form3"));
    SetCaption(kCaption);
    setWindowIcon(ProgramIcon());
    SetBackColor(BgrColor(kBack));
    SetForeColor(BgrColor(kDesignText));
    SetPicture(QStringLiteral("FLAG3"));
    (void)Picture(QStringLiteral("FLAG3"), devicePixelRatioF());  // rendered before the first frame
    Surface()->setFont(ToQFont(TextFont{}));
    BuildMenu();
    AddHelpMenu(*MenuBar(), this, screens.Data().Data());
    BuildControls();
    SetInnerSize(6495, 5850);  // the whole of "FLAG3" and every control

    // RaceParts and WelcomeParts hand over widgets that BuildControls created, so both objects
    // must be made after it; welcome_ is given *race_, so race_ comes first.
    race_ = std::make_unique<tt::ui::Race>(RaceParts(), screens.Factories().raceDraw);
    welcome_ = std::make_unique<Welcome>(WelcomeParts(), *race_, page_);

    // Closing the window runs the same Exit as File > Exit.
    connect(this, &Form::CloseRequested, this, &Form3::Exit);
    CenterOnScreen();
}

Form3::~Form3() = default;

void Form3::BuildMenu() {
    mnuFile = MenuBar()->addMenu(QStringLiteral("&File"));  // Alt+F opens it
    // Each item's access key (the letter after "&") is its own within the menu.
    mnuFileUpDate = mnuFile->addAction(QStringLiteral("Up&Date"));
    mnuFileUpDate->setShortcut(QKeySequence(Qt::Key_F1));
    mnuFileStatistics = mnuFile->addAction(QStringLiteral("&Statistics"));
    mnuFileStatistics->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_S));
    mnuFileMusic = mnuFile->addAction(QStringLiteral("&Music"));
    mnuFileMusic->setCheckable(true);
    mnuFileMusic->setChecked(screens_.MusicOn());
    connect(mnuFileMusic, &QAction::toggled, this, &Form3::SwitchMusic);
    mnuFile->addSeparator();
    mnuFileExit = mnuFile->addAction(QStringLiteral("E&xit"));
    mnuFileExit->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_X));
    mnuFileUpDate->setObjectName(QStringLiteral("mnuFileUpDate"));
    mnuFileStatistics->setObjectName(QStringLiteral("mnuFileStatistics"));
    mnuFileMusic->setObjectName(QStringLiteral("mnuFileMusic"));
    mnuFileExit->setObjectName(QStringLiteral("mnuFileExit"));
    // WindowShortcut lets these keys work from any widget of this window, including the two lists,
    // whose own meanings for such keys are overridden in eventFilter.
    for (QAction* action : {mnuFileUpDate, mnuFileStatistics, mnuFileExit})
        action->setShortcutContext(Qt::WindowShortcut);
    connect(mnuFileUpDate, &QAction::triggered, this, [this] { ToEntryScreen(); });
    connect(mnuFileStatistics, &QAction::triggered, this, &Form3::OpenStatistics);
    connect(mnuFileExit, &QAction::triggered, this, &Form3::Exit);
    // Hooks ties the History items back to this window: a change refreshes the Player Sets, a
    // correction opens the entry screen, and the blocked test reads state_.RecordingBlocked.
    const HistoryHooks hooks = Hooks();
    nameUndo_ = AddHistoryItems(this, mnuFile, mnuFileExit, screens_.Keeper(), hooks.changed, hooks.correct, hooks.blocked,
                                screens_.UndoOffers());
    // The Export item is found by its object name; findChild gives nullptr when no such child
    // exists.
    AddRivalryItem(this, mnuFile, mnuFile->findChild<QAction*>(QStringLiteral("mnuFileExport")), screens_.Data());
    AddKeepInStepItem();
}

// File > Keep in Step..., after Import...
void Form3::AddKeepInStepItem() {
    auto* item = new QAction(QStringLiteral("&Keep in Step..."), mnuFile);
    item->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_K));
    item->setShortcutContext(Qt::WindowShortcut);
    item->setObjectName(QStringLiteral("mnuFileKeepInStep"));
    const QList<QAction*> items = mnuFile->actions();
    const auto import = std::find(items.begin(), items.end(), mnuFile->findChild<QAction*>(QStringLiteral("mnuFileImport")));
    // insertAction puts the item before its argument, so inserting before the action that follows
    // Import places it right after Import; when Import is missing (find never matches nullptr) or
    // is the last action, the item goes before Exit.
    mnuFile->insertAction(import != items.end() && import + 1 != items.end() ? *(import + 1) : mnuFileExit, item);
    connect(item, &QAction::triggered, this, [this] {
        // No dialog opens when Refused returns true for the blocked hook.
        if (Refused(this, Hooks().blocked)) return;
        KeepInStepDialog dialog(this, screens_.Data(), screens_.KeepInStep());
        dialog.exec();
    });
}

// After an undo, a correction, a deletion, a rebuild or an import: the Player
// Set list as it now is, and a page on show drawn again from the file.
void Form3::AfterHistoryChange() {
    screens_.KeepInStep().Changed();
    // Saved because clear() below empties the edit text.
    const QString shown = Combo2->currentText();
    {
        // With signals held back, clearing and refilling the list do not run its change handlers
        // on passing values.
        const QSignalBlocker quiet(Combo2);
        Combo2->clear();
        // If the list cannot be read, Combo2 stays empty and nothing is reported here.
        if (auto entries = store::ReadEntries(screens_.Data(), store::SetupList::Keys))
            for (const std::string& key : *entries) AddItem(Combo2, QString::fromStdString(key));
        // Combo2 is editable, so setCurrentText sets the edit text, which is put back even if that
        // key is no longer listed.
        Combo2->setCurrentText(shown);
    }
    // Combo1 is on show only in the statistics view; a redraw is scheduled only when a set has
    // already been drawn.
    if (Combo1->isVisible() && !statistics_.DrawnSetKey().empty()) ScheduleDraw();
}

void Form3::BuildControls() {
    BuildChoosers();
    BuildPictures();
    BuildTimers();
    BuildKeyboard();
    BuildPageKeys();

    // The first three timers start the Record Set drawing, the welcome page step and the music
    // switch.
    connect(Timer1, &Timer::Tick, this, &Form3::DrawRecordSet);
    connect(Timer2, &Timer::Tick, this, [this] { welcome_->PageStep(); });
    connect(Timer3, &Timer::Tick, this, &Form3::MusicSwitch);
    // Clicking PROCEED starts Timer2, as Page Down on page 1 does in BuildPageKeys.
    connect(Picture6, &PictureBox::Clicked, Timer2, &Timer::Start);
    connect(Picture9, &PictureBox::Clicked, this, &Form3::Picture9Click);
    connect(Picture10, &PictureBox::Clicked, this, &Form3::Picture10Click);
    connect(Picture11, &PictureBox::Clicked, this, &Form3::PreviousRecordSet);
    connect(Picture12, &PictureBox::Clicked, this, &Form3::NextRecordSet);
    connect(Command2, &QPushButton::clicked, this, &Form3::Go);
}

// The page's lines, the Record Set and Player Set choosers and "Go".
void Form3::BuildChoosers() {
    QWidget* s = Surface();
    const QColor back = BgrColor(kBack);
    const QColor text = BgrColor(kText);

    Line1 = new Line(s, 285, 720, 6115, 720, BgrColor(kLineColour));
    Line2 = new Line(s, 3120, 720, 3120, 4320, BgrColor(kLineColour));
    Line3 = new Line(s, 600, 3000, 4680, 3000, BgrColor(kLineColour));
    // All three lines start hidden; OpenStatistics shows Line1.
    for (Line* line : {Line1, Line2, Line3}) line->hide();

    Combo1 = MakeCombo(s, 2520, 250, 1215, 315, back, text, kRecordSetText);
    Combo1->setObjectName(QStringLiteral("Combo1"));
    Combo2 = MakeCombo(s, 3840, 250, 1815, 315, back, text, kPlayerSetText);
    Combo2->setObjectName(QStringLiteral("Combo2"));
    Command2 = new QPushButton(QStringLiteral("Go"), s);
    Command2->setObjectName(QStringLiteral("Command2"));
    PlaceTwips(Command2, 5760, 250, 375, 330);
    QPalette face = Command2->palette();
    face.setColor(QPalette::Button, BgrColor(0xC0C0C0));
    face.setColor(QPalette::ButtonText, Qt::black);
    Command2->setPalette(face);
    // The choosers and Go start hidden and disabled until OpenStatistics.
    for (QWidget* w : std::initializer_list<QWidget*>{Combo1, Combo2, Command2}) ShowEnabled(w, false);
    for (QComboBox* combo : {Combo1, Combo2}) {
        // Both are watched: FocusOut is handled on the combo, while ShortcutOverride reaches the
        // line edit that holds the focus.
        combo->installEventFilter(this);
        combo->lineEdit()->installEventFilter(this);
    }
}

// The leaders' marks, the trophy, the page's picture buttons and the two cars' counters.
void Form3::BuildPictures() {
    QWidget* s = Surface();
    Picture1 = new PictureBox(s);
    Picture2 = new PictureBox(s);
    Picture3 = new PictureBox(s);
    Picture4 = new PictureBox(s);
    // LeaderMark reads Picture1..Picture4, so they are created before this loop.
    for (int i = 1; i <= 4; ++i) {
        LeaderMark(i)->SetPicture(QStringLiteral("SMILEY"));
        LeaderMark(i)->hide();
    }
    Picture5 = new PictureBox(s);
    Picture5->SetPicture(QStringLiteral("TROPHY"));
    Picture5->hide();

    Picture6 = new PictureBox(s, 4270, 5400);
    Picture6->SetPicture(QStringLiteral("PROCEED"));
    // PROCEED starts unusable; BuildPageKeys checks that it is both visible and enabled before a
    // key steps a welcome page.
    Picture6->ShowEnabled(false);
    Picture7 = new PictureBox(s, 300, 260);
    Picture7->hide();

    Picture9 = new PictureBox(s, 2340, 5400);
    Picture9->SetPicture(QStringLiteral("INSTRUCTIONS"));
    Picture10 = new PictureBox(s, 5240, 4770);
    Picture10->SetPicture(QStringLiteral("RESTART"));
    Picture10->ShowEnabled(false);
    Picture11 = new PictureBox(s, 4320, 4440);
    Picture11->SetPicture(QStringLiteral("ARROW1"));
    Picture11->ShowEnabled(false);
    Picture12 = new PictureBox(s, 5240, 4440);
    Picture12->SetPicture(QStringLiteral("ARROW2"));
    Picture12->ShowEnabled(false);

    Picture101 = new PictureBox(s, 2050, 4280);
    Picture101->SetPicture(QStringLiteral("1A"));
    Picture102 = new PictureBox(s, 3070, 4410);
    Picture102->SetPicture(QStringLiteral("2A"));
    Label101 = MakeCounter(s, 2160, 4230);
    Label102 = MakeCounter(s, 3180, 4365);
}

void Form3::BuildTimers() {
    Clock& clock = screens_.TimerClock();
    // Timers 1–3 are connected in BuildControls; Timers 4–10 go to Race through RaceParts.
    Timer1 = new Timer(this, clock, 1, false);
    Timer2 = new Timer(this, clock, 1, false);
    Timer3 = new Timer(this, clock, 1, false);
    Timer4 = new Timer(this, clock, 1000, true);
    Timer5 = new Timer(this, clock, 1000, true);
    Timer6 = new Timer(this, clock, 1000, true);
    Timer7 = new Timer(this, clock, 1000, true);
    Timer8 = new Timer(this, clock, 1000, false);
    Timer9 = new Timer(this, clock, 1000, false);
    Timer10 = new Timer(this, clock, 1500, false);
}

void Form3::BuildKeyboard() {
    // Every button answers the keyboard; Tab visits them as the eye reads the window.
    Command2->setAutoDefault(true);  // Enter on "Go" presses it
    SetAccessibleName(Combo1, QStringLiteral("Record Set"));
    SetAccessibleName(Combo2, QStringLiteral("Player Set"));
    Label101->setAccessibleName(QStringLiteral("Car 1 wins"));
    Label102->setAccessibleName(QStringLiteral("Car 2 wins"));
    Picture6->setObjectName(QStringLiteral("Picture6"));
    Picture9->setObjectName(QStringLiteral("Picture9"));
    Picture10->setObjectName(QStringLiteral("Picture10"));
    Picture11->setObjectName(QStringLiteral("Picture11"));
    Picture12->setObjectName(QStringLiteral("Picture12"));
    for (PictureBox* p : {Picture11, Picture12, Picture10, Picture6, Picture9}) p->MakeButton();
    const std::initializer_list<QWidget*> chain = {Combo1, Combo2, Command2, Picture11, Picture12,
                                                   Picture10, Picture6, Picture9};
    // Each widget is linked to the next, giving the Tab order Combo1, Combo2, Go, the left arrow,
    // the right arrow, RESTART, PROCEED, INSTRUCTIONS; the loop stops one short because the last
    // widget has no successor.
    for (auto it = chain.begin(); it + 1 != chain.end(); ++it) QWidget::setTabOrder(*it, *(it + 1));
}

// Page Up/Page Down, and Left/Right where they do not move a text cursor, turn
// the record-set pages and the welcome pages; Escape goes back to the start page.
void Form3::BuildPageKeys() {
    auto turn = [this](bool forward) {
        // While PROCEED is usable the keys belong to the welcome pages: only forward from page 1
        // or back from page 2 starts Timer2, and any other press does nothing, even with an arrow
        // on show.
        if (Picture6->isVisible() && Picture6->isEnabled()) {
            if (page_ == (forward ? 1 : 2)) Timer2->Start();
            return;
        }
        PictureBox* arrow = forward ? Picture12 : Picture11;
        // Otherwise the arrow for that direction is used, and only when it is visible and enabled.
        if (arrow->isVisible() && arrow->isEnabled()) forward ? NextRecordSet() : PreviousRecordSet();
    };
    for (auto [key, forward] : {std::pair{Qt::Key_PageDown, true}, std::pair{Qt::Key_Right, true},
                                std::pair{Qt::Key_PageUp, false}, std::pair{Qt::Key_Left, false}}) {
        auto* shortcut = new QShortcut(QKeySequence(key), this);
        // What Help > Keyboard Shortcuts says of it.
        shortcut->setWhatsThis(forward ? QStringLiteral("Next page") : QStringLiteral("Previous page"));
        // The init-capture copies forward because a C++17 lambda cannot capture a structured
        // binding by name; turn is copied into each lambda.
        connect(shortcut, &QShortcut::activated, this, [turn, forward = forward] { turn(forward); });
    }
    auto* escape = new QShortcut(QKeySequence(Qt::Key_Escape), this);
    escape->setWhatsThis(QStringLiteral("Back to the start page"));
    connect(escape, &QShortcut::activated, this, [this] {
        // Only the welcome pages (1) and statistics (3) go back; on the start page Escape does
        // nothing.
        if (viewState_ == 1 || viewState_ == 3) Picture9Click();
    });
}

RaceWidgets Form3::RaceParts() const {
    // Car pictures, counters and Timers 4–8 are passed in that order, with Timer9 and Timer10
    // passed on their own.
    return {{Picture101, Picture102}, {Label101, Label102}, {Timer4, Timer5, Timer6, Timer7, Timer8}, Timer9, Timer10};
}

WelcomeWidgets Form3::WelcomeParts() {
    // Not const because it hands out this window itself.
    return {this, Picture6, Picture7, Picture9, Picture10, Timer2};
}

PictureBox* Form3::LeaderMark(int index) const {
    switch (index) {
        case 1: return Picture1;
        case 2: return Picture2;
        case 3: return Picture3;
        case 4: return Picture4;
        // Any index outside 1..4 gives nullptr.
        default: return nullptr;
    }
}

// The menu's shortcuts win over the edit boxes' own keys (Control+X is Exit,
// not Cut, and Control+H is History, not a backspace, while a list has the focus).
bool Form3::eventFilter(QObject* watched, QEvent* event) {
    // A list left with a long text shows the text's beginning, not its end.
    if (event->type() == QEvent::FocusOut) {
        // Only the combo matches the cast; its line edit's FocusOut passes on unchanged.
        if (auto* combo = qobject_cast<QComboBox*>(watched)) combo->lineEdit()->setCursorPosition(0);
    }
    if (event->type() == QEvent::ShortcutOverride) {
        const QKeySequence pressed(static_cast<QKeyEvent*>(event)->keyCombination());
        for (QAction* action : mnuFile->actions()) {
            // Ignoring the override and returning true stops the line edit from claiming the key,
            // so Qt dispatches it as the File menu shortcut instead; actions without a shortcut
            // never match.
            if (!action->shortcut().isEmpty() && action->shortcut() == pressed) {
                event->ignore();
                return true;
            }
        }
        // Page Up and Page Down turn the page rather than step through a list.
        const int key = static_cast<QKeyEvent*>(event)->key();
        // Handled the same way, so the window's Page Up and Page Down shortcuts fire.
        if (key == Qt::Key_PageUp || key == Qt::Key_PageDown) {
            event->ignore();
            return true;
        }
    }
    return Form::eventFilter(watched, event);
}

void Form3::Load() {
    race_->SetUp();
    for (const records::RecordSet& set : records::kRecordSetTable)
        AddItem(Combo1, QString::fromLatin1(set.item.data(), static_cast<qsizetype>(set.item.size())));
    Picture7->SetPicture(QStringLiteral("PIC"));
    Picture9->SetPicture(QStringLiteral("INSTRUCTIONS"));

    const store::DataFolder& folder = screens_.Data();
    screens_.AfterUndoOffers(this, nameUndo_);  // File > Undo and Redo, once the start's worker has read them
    // On a storage failure the message is kept and Load stops: no Player Sets are listed and the
    // window stays enabled; Activate reports the message.
    if (Status folders = folder.EnsureFolders(); !folders) {
        storeProblem_ = folders.message();
        return;
    }
    if (auto list = store::EnsureSetList(folder); !list) {
        storeProblem_ = list.error().message;
        return;
    }
    // A change a crash cut short is completed before the Player Sets are
    // listed; while the start's worker thread is at it the window answers but
    // takes no input.
    if (!screens_.AfterReconciling(this, [this] {
            ListPlayerSets();
            setEnabled(true);
        }))
        setEnabled(false);
}

void Form3::ListPlayerSets() {
    auto entries = store::ReadEntries(screens_.Data(), store::SetupList::Keys);
    // On failure nothing is added to Combo2 and the message is kept.
    if (!entries) {
        storeProblem_ = entries.error().message;
        // A visible window has already passed Activate, which found no problem then, so the
        // message is shown now; a hidden one leaves it for Activate.
        if (isVisible()) screens_.ReportStoreProblem(storeProblem_);
        return;
    }
    for (const std::string& key : *entries) AddItem(Combo2, QString::fromStdString(key));
}

void Form3::Activate() {
    // Each activation starts on the start page with both arrows off.
    page_ = 0;
    viewState_ = 0;
    statistics_.Activate();
    screens_.UnloadSplash();
    screens_.UnloadEntry();
    Picture11->ShowEnabled(false);
    Picture12->ShowEnabled(false);
    SetForeColor(BgrColor(kText));
    const QCursor hand = HandCursor();
    for (QWidget* w : std::initializer_list<QWidget*>{Command2, Picture6, Picture9, Picture10, Picture11, Picture12})
        w->setCursor(hand);
    SetCaption(kCaption);
    SetPicture(QStringLiteral("FLAG3"));
    // Timer3 is started, leading to MusicSwitch, only when state_.Mid is 0, and Mid is then reset,
    // so a nonzero value skips the music once: with Mid = 1 nothing starts now, Mid becomes 0, and
    // the next Activate starts Timer3.
    if (state_.Mid == 0) Timer3->Start();
    state_.Mid = 0;
    // A problem kept by Load is reported every time the window is activated.
    if (!storeProblem_.empty()) screens_.ReportStoreProblem(storeProblem_);
}

void Form3::MusicSwitch() {
    // The QPointer lets Timer3 be stopped only if the window still exists after SwitchMusicTo
    // returns; stopping it here gives one switch per start.
    QPointer<Form3> self(this);
    screens_.SwitchMusicTo(1);
    if (self) Timer3->Stop();
}

// File > "Music": off stops the music; on starts this window's piece again.
void Form3::SwitchMusic(bool on) {
    screens_.SetMusicOn(on);
    // Only turning on starts Timer3, whose tick calls SwitchMusicTo(1) through MusicSwitch.
    if (on) Timer3->Start();
}

void Form3::Picture9Click() {
    Picture11->ShowEnabled(false);
    Picture12->ShowEnabled(false);
    statistics_.LeavePage();
    // From the start page the INSTRUCTIONS button becomes START, the window picture is cleared and
    // Timer2 starts the welcome pages; viewState_ ends at 1.
    if (viewState_ == 0) {
        viewState_ = 2;
        Picture9->SetPicture(QStringLiteral("START"));
        SetPicture(QString());
        Timer2->Start();
        viewState_ = 1;
    } else if (viewState_ == 1 || viewState_ == 3) {
        ReturnToHomePage();
    }
}

void Form3::ReturnToHomePage() {
    page_ = 0;
    viewState_ = 0;
    Cls();
    SetPicture(QStringLiteral("FLAG3"));
    race_->Restart();
    SetCaption(kCaption);
    Picture9->SetPicture(QStringLiteral("INSTRUCTIONS"));
    // Hides the lines, leader marks and trophy that the statistics view may have shown.
    for (QWidget* w : std::initializer_list<QWidget*>{Line1, Line2, Line3, Picture1, Picture2, Picture3, Picture4,
                                                      Picture5})
        w->hide();
    for (QWidget* w :
         std::initializer_list<QWidget*>{Combo1, Combo2, Command2, Picture6, Picture7, Picture10})
        ShowEnabled(w, false);
    // The placeholder texts come back so the next OpenStatistics starts from them.
    Combo1->setEditText(kRecordSetText);
    Combo2->setEditText(kPlayerSetText);
    // Focus goes to the INSTRUCTIONS button so the keyboard still reaches a control once the
    // others are hidden.
    Picture9->setFocus(Qt::OtherFocusReason);
}

void Form3::ToEntryScreen(std::optional<entry::Correction> correction) {
    // The entry screen is shown before this window is unloaded; with a correction it opens on that
    // Round.
    screens_.ShowEntry(std::move(correction));
    screens_.UnloadMain();
}

HistoryHooks Form3::Hooks() {
    return {[this] { AfterHistoryChange(); },
            [this](entry::Correction correction) { ToEntryScreen(std::move(correction)); },
            [this] { return state_.RecordingBlocked; }};
}

// Queued: the History window runs its own loop, which must not hold up the
// hand-over that brought this window back.
void Form3::ShowHistoryAt(entry::RoundPlace round) {
    // round is moved into the lambda so it outlives this call; Hooks is built only when the timer
    // fires.
    QTimer::singleShot(0, this, [this, round = std::move(round)] { OpenHistory(this, screens_.Keeper(), Hooks(), round); });
}

void Form3::Exit() {
    // The music stops before the screens end.
    screens_.Music().StopMusic();
    screens_.End();
}

void Form3::OpenStatistics() {
    // viewState_ 3 lets Escape and the START1 button return to the start page.
    viewState_ = 3;
    statistics_.Open();
    Cls();
    SetFontSize(8);
    SetFontName(QStringLiteral("ms sans serif"));
    SetCaption(QStringLiteral(" Select..."));
    // The race stops while statistics are on show; ReturnToHomePage restarts it.
    race_->Stop();
    Line1->show();
    Line2->hide();
    Line3->hide();
    for (QWidget* w : std::initializer_list<QWidget*>{Combo1, Combo2, Picture9, Command2}) ShowEnabled(w, true);
    for (QWidget* w : std::initializer_list<QWidget*>{Picture1, Picture2, Picture3, Picture4, Picture5, Picture6,
                                                      Picture7})
        w->hide();
    // hide() does not disable, so PROCEED and Picture7 are disabled as well, and the check in
    // BuildPageKeys leaves the welcome pages alone.
    Picture6->setEnabled(false);
    Picture7->setEnabled(false);
    Picture10->ShowEnabled(false);
    Picture9->SetPicture(QStringLiteral("START1"));
    SetPicture(QStringLiteral("FLAG1"));
    PrintAt(300, 300, QStringLiteral("Select Record & Player Sets..."));
    Combo1->setFocus(Qt::OtherFocusReason);
    Combo1->lineEdit()->selectAll();  // typing replaces "Record Set"
}

}  // namespace tt::ui
