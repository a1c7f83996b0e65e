// The statistics screen of the main window: the Record Set and Player Set
// lists, "Go", the arrows, the one-shot draw on Timer1, the trophy, and the
// early close of a decided Tourney from the Current page. The screen's state
// and decisions are viewer::StatisticsViewer's, every page is computed by
// records::DrawRecordSet; this file forwards the input and puts on the form
// what they return.

#include <QFontMetrics>
#include <QStringList>
#include <algorithm>

#include "history/Keeper.h"
#include "records/RecordSets.h"
#include "store/SetupLists.h"
#include "store/TextFiles.h"
#include "ui/kit/TextWrap.h"
#include "ui/screens/Form3.h"
#include "ui/screens/ScreenManager.h"

namespace tt::ui {
namespace {

// A page line placed on the form: in twips, with its font.
struct PlacedLine {
    int x = 0;
    int y = 0;
    TextFont font;
    QString text;
};

constexpr int kEdgePx = 6;  // no line ends closer than this to the window's edge
constexpr int kGapPx = 2;   // nor closer than this to a line printed beside it

int Right(const PlacedLine& line) { return Px(line.x) + TextWidth(line.font, line.text); }
int Bottom(const PlacedLine& line) { return Px(line.y) + LineHeight(line.font); }

// Shortens the names in `text` alike, each to its start and an ellipsis, no
// more than it takes to fit `room` pixels; the line itself is cut only when
// that is not enough.
QString ShortenNames(const TextFont& font, const QString& text, const QStringList& names, int room) {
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
        const QStringList wrapped = WrapText(line.font, line.text, room, WrapBlanks::Single, false);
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
    const store::DataFolder& folder = screens_.Data();
    const std::string playerSet = Combo2->currentText().toStdString();
    const auto listed = [&] {
        if (!store::FileExists(folder.SetupFile(store::FileNameOf(store::SetupList::Keys)))) return false;
        const auto found = store::ContainsEntry(folder, store::SetupList::Keys, playerSet);
        return found && *found;
    };
    switch (statistics_.Go(Combo1->currentText().toStdString(), listed)) {
        case viewer::GoAction::Nothing: break;
        case viewer::GoAction::PlaceTrophy:
            if (const records::TrophyPlace trophy = statistics_.Trophy(); trophy.shown) {
                Picture5->Move(trophy.x, trophy.y);
                Picture5->show();
            }
            break;
        case viewer::GoAction::Draw: ScheduleDraw(); break;
    }
}

void Form3::PreviousRecordSet() {
    const std::optional<int> index = statistics_.Previous();
    if (!index) return;
    viewState_ = 1;
    Combo1->setEditText(QString::fromUtf8(records::RecordSetItem(*index)));
    ScheduleDraw();
}

void Form3::NextRecordSet() {
    const std::optional<int> index = statistics_.Next();
    if (!index) return;
    viewState_ = 1;
    if (*index >= 2) Combo1->setEditText(QString::fromUtf8(records::RecordSetItem(*index)));
    ScheduleDraw();
}

void Form3::DrawRecordSet() {
    // The frame every page shares.
    Cls();
    Line2->hide();
    Line3->hide();
    for (PictureBox* p : {Picture1, Picture2, Picture3, Picture4, Picture5, Picture6, Picture7}) p->hide();
    Picture6->setEnabled(false);
    Picture10->setEnabled(false);
    if (!statistics_.AfterEarlyClose()) Picture10->hide();
    Picture11->Move(Picture11->Left(), 5400);
    Picture12->Move(Picture12->Left(), 5400);
    Picture11->ShowEnabled(true);
    Picture12->ShowEnabled(true);
    Picture11->SetPicture(QStringLiteral("ARROW1"));
    Picture12->SetPicture(QStringLiteral("ARROW2"));
    SetPicture(QString());

    const records::PageDrawing page = statistics_.Draw(screens_.Data(), Combo1->currentText().toStdString(),
                                                       Combo2->currentText().toStdString());
    if (page.recordSetIndex != 0) SetCaption(QString::fromStdString(page.caption));
    std::vector<PlacedLine> placed;
    for (const records::PrintedLine& line : page.lines) {
        TextFont font = PrintFont();
        font.points = line.fontSize;
        font.underline = line.underline;
        placed.push_back({line.x, line.y, font, QString::fromStdString(line.text)});
    }
    QStringList names;
    for (const std::string& name : statistics_.NamesToShorten(page)) names << QString::fromStdString(name);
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
    Timer1->SetInterval(statistics_.DrawInterval());
    Timer1->Stop();
}

void Form3::Picture10Click() {
    // Disabled at once, so that a second click cannot close the Tourney twice.
    Picture10->setEnabled(false);
    Picture10->SetPicture(QStringLiteral("SUCCESS"));
    // A copy of the program that may not write (a second copy on this Data
    // folder, or a folder it cannot write) closes nothing either.
    if (Status closed = statistics_.CloseEarly(screens_.Keeper(), state_.RecordingBlocked); !closed) {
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
        for (const QString& line : WrapText(PrintFont(), QString::fromStdString(closed.message()),
                                            Surface()->width() - 2 * Px(300), WrapBlanks::Single, false)) {
            PrintAt(300, y, line);
            y = CurrentY();
        }
        SetFontSize(8);
        return;
    }
    Timer1->SetInterval(statistics_.DrawInterval());
    Timer1->Start();
    Combo1->setEditText(QStringLiteral("Current"));
}

}  // namespace tt::ui
