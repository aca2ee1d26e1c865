// The JSON that duanzu-cli prints with --json: one object a run on one line, keys as
// the manual page lists them and in that order, UTF-8 as it is.
#pragma once

#include <string>
#include <vector>

#include "engine/backtest.h"
#include "engine/bets.h"
#include "engine/history.h"
#include "engine/plan.h"

// {"line": …, "groups": […], "straight": […], "group3": […], "group6": […], "chance": 0.82}
std::string BetsJson(const std::string& line, const Bets::Split& split, const Bets::BetLists& lists);

// {"rows": […], "tested": N, "kept": K, "expected": E, "longest_not_kept": L,
//  "skipped": [{"line": …, "text": …, "reason": …}], "range": [lo, hi], "p_low": …,
//  "p_high": …, "verdict": "below"|"within"|"above"|"too_few", "coming": LINE,
//  "warnings": […]}: rates and the expected rate to six decimals, probabilities to
//  six significant digits. With `broken`, each row also has "broken": the lines of
//  the plan's conditions its next draw fails.
std::string BacktestJson(const backtest::Result& result, const std::vector<history::Skipped>& skipped,
                         bool broken = false);

// {"conditions": [{"line", "text", "keeps", "costs"}], "tolerance": k, "straight": […],
//  "group3": […], "group6": […], "counts": {"straight", "group3", "group6"},
//  "chance": {…}, "cost": {…}, "return": {…}}: chances and returns as the shortest
//  decimal that reads back as the same double, costs in yuan.
std::string PlanJson(const plan::Plan& plan, const plan::Figures& figures);

// {"file": "…/history.txt", "draws": [{"period": "2024001" or null, "draw": "123"}]},
// oldest first.
std::string KeptJson(const std::string& file, const history::History& history);
