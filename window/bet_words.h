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

// "随机开奖断组成立的机会 82.0%", to one decimal.
std::string ChanceText(const Bets::Split& split);

// "007".
std::string BetText(Bets::Bet bet);

// How copied bets stand apart: one a line (each followed by "\n"), or one line with
// a blank or a comma between two bets.
enum class Separator { Newline, Blank, Comma };

std::string JoinBets(const std::vector<Bets::Bet>& bets, Separator separator);
