// Form_Dz as data: the window's caption and client size and its nine controls with
// kind, name, caption, place in twips, focus order, the event each raises and what
// assistive technology reads of it. Every adapter builds the window from this table
// alone, and takes every count from it.
#pragma once

#include <array>
#include <cstddef>
#include <optional>
#include <string_view>

// The controls of Form_Dz, by the names the window gives them; each value is the
// index of the control's row in kFormDzControls.
enum class Control { Label7, Text1, Text2, Text3, Command5, Command1, Label8, Text6, Command3 };

enum class ControlKind { Label, TextBox, Button };

// What a control reports to Form_Dz::Dispatch: a button its clicks (mouse or
// keyboard), a text box every change of its text; a label nothing.
enum class Event { None, Click, Change };

// What a screen reader says of a control, beside what the toolkit publishes by
// itself: the role follows the kind (label, text, push button), and a label's or a
// button's name is its caption.
struct Accessibility {
    std::string_view name;                            // set only where no caption says it
    std::string_view description;                     // what it does, or ""
    std::optional<Control> label_for = std::nullopt;  // a label: the box it names
    bool live = false;                                // a screen reader speaks the text a handler writes here
};

// The keyboard a text box asks a touch screen for: the full one, or the numeric
// keypad of a box that takes digits. The desktop programs, typed into with a
// keyboard of their own, ignore it.
enum class Keyboard { Text, Digits };

// Positions and sizes are in twips from the client area's top-left corner.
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
    Event raises;
    Accessibility accessible;
    Keyboard keyboard = Keyboard::Text;
};

struct FormLayout {
    std::string_view name;
    std::string_view caption;
    int client_width;  // twips
    int client_height;
};

inline constexpr FormLayout kFormDz = {"Form_Dz", "段组", 5400, 1035};

// In creation order. The captions are exact: two ordinary blanks in "段  组" and
// "断  组：", full-width colons, 段 on the button and 断 on the label. Command3 lies
// right of the client area: never seen, yet it takes the focus by Tab in its turn.
// The draw boxes move the focus on by themselves, so their descriptions say where;
// they take digits.
// clang-format off
inline constexpr std::array<ControlLayout, 9> kFormDzControls = {{
    {Control::Label7, ControlKind::Label, "Label7", "开奖号：", 120, 240, 720, 180, 0, Event::None,
        {"", "", Control::Text1}},
    {Control::Text1, ControlKind::TextBox, "Text1", "", 960, 120, 495, 300, 1, Event::Change,
        {"第一个开奖号", "输入后焦点移到第二个开奖号"}, Keyboard::Digits},
    {Control::Text2, ControlKind::TextBox, "Text2", "", 1560, 120, 495, 300, 2, Event::Change,
        {"第二个开奖号", "输入后焦点移到第三个开奖号"}, Keyboard::Digits},
    {Control::Text3, ControlKind::TextBox, "Text3", "", 2160, 120, 495, 300, 3, Event::Change,
        {"第三个开奖号", "输入后焦点移到“段  组”按钮"}, Keyboard::Digits},
    {Control::Command5, ControlKind::Button, "Command5", "段  组", 2760, 120, 1215, 300, 6, Event::Click,
        {"", "按三个开奖号算出断组，写入断组结果"}},
    {Control::Command1, ControlKind::Button, "Command1", "清空", 4080, 120, 1215, 300, 7, Event::Click,
        {"", "清空三个开奖号"}},
    {Control::Label8, ControlKind::Label, "Label8", "断  组：", 120, 600, 720, 180, 0, Event::None,
        {"", "", Control::Text6}},
    {Control::Text6, ControlKind::TextBox, "Text6", "", 960, 600, 4335, 300, 4, Event::Change,
        {"断组结果", "补数对-开奖组-其余数字", std::nullopt, true}},
    {Control::Command3, ControlKind::Button, "Command3", "Command3", 12360, 240, 1215, 495, 5, Event::Click,
        {"", "重算补数对和其余数字，保留上次的开奖组"}},
}};
// clang-format on

inline constexpr std::size_t kControlCount = kFormDzControls.size();

constexpr std::size_t IndexOf(Control id) { return static_cast<std::size_t>(id); }

constexpr const ControlLayout& LayoutOf(Control id) { return kFormDzControls.at(IndexOf(id)); }

// Each row sits at its control's index, so arrays indexed by Control have
// kControlCount entries; a row out of place, or a control without one, stops the
// build here.
static_assert([] {
    for (std::size_t i = 0; i < kControlCount; ++i) {
        if (IndexOf(kFormDzControls[i].id) != i) return false;
    }
    return true;
}());

// How many controls take the focus.
inline constexpr std::size_t kFocusCount = [] {
    std::size_t count = 0;
    for (const ControlLayout& layout : kFormDzControls) count += layout.focus_order > 0 ? 1 : 0;
    return count;
}();

// The controls that take the focus, in focus order (Tab goes forward, Shift+Tab
// back, both wrapping round). The focus orders must be 1..kFocusCount, each once.
inline constexpr std::array<Control, kFocusCount> kFocusCycle = [] {
    std::array<Control, kFocusCount> cycle{};
    std::array<bool, kFocusCount> taken{};
    for (const ControlLayout& layout : kFormDzControls) {
        if (layout.focus_order == 0) continue;
        const auto at = static_cast<std::size_t>(layout.focus_order - 1);
        if (taken.at(at)) throw "two controls share a focus order";  // fails the constant evaluation
        taken.at(at) = true;
        cycle.at(at) = layout.id;
    }
    return cycle;
}();

// A length in twips (1/1440 inch) as pixels at `dpi` dots per inch, rounded to the
// nearest pixel: 15 twips make one pixel at 96 dots per inch.
constexpr int TwipsToPixels(int twips, int dpi) {
    constexpr int kTwipsPerInch = 1440;
    const long long scaled = static_cast<long long>(twips) * dpi;
    const long long half = kTwipsPerInch / 2;
    return static_cast<int>(scaled >= 0 ? (scaled + half) / kTwipsPerInch : -((-scaled + half) / kTwipsPerInch));
}
