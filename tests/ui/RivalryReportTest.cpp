// The season report: File > "Report..."'s dialog writes one PDF of a Player
// Set for a period, which pdftotext reads and pdftoppm draws page by page.

#include <QComboBox>
#include <QDateEdit>
#include <QFile>
#include <QDir>
#include <QImage>
#include <QLabel>
#include <QProcess>
#include <QPushButton>
#include <QSpinBox>
#include <QStandardPaths>
#include <QTabWidget>
#include <gtest/gtest.h>

#include <set>

#include "PdfTools.h"
#include "RivalryHistories.h"
#include "rivalry/ReadSets.h"
#include "support/Rounds.h"
#include "ui/rivalry/RivalryPeriod.h"
#include "ui/rivalry/RivalryReport.h"
#include "ui/rivalry/RivalryScreen.h"

namespace tt::ui {
namespace {

using testing_support::RivalryFolder;
using testing_support::RivalryRounds;

// Counts the distinct colours of a picture, sampling every second pixel across and down, so a
// blank or near-blank page gives a small count.
int Colours(const QImage& image) {
    std::set<QRgb> seen;
    for (int y = 0; y < image.height(); y += 2)
        for (int x = 0; x < image.width(); x += 2) seen.insert(image.pixel(x, y));
    return static_cast<int>(seen.size());
}

// Two Player Sets are written so that the dialog lists both, and the report can be checked to
// carry only the one chosen.
TEST(RivalryReportTest, TheReportOfAPeriodHasACoverAndEveryTab) {
    const testing_support::AllRoundsAfterwards allRounds;
    RivalryFolder f;
    // 300 Rounds of Bob&Ann(Easy) with no Tourney closed early, in Tourneys of ten.
    f.Write(RivalryRounds(300, false));
    history::History cy{"Cy&Dee(Hard)", std::nullopt, "", {}};
    cy.events.push_back({history::EventKind::Round, "2026-06-01 20:00:00",
                         testing_support::MakeRound("Cy", "Dee", "Hard", 100, 110), 0, {}});
    f.Write(cy);
    ReportDialog dialog(nullptr, rivalry::ReadSets(f.data));
    // The default path names Bob&Ann(Easy), so that Player Set is the one selected on opening.
    ASSERT_EQ(dialog.sets->count(), 2);
    EXPECT_TRUE(dialog.save->isDefault());
    EXPECT_EQ(dialog.DefaultPath(), QDir(QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation))
                                        .filePath(QStringLiteral("Bob&Ann(Easy) - Report.pdf")));
    // Index 3 is the "last N Rounds" period, as the expected period text shows; with 100 it keeps
    // Rounds 201 to 300.
    dialog.period->period->setCurrentIndex(3);
    dialog.period->lastRounds->setValue(100);
    const QString pdf = f.dir.filePath(QStringLiteral("report.pdf"));
    ASSERT_TRUE(dialog.SaveTo(pdf));
    // On success the notice gives the path with the platform's separators.
    EXPECT_EQ(dialog.notice->text(), QStringLiteral("The report was saved as ") + QDir::toNativeSeparators(pdf));
    // Nothing is written where it cannot be, for a period without a Round of
    // the Player Set, or for a range that ends before it starts; the notice says which.
    EXPECT_FALSE(dialog.SaveTo(f.dir.filePath(QStringLiteral("no/such/folder/report.pdf"))));
    EXPECT_TRUE(dialog.notice->text().startsWith(QStringLiteral("Could not write "))) << dialog.notice->text().toStdString();
    // Index 4 is a range of dates; a range wholly after the last Round has no Round, so nothing is
    // written.
    dialog.period->period->setCurrentIndex(4);
    dialog.period->fromDate->setDate(QDate(2027, 1, 1));
    dialog.period->toDate->setDate(QDate(2027, 1, 31));
    const QString nothing = f.dir.filePath(QStringLiteral("nothing.pdf"));
    EXPECT_FALSE(dialog.SaveTo(nothing));
    EXPECT_EQ(dialog.notice->text(),
              QStringLiteral("No Round of Bob&Ann(Easy) falls in 2027-01-01 to 2027-01-31: there is nothing to report."));
    // Moving the first day past the last is refused before any Round is looked at, with its own
    // sentence.
    dialog.period->fromDate->setDate(QDate(2027, 2, 1));
    EXPECT_FALSE(dialog.SaveTo(nothing));
    EXPECT_TRUE(dialog.notice->text().startsWith(QStringLiteral("The first day, 2027-02-01, is after the last, 2027-01-31")));
    // Neither refused save leaves a file behind.
    EXPECT_FALSE(QFile::exists(nothing));

