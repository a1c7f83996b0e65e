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

#include "rivalry/Period.h"
#include "rivalry/Report.h"
#include "rivalry/SavedPicture.h"
#include "ui/kit/Plural.h"
#include "ui/kit/ScreenFit.h"
#include "ui/kit/Text.h"
#include "ui/rivalry/RivalryPeriod.h"
#include "ui/rivalry/RivalryPicture.h"
#include "ui/rivalry/RivalryScreen.h"

namespace tt::ui {

namespace {

// A page's width in pixels of the picture; the page's height follows A4's shape.
constexpr double kPageWidth = 760;
constexpr double kFooter = 28;

void Footer(QPainter& p, const QFont& font, double height, int page, int pages, const QString& made) {
    QFont small = font;
    small.setPixelSize(std::max(8, font.pixelSize() * 9 / 10));
    p.setFont(small);
    p.setPen(QColor(90, 90, 90));
    const QRectF line(16, height - kFooter, kPageWidth - 32, kFooter);
    p.drawLine(line.topLeft(), line.topRight());
    p.drawText(line, Qt::AlignLeft | Qt::AlignVCenter, QStringLiteral("Made %1").arg(made));
    p.drawText(line, Qt::AlignRight | Qt::AlignVCenter, QStringLiteral("Page %1 of %2").arg(page).arg(pages));
}

}  // namespace

QStringList CoverLines(const RivalryScreen& screen) {
    const rivalry::SetRounds* set = screen.ShownSet();
    if (set == nullptr) return {};
    const QString p1 = Q(set->player1), p2 = Q(set->player2);
    const rivalry::Headline h = rivalry::HeadlineOf(screen.Shown());
    auto who = [&](int player) { return player == 0 ? p1 : p2; };
    QStringList lines = {QStringLiteral("%1 v %2").arg(p1, p2), QStringLiteral("Difficulty: %1").arg(Q(set->difficulty)),
                         QStringLiteral("Period: %1").arg(screen.PeriodText()), QString()};
    lines << QStringLiteral("Rounds: %L1 (%2 won %L3, %4 won %L5, %L6 drawn)")
                 .arg(h.rounds)
                 .arg(p1)
                 .arg(h.wins1)
                 .arg(p2)
                 .arg(h.wins2)
                 .arg(h.draws);
    lines << QStringLiteral("Tourneys: %L1 (%2 won %L3, %4 won %L5)").arg(h.tourneys).arg(p1).arg(h.tourneys1).arg(p2).arg(h.tourneys2);
    lines << (h.leader < 0 ? QStringLiteral("Who leads: nobody, level on Tourneys and Rounds won")
                           : QStringLiteral("Who leads: %1, on %2").arg(who(h.leader), h.tourneys1 != h.tourneys2 ? QStringLiteral("Tourneys won")
                                                                                                                   : QStringLiteral("Rounds won")));
    lines << (h.biggestWin.set ? QStringLiteral("Biggest win: %1 by %2 in Round %3, %4")
                                     .arg(who(h.biggestWin.player), Counted(h.biggestWin.value, kPoints))
                                     .arg(h.biggestWin.number)
                                     .arg(Q(h.biggestWin.when))
                               : QStringLiteral("Biggest win: none, no Round won"));
    const rivalry::Streak& s = h.longestStreak;
    lines << (h.streakPlayer < 0 ? QStringLiteral("Longest streak: none, no Round won")
                                 : QStringLiteral("Longest streak: %1, %2 in a row, %3")
                                       .arg(who(h.streakPlayer), Counted(s.length, kRounds),
                                            s.from == s.to ? Q(s.from) : Q(s.from) + QStringLiteral(" to ") + Q(s.to)));
    return lines;
}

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
    const QRect area = p.viewport();
    const double scale = area.width() / kPageWidth;
    const double height = area.height() / scale;  // the page's height in pixels of the picture
    p.scale(scale, scale);
    const int pages = 1 + screen.tabs->count();

