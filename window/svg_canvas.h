// The drawing port written out as SVG text, with no toolkit: the command line's
// chart files and the windows' "保存图片…" use it.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "window/canvas.h"

class SvgCanvas : public canvas::Canvas {
  public:
    // A picture `width` × `height` (its viewBox), named `title`.
    SvgCanvas(double width, double height, std::string_view title);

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
    void BeginMark(std::string_view title) override;
    void EndMark() override;

    // The whole file: UTF-8, well-formed XML.
    std::string Finish();

  private:
    std::string svg_;
    int clips_ = 0;       // clip paths made so far, for their ids
    int open_clips_ = 0;  // groups of a clip still open
    int open_marks_ = 0;
};
