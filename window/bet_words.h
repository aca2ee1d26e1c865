// The words of the bet list, shared by the bet window and the command line: why an
// input gives no bet list, the "无法段组！" notice, the groups, counts, cost and
// chance of a line, and the bets as text to copy.
#pragma once

#include <array>
#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

#include "engine/bets.h"

// What each kind of bet is called, by Bets::Kind: every list, count and note that
// names a kind takes its name from here.
inline constexpr std::array<std::string_view, 3> kKindNames = {"直选", "组三", "组六"};

constexpr std::string_view KindName(Bets::Kind kind) { return kKindNames.at(static_cast<std::size_t>(kind)); }

// What the tool says of a draw with a digit that finds no candidate.
inline constexpr std::string_view kNoCutGroup = "无法段组！";

// One sentence naming what is wrong, quoting at most a short excerpt of the input:
// "数字 3 在断组线里出现了 2 次，……".
std::string FaultText(const Bets::Fault& fault);

// The notice for a draw whose digits found no candidate, "无法段组！" and which digits
// they are; empty when every digit found one.
std::string NoGroupText(const std::array<bool, 3>& without_candidate);

// "第一组 36，第二组 874，第三组 01259"; an empty group shows as "（空）".
std::string GroupsText(const Bets::Split& split);

// One kind of bet, its count and cost: "直选 820 注 1640 元".
std::string CountText(std::string_view kind, std::size_t count);

// "直选 820 注 1640 元，组三 90 注 180 元，组六 90 注 180 元，组选共 180 注 360 元".
std::string CountsText(const Bets::BetLists& lists);

// "82.0%": thousandths as a percentage to one decimal, exactly.
std::string PercentText(int permille);

// "随机开奖" + `event` + "的机会 65.8%": the chance, in thousandths, that a random draw
// brings `event` about.
std::string ChanceText(std::string_view event, int permille);

// "随机开奖断组成立的机会 82.0%", to one decimal.
std::string ChanceText(const Bets::Split& split);

// "007".
std::string BetText(Bets::Bet bet);

// How copied bets stand apart: one a line (each followed by "\n"), or one line with
// a blank or a comma between two bets.
enum class Separator { Newline, Blank, Comma };

std::string JoinBets(const std::vector<Bets::Bet>& bets, Separator separator);

// The bet window's separator button's caption for each separator, in the order it
// goes round, and what the copy note calls the separator.
struct SeparatorWords {
    Separator separator;
    std::string_view caption;
    std::string_view copied;
};

inline constexpr std::array<SeparatorWords, 3> kSeparators = {{
    {Separator::Newline, "分隔：换行", "每行一注"},
    {Separator::Blank, "分隔：空格", "以空格分隔"},
    {Separator::Comma, "分隔：逗号", "以逗号分隔"},
}};

// "已复制直选 820 注，每行一注。"
std::string CopiedText(Bets::Kind kind, std::size_t count, const SeparatorWords& separator);

// The status of a line or a draw alone: the "无法段组！" notice of a draw that had
// one, the counts, and the chance.
std::string LineStatusText(const Bets::Reading& reading, const Bets::BetLists& lists);
