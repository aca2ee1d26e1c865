// The drawing port recorded: every call as one line of text, so a test can check a
// chart's calls and compare a toolkit's rendering with them.
#pragma once

#include <cmath>
#include <string>
#include <string_view>
#include <vector>

#include "window/canvas.h"

// Each drawing call appends one text line to `calls`. Polylines and polygons also keep their exact
// points, since the text rounds to two decimals.
class RecordingCanvas : public canvas::Canvas {
  public:
    void FillRect(canvas::Rect r, canvas::Ink fill) override { Add("fill-rect", InkName(fill), Rect(r)); }
    void StrokeRect(canvas::Rect r, canvas::Ink ink, double width) override {
        Add("stroke-rect", InkName(ink), Rect(r) + " w" + Number(width));
    }
    void Line(canvas::Point from, canvas::Point to, canvas::Ink ink, double width) override {
        Add("line", InkName(ink), Point(from) + " " + Point(to) + " w" + Number(width));
    }
    void Polyline(std::span<const canvas::Point> points, canvas::Ink ink, double width) override {
        Add("polyline", InkName(ink), Points(points) + " w" + Number(width));
        // Unrounded points, in call order, for checks finer than the text.
        polylines.emplace_back(points.begin(), points.end());
    }
    void Polygon(std::span<const canvas::Point> points, canvas::Ink fill) override {
        Add("polygon", InkName(fill), Points(points));
        polygons.emplace_back(points.begin(), points.end());
    }
    void FillCircle(canvas::Point centre, double radius, canvas::Ink fill) override {
        Add("fill-circle", InkName(fill), Point(centre) + " r" + Number(radius));
    }
    void StrokeCircle(canvas::Point centre, double radius, canvas::Ink ink, double width) override {
        Add("stroke-circle", InkName(ink), Point(centre) + " r" + Number(radius) + " w" + Number(width));
    }
    // Alignment and baseline are not recorded, so texts that differ only in those give the same
    // line.
    void Text(canvas::Point at, std::string_view text, double size, canvas::Align, canvas::Baseline,
              canvas::Ink ink) override {
        Add("text", InkName(ink), Point(at) + " s" + Number(size) + " " + std::string(text));
    }
    // With no ink and no geometry, Add leaves only the call's name, as in "unclip".
    void Clip(canvas::Rect r) override { Add("clip", "", Rect(r)); }
    void Unclip() override { Add("unclip", "", ""); }
    void BeginMark(std::string_view title) override { Add("mark", "", std::string(title)); }
    void EndMark() override { Add("end-mark", "", ""); }

    // "fill-circle kept 72,38 r4": the call, its ink and its geometry.
    std::vector<std::string> calls;
    std::vector<std::vector<canvas::Point>> polylines;
    std::vector<std::vector<canvas::Point>> polygons;

    // The calls that start with `prefix`.
    std::vector<std::string> Calls(std::string_view prefix) const {
        std::vector<std::string> found;
        for (const std::string& call : calls) {
            if (call.starts_with(prefix)) found.push_back(call);
        }
        return found;
    }

    static std::string InkName(canvas::Ink ink) {
        // Indexed by the ink's enum value; the table holds kInkCount names.
        static constexpr std::string_view kNames[canvas::kInkCount] = {"paper", "grid",     "text",  "muted",
                                                                       "kept",  "not-kept", "band",  "expected",
                                                                       "rate",  "rate100",  "drawn", "focus"};
        return std::string(kNames[static_cast<int>(ink)]);
    }

  private:
    // At most two decimals, without trailing zeros: "12", "12.5", "-0.25".
    static std::string Number(double value) {
        // Rounds the magnitude to hundredths. Example: -0.25 gives 25, so "-0" and then ".25",
        // which makes "-0.25".
        const long long hundredths = std::llround(std::fabs(value) * 100);
        // The minus sign is added only when the rounded value is not zero, so -0.001 prints as
        // "0".
        std::string text = (value < 0 && hundredths != 0 ? "-" : "") + std::to_string(hundredths / 100);
        const long long rest = hundredths % 100;
        // 2.04 gives rest 4, so ".04"; 7.5 gives rest 50, so ".5"; a whole number gets no
        // decimals.
        if (rest % 10 != 0) {
            text += (rest < 10 ? ".0" : ".") + std::to_string(rest);
        } else if (rest != 0) {
            text += "." + std::to_string(rest / 10);
        }
        return text;
    }
    static std::string Point(canvas::Point p) { return Number(p.x) + "," + Number(p.y); }
    static std::string Rect(canvas::Rect r) {
        return Number(r.x) + "," + Number(r.y) + " " + Number(r.width) + "x" + Number(r.height);
    }
    static std::string Points(std::span<const canvas::Point> points) {
        std::string text;
        // Points are separated by spaces; no points give an empty string, which Add then leaves
        // out.
        for (const canvas::Point& p : points) text += (text.empty() ? "" : " ") + Point(p);
        return text;
    }
    void Add(std::string_view call, const std::string& ink, const std::string& rest) {
        std::string line(call);
        // Empty parts are skipped, so lines never carry double or trailing spaces.
        if (!ink.empty()) line += " " + ink;
        if (!rest.empty()) line += " " + rest;
        calls.push_back(std::move(line));
    }
};
