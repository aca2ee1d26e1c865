// The drawing port's calls as QPainter calls.
#include "adapters/qt/qt_canvas.h"

#include <QFontMetricsF>
#include <QPainter>
#include <QPainterPath>
#include <QPolygonF>

#include "adapters/qt/qt_text.h"

namespace {

// Passes the port's rectangle field for field, as QRectF's top-left corner and size.
QRectF RectOf(canvas::Rect rect) { return {rect.x, rect.y, rect.width, rect.height}; }

QPointF PointOf(canvas::Point point) { return {point.x, point.y}; }

// Reserving the point count first keeps the append loop from regrowing the polygon; an empty span
// gives an empty polygon.
QPolygonF PolygonOf(std::span<const canvas::Point> points) {
    QPolygonF polygon;
    polygon.reserve(static_cast<qsizetype>(points.size()));
    for (const canvas::Point& point : points) polygon.append(PointOf(point));
    return polygon;
}

}  // namespace

// QColor::fromRgb with one QRgb argument ignores its alpha byte, so every ink is drawn opaque.
QColor QColourOf(canvas::Ink ink) { return QColor::fromRgb(canvas::ColourOf(ink)); }

QtCanvas::QtCanvas(QPainter& painter, const QFont& font) : painter_(painter), font_(font) {
    painter_.setRenderHint(QPainter::Antialiasing);
    painter_.setRenderHint(QPainter::TextAntialiasing);
}

// The pen is cleared so filled shapes get no outline; each drawing call sets pen and brush itself
// just before drawing, since they stay on the painter between calls.
void QtCanvas::Fill(canvas::Ink ink) {
    painter_.setPen(Qt::NoPen);
    painter_.setBrush(QColourOf(ink));
}

void QtCanvas::Stroke(canvas::Ink ink, double width, bool round_joins) {
    // As SVG strokes by default: square ends cut at the end point, mitred corners.
    painter_.setPen(
        QPen(QColourOf(ink), width, Qt::SolidLine, Qt::FlatCap, round_joins ? Qt::RoundJoin : Qt::MiterJoin));
    // No brush, so stroked rectangles and circles stay hollow.
    painter_.setBrush(Qt::NoBrush);
}

// fillRect takes the colour directly and leaves the painter's pen and brush as they were.
void QtCanvas::FillRect(canvas::Rect rect, canvas::Ink fill) { painter_.fillRect(RectOf(rect), QColourOf(fill)); }

// The stroke is centred on the rectangle's edge, so half the width lies outside it.
void QtCanvas::StrokeRect(canvas::Rect rect, canvas::Ink ink, double width) {
    Stroke(ink, width);
    painter_.drawRect(RectOf(rect));
}

void QtCanvas::Line(canvas::Point from, canvas::Point to, canvas::Ink ink, double width) {
    Stroke(ink, width);
    painter_.drawLine(PointOf(from), PointOf(to));
}

// Round joins only here: a series line turning sharply would otherwise spike out in long mitres.
void QtCanvas::Polyline(std::span<const canvas::Point> points, canvas::Ink ink, double width) {
    Stroke(ink, width, true);
    painter_.drawPolyline(PolygonOf(points));
}

void QtCanvas::Polygon(std::span<const canvas::Point> points, canvas::Ink fill) {
    Fill(fill);
    painter_.drawPolygon(PolygonOf(points));
}

void QtCanvas::FillCircle(canvas::Point centre, double radius, canvas::Ink fill) {
    Fill(fill);
    painter_.drawEllipse(PointOf(centre), radius, radius);
}

void QtCanvas::StrokeCircle(canvas::Point centre, double radius, canvas::Ink ink, double width) {
    Stroke(ink, width);
    painter_.drawEllipse(PointOf(centre), radius, radius);
}

// Example: size 12 at 96 logical dpi gives 12 × 72 / 96 = 9 points, which QFont draws as 12 pixels
// on that device.
void QtCanvas::Text(canvas::Point at, std::string_view text, double size, canvas::Align align,
                    canvas::Baseline baseline, canvas::Ink ink) {
    // A size in the chart's pixels, as points at the device's logical resolution:
    // QFont's pixel sizes are whole numbers, its point sizes are not.
    QFont font = font_;
    font.setPointSizeF(size * 72.0 / painter_.device()->logicalDpiY());
    // Measured against the painter's device, so widths match what drawText lays out there.
    const QFontMetricsF metrics(font, painter_.device());
    const QString words = FromUtf8(text);
    QPointF origin = PointOf(at);
    switch (align) {
        case canvas::Align::Start: break;
        // Example: a 40-pixel-wide word centred at x = 100 starts at 80.
        case canvas::Align::Centre: origin.rx() -= metrics.horizontalAdvance(words) / 2; break;
        case canvas::Align::End: origin.rx() -= metrics.horizontalAdvance(words); break;
    }
    switch (baseline) {
        // drawText places its origin on the baseline; moving down by the ascent puts the top of
        // the tallest glyphs at `at`.
        case canvas::Baseline::Top: origin.ry() += metrics.ascent(); break;
        // The middle of the em box, as SVG's "central" and the canvas's "middle" take it.
        case canvas::Baseline::Middle: origin.ry() += (metrics.ascent() - metrics.descent()) / 2; break;
        case canvas::Baseline::Alphabetic: break;
    }
    // Only the pen matters to drawText; the brush left by an earlier call is not used.
    painter_.setFont(font);
    painter_.setPen(QColourOf(ink));
    painter_.drawText(origin, words);
}

// Replaces any earlier clip rather than intersecting with it.
void QtCanvas::Clip(canvas::Rect rect) { painter_.setClipRect(RectOf(rect)); }

void QtCanvas::Unclip() { painter_.setClipping(false); }
