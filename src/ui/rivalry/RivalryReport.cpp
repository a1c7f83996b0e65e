/*
 * Builds the season report, a multi-page PDF, from a RivalryScreen that is already filled.
 * WriteReport opens an A4 QPdfWriter and scales the painter so every page is kPageWidth picture
 * pixels wide. It paints the cover with Cover from CoverLines and the shown figures, then gives
 * each of the screen's tabs a page of its own through PaintPicture, and ends every page with
 * Footer. ReportDialog picks the Player Set and checks the period with Reportable. SaveTo then
 * builds an unshown RivalryScreen on that set and passes it to WriteReport.
 */
#include "ui/rivalry/RivalryReport.h"

#include <QComboBox>
#include <QCoreApplication>
#include <QDateTime>
#include <QDialogButtonBox>
#include <QDir>
#include <QFileDialog>
#include <QFontMetricsF>
#include <QHBoxLayout>
#include <QLabel>
#include <QMessageBox>
#include <QPainter>
#include <QPdfWriter>
#include <QPushButton>
#include <QStandardPaths>
#include <QTabWidget>
#include <QVBoxLayout>
#include <algorithm>
#include <cmath>

#include "rivalry/Form.h"
#include "rivalry/Period.h"
#include "rivalry/Report.h"
#include "rivalry/SavedPicture.h"
#include "ui/kit/Plural.h"
#include "ui/kit/ScreenFit.h"
#include "ui/kit/Text.h"
#include "ui/rivalry/RivalryPeriod.h"
#include "ui/rivalry/RivalryPicture.h"
#include "ui/rivalry/RivalryScreen.h"
#include "ui/rivalry/RivalryTabs.h"

namespace tt::ui {

namespace {

// A page's width in pixels of the picture; the page's height follows A4's shape.
constexpr double kPageWidth = 760;
// Height of the band at the foot of every page, in picture pixels; the cover's chart and each
// tab's shrink keep clear of it.
constexpr double kFooter = 28;

// Draws a rule along the top of the footer band, which runs from x 16 to kPageWidth - 16, with
// `made` on the left and "Page n of m" on the right.
void Footer(QPainter& p, const QFont& font, double height, int page, int pages, const QString& made) {
    QFont small = font;
    // Nine tenths of the font's pixel size by integer division, never below 8: a 13-pixel font
    // gives 11, a 7-pixel font gives 8.
    small.setPixelSize(std::max(8, font.pixelSize() * 9 / 10));
    p.setFont(small);
    p.setPen(QColor(90, 90, 90));
    const QRectF line(16, height - kFooter, kPageWidth - 32, kFooter);
    p.drawLine(line.topLeft(), line.topRight());
    p.drawText(line, Qt::AlignLeft | Qt::AlignVCenter, QStringLiteral("Made %1").arg(made));
    p.drawText(line, Qt::AlignRight | Qt::AlignVCenter, QStringLiteral("Page %1 of %2").arg(page).arg(pages));
}

// The cover, painted from the top down, each part below the last.
class Cover {
public:
    // Sizes every cover font from the font of tab 0's parts, so the cover's text matches the first
    // tab's page; y_ starts 36 pixels down.
    Cover(QPainter& p, const RivalryScreen& screen, const rivalry::SetRounds& set)
        : p_(p), screen_(screen), p1_(Q(set.player1)), p2_(Q(set.player2)), font_(PictureFont(screen.TabParts(0))) {}

    // The title, the names in their colours, and `lines` (the difficulty and the period).
    void Title(const QString& difficulty, const QString& period) {
        // The first line: a grey heading at 1.4 times the base size.
        Centred(QStringLiteral("Season report"), Sized(1.4, false), QColor(90, 90, 90));
        const QFont f = Sized(2.6, true);
        const QFontMetricsF m(f);
        const QString v = QStringLiteral(" v ");
        // The three pieces are measured together so the names line can be centred as one: a total
        // of 296 gives x = 32 + (696 - 296) / 2 = 232.
        const double total = m.horizontalAdvance(p1_) + m.horizontalAdvance(v) + m.horizontalAdvance(p2_);
        double x = kLeft + (kWidth - total) / 2;
        p_.setFont(f);
        for (const auto& [text, colour] :
             {std::pair{p1_, screen_.Colours().Of(p1_)}, std::pair{v, QColor(Qt::black)}, std::pair{p2_, screen_.Colours().Of(p2_)}}) {
            p_.setPen(colour);
            // Text is drawn at a baseline, so the ascent is added to put the line's top at y_.
            p_.drawText(QPointF(x, y_ + m.ascent()), text);
            x += m.horizontalAdvance(text);
        }
        y_ += m.height() + 6;
        Centred(difficulty, Sized(1.2, true), Qt::black);
        Centred(period, Sized(1.0, false), Qt::black);
        y_ += 16;
    }

