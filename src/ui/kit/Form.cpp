/*
 * Form keeps everything a screen prints and paints, and its FormSurface child repaints all of it
 * on demand. FormSurface only forwards its paint events to Form::PaintSurface. Form stacks the
 * optional menu bar above the surface in a fixed-size layout, so the window's size always follows
 * the surface. Print and PrintAt add a PrintedRun to the list and move the print position down one
 * line. PaintSurface redraws the back colour, a cached copy of the picture and then every run, in
 * the order they were printed.
 */
#include "ui/kit/Form.h"

#include <QCloseEvent>
#include <QGuiApplication>
#include <QMenuBar>
#include <QPainter>
#include <QScreen>
#include <QVBoxLayout>

#include "ui/kit/Resources.h"
#include "ui/kit/Twips.h"

namespace tt::ui {

class FormSurface : public QWidget {
public:
    // PaintSurface covers every pixel, either with the back colour or with an opaque picture that
    // covers the whole surface, so Qt need not erase the widget first.
    FormSurface(Form& form) : QWidget(&form), form_(form) { setAttribute(Qt::WA_OpaquePaintEvent); }

protected:
    void paintEvent(QPaintEvent*) override { form_.PaintSurface(*this); }

private:
    Form& form_;
};

Form::Form(QWidget* parent)
    : QWidget(parent, Qt::Window | Qt::CustomizeWindowHint | Qt::WindowTitleHint) {
    layout_ = new QVBoxLayout(this);
    layout_->setContentsMargins(0, 0, 0, 0);
    layout_->setSpacing(0);
    // SetFixedSize makes the window take its layout's size hint, so it is exactly the surface plus
    // the menu bar and cannot be resized.
    layout_->setSizeConstraint(QLayout::SetFixedSize);
    surface_ = new FormSurface(*this);
    layout_->addWidget(surface_);
}

Form::~Form() = default;

void Form::SetInnerSize(int widthTwips, int heightTwips) {
    surface_->setFixedSize(Px(widthTwips), Px(heightTwips));
    // The layout is activated before adjustSize so that the surface's new fixed size is already in
    // the size hint adjustSize reads.
    layout_->activate();
    adjustSize();
}

void Form::CenterOnScreen() {
    layout_->activate();
    adjustSize();
    // A window not yet shown may have no screen yet; with no primary screen either, the window is
    // left where it is.
    const QScreen* screen = this->screen() ? this->screen() : QGuiApplication::primaryScreen();
    if (!screen) return;
    const QRect area = screen->availableGeometry();
    move(area.center() - QPoint(width() / 2, height() / 2));
}

QMenuBar* Form::MenuBar() {
    if (!menuBar_) {
        menuBar_ = new QMenuBar(this);
        // A non-native bar stays inside the window, so its height counts in the layout above the
        // surface.
        menuBar_->setNativeMenuBar(false);
        layout_->setMenuBar(menuBar_);
    }
    return menuBar_;
}

void Form::SetBackColor(QColor color) {
    backColor_ = color;
    surface_->update();
}

void Form::SetPicture(const QString& name) {
    picture_ = name;
    surface_->update();
}

void Form::Print(const std::vector<PrintItem>& items) {
    PrintedRun run{QString::fromStdString(ComposeLine(items)), currentX_, currentY_, font_, foreColor_};
    printed_.push_back(std::move(run));
    currentX_ = 0;
    // LineHeight gives pixels, and Twips turns them back into the twips the print position uses.
    currentY_ += Twips(LineHeight(font_));
    surface_->update();
}

void Form::Print(const QString& text) { Print(std::vector<PrintItem>{text.toStdString()}); }

void Form::PrintAt(int x, int y, const std::vector<PrintItem>& items) {
    currentX_ = x;
    currentY_ = y;
    Print(items);
}

void Form::PrintAt(int x, int y, const QString& text) {
    currentX_ = x;
    currentY_ = y;
    Print(text);
}

void Form::Cls() {
    printed_.clear();
    currentX_ = 0;
    currentY_ = 0;
    surface_->update();
}

const PrintedRun* Form::FindPrinted(const QString& text) const {
    for (const auto& run : printed_)
        if (run.text == text) return &run;
    return nullptr;
}

void Form::closeEvent(QCloseEvent* event) {
    // Ignoring the event keeps the window open; what happens next is up to whoever handles
    // CloseRequested.
    event->ignore();
    Q_EMIT CloseRequested();
}

void Form::PaintSurface(QWidget& surface) {
    const qreal ratio = surface.devicePixelRatioF();
    // The picture is drawn again only when its name or the device-pixel ratio changes, for example
    // when the window moves to a 2x screen.
    if (pixmapName_ != picture_ || pixmapRatio_ != ratio) {
        pixmap_ = picture_.isEmpty() ? QPixmap() : Picture(picture_, ratio);
        pixmapName_ = picture_;
        pixmapRatio_ = ratio;
    }
    QPainter painter(&surface);
    // The back colour shows only where no opaque picture covers the surface.
    const bool covered = !pixmap_.isNull() && !pixmap_.hasAlphaChannel() &&
                         QRectF(QPointF(0, 0), pixmap_.deviceIndependentSize()).contains(QRectF(surface.rect()));
    if (!covered) painter.fillRect(surface.rect(), backColor_);
    if (!pixmap_.isNull()) painter.drawPixmap(0, 0, pixmap_);
    for (const auto& run : printed_) {
        painter.setPen(run.color);
        // A run's place is kept in twips and is turned into pixels only when it is painted.
        DrawText(painter, run.font, QPointF(Px(run.x), Px(run.y)), run.text);
    }
}

}  // namespace tt::ui
