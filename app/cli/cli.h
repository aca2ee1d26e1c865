// The runs of the command-line program duanzu-cli: the arguments in, what to print
// on standard output and standard error and the exit status out, all UTF-8 text.
// Only main (app/main_cli.cpp), the files (cli_files.*) and the kept history
// (cli_kept.*) meet the platform.
#pragma once

#include <optional>
#include <span>
#include <string>
#include <string_view>

#include "engine/history.h"

inline constexpr int kBadInput = 1;
inline constexpr int kUsageError = 2;

// What one run prints and returns. Standard output is written only on success, so a
// failed run leaves nothing there.
struct Outcome {
    int status = 0;
    std::string out;
    std::string err;
};

// What the options of a run say; each command takes those its row of the table
// names.
struct Options {
    bool json = false;
    history::Order order = history::Order::OldestFirst;
    bool kept = false;                 // backtest --kept: the kept history instead of a file
    std::optional<std::string> draw;   // plan --draw: the last draw, for 断组 上期
    std::optional<std::string> plan;   // backtest --plan: the plan file
    std::optional<std::string> svg;    // backtest --svg: the record chart's file
    std::optional<std::string> trend;  // backtest --trend: the trend chart's file
};

// What a run adds on standard error when its output could not be written whole (a
// full disk, a closed pipe); it then exits with kBadInput.
inline constexpr std::string_view kOutputNotWritten = "无法写出结果：写入标准输出失败（磁盘已满或管道已关闭？）。\n";

// A failed run that says `sentence` on standard error.
Outcome BadInput(std::string sentence);

// A usage error: "duanzu-cli：" and `problem`, the usage and where the help is, on
// standard error; kUsageError.
Outcome UsageError(std::string_view problem);

// One run on the arguments after the program's name; any error left (out of memory,
// a kept file the system refuses) is reported in the windows' words. Never throws.
Outcome RunReported(std::span<const std::string> arguments) noexcept;
