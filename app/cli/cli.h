// The runs of the command-line program duanzu-cli: the arguments in, what to print
// on standard output and standard error and the exit status out, all UTF-8 text.
// Only main (app/main_cli.cpp) and the file reading (cli_files.*) meet the platform.
#pragma once

#include <span>
#include <string>
#include <string_view>

inline constexpr int kBadInput = 1;
inline constexpr int kUsageError = 2;

// What one run prints and returns. Standard output is written only on success, so a
// failed run leaves nothing there.
struct Outcome {
    int status = 0;
    std::string out;
    std::string err;
};

// What a run adds on standard error when its output could not be written whole (a
// full disk, a closed pipe); it then exits with kBadInput.
inline constexpr std::string_view kOutputNotWritten = "无法写出结果：写入标准输出失败（磁盘已满或管道已关闭？）。\n";

// A failed run that says `sentence` on standard error.
Outcome BadInput(std::string sentence);

// One run on the arguments after the program's name; any error left (out of memory)
// is reported in the windows' words. Never throws.
Outcome RunReported(std::span<const std::string> arguments) noexcept;
