// The drawing port rendered with QPainter: a chart's calls drawn on a widget (or
// any paint device) in the chart's own pixels, which Qt scales to the device.
#pragma once

#include <QFont>
#include <span>
#include <string_view>

#include "window/canvas.h"

class QPainter;

class QtCanvas : public canvas::Canvas {
  public:
    // Draws with `painter`, antialiased, texts in `font` (the user-interface face,
    // whose fallbacks have the Chinese glyphs) at each call's size. The painter's
    // pen, brush, font and clip are the canvas's from now on.
    QtCanvas(QPainter& painter, const QFont& font);

    void FillRect(canvas::Rect rect, canvas::Ink fill) override;
    void StrokeRect(canvas::Rect rect, canvas::Ink ink, double width) override;
    void Line(canvas::Point from, canvas::Point to, canvas::Ink ink, double width) override;
    void Polyline(std::span<const canvas::Point> points, canvas::Ink ink, double width) override;
    void Polygon(std::span<const canvas::Point> points, canvas::Ink fill) override;
    void FillCircle(canvas::Point centre, double radius, canvas::Ink fill) override;
    void StrokeCircle(canvas::Point centre, double radius, canvas::Ink ink, double width) override;
    void Text(canvas::Point at, std::string_view text, double size, canvas::Align align, canvas::Baseline baseline,
              canvas::Ink ink) override;
    void Clip(canvas::Rect rect) override;
    void Unclip() override;
    // Named items matter to files alone.
    void BeginMark(std::string_view /*title*/) override {}
    void EndMark() override {}

  private:
    void Fill(canvas::Ink ink);
    void Stroke(canvas::Ink ink, double width, bool round_joins = false);

    QPainter& painter_;
    QFont font_;
};

// The colour of `ink` from the palette every renderer shares.
QColor QColourOf(canvas::Ink ink);
