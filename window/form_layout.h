// Form_Dz as data: the window's caption and client size and its nine controls with
// kind, name, caption, place in twips and focus order. Every adapter builds the
// window from this table alone.
#pragma once

#include <array>
#include <optional>
#include <string_view>

#include "platform/ui_ops.h"

enum class ControlKind { Label, TextBox, Button };

// Positions and sizes are in twips from the client area's top-left corner; 15
// twips make one pixel at 96 dots per inch.
struct ControlLayout {
    Control id;
    ControlKind kind;
    std::string_view name;
    std::string_view caption;  // a label's or button's caption; a box's initial text
    int left;
    int top;
    int width;
    int height;
    int focus_order;  // 1 takes the focus first; 0 never takes it
};

struct FormLayout {
    std::string_view name;
    std::string_view caption;
    int client_width;  // twips
    int client_height;
};

inline constexpr int kTwipsPerPixel = 15;  // at 96 dots per inch

inline constexpr FormLayout kFormDz = {"Form_Dz", "段组", 5400, 1035};

// In creation order. The captions are exact: two ordinary blanks in "段  组" and
// "断  组：", full-width colons, 段 on the button and 断 on the label. Command3 lies
// right of the client area: never seen, yet it takes the focus by Tab in its turn.
inline constexpr std::array<ControlLayout, 9> kFormDzControls = {{
    {Control::Label7, ControlKind::Label, "Label7", "开奖号：", 120, 240, 720, 180, 0},
    {Control::Text1, ControlKind::TextBox, "Text1", "", 960, 120, 495, 300, 1},
    {Control::Text2, ControlKind::TextBox, "Text2", "", 1560, 120, 495, 300, 2},
    {Control::Text3, ControlKind::TextBox, "Text3", "", 2160, 120, 495, 300, 3},
    {Control::Command5, ControlKind::Button, "Command5", "段  组", 2760, 120, 1215, 300, 6},
    {Control::Command1, ControlKind::Button, "Command1", "清空", 4080, 120, 1215, 300, 7},
    {Control::Label8, ControlKind::Label, "Label8", "断  组：", 120, 600, 720, 180, 0},
    {Control::Text6, ControlKind::TextBox, "Text6", "", 960, 600, 4335, 300, 4},
    {Control::Command3, ControlKind::Button, "Command3", "Command3", 12360, 240, 1215, 495, 5},
}};

constexpr const ControlLayout& LayoutOf(Control id) {
    for (const ControlLayout& layout : kFormDzControls) {
        if (layout.id == id) return layout;
    }
    return kFormDzControls[0];  // unreachable: every Control has a row
}

// The controls that take the focus, in focus order (Tab goes forward, Shift+Tab
// back, both wrapping round).
constexpr std::array<Control, 7> FocusCycle() {
    std::array<Control, 7> cycle{};
    for (const ControlLayout& layout : kFormDzControls) {
        if (layout.focus_order > 0) cycle[layout.focus_order - 1] = layout.id;
    }
    return cycle;
}
