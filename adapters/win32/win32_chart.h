// A chart control on Win32: its window class, its picture drawn with GDI into a
// memory bitmap at the window's DPI and put on the screen in one BitBlt, and the keys
// that move through it. The window that owns the chart (win32_ui.h) hands the
// picture's calls to its form and the moves to the port.
#pragma once

#include <windows.h>

#include <optional>
#include <string_view>
#include <utility>
#include <vector>

#include "window/canvas.h"
#include "window/port.h"

// The window class of every chart: a child that takes the focus (Tab, a click) and
// the arrow keys, and draws only when its owner paints it (no background erased).
inline constexpr wchar_t kChartClass[] = L"DuanZu.Chart";

// Registers kChartClass; registering it again does nothing. Throws WindowsError.
void RegisterChartClass(HINSTANCE instance);

// The move a key on a focused chart stands for: the arrows, Home, End, Page Up and
// Page Down; nothing for any other key.
std::optional<ChartInput::Kind> ChartKeyOf(WPARAM key);

// The drawing port on a GDI device context: coordinates in the chart's pixels at 96
// dots per inch, scaled by `dpi` / 96 and rounded to whole pixels, so lines and text
// stay crisp at any scale; colours from canvas::kPalette; text in the windows' face.
// Marks (BeginMark, EndMark) have no meaning here.
class GdiCanvas : public canvas::Canvas {
  public:
    GdiCanvas(HDC dc, UINT dpi);
    GdiCanvas(const GdiCanvas&) = delete;
    GdiCanvas& operator=(const GdiCanvas&) = delete;
    ~GdiCanvas() override;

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
    void BeginMark(std::string_view /*title*/) override {}
    void EndMark() override {}

  private:
    int Scaled(double length) const;
    POINT Scaled(canvas::Point point) const;
    // A pen of `ink`, `width` pixels at 96 dpi wide, kept for the canvas's life.
    HPEN PenOf(canvas::Ink ink, double width, bool inside_frame = false);
    void FillPixels(const RECT& rect, canvas::Ink fill);

    struct Pen {
        canvas::Ink ink;
        int width;
        bool inside_frame;
        HPEN pen;
    };
    struct Font {
        int pixels;
        HFONT font;
        TEXTMETRICW metrics;
    };

    HDC dc_;
    double scale_;
    int saved_;
    std::vector<Pen> pens_;
    std::vector<Font> fonts_;
    std::vector<POINT> points_;  // reused by Polyline and Polygon
};

// A chart's picture for one paint: a memory bitmap of the chart's client area,
// painted white, whose canvas its owner draws on (in the chart's pixels at 96 dots
// per inch: Width × Height); Present puts it on `target` in one BitBlt, with the focus
// rectangle when the chart has the focus. Throws WindowsError.
class OffscreenChart {
  public:
    OffscreenChart(HWND chart, UINT dpi);
    OffscreenChart(const OffscreenChart&) = delete;
    OffscreenChart& operator=(const OffscreenChart&) = delete;
    ~OffscreenChart();

    canvas::Canvas& Canvas() { return *canvas_; }
    double Width() const { return width_; }
    double Height() const { return height_; }
    void Present(HDC target);

  private:
    HWND chart_;
    SIZE size_{};
    double width_ = 0;
    double height_ = 0;
    HDC memory_ = nullptr;
    HBITMAP bitmap_ = nullptr;
    HGDIOBJ old_bitmap_ = nullptr;
    std::optional<GdiCanvas> canvas_;
};

// The pointer at `at` (a WM_MOUSEMOVE's client coordinates) over a chart of
// `client_width` pixels at `dpi`, in the chart's pixels at 96 dots per inch.
ChartInput PointerInput(LPARAM at, int client_width, UINT dpi);
