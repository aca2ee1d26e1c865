// The bet window Form_Bets as data ("断组投注"): the line or draw the user types,
// the three groups, the counts, cost and chance, the three bet lists each with its
// copy button, and the choice of what stands between copied bets.
#pragma once

#include <array>
#include <cstddef>

#include "window/layout.h"

enum class BetControl {
    LabelInput,
    InputBox,
    SeparatorButton,
    GroupsNote,
    StatusNote,
    LabelStraight,
    StraightList,
    CopyStraight,
    LabelGroup3,
    Group3List,
    CopyGroup3,
    LabelGroup6,
    Group6List,
    CopyGroup6,
    CopyNote,
};

template <>
inline constexpr bool kIsControlEnum<BetControl> = true;

// In creation order; places in twips (15 to a pixel at 96 dpi). The status note is
// live: a screen reader speaks the new counts, or what is wrong with the input,
// whenever the input changes; the copy note says what a copy button put on the
// clipboard.
// clang-format off
inline constexpr std::array<ControlLayout, 15> kFormBetsControls = {{
    {BetControl::LabelInput, ControlKind::Label, "LabelInput", "断组或开奖号：", 120, 210, 1650, 180, 0, Event::None,
        {"", "", BetControl::InputBox}},
    {BetControl::InputBox, ControlKind::TextBox, "InputBox", "", 1920, 150, 4320, 300, 1, Event::Change,
        {"断组或开奖号", "输入断组（如 36-874-01259）或三个开奖号（如 1 2 3），投注随之更新"}},
    {BetControl::SeparatorButton, ControlKind::Button, "SeparatorButton", "分隔：换行", 6420, 150, 2460, 300, 2,
        Event::Click, {"", "复制时投注之间的分隔：换行、空格或逗号，按一下换一种"}},
    {BetControl::GroupsNote, ControlKind::Note, "GroupsNote", "", 120, 600, 8760, 270, 0, Event::None,
        {"三组数字", ""}},
    {BetControl::StatusNote, ControlKind::Note, "StatusNote", "", 120, 900, 8760, 540, 0, Event::None,
        {"注数和机会", "", std::nullopt, true}},
    {BetControl::LabelStraight, ControlKind::Label, "LabelStraight", "直选", 120, 1590, 1200, 180, 0, Event::None,
        {"", "", BetControl::StraightList}},
    {BetControl::StraightList, ControlKind::List, "StraightList", "", 120, 1830, 2820, 3900, 3, Event::None,
        {"", "断组成立的直选投注，从小到大"}},
    {BetControl::CopyStraight, ControlKind::Button, "CopyStraight", "复制直选", 120, 5850, 2820, 360, 4, Event::Click,
        {"", "把直选投注复制到剪贴板"}},
    {BetControl::LabelGroup3, ControlKind::Label, "LabelGroup3", "组三", 3090, 1590, 1200, 180, 0, Event::None,
        {"", "", BetControl::Group3List}},
    {BetControl::Group3List, ControlKind::List, "Group3List", "", 3090, 1830, 2820, 3900, 5, Event::None,
        {"", "断组成立的组三投注，从小到大"}},
    {BetControl::CopyGroup3, ControlKind::Button, "CopyGroup3", "复制组三", 3090, 5850, 2820, 360, 6, Event::Click,
        {"", "把组三投注复制到剪贴板"}},
    {BetControl::LabelGroup6, ControlKind::Label, "LabelGroup6", "组六", 6060, 1590, 1200, 180, 0, Event::None,
        {"", "", BetControl::Group6List}},
    {BetControl::Group6List, ControlKind::List, "Group6List", "", 6060, 1830, 2820, 3900, 7, Event::None,
        {"", "断组成立的组六投注，从小到大"}},
    {BetControl::CopyGroup6, ControlKind::Button, "CopyGroup6", "复制组六", 6060, 5850, 2820, 360, 8, Event::Click,
        {"", "把组六投注复制到剪贴板"}},
    {BetControl::CopyNote, ControlKind::Note, "CopyNote", "", 120, 6330, 8760, 270, 0, Event::None,
        {"复制结果", "", std::nullopt, true}},
}};
// clang-format on

static_assert(RowsInPlace(kFormBetsControls), "a row of Form_Bets's table is out of place");

inline constexpr std::size_t kFormBetsFocusCount = FocusCount(kFormBetsControls);

inline constexpr std::array<ControlId, kFormBetsFocusCount> kFormBetsFocusCycle =
    FocusCycleOf<kFormBetsFocusCount>(kFormBetsControls);

inline constexpr WindowLayout kFormBets = {"Form_Bets", "断组投注", 9000, 6720, kFormBetsControls, kFormBetsFocusCycle};