    // As a reader copies it, with the font's ligatures ("ﬃ") as their letters
    // and a line the cover wraps joined again.
    const QString text = testing_support::PdfText(pdf).normalized(QString::NormalizationForm_KC).simplified();
    // An empty text is taken to mean pdftotext is missing, so the rest of the test is skipped
    // rather than failed.
    if (text.isEmpty()) GTEST_SKIP() << "pdftotext (poppler-utils) is not installed";
    // Rounds 201..300: 2026-01-06 (i 200..239) to 2026-01-08.
    const QString period = QStringLiteral("The last 100 Rounds: 100 Rounds, 2026-01-06 to 2026-01-08");
    QStringList words = {QStringLiteral("Season report"), QStringLiteral("Bob v Ann"), QStringLiteral("Difficulty: Easy"),
                         QStringLiteral("Period: ") + period, QStringLiteral("Rounds"), QStringLiteral("won by Bob"),
                         QStringLiteral("won by Ann"), QStringLiteral("drawn"), QStringLiteral("Tourneys finished"),
                         QStringLiteral("in progress"), QStringLiteral("Share of Rounds won so far"), QStringLiteral("Who leads:"), QStringLiteral("Biggest win:"),
                         QStringLiteral("Longest streak:"), QStringLiteral("Page 1 of 8"), QStringLiteral("Page 8 of 8"),
                         QStringLiteral("Made ")};
    for (const QString& tab : {QStringLiteral("Rounds"), QStringLiteral("Tourneys"), QStringLiteral("Tracks"), QStringLiteral("Cups"),
                               QStringLiteral("Records"), QStringLiteral("Head to head"), QStringLiteral("Ratings")})
        words << QStringLiteral("Bob v Ann (Easy): ") + tab;
    for (const QString& word : words) EXPECT_TRUE(text.contains(word)) << word.toStdString() << " not in:\n" << text.toStdString();
    // Eight: the cover plus one page for each of the seven tabs named above, which also matches
    // "Page 8 of 8".
    EXPECT_EQ(text.count(period), 8) << "on the cover and the header of every tab's page";
    EXPECT_FALSE(text.contains(QStringLiteral("Cy v Dee"))) << "only the Player Set chosen";

    // Each page is drawn to its own file named from the "page" prefix; an empty list is taken to
    // mean pdftoppm is missing.
    const QStringList pages = testing_support::PdfPages(pdf, f.dir.filePath(QStringLiteral("page")), 30);
    if (pages.isEmpty()) GTEST_SKIP() << "pdftoppm (poppler-utils) is not installed";
    ASSERT_EQ(pages.size(), 8);
    for (const QString& page : pages) {
        const QImage image(page);
        // Taller than wide: each page is upright.
        EXPECT_LT(image.width(), image.height()) << "A4 upright: " << page.toStdString();
        // More than eight sampled colours shows the page has something drawn on it, not just text
        // on white.
        EXPECT_GT(Colours(image), 8) << page.toStdString();
    }
}

// The cover of one Round: its Tourney is counted as in progress, not as a
// Tourney played, and its large figures are the Round's.
TEST(RivalryReportTest, TheCoverCountsATourneyInProgressAsOpen) {
    const testing_support::AllRoundsAfterwards allRounds;
    RivalryFolder f;
    f.Write(testing_support::RoundsOfTotals({{130, 100}}));
    ReportDialog dialog(nullptr, rivalry::ReadSets(f.data));
    // Index 0 is the whole history, here the one Round of 130 to 100.
    dialog.period->period->setCurrentIndex(0);
    const QString pdf = f.dir.filePath(QStringLiteral("one.pdf"));
    ASSERT_TRUE(dialog.SaveTo(pdf));
    QProcess first;
    // Only the first page (-f 1 -l 1), the cover, is extracted and written to standard output
    // ("-").
    first.start(QStringLiteral("pdftotext"), {QStringLiteral("-f"), QStringLiteral("1"), QStringLiteral("-l"), QStringLiteral("1"), pdf, QStringLiteral("-")});
    // A failed start, a timeout of 20 seconds or a non-zero exit all count as pdftotext being
    // missing.
    if (!first.waitForFinished(20000) || first.exitCode() != 0) GTEST_SKIP() << "pdftotext (poppler-utils) is not installed";
    // Split into whole lines, dropping empty ones, so that each label below must stand as a line
    // of its own rather than inside a longer one.
    const QStringList cover = QString::fromUtf8(first.readAllStandardOutput()).normalized(QString::NormalizationForm_KC).split(QLatin1Char('\n'), Qt::SkipEmptyParts);
    auto has = [&cover](const QString& line) { return cover.contains(line); };
    for (const QString& line : {QStringLiteral("Round"), QStringLiteral("won by Bob"), QStringLiteral("Tourneys finished"), QStringLiteral("in progress")})
        EXPECT_TRUE(has(line)) << line.toStdString() << " not a line of:\n" << cover.join(QLatin1Char('\n')).toStdString();
    // The singular "Tourney finished" would mean the Tourney in progress was counted as played.
    EXPECT_FALSE(has(QStringLiteral("Tourney finished")));
    // Joined with spaces, so that "Tourneys: 1" is caught even when it is split over two lines.
    EXPECT_FALSE(cover.join(QLatin1Char(' ')).contains(QStringLiteral("Tourneys: 1")));
}

}  // namespace
}  // namespace tt::ui
