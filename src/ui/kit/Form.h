#pragma once
// Form: the base of every window of the program.
//
// A form is a top-level window with an optional menu bar and, below it, its
// surface: the inner area on which controls sit (placed in twips from its
// top-left corner, Controls.h) and on which the form paints, bottom to top,
// its back colour, its background picture (natural size, at the top-left
// corner; "" clears it) and the text printed on it.
//
// Printing keeps the text until Cls(): Print(items) composes one line with the
// shared print rule (domain/PrintRule.h: text items as they stand, integers as
// blank/minus, digits, blank), draws it at (CurrentX, CurrentY) in the current
// font and text colour, then sets CurrentX to 0 and CurrentY one line lower.
// Every printed run is kept in Printed() (text, place, font, colour), so tests
// read what is on the form without looking at pixels.
//
// A form has no close button. A close asked for by the window manager is
// refused and passed to CloseRequested(), which a form may treat as its own
// way out. Load() and Activate() are the form's load and activation steps; the
// ScreenManager runs them (load after construction, activation after showing).
//
// To add a screen: derive from Form, build the controls in the constructor
// with their design values (PictureBox, Line, Timer, MakeCombo, PlaceTwips),
// put the load and activation steps in Load() and Activate(), keep whatever
// must outlive the window in AppState (ScreenManager::State()), and give the
// ScreenManager a factory for it (Screens.h).

#include <QColor>
#include <QPixmap>
#include <QString>
#include <QWidget>
#include <vector>

#include "domain/PrintRule.h"
#include "ui/kit/Fonts.h"

class QMenuBar;
class QVBoxLayout;

namespace tt::ui {

struct PrintedRun {
    QString text;
    int x = 0;  // twips: the print position the line was drawn at
    int y = 0;
    TextFont font;
    QColor color;
};

class Form : public QWidget {
    Q_OBJECT
public:
    explicit Form(QWidget* parent = nullptr);
    ~Form() override;

    virtual void Load() {}
    virtual void Activate() {}

    // Window.
    void SetCaption(const QString& caption) { setWindowTitle(caption); }
    QString Caption() const { return windowTitle(); }
    void SetInnerSize(int widthTwips, int heightTwips);
    void CenterOnScreen();
    QMenuBar* MenuBar();  // created on first use, above the surface
    QWidget* Surface() const { return surface_; }

    // Look.
    void SetBackColor(QColor color);
    QColor BackColor() const { return backColor_; }
    void SetForeColor(QColor color) { foreColor_ = color; }
    QColor ForeColor() const { return foreColor_; }
    void SetPicture(const QString& name);
    const QString& PictureName() const { return picture_; }

    // Font of the printed text.
    void SetFontName(const QString& name) { font_.name = name; }
    void SetFontSize(double points) { font_.points = points; }
    void SetFontUnderline(bool underline) { font_.underline = underline; }
    const TextFont& PrintFont() const { return font_; }

    // Printing.
    int CurrentX() const { return currentX_; }
    int CurrentY() const { return currentY_; }
    void SetCurrentX(int twips) { currentX_ = twips; }
    void SetCurrentY(int twips) { currentY_ = twips; }
    void Print(const std::vector<PrintItem>& items);
    void Print(const QString& text);
    void PrintAt(int x, int y, const std::vector<PrintItem>& items);
    void PrintAt(int x, int y, const QString& text);
    void Cls();
    const std::vector<PrintedRun>& Printed() const { return printed_; }
    const PrintedRun* FindPrinted(const QString& text) const;  // first run with exactly that text

Q_SIGNALS:
    void CloseRequested();

protected:
    void closeEvent(QCloseEvent* event) override;

private:
    friend class FormSurface;
    void PaintSurface(QWidget& surface);

    QVBoxLayout* layout_ = nullptr;
    QMenuBar* menuBar_ = nullptr;
    QWidget* surface_ = nullptr;
    QColor backColor_{0x80, 0x80, 0x80};
    QColor foreColor_{0, 0, 0};
    QString picture_;
    QPixmap pixmap_;  // picture_ at pixmapRatio_, kept for each repaint
    QString pixmapName_;
    qreal pixmapRatio_ = 0;
    TextFont font_;
    int currentX_ = 0;
    int currentY_ = 0;
    std::vector<PrintedRun> printed_;
};

}  // namespace tt::ui