    // The large figures, four a row.
    void Figures(const rivalry::SetRounds& set) {
        // The figures come from the screen's shown rivalry, so they are empty unless its figures
        // are complete.
        const rivalry::Headline h = rivalry::HeadlineOf(screen_.Shown());
        const auto rows = rivalry::CoverFigures(h, set.player1, set.player2);
        constexpr double kGap = 10, kTile = 92;
        for (std::size_t r = 0; r < rows.size(); ++r) {
            // The row's width is shared out after the gaps: four tiles take (696 - 3 × 10) / 4 =
            // 166.5 pixels each.
            const double tileWidth = (kWidth - kGap * static_cast<double>(rows[r].size() - 1)) / static_cast<double>(rows[r].size());
            for (std::size_t i = 0; i < rows[r].size(); ++i) {
                const rivalry::CoverFigure& figure = rows[r][i];
                const QRectF tile(kLeft + static_cast<double>(i) * (tileWidth + kGap), y_, tileWidth, kTile);
                p_.setPen(Qt::NoPen);
                p_.setBrush(QColor(243, 243, 243));
                p_.drawRoundedRect(tile, 6, 6);
                // A player's figure in their colour.
                const QString label = Q(figure.label);
                // A label beginning "won by" and ending in a player's name takes that player's
                // colour, player 1 tested first; every other label is dark grey.
                const QColor colour = label.endsWith(p1_) && label.startsWith(QStringLiteral("won by")) ? screen_.Colours().Of(p1_)
                                      : label.endsWith(p2_) && label.startsWith(QStringLiteral("won by")) ? screen_.Colours().Of(p2_)
                                                                                                            : QColor(40, 40, 40);
                p_.setPen(colour);
                p_.setFont(Sized(2.8, true));
                // The value is aligned to the bottom of the upper part of the tile (4 to 57 of its
                // 92 pixels); the label wraps in the part below, from about 61 to 88.
                p_.drawText(tile.adjusted(4, 4, -4, -kTile * 0.38), Qt::AlignHCenter | Qt::AlignBottom, Q(figure.value));
                p_.setPen(QColor(70, 70, 70));
                p_.setFont(Sized(1.0, false));
                p_.drawText(tile.adjusted(4, kTile * 0.66, -4, -4), Qt::AlignHCenter | Qt::AlignTop | Qt::TextWordWrap, label);
            }
            y_ += kTile + kGap;
        }
        y_ += 8;
    }

    // Lines of text, each wrapped within the page's width: who leads, the biggest win, the longest streak.
    void Sentences(const QStringList& lines, double height) {
        const QFont lineFont = Sized(1.15, false);
        p_.setFont(lineFont);
        p_.setPen(Qt::black);
        for (const QString& line : lines) {
            const QRectF box(kLeft, y_, kWidth, height);
            // The wrapped height is measured before drawing so the next line starts below it; the
            // box's tall `height` only bounds the wrap.
            const double lineHeight = QFontMetricsF(lineFont).boundingRect(box, Qt::TextWordWrap, line).height();
            p_.drawText(box, Qt::AlignLeft | Qt::AlignTop | Qt::TextWordWrap, line);
            y_ += lineHeight + 4;
        }
        y_ += 12;
    }

    // Form: each player's last ten results, a win in their colour.
    void Form() {
        p_.setFont(Sized(1.0, true));
        for (int player = 0; player < 2; ++player) {
            const QString name = player == 0 ? p1_ : p2_;
            // A player with no results gets no row, so the rows that follow move up.
            const rivalry::Form form = rivalry::FormOf(screen_.Shown(), player);
            if (form.last.empty()) continue;
            const QColor colour = screen_.Colours().Of(name);
            p_.setPen(colour);
            p_.drawText(QRectF(kLeft, y_, 120, 22), Qt::AlignLeft | Qt::AlignVCenter, name);
            // The boxes start 124 pixels in, past the name; each is 22 wide at a 25-pixel step, so
            // ten results end 250 pixels further on and the run text comes 8 after that.
            double x = kLeft + 124;
            for (const rivalry::Result result : form.last) {
                const bool won = result == rivalry::Result::Won, drawn = result == rivalry::Result::Drawn;
                const QRectF box(x, y_, 22, 22);
                p_.setPen(Qt::NoPen);
                p_.setBrush(won ? colour : drawn ? QColor(180, 180, 180) : QColor(236, 236, 236));
                p_.drawRect(box);
                p_.setPen(won ? Qt::white : Qt::black);
                p_.drawText(box, Qt::AlignCenter, won ? QStringLiteral("W") : drawn ? QStringLiteral("D") : QStringLiteral("L"));
                x += 25;
            }
            p_.setPen(Qt::black);
            p_.drawText(QRectF(x + 8, y_, kWidth, 22), Qt::AlignLeft | Qt::AlignVCenter, RunText(form));
            y_ += 28;
        }
        y_ += 8;
    }

