// The words of a plan: why a plan is unreadable, naming its line; the bets of each
// kind with their cost and chance; the expected return that no condition changes;
// what each condition keeps and costs; and the notices of cuts that could not be
// made whole.
#pragma once

#include <string>
#include <vector>

#include "engine/bets.h"
#include "engine/plan.h"

// The condition of the last draw's cut, as a plan writes it.
inline constexpr std::string_view kLastDrawCondition = "断组 上期";

// One sentence naming the line and what is wrong: "第 3 行：“1x”不是和值的值，……".
std::string PlanFaultText(const plan::Fault& fault);

// "直选 658 注 1316 元，随机开奖中直选的机会 65.8%".
std::string KindText(Bets::Kind kind, const plan::KindFigures& figures);

// The expected return of a bet of each kind, from the prize table, and that no
// condition changes it: "每注 2 元的期望回报：直选 52.0%，组三 51.9%，组六 51.9%。……".
std::string ReturnText();

// How many conditions a plan has and its tolerance: "3 个条件，容错 1：不满足的条件
//不超过 1 个的号码保留。"; nothing for a plan without conditions.
std::string PlanSummaryText(const plan::Plan& plan);

// "没有条件：1000 个号码全部保留。"
std::string KeepsAllText();

// What one condition does: "第 1 行 和值 10-18：单独保留 615 个号码，去掉它多保留 385 个".
// A cut from a draw or the last draw names the line it works out to.
std::string ConditionText(const plan::Condition& condition, const plan::Sifted& sifted,
                          const plan::ConditionFigures& figures);

// ConditionText of every condition, in line order: the items of a list.
std::vector<std::string> ConditionTexts(const plan::Plan& plan, const plan::Sieve& sieve, const plan::Figures& figures);

// The status of a worked-out plan, one sentence a line: a "无法段组！" notice for each
// cut of a draw with a digit that found no candidate, KeepsAllText for a plan
// without conditions, KindText of each kind, and ReturnText.
std::string PlanStatusText(const plan::Sieve& sieve, const plan::Figures& figures);
