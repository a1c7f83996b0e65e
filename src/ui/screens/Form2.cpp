#include "ui/screens/Form2.h"

#include <QAction>
#include <QEvent>
#include <QFontMetrics>
#include <QKeyEvent>
#include <QPainter>
#include <QPointer>
#include <algorithm>
#include <optional>
#include <string>
#include <vector>

#include "history/Keeper.h"
#include "recording/Recording.h"
#include "store/SetupLists.h"
#include "ui/kit/Resources.h"
#include "ui/kit/TextWrap.h"
#include "ui/kit/Twips.h"
#include "ui/screens/Form3.h"
#include "ui/screens/MusicPort.h"
#include "ui/screens/ScreenManager.h"

namespace tt::ui {
namespace {

const QString kCaption = QStringLiteral("     UpDate Player Files");
const QString kMainCaption = QStringLiteral(" Tolvek Tourney");
const QString kRejected = QString::fromLatin1(entry::kRejected.data(), static_cast<qsizetype>(entry::kRejected.size()));

constexpr int kInnerWidth = 6495;   // the panels with the same margin all round
constexpr int kInnerHeight = 6135;

constexpr std::uint32_t kBack = 0x404040;
constexpr std::uint32_t kPanelFill = 0xC0C0C0;
constexpr std::uint32_t kPanelBorder = 0x404000;
constexpr std::uint32_t kBoxBack = 0xC0C0C0;
constexpr std::uint32_t kBoxText = 0x404000;
constexpr std::uint32_t kLabelText = 0x000000;
constexpr std::uint32_t kRed = 0x0000FF;

constexpr int kBoxWidth = 570;
constexpr int kBoxHeight = 315;
constexpr int kHeadingHeight = 195;
constexpr int kTopBoxWidth = 1095;
constexpr int kTrackLabelDrop = 40;  // a track label stands this much lower than its boxes
constexpr int kMessageLeft = 360;    // where UpDate prints its line
constexpr int kMessageTop = 400;
constexpr int kContinueLeft = 5040;  // "Continue" and "Return"
constexpr int kMessageGap = 3;       // pixels between the message and the panel's edges or "Continue"
constexpr double kSmallestMessage = 6;  // points: the smallest size a long message comes in

// Where each cup's controls stand, cup by cup (Wumpa, Crystal, Nitro, Tolvek).
struct CupLayout {
    int labelLeft;           // cup heading, track labels and Total label
    int headingTop;          // cup heading and column headings
    int player1Left;         // Player 1 boxes, column heading and total
    int player2Left;         // Player 2 boxes, column heading and total
    std::array<int, 4> rowTops;
    int totalLabelTop;
    int player1TotalTop;
    int player2TotalTop;
};

constexpr std::array<CupLayout, kCups> kCupLayouts = {{
    {360, 1200, 1560, 2400, {1520, 1880, 2240, 2600}, 3000, 2990, 2990},
    {3480, 1200, 4680, 5520, {1520, 1880, 2240, 2600}, 3000, 3000, 2990},
    {360, 3720, 1560, 2400, {4040, 4400, 4760, 5120}, 5520, 5510, 5510},
    {3480, 3720, 4680, 5520, {4040, 4400, 4760, 5120}, 5520, 5510, 5510},
}};

const std::array<Form2::Panel, 5> kPanels = {{
    {240, 240, 6015, 615, true},     // Shape1, the top row
    {240, 1080, 2895, 2295, false},  // Shape2, Wumpa
    {3360, 1080, 2895, 2295, false}, // Shape3, Crystal
    {240, 3600, 2895, 2295, false},  // Shape4, Nitro
    {3360, 3600, 2895, 2295, false}, // Shape5, Tolvek
}};

std::size_t Index(int oneBased) { return static_cast<std::size_t>(oneBased - 1); }

void SetTextColor(QWidget* widget, QColor color) {
    QPalette palette = widget->palette();
    for (auto role : {QPalette::Text, QPalette::ButtonText, QPalette::WindowText}) palette.setColor(role, color);
    widget->setPalette(palette);
}

void SetNameColor(QComboBox* combo, QColor color) {
    SetTextColor(combo, color);
    SetTextColor(combo->lineEdit(), color);
}

QLabel* MakeLabel(QWidget* surface, const QString& name, const QString& text, const TextFont& font) {
    auto* label = new QLabel(text, surface);
    label->setObjectName(name);
    label->setFont(ToQFont(font));
    SetTextColor(label, BgrColor(kLabelText));
    return label;
}

// An auto-sized label at left, top.
QLabel* MakeAutoLabel(QWidget* surface, const QString& name, const QString& text, const TextFont& font, int left,
                      int top) {
    QLabel* label = MakeLabel(surface, name, text, font);
    label->adjustSize();
    PlaceTwips(label, left, top);
    return label;
}

QPushButton* MakeButton(QWidget* surface, const QString& name, const QString& caption, int left) {
    auto* button = new QPushButton(caption, surface);
    button->setObjectName(name);
    PlaceTwips(button, left, 360, kTopBoxWidth, kBoxHeight);
    QPalette face = button->palette();
    face.setColor(QPalette::Button, BgrColor(0xC0C0C0));
    face.setColor(QPalette::ButtonText, Qt::black);
    button->setPalette(face);
    button->setAutoDefault(true);  // Enter presses the button that has the focus
    return button;
}

// Breaks `text` at blanks into lines no wider than `room` pixels; a word wider
// than the room on its own is broken between characters.
QStringList FitLines(const TextFont& font, const QString& text, int room) {
    return WrapText(font, text, room, WrapBlanks::AsTyped, true);
}

}  // namespace

// The form's surface under its controls: the back colour, the five panels and,
// over the top panel, the text the screen prints.
class Form2Backdrop : public QWidget {
public:
    explicit Form2Backdrop(Form2& form) : QWidget(form.Surface()), form_(form) {
        setAttribute(Qt::WA_TransparentForMouseEvents);
        setAttribute(Qt::WA_OpaquePaintEvent);
        setGeometry(form.Surface()->rect());
    }

protected:
    void paintEvent(QPaintEvent*) override {
        QPainter painter(this);
        painter.fillRect(rect(), BgrColor(kBack));
        painter.setPen(QPen(BgrColor(kPanelBorder), 1));
        painter.setBrush(BgrColor(kPanelFill));
        for (const auto& panel : Form2::Panels()) {
            const QRectF area(Px(panel.left) + 0.5, Px(panel.top) + 0.5, Px(panel.width) - 1, Px(panel.height) - 1);
            if (panel.rounded) {
                painter.setRenderHint(QPainter::Antialiasing, true);
                const qreal radius = std::min(area.width(), area.height()) / 6.0;
                painter.drawRoundedRect(area, radius, radius);
                painter.setRenderHint(QPainter::Antialiasing, false);
            } else {
                painter.drawRect(area);
            }
        }
        for (const auto& run : form_.Printed()) {
            painter.setPen(run.color);
            DrawText(painter, run.font, QPointF(Px(run.x), Px(run.y)), run.text);
        }
    }

private:
    Form2& form_;
};

const std::array<Form2::Panel, 5>& Form2::Panels() { return kPanels; }

Form2::Form2(ScreenManager& screens, std::optional<entry::Correction> correction)
    : screens_(screens), model_(std::move(correction)) {
    setObjectName(QStringLiteral("Form2"));
    SetCaption(kCaption);
    setWindowIcon(ProgramIcon());
    SetBackColor(BgrColor(kBack));
    SetForeColor(BgrColor(kLabelText));
    Surface()->setFont(ToQFont(TextFont{}));
    SetInnerSize(kInnerWidth, kInnerHeight);

    backdrop_ = new Form2Backdrop(*this);
    BuildTopRow();
    BuildCups();
    SetTabOrder();

    Timer1 = new Timer(this, screens_.TimerClock(), 10, false);
    connect(Timer1, &Timer::Tick, this, &Form2::MusicSwitch);
    connect(this, &Form::CloseRequested, this, &Form2::Return);
    CenterOnScreen();
}

Form2::~Form2() = default;

void Form2::BuildTopRow() {
    QWidget* s = Surface();
    const QColor back = BgrColor(kBoxBack);
    const QColor text = BgrColor(kBoxText);
    comboa = MakeCombo(s, 360, 360, kTopBoxWidth, kBoxHeight, back, text, QString::fromLatin1(kPlayer1Placeholder));
    comboa->setObjectName(QStringLiteral("comboa"));
    Combob = MakeCombo(s, 1560, 360, kTopBoxWidth, kBoxHeight, back, text, QString::fromLatin1(kPlayer2Placeholder));
    Combob->setObjectName(QStringLiteral("Combob"));
    Comboc =
        MakeCombo(s, 2760, 360, kTopBoxWidth, kBoxHeight, back, text, QString::fromLatin1(kDifficultyPlaceholder));
    Comboc->setObjectName(QStringLiteral("Comboc"));
    for (std::string_view difficulty : kDifficulties)
        AddItem(Comboc, QString::fromLatin1(difficulty.data(), static_cast<qsizetype>(difficulty.size())));
    for (QComboBox* combo : {comboa, Combob, Comboc}) combo->installEventFilter(this);
    SetAccessibleName(comboa, QStringLiteral("Player 1 name"));
    SetAccessibleName(Combob, QStringLiteral("Player 2 name"));
    SetAccessibleName(Comboc, QStringLiteral("Difficulty"));
    if (const auto& correction = model_.Correcting()) {
        // Read-only and framed as none of the boxes are, out of the Tab key's
        // way, and read by a screen reader under the boxes' names.
        const recording::RoundEntry& was = correction->round;
        auto fixed = [&](QComboBox* combo, const std::string& shown) {
            auto* field = new QLineEdit(QString::fromStdString(shown), s);
            field->setObjectName(combo->objectName() + QStringLiteral("Fixed"));
            field->setReadOnly(true);
            field->setFrame(false);  // text on the panel, not a box to type in
            field->setFocusPolicy(Qt::NoFocus);
            field->setPalette(combo->lineEdit()->palette());
            field->setFont(combo->font());
            field->setAccessibleName(combo->accessibleName());
            field->move(combo->pos());
            field->setFixedSize(combo->size());
            field->setCursorPosition(0);
            ShowEnabled(combo, false);
            return field;
        };
        fixedPlayer1 = fixed(comboa, was.player1);
        fixedPlayer2 = fixed(Combob, was.player2);
        fixedDifficulty = fixed(Comboc, was.difficulty);
    }

    Command1 = MakeButton(s, QStringLiteral("Command1"), QStringLiteral("UpDate"), 3960);
    Command2 = MakeButton(s, QStringLiteral("Command2"), QStringLiteral("Return"), kContinueLeft);
    Command3 = MakeButton(s, QStringLiteral("Command3"), QStringLiteral("Continue"), kContinueLeft);
    ShowEnabled(Command3, false);

    connect(comboa, &QComboBox::editTextChanged, this, [this](const QString& name) {
        model_.SetPlayer1(name.toStdString());
        SetHeadings(headingsA_, name);
    });
    connect(Combob, &QComboBox::editTextChanged, this, [this](const QString& name) {
        model_.SetPlayer2(name.toStdString());
        SetHeadings(headingsB_, name);
    });
    connect(Comboc, &QComboBox::editTextChanged, this,
            [this](const QString& difficulty) { model_.SetDifficulty(difficulty.toStdString()); });
    connect(Command1, &QPushButton::clicked, this, &Form2::UpDate);
    // Ctrl+Return (Ctrl+Enter on the keypad) presses UpDate from wherever the
    // focus is, while UpDate is offered.
    auto* upDateKey = new QAction(QStringLiteral("UpDate"), this);
    upDateKey->setObjectName(QStringLiteral("UpDateKey"));
    upDateKey->setShortcuts({QKeySequence(Qt::CTRL | Qt::Key_Return), QKeySequence(Qt::CTRL | Qt::Key_Enter)});
    upDateKey->setShortcutContext(Qt::WindowShortcut);
    addAction(upDateKey);
    connect(upDateKey, &QAction::triggered, this, [this] {
        if (Command1->isVisible() && Command1->isEnabled()) Command1->click();
    });
    connect(Command2, &QPushButton::clicked, this, &Form2::Return);
    connect(Command3, &QPushButton::clicked, this, &Form2::Continue);
}

// A heading keeps its width: a name too long for it shows its start and an
// ellipsis, and the whole name as the tooltip.
void Form2::SetHeadings(const std::array<QLabel*, kCups>& headings, const QString& name) {
    for (QLabel* heading : headings) {
        const QString shown = heading->fontMetrics().elidedText(name, Qt::ElideRight, heading->width());
        heading->setText(shown);
        heading->setToolTip(shown == name ? QString() : name);
        heading->setAccessibleName(name);
    }
}

void Form2::BuildCups() {
    QWidget* s = Surface();
    TextFont underlined;
    underlined.underline = true;

    QPalette boxLook;
    boxLook.setColor(QPalette::Base, BgrColor(kBoxBack));
    boxLook.setColor(QPalette::Text, BgrColor(kBoxText));
    QPalette totalLook;
    totalLook.setColor(QPalette::Window, BgrColor(kBoxBack));
    totalLook.setColor(QPalette::WindowText, BgrColor(kBoxText));

    for (int cup = 1; cup <= kCups; ++cup) {
        const CupLayout& at = kCupLayouts[Index(cup)];
        const QString c = QString::number(cup);
        const std::string_view cupCaption = CupCaption(cup);
        const std::string_view totalCaption = CupTotalCaption(cup);

        cupHeadings_[Index(cup)] = MakeAutoLabel(
            s, QStringLiteral("Label%1c").arg(c),
            QString::fromLatin1(cupCaption.data(), static_cast<qsizetype>(cupCaption.size())), underlined,
            at.labelLeft, at.headingTop);
        totalLabels_[Index(cup)] = MakeAutoLabel(
            s, QStringLiteral("Label%1d").arg(c),
            QString::fromLatin1(totalCaption.data(), static_cast<qsizetype>(totalCaption.size())), underlined,
            at.labelLeft, at.totalLabelTop);

        for (Player player : {Player::One, Player::Two}) {
            const bool one = player == Player::One;
            QLabel* heading = MakeLabel(s, QStringLiteral("Label%1%2").arg(c, one ? QStringLiteral("a") : QStringLiteral("b")),
                                        one ? QStringLiteral("Player 1") : QStringLiteral("Player 2"), underlined);
            heading->setAlignment(Qt::AlignHCenter | Qt::AlignTop);
            PlaceTwips(heading, one ? at.player1Left : at.player2Left, at.headingTop, kBoxWidth, kHeadingHeight);
            (one ? headingsA_ : headingsB_)[Index(cup)] = heading;
        }

        BuildCupRaces(s, cup, boxLook);
        BuildCupTotals(s, cup, totalLook);
    }
}

// A cup's races: each track's name and the two players' boxes.
void Form2::BuildCupRaces(QWidget* s, int cup, const QPalette& boxLook) {
    const CupLayout& at = kCupLayouts[Index(cup)];
    const TextFont plain;
    for (int raceInCup = 1; raceInCup <= kRacesPerCup; ++raceInCup) {
        const int race = RaceNumber(cup, raceInCup);
        const int top = at.rowTops[Index(raceInCup)];
        const std::string_view track = TrackCaption(race);
        tracks_[Index(race)] =
            MakeAutoLabel(s, QStringLiteral("Label%1").arg(race),
                          QString::fromLatin1(track.data(), static_cast<qsizetype>(track.size())), plain,
                          at.labelLeft, top + kTrackLabelDrop);
        for (Player player : {Player::One, Player::Two}) {
            const int box = BoxOf(player, race);
            auto* edit = new QLineEdit(s);
            edit->setObjectName(QStringLiteral("Combo%1").arg(box));
            edit->setAccessibleName(
                QStringLiteral("%1, Player %2 points")
                    .arg(QString::fromLatin1(track.data(), static_cast<qsizetype>(track.size())))
                    .arg(player == Player::One ? 1 : 2));
            edit->setPalette(boxLook);
            PlaceTwips(edit, player == Player::One ? at.player1Left : at.player2Left, top, kBoxWidth, kBoxHeight);
            edit->installEventFilter(this);
            connect(edit, &QLineEdit::textChanged, this, [this, box] { CheckEntry(box); });
            boxes_[Index(box)] = edit;
        }
    }

}

// A cup's two totals, under its boxes.
void Form2::BuildCupTotals(QWidget* s, int cup, const QPalette& totalLook) {
    const CupLayout& at = kCupLayouts[Index(cup)];
    const std::string_view totalCaption = CupTotalCaption(cup);
    for (Player player : {Player::One, Player::Two}) {
        const bool one = player == Player::One;
        const int group = 2 * (cup - 1) + (one ? 0 : 1);
        auto* total = new QLabel(s);
        total->setObjectName(QStringLiteral("Label%1").arg(21 + group));
        total->setAccessibleName(
            QStringLiteral("%1, Player %2")
                .arg(QString::fromLatin1(totalCaption.data(), static_cast<qsizetype>(totalCaption.size())))
                .arg(one ? 1 : 2));
        total->setFrameStyle(QFrame::Box | QFrame::Plain);
        total->setLineWidth(1);
        total->setAutoFillBackground(true);
        total->setPalette(totalLook);
        total->setAlignment(Qt::AlignLeft | Qt::AlignVCenter);
        total->setIndent(2);
        PlaceTwips(total, one ? at.player1Left : at.player2Left, one ? at.player1TotalTop : at.player2TotalTop,
                   kBoxWidth, kBoxHeight);
        totals_[static_cast<std::size_t>(group)] = total;
    }
}

// comboa, Combob, Comboc, the boxes in number order (which is the order of the
// score sheet: each cup's Player 1 column, then its Player 2 column), then the
// buttons. Hidden and disabled controls are passed over.
void Form2::SetTabOrder() {
    std::vector<QWidget*> chain = {comboa, Combob, Comboc};
    for (QLineEdit* box : boxes_) chain.push_back(box);
    for (QWidget* button : std::initializer_list<QWidget*>{Command1, Command2, Command3}) chain.push_back(button);
    for (std::size_t i = 1; i < chain.size(); ++i) QWidget::setTabOrder(chain[i - 1], chain[i]);
}

QLineEdit* Form2::Combo(int box) const {
    return box >= 1 && box <= kEntries ? boxes_[Index(box)] : nullptr;
}

QLabel* Form2::Label(int number) const {
    if (number >= 1 && number <= kRaces) return tracks_[Index(number)];
    if (number >= 21 && number <= 28) return totals_[static_cast<std::size_t>(number - 21)];
    return nullptr;
}

QLabel* Form2::ColumnHeading(int cup, Player player) const {
    if (cup < 1 || cup > kCups) return nullptr;
    return (player == Player::One ? headingsA_ : headingsB_)[Index(cup)];
}

QLabel* Form2::CupHeading(int cup) const { return cup >= 1 && cup <= kCups ? cupHeadings_[Index(cup)] : nullptr; }

QLabel* Form2::TotalLabel(int cup) const { return cup >= 1 && cup <= kCups ? totalLabels_[Index(cup)] : nullptr; }

void Form2::Load() { Timer1->Start(); }

void Form2::Activate() {
    screens_.UnloadSplash();
    screens_.UnloadMain();

    const QCursor hand = HandCursor();
    for (QLabel* label : totalLabels_) label->setCursor(hand);
    for (QWidget* button : std::initializer_list<QWidget*>{Command1, Command2, Command3}) button->setCursor(hand);
    const QCursor question = QuestionCursor();
    for (QLineEdit* box : boxes_) box->setCursor(question);

    // A list that cannot be read leaves its box's list as it is; nothing is shown.
    const store::DataFolder& folder = screens_.Data();
    if (auto names = store::ReadEntries(folder, store::SetupList::Player1Names))
        for (const std::string& name : *names) AddItem(comboa, QString::fromStdString(name));
    if (auto names = store::ReadEntries(folder, store::SetupList::Player2Names))
        for (const std::string& name : *names) AddItem(Combob, QString::fromStdString(name));
    if (auto last = store::ReadLastSet(folder); last && last->has_value()) {
        const store::LastSet& set = **last;
        comboa->setEditText(QString::fromStdString(set.player1));
        Combob->setEditText(QString::fromStdString(set.player2));
        Comboc->setEditText(QString::fromStdString(set.difficulty));
    }

    // "Correct..." on the History screen: the Round as it was typed; UpDate replaces it.
    if (const auto& correction = model_.Correcting()) {
        const recording::RoundEntry& was = correction->round;
        comboa->setEditText(QString::fromStdString(was.player1));
        Combob->setEditText(QString::fromStdString(was.player2));
        Comboc->setEditText(QString::fromStdString(was.difficulty));
        for (int box = 1; box <= kEntries; ++box) boxes_[Index(box)]->setText(QString::number(was.racePoints[Index(box)]));
        SetCaption(QStringLiteral("     Correct Round %1").arg(correction->number));
    }

    FocusOn(model_.Start());
}

std::array<QWidget*, 3> Form2::NameFields() const {
    if (fixedPlayer1) return {fixedPlayer1, fixedPlayer2, fixedDifficulty};
    return {comboa, Combob, Comboc};
}

void Form2::MusicSwitch() {
    QPointer<Form2> self(this);
    screens_.SwitchMusicTo(2);
    if (self) Timer1->Stop();
}

void Form2::CheckEntry(int box) {
    QLineEdit* edit = boxes_[Index(box)];
    const entry::BoxCheck check = model_.SetBox(box, edit->text().toStdString());
    totals_[static_cast<std::size_t>(check.group)]->setText(QString::number(check.total));

    if (check.showRejected) {
        edit->setText(kRejected);  // checked again, and left as it is
        // Left selected, so that the next key typed replaces the "?".
        edit->selectAll();
    }
}

// A red field says why it is red in its tooltip and its accessible
// description; a field that is not red says nothing.
void Form2::PaintMarks(const recording::Validation& marks) {
    const QColor normal = BgrColor(kBoxText);
    const QColor red = BgrColor(kRed);
    auto explain = [](QWidget* field, const recording::RedMark& mark) {
        const QString why = QString::fromStdString(mark.Why());
        field->setToolTip(why);
        field->setAccessibleDescription(why);
    };
    for (auto [combo, mark] : {std::pair{comboa, &marks.player1Red}, std::pair{Combob, &marks.player2Red},
                               std::pair{Comboc, &marks.difficultyRed}}) {
        SetNameColor(combo, *mark ? red : normal);
        explain(combo, *mark);
    }
    if (fixedPlayer1)
        for (auto [field, mark] : {std::pair{fixedPlayer1, &marks.player1Red}, std::pair{fixedPlayer2, &marks.player2Red},
                                   std::pair{fixedDifficulty, &marks.difficultyRed}}) {
            SetTextColor(field, *mark ? red : normal);
            explain(field, *mark);
        }
    for (int race = 1; race <= kRaces; ++race) {
        const recording::RedMark& mark = marks.trackRed[Index(race)];
        SetTextColor(tracks_[Index(race)], mark ? red : BgrColor(kLabelText));
        explain(tracks_[Index(race)], mark);
    }
}

void Form2::ShowTopRow(bool on) {
    for (QWidget* w : NameFields()) ShowEnabled(w, on);
    for (QWidget* w : std::initializer_list<QWidget*>{Command1, Command2}) ShowEnabled(w, on);
    ShowEnabled(Command3, !on);
}

void Form2::UpDate() {
    const store::DataFolder& folder = screens_.Data();
    const entry::UpDateAction action = model_.UpDate(folder, screens_.State().RecordingBlocked);
    PaintMarks(model_.Marks());
    ShowTopRow(false);
    Cls();
    switch (action) {
        case entry::UpDateAction::Show: break;
        case entry::UpDateAction::Record:
            model_.Recorded(screens_.Keeper().RecordRound(model_.Round(), history::NowLocal()));
            break;
        case entry::UpDateAction::Correct:
            model_.Corrected(screens_.Keeper().CorrectRound(model_.CorrectionKey(), model_.Correcting()->number,
                                                            model_.Round(), history::NowLocal()));
            break;
    }
    QStringList message;
    for (const std::string& part : model_.Message()) message << QString::fromStdString(part);
    PrintMessage(message);
    backdrop_->update();
    Command3->setFocus(Qt::OtherFocusReason);
}

// The message stands in the top panel, left of "Continue", kMessageGap pixels
// clear of the panel's edges and of the button; each part begins a line, and a
// part too wide for the room goes on over more lines, broken at blanks. It
// starts at kMessageTop; one with more lines than fit below that starts nearer
// the panel's top, and then, if need be, comes a pixel smaller at a time in the
// scalable face. One that does not fit even at kSmallestMessage points ends
// its last line with an ellipsis, and the whole message is the screen's tooltip.
void Form2::PrintMessage(const QStringList& parts) {
    Surface()->setToolTip(QString());
    if (parts.isEmpty()) return;
    const Panel& panel = kPanels.front();
    const int room = Px(kContinueLeft) - kMessageGap - Px(kMessageLeft);
    const int roomTop = Px(panel.top) + kMessageGap;
    const int roomBottom = Px(panel.top + panel.height) - kMessageGap;
    const TextFont given = PrintFont();
    TextFont font = given;
    std::vector<QString> lines;
    int top = Px(kMessageTop);
    for (;;) {
        lines.clear();
        for (const QString& part : parts)
            for (const QString& line : FitLines(font, part, room)) lines.push_back(line);
        const int height = static_cast<int>(lines.size()) * LineHeight(font);
        if (Px(kMessageTop) + height <= roomBottom) break;
        const bool fits = roomTop + height <= roomBottom;
        if (fits || font.points - 0.75 < kSmallestMessage) {
            top = fits ? roomTop + (roomBottom - roomTop - height) / 2 : roomTop;
            break;
        }
        font.points -= 0.75;
    }
    const std::size_t fit = std::max<std::size_t>(1, static_cast<std::size_t>((roomBottom - top) / LineHeight(font)));
    if (lines.size() > fit) {
        QStringList rest;
        for (std::size_t i = fit - 1; i < lines.size(); ++i) rest << lines[i];
        lines.resize(fit);
        lines.back() = QFontMetrics(ToQFont(font)).elidedText(rest.join(QLatin1Char(' ')), Qt::ElideRight, room);
        Surface()->setToolTip(parts.join(QLatin1Char(' ')));
    }
    SetFontSize(font.points);
    SetCurrentY(top == Px(kMessageTop) ? kMessageTop : Twips(top));
    for (const QString& line : lines) {
        SetCurrentX(kMessageLeft);
        Print(line);
    }
    SetFontSize(given.points);
}

void Form2::Continue() {
    const entry::ContinueTo next = model_.Next();
    if (next == entry::ContinueTo::Entries) {
        Cls();
        Surface()->setToolTip(QString());
        backdrop_->update();
        ShowTopRow(true);
        FocusOn(model_.FirstMark());
        return;
    }
    Form3* main = screens_.ShowMain();
    main->SetCaption(kMainCaption);
    if (next == entry::ContinueTo::History) main->ShowHistoryAt(*model_.CorrectedRound());
    screens_.UnloadEntry();
}

void Form2::Return() {
    screens_.ShowMain();
    screens_.UnloadEntry();
}

// The focus goes to the field the model names, its text selected for typing over.
void Form2::FocusOn(entry::FocusTarget target) {
    QWidget* field = comboa;
    switch (target.field) {
        case entry::Field::Player1: field = comboa; break;
        case entry::Field::Player2: field = Combob; break;
        case entry::Field::Difficulty: field = Comboc; break;
        case entry::Field::Box: field = boxes_[Index(target.box)]; break;
    }
    field->setFocus(Qt::TabFocusReason);
    if (auto* combo = qobject_cast<QComboBox*>(field)) combo->lineEdit()->selectAll();
    if (auto* box = qobject_cast<QLineEdit*>(field)) box->selectAll();
}

// Enter in a name box, the difficulty box or an entry box moves on like Tab.
bool Form2::eventFilter(QObject* watched, QEvent* event) {
    if (event->type() == QEvent::KeyPress) {
        const auto* key = static_cast<QKeyEvent*>(event);
        const bool enter = key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter;
        const auto modifiers = key->modifiers() & ~Qt::KeypadModifier;
        if (enter && modifiers == Qt::NoModifier && qobject_cast<QWidget*>(watched)) {
            focusNextChild();
            return true;
        }
    }
    return Form::eventFilter(watched, event);
}

}  // namespace tt::ui
