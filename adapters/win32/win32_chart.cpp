// The chart control's class, the drawing port on GDI and the off-screen picture.
#include "adapters/win32/win32_chart.h"

#include <windowsx.h>

#include <algorithm>
#include <cmath>
#include <string>

#include "adapters/win32/wide_text.h"
#include "adapters/win32/win32_error.h"
#include "adapters/win32/win32_font.h"

namespace {

// ColourOf gives 0xRRGGBB but a COLORREF holds 0x00BBGGRR, so RGB reorders the bytes: 0x336699
// becomes 0x996633.
COLORREF GdiColour(canvas::Ink ink) {
    const unsigned rgb = canvas::ColourOf(ink);
    return RGB((rgb >> 16U) & 0xFFU, (rgb >> 8U) & 0xFFU, rgb & 0xFFU);
}

// What the chart does by itself; its owner draws it and hears its keys and the
// pointer (Win32Ui::ControlProc).
LRESULT CALLBACK ChartProc(HWND chart, UINT message, WPARAM wparam, LPARAM lparam) {
    // The arrow keys are the chart's, not the dialog manager's.
    if (message == WM_GETDLGCODE) return DLGC_WANTARROWS;
    switch (message) {
        // The picture covers the whole chart: nothing to erase, nothing to flicker.
        case WM_ERASEBKGND: return 1;
        // A click takes the keyboard focus, so the chart's keys then reach it.
        case WM_LBUTTONDOWN: SetFocus(chart); return 0;
        // The window's font, kept as any control keeps it: the picture's texts are
        // drawn in its face (GdiCanvas), and whoever asks sees which.
        case WM_SETFONT: SetWindowLongPtrW(chart, 0, static_cast<LONG_PTR>(wparam)); return 0;
        case WM_GETFONT: return GetWindowLongPtrW(chart, 0);
        // The focus rectangle comes or goes.
        case WM_SETFOCUS:
        case WM_KILLFOCUS: InvalidateRect(chart, nullptr, FALSE); return 0;
        default: return DefWindowProcW(chart, message, wparam, lparam);
    }
}

}  // namespace

// No background brush is set, and WM_ERASEBKGND is answered, so nothing paints under the picture.
void RegisterChartClass(HINSTANCE instance) {
    WNDCLASSEXW chart_class{};
    chart_class.cbSize = sizeof chart_class;
    chart_class.lpfnWndProc = ChartProc;
    chart_class.cbWndExtra = sizeof(LONG_PTR);  // its font
    chart_class.hInstance = instance;
    chart_class.hCursor = LoadCursorW(nullptr, IDC_ARROW);
    chart_class.lpszClassName = kChartClass;
    // A repeat registration fails with ERROR_CLASS_ALREADY_EXISTS, which is let pass; any other
    // failure throws.
    if (RegisterClassExW(&chart_class) == 0 && GetLastError() != ERROR_CLASS_ALREADY_EXISTS) {
        ThrowLastError("RegisterClassExW");
    }
}

std::optional<ChartInput::Kind> ChartKeyOf(WPARAM key) {
    switch (key) {
        case VK_LEFT: return ChartInput::Kind::Previous;
        case VK_RIGHT: return ChartInput::Kind::Next;
        case VK_HOME: return ChartInput::Kind::First;
        case VK_END: return ChartInput::Kind::Last;
        case VK_PRIOR: return ChartInput::Kind::PageBack;
        case VK_NEXT: return ChartInput::Kind::PageOn;
        default: return std::nullopt;
    }
}

// Only x is used. At 144 dpi, x 30 becomes 30.5 × 96/144 ≈ 20.33, and a 600-pixel client becomes
// 400.
ChartInput PointerInput(LPARAM at, int client_width, UINT dpi) {
    const double to_96 = static_cast<double>(USER_DEFAULT_SCREEN_DPI) / dpi;
    // The middle of the pixel under the pointer.
    return {ChartInput::Kind::Pointer, (GET_X_LPARAM(at) + 0.5) * to_96, client_width * to_96};
}

