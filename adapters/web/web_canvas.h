// The drawing port on the page: each call a call of the 2D context of the <canvas>
// that the page has made ready for the chart being painted (ui.js's paint).
#pragma once

#include "window/canvas.h"

// Only while the page paints a chart (WebUi::OnPagePaint): the page holds the
// context, sized to the device's pixels and scaled so that the chart's units are
// CSS pixels. Colours come from canvas::kPalette, text in the page's own face.
class WebCanvas : public canvas::Canvas {
  public:
    void FillRect(canvas::Rect rect, canvas::Ink fill) override;
    void StrokeRect(canvas::Rect rect, canvas::Ink ink, double width) override;
    void Line(canvas::Point from, canvas::Point to, canvas::Ink ink, double width) override;
    void Polyline(std::span<const canvas::Point> points, canvas::Ink ink, double width) override;
    void Polygon(std::span<const canvas::Point> points, canvas::Ink fill) override;
    void FillCircle(canvas::Point centre, double radius, canvas::Ink fill) override;
    void StrokeCircle(canvas::Point centre, double radius, canvas::Ink ink, double width) override;
    void Text(canvas::Point at, std::string_view text, double size, canvas::Align align, canvas::Baseline baseline,
              canvas::Ink ink) override;
    // The canvas's own save, clip and restore: clips do not nest in the charts.
    void Clip(canvas::Rect rect) override;
    void Unclip() override;
    // Nothing on a canvas: a mark's name is for files (SVG <title>).
    void BeginMark(std::string_view title) override;
    void EndMark() override;
};
