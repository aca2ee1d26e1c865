// The drawing port's calls handed to the page's canvas context, one EM_JS call
// each; the page's side is the `draw` object of ui.js.
#include "adapters/web/web_canvas.h"

#include <emscripten.h>

namespace {

// A colour goes over as 0xRRGGBB, an alignment and a baseline as their index in
// canvas::Align and canvas::Baseline; points as the doubles x, y of each, in order,
// read straight from the module's memory.
EM_JS(void, PageFillRect, (double x, double y, double width, double height, unsigned colour),
      { Module.ui.draw.fillRect(x, y, width, height, colour); });
EM_JS(void, PageStrokeRect, (double x, double y, double width, double height, unsigned colour, double line),
      { Module.ui.draw.strokeRect(x, y, width, height, colour, line); });
EM_JS(void, PageLine, (double x1, double y1, double x2, double y2, unsigned colour, double line),
      { Module.ui.draw.line(x1, y1, x2, y2, colour, line); });
// `points >> 3` turns the byte address into an index of 8-byte doubles in HEAPF64. The subarray
// views 2 * count doubles, x and y for each point, without copying them.
EM_JS(void, PagePath, (const double* points, int count, unsigned colour, double line, int fill),
      { Module.ui.draw.path(HEAPF64.subarray(points >> 3, (points >> 3) + 2 * count), colour, line, fill > 0); });
EM_JS(void, PageCircle, (double x, double y, double radius, unsigned colour, double line, int fill),
      { Module.ui.draw.circle(x, y, radius, colour, line, fill > 0); });
// The text goes over with its byte length, because a string_view need not end in a null.
EM_JS(void, PageText,
      (double x, double y, const char* text, int text_size, double size, int align, int baseline, unsigned colour),
      { Module.ui.draw.text(x, y, UTF8ToString(text, text_size), size, align, baseline, colour); });
EM_JS(void, PageClip, (double x, double y, double width, double height), { Module.ui.draw.clip(x, y, width, height); });
EM_JS(void, PageUnclip, (), { Module.ui.draw.unclip(); });

// Doubles relies on this: with no padding, a span of points is one flat run of doubles.
static_assert(sizeof(canvas::Point) == 2 * sizeof(double), "a point is its two doubles, x then y");

// Polyline and Polygon check the size first, so the nullptr of an empty span never reaches the
// page.
const double* Doubles(std::span<const canvas::Point> points) { return points.empty() ? nullptr : &points.front().x; }

int Count(std::span<const canvas::Point> points) { return static_cast<int>(points.size()); }

}  // namespace

void WebCanvas::FillRect(canvas::Rect rect, canvas::Ink fill) {
    PageFillRect(rect.x, rect.y, rect.width, rect.height, canvas::ColourOf(fill));
}

void WebCanvas::StrokeRect(canvas::Rect rect, canvas::Ink ink, double width) {
    PageStrokeRect(rect.x, rect.y, rect.width, rect.height, canvas::ColourOf(ink), width);
}

void WebCanvas::Line(canvas::Point from, canvas::Point to, canvas::Ink ink, double width) {
    PageLine(from.x, from.y, to.x, to.y, canvas::ColourOf(ink), width);
}

void WebCanvas::Polyline(std::span<const canvas::Point> points, canvas::Ink ink, double width) {
    // Fewer than two points draw nothing. A fill flag of 0 strokes the path at `width`.
    if (points.size() >= 2) PagePath(Doubles(points), Count(points), canvas::ColourOf(ink), width, 0);
}

void WebCanvas::Polygon(std::span<const canvas::Point> points, canvas::Ink fill) {
    // Fewer than three points enclose nothing and are skipped. A line width of 0 with fill 1 only
    // fills the shape.
    if (points.size() >= 3) PagePath(Doubles(points), Count(points), canvas::ColourOf(fill), 0, 1);
}

void WebCanvas::FillCircle(canvas::Point centre, double radius, canvas::Ink fill) {
    // FillCircle and StrokeCircle share PageCircle; the last argument picks fill or stroke.
    PageCircle(centre.x, centre.y, radius, canvas::ColourOf(fill), 0, 1);
}

void WebCanvas::StrokeCircle(canvas::Point centre, double radius, canvas::Ink ink, double width) {
    PageCircle(centre.x, centre.y, radius, canvas::ColourOf(ink), width, 0);
}

void WebCanvas::Text(canvas::Point at, std::string_view text, double size, canvas::Align align,
                     canvas::Baseline baseline, canvas::Ink ink) {
    // The length is narrowed to int to fit the EM_JS signature.
    PageText(at.x, at.y, text.data(), static_cast<int>(text.size()), size, static_cast<int>(align),
             static_cast<int>(baseline), canvas::ColourOf(ink));
}

void WebCanvas::Clip(canvas::Rect rect) { PageClip(rect.x, rect.y, rect.width, rect.height); }

void WebCanvas::Unclip() { PageUnclip(); }

// The page has no use for marks, so BeginMark and EndMark do nothing and the title is ignored.
void WebCanvas::BeginMark(std::string_view /*title*/) {}

void WebCanvas::EndMark() {}