// SaveDC comes first so the destructor's RestoreDC undoes everything selected later. At 120 dpi
// scale_ is 1.25. The DC brush and pen take their colour per call, so fills need no brush of their
// own.
GdiCanvas::GdiCanvas(HDC dc, UINT dpi)
    : dc_(dc), scale_(static_cast<double>(dpi) / USER_DEFAULT_SCREEN_DPI), saved_(SaveDC(dc)) {
    SetBkMode(dc_, TRANSPARENT);
    SelectObject(dc_, GetStockObject(DC_BRUSH));
    SelectObject(dc_, GetStockObject(DC_PEN));
}

// RestoreDC first deselects the cached pens and fonts, since a selected object cannot be deleted.
GdiCanvas::~GdiCanvas() {
    RestoreDC(dc_, saved_);
    for (const Pen& pen : pens_) DeleteObject(pen.pen);
    for (const Font& font : fonts_) DeleteObject(font.font);
}

// Halves round away from zero: at 1.25, 3 gives 3.75, then 4.
int GdiCanvas::Scaled(double length) const { return static_cast<int>(std::lround(length * scale_)); }

POINT GdiCanvas::Scaled(canvas::Point point) const { return POINT{Scaled(point.x), Scaled(point.y)}; }

// Cached by ink, width in device pixels and frame style, so widths 1.0 and 1.2 at 96 dpi share one
// pen; never thinner than one pixel.
HPEN GdiCanvas::PenOf(canvas::Ink ink, double width, bool inside_frame) {
    const int pixels = std::max(1, Scaled(width));
    for (const Pen& pen : pens_) {
        if (pen.ink == ink && pen.width == pixels && pen.inside_frame == inside_frame) return pen.pen;
    }
    const LOGBRUSH brush{BS_SOLID, GdiColour(ink), 0};
    // Flat ends, so a line ends where its points say; round joins for the rates.
    const DWORD style =
        PS_GEOMETRIC | PS_ENDCAP_FLAT | PS_JOIN_ROUND | (inside_frame ? PS_INSIDEFRAME : static_cast<DWORD>(PS_SOLID));
    const HPEN pen = ExtCreatePen(style, static_cast<DWORD>(pixels), &brush, 0, nullptr);
    if (pen == nullptr) ThrowLastError("ExtCreatePen");
    pens_.push_back({ink, pixels, inside_frame, pen});
    return pen;
}

// GDI fills up to, not including, right and bottom; ::FillRect is named because the member
// FillRect hides it.
void GdiCanvas::FillPixels(const RECT& rect, canvas::Ink fill) {
    SetDCBrushColor(dc_, GdiColour(fill));
    ::FillRect(dc_, &rect, static_cast<HBRUSH>(GetStockObject(DC_BRUSH)));
}

// The edges are scaled, not the width, so rectangles sharing an edge neither gap nor overlap: at
// 1.25, x 0 width 3 fills 0 to 4 and x 3 width 3 fills 4 to 8.
void GdiCanvas::FillRect(canvas::Rect rect, canvas::Ink fill) {
    FillPixels({Scaled(rect.x), Scaled(rect.y), Scaled(rect.x + rect.width), Scaled(rect.y + rect.height)}, fill);
}

void GdiCanvas::StrokeRect(canvas::Rect rect, canvas::Ink ink, double width) {
    // Four bands of whole pixels astride the rectangle's edges: crisp corners.
    const int pen = std::max(1, Scaled(width));
    // At scale 1, rect 10,10 of size 20×10 with width 2: pen 2, left 9, top 9, right 31, bottom
    // 21, and each band is 2 pixels thick.
    const int left = Scaled(rect.x - width / 2);
    const int top = Scaled(rect.y - width / 2);
    // Right and bottom stay at least a pen past left and top, so an empty rectangle still shows.
    const int right = std::max(left + pen, Scaled(rect.x + rect.width + width / 2));
    const int bottom = std::max(top + pen, Scaled(rect.y + rect.height + width / 2));
    FillPixels({left, top, right, top + pen}, ink);
    FillPixels({left, bottom - pen, right, bottom}, ink);
    FillPixels({left, top, left + pen, bottom}, ink);
    FillPixels({right - pen, top, right, bottom}, ink);
}

