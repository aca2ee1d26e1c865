// duanzu-cli's commands on draws, lines, plans and histories: `line`, `bets`,
// `plan` and `backtest` (the history commands are in cli_kept.h). Each takes the
// operands after its name and the options of the run.
#pragma once

#include <span>
#include <string>

#include "app/cli/cli.h"

// The line of a draw: three draw digits, or one operand.
Outcome RunLine(std::span<const std::string> operands, const Options& options);
// The bet list of a draw or a line.
Outcome RunBets(std::span<const std::string> operands, const Options& options);
// The bets, counts, chances and each condition's figures of the plan in a file;
// --draw gives the last draw for 断组 上期.
Outcome RunPlan(std::span<const std::string> operands, const Options& options);
// The back-test of a history file, standard input or the kept history (--kept), of
// the cut alone or of a plan (--plan), and its charts as SVG files (--svg, --trend).
Outcome RunBacktest(std::span<const std::string> operands, const Options& options);
