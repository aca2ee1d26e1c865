// SVG text from the drawing port's calls.
#include "window/svg_canvas.h"

#include <array>
#include <charconv>
#include <cmath>

namespace {

using canvas::Ink;

// A coordinate with at most two decimals, "12.5", in any locale and never with an
// exponent. Worked in whole hundredths: the page's C++ library (Emscripten's libc++)
// has no std::to_chars for floating point.
std::string Number(double value) {
    // Rounding to whole hundredths first decides everything printed: 12.5 gives 1250, and -0.004
    // gives 0, which prints "0" with no minus sign because the sign is taken from the rounded
    // value.
    const long long hundredths = std::llround(value * 100);
    // Negating in unsigned arithmetic keeps even the most negative long long from overflowing.
    const unsigned long long magnitude = hundredths < 0 ? 0ULL - static_cast<unsigned long long>(hundredths)
                                                        : static_cast<unsigned long long>(hundredths);
    std::array<char, 32> text{};
    char* end = text.data();
    if (hundredths < 0) *end++ = '-';
    // The whole part, 1250 / 100 = 12, may use the buffer only up to three bytes from its end,
    // which are left for the point and two decimals; 32 bytes hold a sign, the 20 digits of any
    // unsigned long long and those three.
    end = std::to_chars(end, text.data() + text.size() - 3, magnitude / 100).ptr;
    const auto fraction = static_cast<unsigned>(magnitude % 100);
    // Trailing zeros are dropped: 1250 gives "12.5", 1205 gives "12.05", 1200 gives "12".
    if (fraction != 0) {
        *end++ = '.';
        *end++ = static_cast<char>('0' + fraction / 10);
        if (fraction % 10 != 0) *end++ = static_cast<char>('0' + fraction % 10);
    }
    return {text.data(), end};
}

std::string Colour(Ink ink) {
    constexpr std::string_view kHex = "0123456789abcdef";
    // Six hex digits are taken from bit 20 down to bit 0, so leading zeros are kept and bits above
    // the 24th are ignored: 0x00ff80 gives "#00ff80".
    const unsigned rgb = canvas::ColourOf(ink);
    std::string colour = "#";
    for (int shift = 20; shift >= 0; shift -= 4) colour += kHex[(rgb >> shift) & 0xFU];
    return colour;
}

// `text` as XML character data or an attribute's value. Bytes that XML cannot hold
// (controls other than tab and line ends) are left out.
std::string Escaped(std::string_view text) {
    std::string escaped;
    escaped.reserve(text.size());
    for (const char c : text) {
        switch (c) {
            case '&': escaped += "&amp;"; break;
            case '<': escaped += "&lt;"; break;
            case '>': escaped += "&gt;"; break;
            case '"': escaped += "&quot;"; break;
            default:
                // Bytes from 0x80 up, the parts of UTF-8 characters, pass unchanged; among control
                // bytes only tab and newline are kept. Apostrophes need no escape because every
                // attribute here is in double quotes.
                if (static_cast<unsigned char>(c) >= 0x20 || c == '\t' || c == '\n') escaped += c;
                break;
        }
    }
    return escaped;
}

std::string Points(std::span<const canvas::Point> points) {
    std::string text;
    for (const canvas::Point& point : points) {
        // Pairs are separated by a space: (0,0) and (12.5,3) give "0,0 12.5,3"; no points give an
        // empty string.
        if (!text.empty()) text += ' ';
        text += Number(point.x) + "," + Number(point.y);
    }
    return text;
}

std::string Stroke(Ink ink, double width) {
    // The leading space lets the result follow another attribute directly.
    return R"( fill="none" stroke=")" + Colour(ink) + R"(" stroke-width=")" + Number(width) + "\"";
}

std::string RectAttributes(canvas::Rect rect) {
    return "x=\"" + Number(rect.x) + "\" y=\"" + Number(rect.y) + "\" width=\"" + Number(rect.width) + "\" height=\"" +
           Number(rect.height) + "\"";
}

}  // namespace

SvgCanvas::SvgCanvas(double width, double height, std::string_view title) {
    // The viewBox and the size are the same numbers, so one unit of the drawing is one pixel of
    // the picture.
    svg_ = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<svg xmlns=\"http://www.w3.org/2000/svg\" viewBox=\"0 0 " +
           Number(width) + " " + Number(height) + "\" width=\"" + Number(width) + "\" height=\"" + Number(height) +
           "\" font-family=\"'Noto Sans CJK SC', 'Microsoft YaHei', 'WenQuanYi Micro Hei', sans-serif\">\n<title>" +
           Escaped(title) + "</title>\n";
}