    // One chart: the share of Rounds won so far, in the room left above the footer.
    void SharesChart(double height) {
        // Room left above the footer with a 12-pixel gap; 120 or less leaves the chart out.
        const double room = height - kFooter - 12 - y_;
        if (room <= 120) return;
        p_.save();
        // The chart's picture is painted from its own top left, here 16 pixels above y_, and spans
        // the full page width rather than kWidth.
        p_.translate(0, y_ - 16);
        const double chartWidth = kPageWidth;
        // The share is the room over the width less 32, capped at 0.6: 400 pixels of room give 392
        // / 728 ≈ 0.54.
        PaintPicture(&p_, {}, {{screen_.sharesChart, nullptr}}, chartWidth, font_, std::min(0.6, (room - 8) / (chartWidth - 32)));
        p_.restore();
    }

private:
    // The page's margin and text width: 32 and 760 - 64 = 696.
    static constexpr double kLeft = 32, kWidth = kPageWidth - 2 * kLeft;

    // Scales the base pixel size and rounds: 14 × 2.6 = 36.4 gives 36.
    QFont Sized(double times, bool bold) const {
        QFont f = font_;
        f.setPixelSize(static_cast<int>(std::lround(font_.pixelSize() * times)));
        f.setBold(bold);
        return f;
    }
    // Centres one line across the text width and moves y_ down by its height plus 4.
    void Centred(const QString& text, const QFont& f, const QColor& colour) {
        p_.setFont(f);
        p_.setPen(colour);
        const double h = QFontMetricsF(f).height();
        p_.drawText(QRectF(kLeft, y_, kWidth, h), Qt::AlignHCenter | Qt::AlignVCenter, text);
        y_ += h + 4;
    }