// The pen stays selected; pens_ keeps it until the destructor has deselected it.
void GdiCanvas::Line(canvas::Point from, canvas::Point to, canvas::Ink ink, double width) {
    SelectObject(dc_, PenOf(ink, width));
    const POINT start = Scaled(from);
    const POINT end = Scaled(to);
    MoveToEx(dc_, start.x, start.y, nullptr);
    LineTo(dc_, end.x, end.y);
}

void GdiCanvas::Polyline(std::span<const canvas::Point> points, canvas::Ink ink, double width) {
    // points_ is reused so each call need not allocate anew.
    if (points.size() < 2) return;
    points_.clear();
    for (const canvas::Point& point : points) points_.push_back(Scaled(point));
    SelectObject(dc_, PenOf(ink, width));
    ::Polyline(dc_, points_.data(), static_cast<int>(points_.size()));
}

void GdiCanvas::Polygon(std::span<const canvas::Point> points, canvas::Ink fill) {
    if (points.size() < 3) return;
    points_.clear();
    for (const canvas::Point& point : points) points_.push_back(Scaled(point));
    // Outlined in its own colour, so the filled area reaches its edges.
    SelectObject(dc_, GetStockObject(DC_PEN));
    // The DC pen is reselected since Line, Polyline or StrokeCircle may have left a cached pen in
    // the context.
    SetDCPenColor(dc_, GdiColour(fill));
    SetDCBrushColor(dc_, GdiColour(fill));
    SelectObject(dc_, GetStockObject(DC_BRUSH));
    ::Polygon(dc_, points_.data(), static_cast<int>(points_.size()));
}

void GdiCanvas::FillCircle(canvas::Point centre, double radius, canvas::Ink fill) {
    SelectObject(dc_, GetStockObject(DC_PEN));
    SetDCPenColor(dc_, GdiColour(fill));
    SetDCBrushColor(dc_, GdiColour(fill));
    SelectObject(dc_, GetStockObject(DC_BRUSH));
    Ellipse(dc_, Scaled(centre.x - radius), Scaled(centre.y - radius), Scaled(centre.x + radius),
            Scaled(centre.y + radius));
}

// PS_INSIDEFRAME keeps the stroke inside the box, so a box at the outer edge centres it on the
// circle: radius 4 and width 2 draw from 3 to 5.
void GdiCanvas::StrokeCircle(canvas::Point centre, double radius, canvas::Ink ink, double width) {
    // The pen inside the box of the outer edge: the line runs astride the circle.
    const double outer = radius + width / 2;
    SelectObject(dc_, PenOf(ink, width, true));
    SelectObject(dc_, GetStockObject(NULL_BRUSH));
    Ellipse(dc_, Scaled(centre.x - outer), Scaled(centre.y - outer), Scaled(centre.x + outer),
            Scaled(centre.y + outer));
    SelectObject(dc_, GetStockObject(DC_BRUSH));
}

void GdiCanvas::Text(canvas::Point at, std::string_view text, double size, canvas::Align align,
                     canvas::Baseline baseline, canvas::Ink ink) {
    // Fonts are cached by pixel height, each measured once while selected and deleted in the
    // destructor.
    const int pixels = std::max(1, Scaled(size));
    auto font = std::find_if(fonts_.begin(), fonts_.end(), [&](const Font& made) { return made.pixels == pixels; });
    if (font == fonts_.end()) {
        Font made{pixels, CreateFontOfPixels(pixels), {}};
        SelectObject(dc_, made.font);
        GetTextMetricsW(dc_, &made.metrics);
        fonts_.push_back(made);
        font = fonts_.end() - 1;
    }
    SelectObject(dc_, font->font);
    SetTextColor(dc_, GdiColour(ink));
    SetTextAlign(dc_, TA_BASELINE | TA_NOUPDATECP |
                          (align == canvas::Align::Start    ? TA_LEFT
                           : align == canvas::Align::Centre ? TA_CENTER
                                                            : TA_RIGHT));
    // The em box runs from the ascent less the internal leading above the baseline
    // to the descent below it.
    const TEXTMETRICW& metrics = font->metrics;
    const int em_above = metrics.tmAscent - metrics.tmInternalLeading;
    const POINT point = Scaled(at);
    // Ascent 14, internal leading 2 and descent 4 give em_above 12: Top puts the baseline 12 below
    // the point, and the remaining baseline puts it 4 below.
    const int y = baseline == canvas::Baseline::Alphabetic ? point.y
                  : baseline == canvas::Baseline::Top      ? point.y + em_above
                                                           : point.y + (em_above - metrics.tmDescent) / 2;
    const std::wstring wide = Widen(text);
    TextOutW(dc_, point.x, y, wide.c_str(), static_cast<int>(wide.size()));
}