void SvgCanvas::FillRect(canvas::Rect rect, Ink fill) {
    svg_ += "<rect " + RectAttributes(rect) + " fill=\"" + Colour(fill) + "\"/>\n";
}

void SvgCanvas::StrokeRect(canvas::Rect rect, Ink ink, double width) {
    svg_ += "<rect " + RectAttributes(rect) + Stroke(ink, width) + "/>\n";
}

void SvgCanvas::Line(canvas::Point from, canvas::Point to, Ink ink, double width) {
    svg_ += "<line x1=\"" + Number(from.x) + "\" y1=\"" + Number(from.y) + "\" x2=\"" + Number(to.x) + "\" y2=\"" +
            Number(to.y) + "\"" + Stroke(ink, width) + "/>\n";
}

void SvgCanvas::Polyline(std::span<const canvas::Point> points, Ink ink, double width) {
    svg_ += "<polyline points=\"" + Points(points) + "\"" + Stroke(ink, width) + " stroke-linejoin=\"round\"/>\n";
}

void SvgCanvas::Polygon(std::span<const canvas::Point> points, Ink fill) {
    svg_ += "<polygon points=\"" + Points(points) + "\" fill=\"" + Colour(fill) + "\"/>\n";
}

void SvgCanvas::FillCircle(canvas::Point centre, double radius, Ink fill) {
    svg_ += "<circle cx=\"" + Number(centre.x) + "\" cy=\"" + Number(centre.y) + "\" r=\"" + Number(radius) +
            "\" fill=\"" + Colour(fill) + "\"/>\n";
}

void SvgCanvas::StrokeCircle(canvas::Point centre, double radius, Ink ink, double width) {
    svg_ += "<circle cx=\"" + Number(centre.x) + "\" cy=\"" + Number(centre.y) + "\" r=\"" + Number(radius) + "\"" +
            Stroke(ink, width) + "/>\n";
}

void SvgCanvas::Text(canvas::Point at, std::string_view text, double size, canvas::Align align,
                     canvas::Baseline baseline, Ink ink) {
    static constexpr std::array<std::string_view, 3> kAnchors = {"start", "middle", "end"};
    static constexpr std::array<std::string_view, 3> kBaselines = {"hanging", "central", "alphabetic"};
    // The anchor and baseline words are picked by the underlying values of align and baseline; a
    // value past the third makes at throw std::out_of_range.
    svg_ += "<text x=\"" + Number(at.x) + "\" y=\"" + Number(at.y) + "\" font-size=\"" + Number(size) +
            "\" text-anchor=\"" + std::string(kAnchors.at(static_cast<std::size_t>(align))) +
            "\" dominant-baseline=\"" + std::string(kBaselines.at(static_cast<std::size_t>(baseline))) + "\" fill=\"" +
            Colour(ink) + "\">" + Escaped(text) + "</text>\n";
}

void SvgCanvas::Clip(canvas::Rect rect) {
    // Ids count every clip made so far and are never reused, so each clip path stays unique after
    // an Unclip.
    const std::string id = "clip" + std::to_string(++clips_);
    svg_ += "<clipPath id=\"" + id + "\"><rect " + RectAttributes(rect) + "/></clipPath>\n<g clip-path=\"url(#" + id +
            ")\">\n";
    ++open_clips_;
}

void SvgCanvas::Unclip() {
    // An Unclip with no clip group open writes nothing, so the groups stay balanced and the XML
    // well formed; EndMark keeps the same rule.
    if (open_clips_ == 0) return;
    svg_ += "</g>\n";
    --open_clips_;
}

void SvgCanvas::BeginMark(std::string_view title) {
    svg_ += "<g><title>" + Escaped(title) + "</title>\n";
    ++open_marks_;
}

void SvgCanvas::EndMark() {
    if (open_marks_ == 0) return;
    svg_ += "</g>\n";
    --open_marks_;
}

std::string SvgCanvas::Finish() {
    // Every group closes with the same "</g>", so closing the open ones by count alone balances
    // any nesting. The counts end at zero and svg_ never gets the closing tag, so a second call
    // returns the same text.
    for (; open_marks_ > 0; --open_marks_) svg_ += "</g>\n";
    for (; open_clips_ > 0; --open_clips_) svg_ += "</g>\n";
    return svg_ + "</svg>\n";
}