    QPainter& p_;
    const RivalryScreen& screen_;
    const QString p1_, p2_;
    const QFont font_;
    double y_ = 36;  // where the next part begins
};

// The cover: the title, the names in their colours, the difficulty and the
// period; the headline figures as large numbers in two rows (Rounds, then
// Tourneys); who leads, the biggest win and the longest streak; each
// player's last ten results; and the share of Rounds won so far.
void PaintCover(QPainter& p, const RivalryScreen& screen, const QStringList& lines, double height) {
    // Paints nothing without a shown set or with fewer than three lines. lines[0] is not drawn
    // because Title draws the names from the set in colour; lines[1] and [2] are the difficulty
    // and period, and the rest are sentences.
    const rivalry::SetRounds* set = screen.ShownSet();
    if (set == nullptr || lines.size() < 3) return;
    Cover cover(p, screen, *set);
    cover.Title(lines[1], lines[2]);
    cover.Figures(*set);
    cover.Sentences(lines.mid(3), height);
    cover.Form();
    cover.SharesChart(height);
}

}  // namespace

// An empty list means there is no set to report, and WriteReport treats that as a failure.
QStringList CoverLines(const RivalryScreen& screen) {
    const rivalry::SetRounds* set = screen.ShownSet();
    if (set == nullptr) return {};
    const QString p1 = Q(set->player1), p2 = Q(set->player2);
    const rivalry::Headline h = rivalry::HeadlineOf(screen.Shown());
    auto who = [&](int player) { return player == 0 ? p1 : p2; };
    QStringList lines = {QStringLiteral("%1 v %2").arg(p1, p2), QStringLiteral("Difficulty: %1").arg(Q(set->difficulty)),
                         QStringLiteral("Period: %1").arg(screen.PeriodText())};
    // A leader below zero means level. The reason given is Tourneys won when the players' tourney
    // counts differ, else Rounds won.
    lines << (h.leader < 0 ? QStringLiteral("Who leads: nobody, level on Tourneys and Rounds won")
                           : QStringLiteral("Who leads: %1, on %2").arg(who(h.leader), h.tourneys1 != h.tourneys2 ? QStringLiteral("Tourneys won")
                                                                                                                   : QStringLiteral("Rounds won")));
    lines << (h.biggestWin.set ? QStringLiteral("Biggest win: %1 by %2 in Round %3, %4")
                                     .arg(who(h.biggestWin.player), Counted(h.biggestWin.value, kPoints))
                                     .arg(h.biggestWin.number)
                                     .arg(Q(h.biggestWin.when))
                               : QStringLiteral("Biggest win: none, no Round won"));
    const rivalry::Streak& s = h.longestStreak;
    // A streak that starts and ends on the same day shows that day once instead of "x to x".
    lines << (h.streakPlayer < 0 ? QStringLiteral("Longest streak: none, no Round won")
                                 : QStringLiteral("Longest streak: %1, %2 in a row, %3")
                                       .arg(who(h.streakPlayer), Counted(s.length, kRounds),
                                            s.from == s.to ? Q(s.from) : Q(s.from) + QStringLiteral(" to ") + Q(s.to)));
    return lines;
}

// The cover's lines are worked out first, so that with no shown set nothing is created or begun.
bool WriteReport(const QString& path, const RivalryScreen& screen, const QString& made) {
    const QStringList cover = CoverLines(screen);
    if (cover.isEmpty()) return false;
    QPdfWriter writer(path);
    writer.setPageSize(QPageSize(QPageSize::A4));
    writer.setPageMargins(QMarginsF(12, 12, 12, 12), QPageLayout::Millimeter);
    writer.setTitle(QStringLiteral("Season report: ") + cover.front());
    writer.setCreator(QCoreApplication::applicationName());
    QPainter p;
    if (!p.begin(&writer)) return false;
    // The viewport is the printable area in device units. Scaling by its width over 760 makes
    // every page 760 picture pixels wide, and its height follows in the same units: a viewport
    // 9000 wide gives a scale of about 11.84.
    const QRect area = p.viewport();
    const double scale = area.width() / kPageWidth;
    const double height = area.height() / scale;  // the page's height in pixels of the picture
    p.scale(scale, scale);
    // Every footer needs the total, so it is counted before painting: the cover plus one page per
    // tab, eight for seven tabs.
    const int pages = 1 + screen.tabs->count();
    // The footer keeps tab 0's font on every page, whatever each tab's own font.
    const QFont font = PictureFont(screen.TabParts(0));

    PaintCover(p, screen, cover, height);
    Footer(p, font, height, 1, pages, made);

    // A page a tab, shrunk to the page where it is longer.
    for (int tab = 0; tab < screen.tabs->count(); ++tab) {
        if (!writer.newPage()) return false;
        const QStringList header = screen.TabHeader(tab);
        const QList<PicturePart> parts = screen.TabParts(tab);
        const QFont tabFont = PictureFont(parts);
        // A page has the room for charts taller than a saved picture's.
        constexpr double kChartShare = 0.6;
        // A first pass with a null painter only measures the height, so the page can be shrunk
        // before the real pass.
        const double tall = PaintPicture(nullptr, header, parts, kPageWidth, tabFont, kChartShare);
        // Only a picture taller than the room above the footer shrinks. With height 1030 and tall
        // 1200, shrink is (1030 - 36) / 1200 ≈ 0.83, and the translation of 760 × 0.17 / 2 ≈ 65
        // pixels centres it.
        const double shrink = std::min(1.0, (height - kFooter - 8) / tall);
        p.save();
        p.translate(kPageWidth * (1 - shrink) / 2, 0);
        p.scale(shrink, shrink);
        PaintPicture(&p, header, parts, kPageWidth, tabFont, kChartShare);
        p.restore();
        // Painted after restore, so the footer is at full size and in the same place on every
        // page.
        Footer(p, font, height, tab + 2, pages, made);
    }
    // The PDF is only complete once end() succeeds, so its result is the answer.
    return p.end();
}

ReportDialog::ReportDialog(QWidget* parent, std::vector<rivalry::SetRounds> playerSets)
    : QDialog(parent), sets_(std::move(playerSets)) {
    setWindowTitle(QStringLiteral("Season Report"));
    setAccessibleName(QStringLiteral("Season Report"));
    auto* intro = new QLabel(QStringLiteral("A PDF of a Player Set for a period: a cover with the headline figures, then "
                                            "every chart and table of the Rivalry screen, a page each."),
                             this);
    intro->setWordWrap(true);
    sets = new QComboBox(this);
    sets->setAccessibleName(QStringLiteral("Player Set"));
    for (const auto& s : sets_) sets->addItem(Q(s.key));
    auto* setLabel = new QLabel(QStringLiteral("&Player Set:"), this);
    setLabel->setBuddy(sets);
    period = new PeriodControls(this);
    notice = new QLabel(this);
    notice->setAccessibleName(QStringLiteral("Saved"));
    notice->setWordWrap(true);
    notice->setTextInteractionFlags(Qt::TextSelectableByMouse);
    auto* buttons = new QDialogButtonBox(this);
    save = buttons->addButton(QStringLiteral("&Save Report..."), QDialogButtonBox::AcceptRole);
    buttons->addButton(QDialogButtonBox::Close);
    save->setDefault(true);
    // With no sets there is nothing to choose, so Save stays off and the notice says why.
    save->setEnabled(!sets_.empty());
    if (sets_.empty()) notice->setText(QStringLiteral("No Player Set has a history yet: the report begins with the next Round recorded."));

    auto* setRow = new QHBoxLayout;
    setRow->addWidget(setLabel);
    setRow->addWidget(sets, 1);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(intro);
    layout->addLayout(setRow);
    layout->addWidget(period);
    layout->addWidget(notice);
    layout->addStretch(1);
    layout->addWidget(buttons);
    FitToScreen(*this, {560, sizeHint().height()});

    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    // Reportable runs before the file dialog so a refused period is reported without asking for a
    // path. SaveTo checks again and sets the notice that the message box repeats.
    connect(save, &QPushButton::clicked, this, [this] {
        if (!Reportable()) return;  // the notice says why
        QFileDialog dialog(this, QStringLiteral("Save Season Report"), DefaultPath(), QStringLiteral("PDF files (*.pdf)"));
        dialog.setAcceptMode(QFileDialog::AcceptSave);
        dialog.setDefaultSuffix(QStringLiteral("pdf"));
        dialog.setLabelText(QFileDialog::Accept, QStringLiteral("&Save Report"));
        const QString path = ChooseFile(dialog);
        if (path.isEmpty()) return;
        if (SaveTo(path))
            QMessageBox::information(this, QCoreApplication::applicationName(), notice->text());
        else
            QMessageBox::warning(this, QCoreApplication::applicationName(), notice->text());
    });
}

// Uses the key "Rivalry" when no set is chosen, and a bare file name when the system has no
// documents folder.
QString ReportDialog::DefaultPath() const {
    const int index = sets->currentIndex();
    const std::string key = index >= 0 && static_cast<std::size_t>(index) < sets_.size() ? sets_[static_cast<std::size_t>(index)].key : "Rivalry";
    const QString name = Q(rivalry::SavedFileName(key, "Report", "pdf"));
    const QString folder = QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation);
    return folder.isEmpty() ? name : QDir(folder).filePath(name);
}

