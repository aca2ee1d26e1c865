// Form_Dz as data: the window's caption and client size, its nine controls with
// kind, name, caption, place in twips, focus order, the event each raises and what
// assistive technology reads of it, and the menu entries that open the bet window
// and the back-test window.
// Every adapter builds the window from this table alone, and takes every count
// from it.
#pragma once

#include <array>
#include <cstddef>

#include "window/layout.h"

// The controls of Form_Dz, by the names the window gives them; each value is the
// index of the control's row in kFormDzControls. MenuBets and MenuBacktest, last,
// are the entries of the window's context menu that open the bet window and the
// back-test window: they take no place and no focus, so the nine controls, their
// places and their Tab cycle are as they always were.
enum class Control { Label7, Text1, Text2, Text3, Command5, Command1, Label8, Text6, Command3, MenuBets, MenuBacktest };

template <>
inline constexpr bool kIsControlEnum<Control> = true;

// In creation order. The captions are exact: two ordinary blanks in "段  组" and
// "断  组：", full-width colons, 段 on the button and 断 on the label. Command3 lies
// right of the client area: never seen, yet it takes the focus by Tab in its turn.
// The draw boxes move the focus on by themselves, so their descriptions say where;
// they take digits.
// clang-format off
inline constexpr std::array<ControlLayout, 11> kFormDzControls = {{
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
    {Control::MenuBets, ControlKind::MenuItem, "MenuBets", "断组投注(&B)…\tCtrl+B", 0, 0, 0, 0, 0, Event::Click,
        {"", "按断组结果列出直选、组三、组六投注，算出注数和金额"}},
    {Control::MenuBacktest, ControlKind::MenuItem, "MenuBacktest", "回测(&H)…", 0, 0, 0, 0, 0, Event::Click,
        {"", "用历史开奖检验断组：每期的断组在下一期是否成立，与随机开奖的机会对照"}},
}};
// clang-format on

inline constexpr std::size_t kControlCount = kFormDzControls.size();

constexpr std::size_t IndexOf(Control id) { return static_cast<std::size_t>(id); }

constexpr const ControlLayout& LayoutOf(Control id) { return kFormDzControls.at(IndexOf(id)); }

static_assert(RowsInPlace(kFormDzControls), "a row of Form_Dz's table is out of place");

inline constexpr std::size_t kFocusCount = FocusCount(kFormDzControls);

// The controls that take the focus, in focus order.
inline constexpr std::array<ControlId, kFocusCount> kFocusCycle = FocusCycleOf<kFocusCount>(kFormDzControls);

inline constexpr WindowLayout kFormDz = {"Form_Dz", "段组", 5400, 1035, kFormDzControls, kFocusCycle};
