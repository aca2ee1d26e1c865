// The JSON that duanzu-cli prints with --json: one object a run on one line, keys as
// the manual page lists them and in that order, UTF-8 as it is.
#pragma once

#include <string>
#include <vector>

#include "engine/backtest.h"
#include "engine/bets.h"
#include "engine/history.h"

// {"line": …, "groups": […], "straight": […], "group3": […], "group6": […], "chance": 0.82}
std::string BetsJson(const std::string& line, const Bets::Split& split, const Bets::BetLists& lists);

// {"rows": […], "tested": N, "kept": K, "expected": E, "longest_not_kept": L,
//  "skipped": [{"line": …, "text": …, "reason": …}], "range": [lo, hi], "p_low": …,
//  "p_high": …, "verdict": "below"|"within"|"above"|"too_few", "coming": LINE,
//  "warnings": […]}: rates and the expected rate to six decimals, probabilities to
//  six significant digits.
std::string BacktestJson(const backtest::Result& result, const std::vector<history::Skipped>& skipped);