bool ReportDialog::Reportable() {
    // Chosen() is empty when the period is refused; the refusal text is then joined to the advice.
    const auto chosen = period->Chosen();
    if (!chosen) {
        notice->setText(period->Refusal() + QStringLiteral(": choose a first day on or before the last."));
        return false;
    }
    const int index = sets->currentIndex();
    // An index out of range refuses without changing the notice.
    if (index < 0 || static_cast<std::size_t>(index) >= sets_.size()) return false;
    const rivalry::SetRounds& set = sets_[static_cast<std::size_t>(index)];
    // RoundsIn gives one flag per Round of the set; with no flag true the period holds nothing.
    const auto rounds = rivalry::RoundsIn(set, *chosen, Today());
    if (std::find(rounds.begin(), rounds.end(), true) == rounds.end()) {
        QString name = Q(rivalry::PeriodName(*chosen, Today()));  // "The last 50 Rounds": "the last 50 Rounds"
        // Only the first character is lowered, so the period's name fits mid-sentence.
        name[0] = name[0].toLower();
        notice->setText(QStringLiteral("No Round of %1 falls in %2: there is nothing to report.").arg(Q(set.key), name));
        return false;
    }
    return true;
}

bool ReportDialog::SaveTo(const QString& path) {
    if (!Reportable()) return false;
    // The report is drawn by a Rivalry screen that is never shown, on the
    // Player Set and the period chosen here (the period it starts with).
    RivalryScreen screen(nullptr, sets_);
    // Setting the index emits currentIndexChanged, so the unshown screen asks for and fills that
    // set's figures.
    screen.sets->setCurrentIndex(sets->currentIndex());
    // The stamp is formatted in the C locale, so every page shows the same "yyyy-MM-dd HH:mm"
    // whatever the user's locale.
    if (!WriteReport(path, screen, QLocale::c().toString(QDateTime::currentDateTime(), QStringLiteral("yyyy-MM-dd HH:mm")))) {
        notice->setText(QStringLiteral("Could not write %1.").arg(QDir::toNativeSeparators(path)));
        return false;
    }
    notice->setText(QStringLiteral("The report was saved as %1").arg(QDir::toNativeSeparators(path)));
    return true;
}

}  // namespace tt::ui