void GdiCanvas::Clip(canvas::Rect rect) {
    const HRGN region =
        CreateRectRgn(Scaled(rect.x), Scaled(rect.y), Scaled(rect.x + rect.width), Scaled(rect.y + rect.height));
    if (region == nullptr) ThrowLastError("CreateRectRgn");
    // SelectClipRgn copies the region, so it is deleted at once; a new clip replaces the old one
    // rather than narrowing it.
    SelectClipRgn(dc_, region);
    DeleteObject(region);
}

void GdiCanvas::Unclip() { SelectClipRgn(dc_, nullptr); }

OffscreenChart::OffscreenChart(HWND chart, UINT dpi) : chart_(chart) {
    RECT client{};
    GetClientRect(chart, &client);
    // No bitmap of zero size can be made; Width and Height still follow the client area and may be
    // zero.
    size_ = {std::max<LONG>(client.right, 1), std::max<LONG>(client.bottom, 1)};
    // At 144 dpi a 300-pixel client is 200 wide.
    width_ = client.right * static_cast<double>(USER_DEFAULT_SCREEN_DPI) / dpi;
    height_ = client.bottom * static_cast<double>(USER_DEFAULT_SCREEN_DPI) / dpi;
    // A device-independent bitmap: the same pixels whatever the screen's format.
    BITMAPINFO info{};
    info.bmiHeader.biSize = sizeof info.bmiHeader;
    info.bmiHeader.biWidth = size_.cx;
    // A negative height makes the rows top-down, like the window's.
    info.bmiHeader.biHeight = -size_.cy;
    info.bmiHeader.biPlanes = 1;
    info.bmiHeader.biBitCount = 32;
    info.bmiHeader.biCompression = BI_RGB;
    void* bits = nullptr;
    memory_ = CreateCompatibleDC(nullptr);
    if (memory_ == nullptr) ThrowLastError("CreateCompatibleDC");
    bitmap_ = CreateDIBSection(memory_, &info, DIB_RGB_COLORS, &bits, nullptr, 0);
    if (bitmap_ == nullptr) {
        // A throwing constructor runs no destructor, so the DC is deleted here.
        DeleteDC(memory_);
        ThrowLastError("CreateDIBSection");
    }
    old_bitmap_ = SelectObject(memory_, bitmap_);
    // Made after the bitmap is selected, so the canvas's SaveDC and RestoreDC keep it selected.
    canvas_.emplace(memory_, dpi);
    canvas_->FillRect({0, 0, width_, height_}, canvas::Ink::Paper);
}

OffscreenChart::~OffscreenChart() {
    // The pens and fonts go first, then the old bitmap is put back so bitmap_ is unselected when
    // it is deleted.
    canvas_.reset();
    SelectObject(memory_, old_bitmap_);
    DeleteObject(bitmap_);
    DeleteDC(memory_);
}

void OffscreenChart::Present(HDC target) {
    canvas_.reset();  // the device context as it was, the pens and fonts gone
    // canvas_ is now empty, so Canvas() cannot be used; DrawFocusRect inverts pixels, so a second
    // Present would erase the rectangle.
    if (GetFocus() == chart_) {
        RECT focus{0, 0, size_.cx, size_.cy};
        InflateRect(&focus, -1, -1);
        DrawFocusRect(memory_, &focus);
    }
    BitBlt(target, 0, 0, size_.cx, size_.cy, memory_, 0, 0, SRCCOPY);
}
