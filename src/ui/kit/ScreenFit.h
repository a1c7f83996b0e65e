#pragma once
// The windows added beside the program's three fixed screens (the History
// screen, the Rivalry screen, the season report, the Help windows, the
// history's dialogs and the file dialogs they open) open within the screen's
// available area at any scale factor: the size they would like where there
// is room, else the room. A part whose layout cannot shrink that far goes
// into a scroll area, so that the window's buttons stay on the screen; a row
// of controls that would widen the window past the screen wraps instead.
// This is the one place that decides how large such a window is.

#include <QLayout>
#include <QList>
#include <QSize>
#include <QString>

class QFileDialog;
class QScrollArea;
class QWidget;

namespace tt::ui {

// Gives `window` (a top-level window not yet shown) the size `preferred`, in
// logical pixels, or more where its layout asks for more, bounded by the
// available area of the screen it opens on less room for the window frame.
// Call it once the window's layout is set.
void FitToScreen(QWidget& window, QSize preferred);

// Makes a window larger where what it now holds asks for more room and the
// screen has it, so that nothing scrolls that need not; never smaller.
void GrowToFit(QWidget& window);

// `content` in a frameless scroll area that stretches it over its whole
// width and height while there is room, and scrolls it when there is not.
// It asks the window for room to show the content whole.
QScrollArea* Scrolling(QWidget* content, QWidget* parent);

// Runs a file dialog (made as an object, with its title, filter and accept
// button set) sized as the other windows are, its Cancel with an access key
// of its own, and gives the file chosen, or
// nothing when it was cancelled. Where the desktop has a file dialog of its
// own, that one is shown, sized by the desktop.
QString ChooseFile(QFileDialog& dialog);

// A row of parts (each a label with its box, say) placed left to right, that
// goes on in a second line, and further, where the room is too narrow for
// them all in one: it asks for one line's width, and needs only its widest
// part's. Hidden parts take no room.
class WrappingRow : public QLayout {
public:
    explicit WrappingRow(QWidget* parent = nullptr);
    ~WrappingRow() override;

    void addItem(QLayoutItem* item) override;
    int count() const override { return static_cast<int>(items_.size()); }
    QLayoutItem* itemAt(int index) const override { return items_.value(index); }
    QLayoutItem* takeAt(int index) override;
    Qt::Orientations expandingDirections() const override { return {}; }
    bool hasHeightForWidth() const override { return true; }
    int heightForWidth(int width) const override;
    QSize minimumSize() const override;
    QSize sizeHint() const override;
    void setGeometry(const QRect& rect) override;

private:
    // Places the parts in `rect` (moving them only when `place`); gives the
    // height they take.
    int Arrange(const QRect& rect, bool place) const;
    int Gap() const;  // between parts and between lines
    QList<QLayoutItem*> items_;
};

}  // namespace tt::ui