    // The cover.
    const QFont font = PictureFont(screen.TabParts(0));
    QFont title = font;
    title.setBold(true);
    title.setPixelSize(font.pixelSize() * 2);
    QFont big = font;
    big.setPixelSize(font.pixelSize() * 3 / 2);
    double y = height * 0.18;
    p.setPen(Qt::black);
    p.setFont(title);
    p.drawText(QRectF(16, y, kPageWidth - 32, 60), Qt::AlignHCenter | Qt::AlignVCenter, QStringLiteral("Season report"));
    y += 80;
    for (int i = 0; i < cover.size(); ++i) {
        QFont f = i == 0 ? title : big;
        if (i > 0) f.setBold(i < 3);
        p.setFont(f);
        const int flags = (i < 3 ? Qt::AlignHCenter : Qt::AlignLeft) | Qt::AlignTop | Qt::TextWordWrap;
        const QRectF box(60, y, kPageWidth - 120, height);
        const double h = QFontMetricsF(f).boundingRect(box, flags, cover[i]).height();
        p.drawText(box, flags, cover[i]);
        y += h + QFontMetricsF(f).height() * 0.5;
    }
    Footer(p, font, height, 1, pages, made);

    // A page a tab, shrunk to the page where it is longer.
    for (int tab = 0; tab < screen.tabs->count(); ++tab) {
        if (!writer.newPage()) return false;
        const QStringList header = screen.TabHeader(tab);
        const QList<PicturePart> parts = screen.TabParts(tab);
        const QFont tabFont = PictureFont(parts);
        // A page has the room for charts taller than a saved picture's.
        constexpr double kChartShare = 0.6;
        const double tall = PaintPicture(nullptr, header, parts, kPageWidth, tabFont, kChartShare);
        const double shrink = std::min(1.0, (height - kFooter - 8) / tall);
        p.save();
        p.translate(kPageWidth * (1 - shrink) / 2, 0);
        p.scale(shrink, shrink);
        PaintPicture(&p, header, parts, kPageWidth, tabFont, kChartShare);
        p.restore();
        Footer(p, font, height, tab + 2, pages, made);
    }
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

QString ReportDialog::DefaultPath() const {
    const int index = sets->currentIndex();
    const std::string key = index >= 0 && static_cast<std::size_t>(index) < sets_.size() ? sets_[static_cast<std::size_t>(index)].key : "Rivalry";
    const QString name = Q(rivalry::SavedFileName(key, "Report", "pdf"));
    const QString folder = QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation);
    return folder.isEmpty() ? name : QDir(folder).filePath(name);
}

bool ReportDialog::Reportable() {
    const auto chosen = period->Chosen();
    if (!chosen) {
        notice->setText(period->Refusal() + QStringLiteral(": choose a first day on or before the last."));
        return false;
    }
    const int index = sets->currentIndex();
    if (index < 0 || static_cast<std::size_t>(index) >= sets_.size()) return false;
    const rivalry::SetRounds& set = sets_[static_cast<std::size_t>(index)];
    const auto rounds = rivalry::RoundsIn(set, *chosen, Today());
    if (std::find(rounds.begin(), rounds.end(), true) == rounds.end()) {
        QString name = Q(rivalry::PeriodName(*chosen, Today()));  // "The last 50 Rounds": "the last 50 Rounds"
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
    screen.sets->setCurrentIndex(sets->currentIndex());
    if (!WriteReport(path, screen, QLocale::c().toString(QDateTime::currentDateTime(), QStringLiteral("yyyy-MM-dd HH:mm")))) {
        notice->setText(QStringLiteral("Could not write %1.").arg(QDir::toNativeSeparators(path)));
        return false;
    }
    notice->setText(QStringLiteral("The report was saved as %1").arg(QDir::toNativeSeparators(path)));
    return true;
}

}  // namespace tt::ui
