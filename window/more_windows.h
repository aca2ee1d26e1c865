// The windows the main window's menu opens, the bet window and the back-test window,
// behind one small interface: the main window names neither, so a program can make
// them only when the menu is first used (the Linux program loads them then from a
// library of their own; the others link them in).
#pragma once

#include <memory>
#include <string>
#include <string_view>

#include "window/port.h"

class MoreWindows {
  public:
    virtual ~MoreWindows() = default;

    // Shows the bet window for the main window's result line `line` (may be empty).
    virtual void OpenBets(std::string_view line) = 0;
    // Shows the back-test window; its "用投注窗口的条件" takes the bet window's plan.
    virtual void OpenBacktest() = 0;
};

// Makes the bet and back-test windows' forms on `ui`, which opens their windows;
// called once, at the first use of the menu. Throws when they cannot be made (a
// library that does not load), with words for the user.
using MakeMoreWindows = std::unique_ptr<MoreWindows> (*)(UiOps& ui);

// The bet and back-test windows linked into the program.
std::unique_ptr<MoreWindows> LinkedMoreWindows(UiOps& ui);

// Why the menu's windows cannot open: the library at `path` did not load (`why`, the
// system's words). Here and not beside LinkedMoreWindows, so that a program that
// loads the windows links none of their code for it.
inline std::string MoreWindowsMissingSentence(std::string_view path, std::string_view why) {
    return "无法打开投注和回测窗口：程序的文件“" + std::string(path) + "”无法加载（" + std::string(why) + "）。";
}
