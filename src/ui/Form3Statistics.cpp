// The statistics screen of the main window: the Record Set and Player Set
// lists, "Go", the arrows, the one-shot draw on Timer1, the trophy, and the
// early close of a decided Tourney from the Current page. Every page is
// computed by records::DrawRecordSet; this file only puts it on the form.

#include <QFontMetrics>
#include <QStringList>
#include <algorithm>

#include "history/Keeper.h"
#include "records/RecordSets.h"
#include "recording/Recording.h"
#include "store/SetupLists.h"
#include "store/TextFiles.h"
#include "ui/Form3.h"
#include "ui/ScreenManager.h"

namespace tt::ui {
namespace {

const QString kRanking = QStringLiteral("Ranking");

// Splits a message into lines that fit `width` pixels in `font`.
QStringList Wrap(const QString& text, const FontSpec& font, int width) {
    QStringList lines;
    QString line;
    for (const QString& word : text.split(QLatin1Char(' '), Qt::SkipEmptyParts)) {
        const QString longer = line.isEmpty() ? word : line + QLatin1Char(' ') + word;
        if (!line.isEmpty() && TextWidth(font, longer) > width) {
            lines << line;
            line = word;
        } else {
            line = longer;
        }
    }
    if (!line.isEmpty()) lines << line;
    return lines;
}

// A page line placed on the form: in twips, with its font.
struct PlacedLine {
    int x = 0;
    int y = 0;
    FontSpec font;
    QString text;
};

constexpr int kEdgePx = 6;  // no line ends closer than this to the window's edge
constexpr int kGapPx = 2;   // nor closer than this to a line printed beside it

int Right(const PlacedLine& line) { return Px(line.x) + TextWidth(line.font, line.text); }
int Bottom(const PlacedLine& line) { return Px(line.y) + LineHeight(line.font); }

// Shortens the names in `text` alike, each to its start and an ellipsis, no
// more than it takes to fit `room` pixels; the line itself is cut only when
// that is not enough.
QString ShortenNames(const FontSpec& font, const QString& text, const QStringList& names, int room) {
    qsizetype longest = 0;
    for (const QString& name : names)
        if (text.contains(name)) longest = std::max(longest, name.size());
    QString tried = text;
    for (qsizetype keep = longest - 1; keep >= 1 && TextWidth(font, tried) > room; --keep) {
        tried = text;
        for (const QString& name : names)
            if (name.size() > keep) tried.replace(name, name.left(keep) + QChar(0x2026));
    }
    if (TextWidth(font, tried) > room) tried = QFontMetrics(ToQFont(font)).elidedText(tried, Qt::ElideRight, room);
    return tried;
}

// Keeps a page inside the window when long names make a line too wide: the
// line wraps at blanks when the room down to the next line below it takes the
// extra lines, and otherwise the names in it are shortened with an ellipsis.
// A line's room ends at the window's edge or at a line printed beside it.
std::vector<PlacedLine> FitPage(std::vector<PlacedLine> lines, const QStringList& names, int widthPx,
                                int bottomTwips) {
    std::vector<PlacedLine> fitted;
    for (std::size_t i = 0; i < lines.size(); ++i) {
        const PlacedLine& line = lines[i];
        int limit = widthPx - kEdgePx;
        for (const PlacedLine& other : lines) {
            const bool beside = other.x > line.x && Px(other.y) < Bottom(line) && Px(line.y) < Bottom(other);
            if (beside) limit = std::min(limit, Px(other.x) - kGapPx);
        }
        const int room = limit - Px(line.x);
        if (TextWidth(line.font, line.text) <= room) {
            fitted.push_back(line);
            continue;
        }
        int below = bottomTwips;
        for (const PlacedLine& other : lines) {
            const bool under = other.y > line.y && Px(other.x) < limit && Right(other) > Px(line.x);
            if (under) below = std::min(below, other.y);
        }
        const int step = Twips(LineHeight(line.font));
        const QStringList wrapped = Wrap(line.text, line.font, room);
        bool fits = static_cast<int>(wrapped.size()) * step <= below - line.y;
        for (const QString& part : wrapped) fits = fits && TextWidth(line.font, part) <= room;
        if (fits) {
            int y = line.y;
            for (const QString& part : wrapped) {
                fitted.push_back({line.x, y, line.font, part});
                y += step;
            }
        } else {
            fitted.push_back({line.x, line.y, line.font, ShortenNames(line.font, line.text, names, room)});
        }
    }
    return fitted;
}

}  // namespace

void Form3::ScheduleDraw() { Timer1->Start(); }

void Form3::Go() {
    const QString recordSet = Combo1->currentText();
    if (state_.RankingShown && recordSet == kRanking) {
        const records::TrophyPlace trophy = records::PlaceTrophy(state_.P1RankScore, state_.P2RankScore);
        if (trophy.shown) {
            Picture5->Move(trophy.x, trophy.y);
            Picture5->show();
        }
        return;
    }
    if (records::RecordSetIndexOf(recordSet.toStdString()) == 0) return;
    const store::DataFolder& folder = screens_.Data();
    if (!store::FileExists(folder.SetupFile(store::FileNameOf(store::SetupList::Keys)))) return;
    const auto listed = store::ContainsEntry(folder, store::SetupList::Keys, Combo2->currentText().toStdString());
    if (!listed || !*listed) return;
    ScheduleDraw();
}

void Form3::PreviousRecordSet() {
    if (state_.RecordSetIndex < 2) return;
    state_.ViewState = 1;
    --state_.RecordSetIndex;
    Combo1->setEditText(QString::fromUtf8(records::RecordSetItem(state_.RecordSetIndex)));
    ScheduleDraw();
}

void Form3::NextRecordSet() {
    if (state_.RecordSetIndex > 7) return;
    state_.ViewState = 1;
    ++state_.RecordSetIndex;
    if (state_.RecordSetIndex >= 2) Combo1->setEditText(QString::fromUtf8(records::RecordSetItem(state_.RecordSetIndex)));
    ScheduleDraw();
}

void Form3::DrawRecordSet() {
    const bool afterEarlyClose = Timer1->Interval() == 2;

    // The frame every page shares.
    state_.RankingShown = false;
    Cls();
    Line2->hide();
    Line3->hide();
    for (PictureBox* p : {Picture1, Picture2, Picture3, Picture4, Picture5, Picture6, Picture7}) p->hide();
    Picture6->setEnabled(false);
    Picture10->setEnabled(false);
    if (!afterEarlyClose) Picture10->hide();
    Picture11->Move(Picture11->Left(), 5400);
    Picture12->Move(Picture12->Left(), 5400);
    Picture11->ShowEnabled(true);
    Picture12->ShowEnabled(true);
    Picture11->SetPicture(QStringLiteral("ARROW1"));
    Picture12->SetPicture(QStringLiteral("ARROW2"));
    SetPicture(QString());

    // The page: only a plain file name inside Data/Players is ever opened.
    const std::string key = Combo2->currentText().toStdString();
    state_.DrawnSetKey = key;
    records::PageDrawing page = records::DrawFrame(afterEarlyClose);
    const store::DataFolder& folder = screens_.Data();
    if (store::IsPlainFileName(key) && store::FileExists(folder.PlayerSetPath(key))) {
        auto lines = store::ReadLines(folder.PlayerSetPath(key), store::kMaxPlayerSetBytes);
        if (lines) {
            page = records::DrawCheckedRecordSet(records::RecordSetIndexOf(Combo1->currentText().toStdString()),
                                                 *lines, afterEarlyClose);
        } else {
            page.lines.push_back({300, 900, 10, false, std::string(records::kDamagedFileText)});
            page.lines.push_back({300, 1200, 8, false, lines.error().message + "."});
        }
    }

    if (page.recordSetIndex != 0) {
        state_.RecordSetIndex = page.recordSetIndex;
        SetCaption(QString::fromStdString(page.caption));
    }
    if (page.player1Name) state_.Player1Name = *page.player1Name;
    if (page.player2Name) state_.Player2Name = *page.player2Name;
    std::vector<PlacedLine> placed;
    for (const records::PrintedLine& line : page.lines) {
        FontSpec font = PrintFont();
        font.points = line.fontSize;
        font.underline = line.underline;
        placed.push_back({line.x, line.y, font, QString::fromStdString(line.text)});
    }
    QStringList names;
    for (const std::string& name : {state_.Player1Name, state_.Player2Name})
        if (page.player1Name && !name.empty()) names << QString::fromStdString(name);
    // The longer first, so that a name inside another is not shortened alone.
    std::sort(names.begin(), names.end(), [](const QString& a, const QString& b) { return a.size() > b.size(); });
    for (const PlacedLine& line : FitPage(std::move(placed), names, Surface()->width(), 5400)) {
        SetFontSize(line.font.points);
        SetFontUnderline(line.font.underline);
        PrintAt(line.x, line.y, line.text);
    }
    SetFontUnderline(false);
    SetFontSize(8);
    for (const records::LeaderMark& mark : page.marks) {
        if (PictureBox* p = LeaderMark(mark.picture)) {
            p->SetPicture(QStringLiteral("SMILEY"));
            p->Move(mark.x, mark.y);
            p->show();
        }
    }
    Line2->setVisible(page.showLine2);
    Line3->setVisible(page.showLine3);
    switch (page.picture10) {
        case records::RestartPicture::Hidden: Picture10->ShowEnabled(false); break;
        case records::RestartPicture::OfferRestart:
            Picture10->SetPicture(QStringLiteral("RESTART"));
            Picture10->ShowEnabled(true);
            break;
        case records::RestartPicture::ShowSuccess:
            Picture10->show();
            Picture10->setEnabled(false);
            break;
    }
    state_.RankingShown = page.rankingShown;
    if (page.ranking) {
        state_.P1RankScore = page.ranking->p1RankScore;
        state_.P2RankScore = page.ranking->p2RankScore;
    }
    if (page.current) {
        state_.CurrentRounds = page.current->currentRounds;
        state_.P1CurrentWins = page.current->p1CurrentWins;
        state_.P2CurrentWins = page.current->p2CurrentWins;
        state_.P1CurrentPoints = page.current->p1CurrentPoints;
        state_.P2CurrentPoints = page.current->p2CurrentPoints;
    }
    if (page.resetTimerInterval) Timer1->SetInterval(1);
    Timer1->Stop();
}

void Form3::Picture10Click() {
    // Disabled at once, so that a second click cannot close the Tourney twice.
    Picture10->setEnabled(false);
    Picture10->SetPicture(QStringLiteral("SUCCESS"));
    const recording::EarlyCloseFigures figures{state_.DrawnSetKey,   state_.CurrentRounds,  state_.P1CurrentWins,
                                               state_.P2CurrentWins, state_.P1CurrentPoints, state_.P2CurrentPoints};
    // A copy of the program that may not write (a second copy on this Data
    // folder, or a folder it cannot write) closes nothing either.
    const std::string& blocked = state_.RecordingBlocked;
    if (Status closed = blocked.empty()
                            ? history::CloseTourneyEarlyKept(screens_.Data(), figures, history::NowLocal())
                            : Status(Error{"The Tourney was not closed: " + blocked});
        !closed) {
        // Nothing was written: the page gives way to the frame and the reason.
        Cls();
        for (PictureBox* p : {Picture1, Picture2, Picture3, Picture4, Picture5, Picture10}) p->hide();
        Line2->hide();
        Line3->hide();
        for (const records::PrintedLine& line : records::DrawFrame().lines) {
            SetFontSize(line.fontSize);
            PrintAt(line.x, line.y, QString::fromStdString(line.text));
        }
        SetFontSize(10);
        int y = 900;
        for (const QString& line : Wrap(QString::fromStdString(closed.message()), PrintFont(),
                                        Surface()->width() - 2 * Px(300))) {
            PrintAt(300, y, line);
            y = CurrentY();
        }
        SetFontSize(8);
        return;
    }
    Timer1->SetInterval(2);
    Timer1->Start();
    Combo1->setEditText(QStringLiteral("Current"));
}

}  // namespace tt::ui
