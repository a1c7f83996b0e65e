// A notice on a page of printed text (a statistics page after an undo) hides
// none of the text where the page has a clear place, nor any control.

#include <QApplication>
#include <QLabel>
#include <QPushButton>
#include <QTest>
#include <functional>
#include <gtest/gtest.h>

#include "LoopWait.h"
#include "ui/kit/Fonts.h"
#include "ui/kit/Form.h"
#include "ui/kit/Notice.h"
#include "ui/kit/Twips.h"

namespace tt::ui {
namespace {

// Twenty pixels per line means 15 twips per pixel, which converts the twip positions in the cases
// below: 3600 twips is 240 px.
constexpr int kLine = 300;  // twips between printed lines (20 px)

// Where each printed run of `form` is drawn, in the form's own pixels.
QList<QRect> PrintedRects(const Form& form) {
    QList<QRect> at;
    // Runs are placed in twips on the Surface, but the notice's geometry is in the form's pixels,
    // so each run is shifted by the Surface's top-left within the form.
    const QPoint origin = form.Surface()->mapTo(&form, QPoint(0, 0));
    for (const PrintedRun& run : form.Printed())
        at.append(QRect(origin + QPoint(Px(run.x), Px(run.y)), QSize(TextWidth(run.font, run.text), LineHeight(run.font))));
    return at;
}

// Each case prints one page layout on a fresh form, then checks that the notice fits in the form
// and covers neither the button nor any printed run.
TEST(NoticePlaceTest, ANoticeOnAPageHidesNoPrintedLineWhereThePageHasRoom) {
    struct Case {
        const char* page;
        std::function<void(Form&)> print;
    };
    const QString longLine = QStringLiteral("Bob has won 4 games, and has 312 points; Ann leads by 2.");
    const Case cases[] = {
        {"lines at the foot, room above", [&](Form& f) {
             // Four long lines at y 3600 to 4500 twips (240 to 300 px) leave the upper part of the
             // page empty.
             for (int i = 0; i < 4; ++i) f.PrintAt(600, 3600 + i * kLine, longLine);
         }},
        {"a column of labels down the whole page, room beside it", [&](Form& f) {
             // Eighteen short labels from y 20 px to 360 px at x 20 px fill the page's height, so
             // the only room is to their right.
             for (int i = 0; i < 18; ++i) f.PrintAt(300, 300 + i * kLine, QStringLiteral("Round %1 -").arg(i + 1));
         }},
        {"long lines down the page, room only at the top", [&](Form& f) {
             // Twelve long lines from 120 px to 340 px leave room only in the top 120 px.
             for (int i = 0; i < 12; ++i) f.PrintAt(150, 1800 + i * kLine, longLine);
         }},
        {"nothing printed", [](Form&) {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.page);
        Form form;
        form.SetInnerSize(Twips(440), Twips(380));
        auto* button = new QPushButton(QStringLiteral("Return to start page"), form.Surface());
        // The button sits near the foot of the Surface, at y 350 to 374 px, so a notice placed low
        // must still avoid it.
        button->setGeometry(150, 350, 140, 24);
        c.print(form);
        form.show();
        // The form must be on screen before the notice is placed, so that its geometry and the
        // Surface's offset are settled.
        ASSERT_TRUE(testing::WaitExposed(&form));
        QLabel* notice = ShowNotice(&form, QStringLiteral("Undone: Early Close of Tourney 1 of Bob&Ann(Easy)\nBob 80 - 64 Ann"));
        const QRect at = notice->geometry();
        EXPECT_TRUE(form.rect().contains(at)) << at.x() << "," << at.y() << " " << at.width() << "x" << at.height();
        EXPECT_FALSE(at.intersects(QRect(button->mapTo(&form, QPoint(0, 0)), button->size()))) << "over the button";
        for (const QRect& line : PrintedRects(form))
            EXPECT_FALSE(at.intersects(line)) << "over the line at y=" << line.y() << "; the notice at y=" << at.y();
        // The two-line text needs at least heightForWidth at the chosen width, otherwise its
        // second line would be clipped.
        EXPECT_GE(at.height(), notice->heightForWidth(at.width())) << "its lines cut";
    }
}

}  // namespace
}  // namespace tt::ui
