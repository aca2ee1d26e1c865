// A chart control of a Qt window: a widget its form draws through the drawing port
// whenever Qt asks for its picture, moved through with the arrow keys and the
// pointer, and read by assistive technology as a chart with a description.
#pragma once

#include <QString>
#include <QWidget>
#include <functional>

#include "window/port.h"

class QtChart : public QWidget {
    Q_OBJECT

  public:
    // Draws the chart on the canvas, `width` × `height` of its pixels.
    using Painter = std::function<void(canvas::Canvas& canvas, double width, double height)>;
    // The user moved through the chart.
    using Mover = std::function<void(const ChartInput& input)>;

    // Takes the focus by Tab and by click; follows the pointer.
    QtChart(QWidget* parent, Painter paint, Mover move);

    // What a screen reader reads of the chart: its description. Assistive
    // technology hears of each change.
    const QString& Text() const { return text_; }
    void SetText(const QString& text);

  protected:
    // The form's picture, in the widget's size, and the style's focus frame over it
    // while the chart has the focus.
    void paintEvent(QPaintEvent* event) override;
    // Left and Right, Home and End, Page Up and Page Down move through the rows;
    // every other key goes on as usual (Tab moves the focus on).
    void keyPressEvent(QKeyEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    // A press only gives the focus; the pointer's place came with its moves.
    void mousePressEvent(QMouseEvent* event) override;
    void leaveEvent(QEvent* event) override;
    void focusInEvent(QFocusEvent* event) override;
    void focusOutEvent(QFocusEvent* event) override;

  private:
    Painter paint_;
    Mover move_;
    QString text_;
};
