// The drawing port: the few calls a chart is drawn with, once, in window/, and that
// every renderer implements (QPainter, GDI into a memory bitmap, a <canvas>, and SVG
// text for files). Colours are named by the role they play, never by value: each
// renderer has one palette, and the shape of a mark (filled, hollow) carries its
// meaning, so a chart reads in grey and to colour-blind eyes alike.
//
// Units are the chart's own pixels at 96 dots per inch, from its top-left corner;
// a renderer scales them to the device (1×, 2×, the page's device pixel ratio), so
// lines and text stay crisp at any scale. Calls between BeginMark and EndMark draw
// one item that has a name (an SVG <title>, shown on hover); the others ignore it.
#pragma once

#include <span>
#include <string_view>

namespace canvas {

enum class Ink {
    Paper,     // the background
    Grid,      // grid lines and axes
    Text,      // labels
    Muted,     // secondary labels
    Kept,      // a row whose cut held (filled marks)
    NotKept,   // a row whose cut did not hold (hollow marks), and the longest runs of them
    Band,      // the 95 % range of chance (filled behind the lines)
    Expected,  // the rate chance gives
    Rate,      // the measured rate over 30 rows
    Rate100,   // the measured rate over 100 rows
    Drawn,     // a drawn digit in the trend chart
    Focus,     // the row with the keyboard focus or under the pointer
};
inline constexpr int kInkCount = 12;

// The colour of each ink as 0xRRGGBB, in the order of Ink: every renderer takes its
// colours from here. The marks' colours are from Okabe and Ito's palette, which
// colour-blind eyes tell apart; their shapes tell them apart in grey.
inline constexpr unsigned kPalette[kInkCount] = {
    0xFFFFFF,  // Paper
    0xD0D0D0,  // Grid
    0x202020,  // Text
    0x5F5F5F,  // Muted
    0x0072B2,  // Kept: blue
    0xD55E00,  // NotKept: vermilion
    0xD6E6F4,  // Band: a pale blue
    0x6F6F6F,  // Expected
    0x000000,  // Rate
    0xE69F00,  // Rate100: orange
    0x009E73,  // Drawn: bluish green
    0xFFF1B0,  // Focus: a pale yellow
};

constexpr unsigned ColourOf(Ink ink) { return kPalette[static_cast<int>(ink)]; }

// Where a text stands against its point: its start, centre or end; its top, middle
// or baseline.
enum class Align { Start, Centre, End };
enum class Baseline { Top, Middle, Alphabetic };

struct Point {
    double x = 0;
    double y = 0;
    bool operator==(const Point&) const = default;
};

struct Rect {
    double x = 0;
    double y = 0;
    double width = 0;
    double height = 0;
    bool operator==(const Rect&) const = default;
};

class Canvas {
  public:
    virtual ~Canvas() = default;

    virtual void FillRect(Rect rect, Ink fill) = 0;
    virtual void StrokeRect(Rect rect, Ink ink, double width) = 0;
    virtual void Line(Point from, Point to, Ink ink, double width) = 0;
    // Two points or more, joined in order.
    virtual void Polyline(std::span<const Point> points, Ink ink, double width) = 0;
    // Three points or more, closed and filled.
    virtual void Polygon(std::span<const Point> points, Ink fill) = 0;
    virtual void FillCircle(Point centre, double radius, Ink fill) = 0;
    virtual void StrokeCircle(Point centre, double radius, Ink ink, double width) = 0;
    // UTF-8 `text` of `size` pixels (the renderer's user-interface face, which has
    // the Chinese glyphs), placed at `at` as `align` and `baseline` say.
    virtual void Text(Point at, std::string_view text, double size, Align align, Baseline baseline, Ink ink) = 0;
    // Nothing outside `rect` is drawn until Unclip.
    virtual void Clip(Rect rect) = 0;
    virtual void Unclip() = 0;
    // The marks drawn until EndMark are one item named `title`.
    virtual void BeginMark(std::string_view title) = 0;
    virtual void EndMark() = 0;
};

}  // namespace canvas
