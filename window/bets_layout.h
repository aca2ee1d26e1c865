// The bet window Form_Bets as data ("断组投注"): the plan the user types (a line or
// a draw alone, or conditions one a line), what each condition keeps, the three
// groups of a line, the counts, cost and chance, the three bet lists each with its
// copy button, and the choice of what stands between copied bets.
#pragma once

#include <array>
#include <cstddef>

#include "window/bet_words.h"
#include "window/layout.h"

enum class BetControl {
    LabelInput,
    InputBox,
    LabelConditions,
    ConditionsList,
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
inline constexpr std::array<ControlLayout, 17> kFormBetsControls = {{
    {BetControl::LabelInput, ControlKind::Label, "LabelInput", "断组或条件（每行一个）：", 120, 120, 3000, 180, 0,
        Event::None, {"", "", BetControl::InputBox}},
    {BetControl::InputBox, ControlKind::TextArea, "InputBox", "", 120, 360, 4320, 1200, 1, Event::Change,
        {"断组或条件", "每行一个条件：断组（如 36-874-01259）、开奖号（如 1 2 3），或和值、跨度、胆、杀等，"
                       "投注随之更新"}},
    {BetControl::LabelConditions, ControlKind::Label, "LabelConditions", "每个条件：", 4560, 120, 3000, 180, 0,
        Event::None, {"", "", BetControl::ConditionsList}},
    {BetControl::ConditionsList, ControlKind::List, "ConditionsList", "", 4560, 360, 4320, 1200, 2, Event::None,
        {"", "每个条件单独保留多少个号码，去掉它又多保留多少个"}},
    {BetControl::SeparatorButton, ControlKind::Button, "SeparatorButton", kSeparators[0].caption, 120, 1680, 2460, 300, 3,
        Event::Click, {"", "复制时投注之间的分隔：换行、空格或逗号，按一下换一种"}},
    {BetControl::GroupsNote, ControlKind::Note, "GroupsNote", "", 2700, 1710, 6180, 270, 0, Event::None,
        {"三组数字", ""}},
    {BetControl::StatusNote, ControlKind::Note, "StatusNote", "", 120, 2100, 8760, 900, 0, Event::None,
        {"注数和机会", "", std::nullopt, true}},
    {BetControl::LabelStraight, ControlKind::Label, "LabelStraight", KindName(Bets::Kind::Straight), 120, 3120, 1200, 180, 0, Event::None,
        {"", "", BetControl::StraightList}},
    {BetControl::StraightList, ControlKind::List, "StraightList", "", 120, 3360, 2820, 3300, 4, Event::None,
        {"", "条件保留的直选投注，从小到大"}},
    {BetControl::CopyStraight, ControlKind::Button, "CopyStraight", "复制直选", 120, 6780, 2820, 360, 5, Event::Click,
        {"", "把直选投注复制到剪贴板"}},
    {BetControl::LabelGroup3, ControlKind::Label, "LabelGroup3", KindName(Bets::Kind::Group3), 3090, 3120, 1200, 180, 0, Event::None,
        {"", "", BetControl::Group3List}},
    {BetControl::Group3List, ControlKind::List, "Group3List", "", 3090, 3360, 2820, 3300, 6, Event::None,
        {"", "条件保留的组三投注，从小到大"}},
    {BetControl::CopyGroup3, ControlKind::Button, "CopyGroup3", "复制组三", 3090, 6780, 2820, 360, 7, Event::Click,
        {"", "把组三投注复制到剪贴板"}},
    {BetControl::LabelGroup6, ControlKind::Label, "LabelGroup6", KindName(Bets::Kind::Group6), 6060, 3120, 1200, 180, 0, Event::None,
        {"", "", BetControl::Group6List}},
    {BetControl::Group6List, ControlKind::List, "Group6List", "", 6060, 3360, 2820, 3300, 8, Event::None,
        {"", "条件保留的组六投注，从小到大"}},
    {BetControl::CopyGroup6, ControlKind::Button, "CopyGroup6", "复制组六", 6060, 6780, 2820, 360, 9, Event::Click,
        {"", "把组六投注复制到剪贴板"}},
    {BetControl::CopyNote, ControlKind::Note, "CopyNote", "", 120, 7260, 8760, 270, 0, Event::None,
        {"复制结果", "", std::nullopt, true}},
}};
// clang-format on

static_assert(RowsInPlace(kFormBetsControls), "a row of Form_Bets's table is out of place");

inline constexpr std::size_t kFormBetsFocusCount = FocusCount(kFormBetsControls);

inline constexpr std::array<ControlId, kFormBetsFocusCount> kFormBetsFocusCycle =
    FocusCycleOf<kFormBetsFocusCount>(kFormBetsControls);

inline constexpr WindowLayout kFormBets = {"Form_Bets", "断组投注", 9000, 7650, kFormBetsControls, kFormBetsFocusCycle};
