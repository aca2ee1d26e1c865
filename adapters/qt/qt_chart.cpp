// The chart widget: painting through the drawing port, keys and pointer, and its
// description for assistive technology.
#include "adapters/qt/qt_chart.h"

#include <QAccessible>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QStyle>
#include <QStyleOptionFocusRect>
#include <utility>

#include "adapters/qt/qt_canvas.h"

QtChart::QtChart(QWidget* parent, Painter paint, Mover move)
    : QWidget(parent), paint_(std::move(paint)), move_(std::move(move)) {
    // Strong focus gives the chart the focus both by Tab and by click.
    setFocusPolicy(Qt::StrongFocus);
    // Moves are reported without a button held, so hovering alone moves through the chart.
    setMouseTracking(true);
    // Every pixel is the form's: Qt need not clear the background first.
    setAttribute(Qt::WA_OpaquePaintEvent);
}

void QtChart::SetText(const QString& text) {
    // Unchanged text sends no event, and the event is only built while an assistive client is
    // active.
    if (text == text_) return;
    text_ = text;
    if (QAccessible::isActive()) {
        QAccessibleEvent changed(this, QAccessible::DescriptionChanged);
        QAccessible::updateAccessibility(&changed);
    }
}

void QtChart::paintEvent(QPaintEvent* /*event*/) {
    // The canvas lives in an inner block so it is gone before the focus frame is drawn with the
    // same painter.
    QPainter painter(this);
    {
        // The paper first: a chart whose drawing failed shows a blank, not garbage.
        QtCanvas drawing(painter, font());
        drawing.FillRect({0, 0, static_cast<double>(width()), static_cast<double>(height())}, canvas::Ink::Paper);
        paint_(drawing, width(), height());
    }
    // The form may leave a clip set; turning it off keeps the focus frame from being cut.
    painter.setClipping(false);
    if (hasFocus()) {
        QStyleOptionFocusRect frame;
        frame.initFrom(this);
        frame.backgroundColor = QColourOf(canvas::Ink::Paper);
        style()->drawPrimitive(QStyle::PE_FrameFocusRect, &frame, &painter, this);
    }
}

void QtChart::keyPressEvent(QKeyEvent* event) {
    using Kind = ChartInput::Kind;
    Kind kind = Kind::Next;
    switch (event->key()) {
        case Qt::Key_Left: kind = Kind::Previous; break;
        case Qt::Key_Right: kind = Kind::Next; break;
        case Qt::Key_Home: kind = Kind::First; break;
        case Qt::Key_End: kind = Kind::Last; break;
        case Qt::Key_PageUp: kind = Kind::PageBack; break;
        case Qt::Key_PageDown: kind = Kind::PageOn; break;
        default: QWidget::keyPressEvent(event); return;
    }
    // Any modifier but the keypad flag passes the key on, so keypad arrows still move while
    // Shift+Home does not.
    if (event->modifiers() & ~Qt::KeypadModifier) {
        QWidget::keyPressEvent(event);
        return;
    }
    move_({kind, 0, 0});
}

void QtChart::mouseMoveEvent(QMouseEvent* event) {
    // The widget's width comes with the x position, so the receiver can map the pointer to a row.
    move_({ChartInput::Kind::Pointer, event->position().x(), static_cast<double>(width())});
}

// Accepting the press keeps it from reaching the parent widget.
void QtChart::mousePressEvent(QMouseEvent* event) { event->accept(); }

void QtChart::leaveEvent(QEvent* /*event*/) { move_({ChartInput::Kind::PointerGone, 0, 0}); }

// Repainting draws or removes the focus frame, which paintEvent draws only while the chart has the
// focus.
void QtChart::focusInEvent(QFocusEvent* /*event*/) { update(); }

void QtChart::focusOutEvent(QFocusEvent* /*event*/) { update(); }
