// The JSON that duanzu-cli prints with --json: one object a run, keys as the manual
// page lists them, written as Python's json module writes them.
#pragma once

#include <string>
#include <vector>

#include "engine/backtest.h"
#include "engine/bets.h"
#include "engine/history.h"

// {"line": …, "groups": […], "straight": […], "group3": […], "group6": […], "chance": 0.82}
std::string BetsJson(const std::string& line, const Bets::Split& split, const Bets::BetLists& lists);

// {"rows": […], "tested": N, "kept": K, "expected": E, "longest_not_kept": L, "skipped": […]}
std::string BacktestJson(const backtest::Result& result, const std::vector<history::Skipped>& skipped);
