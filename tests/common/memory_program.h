// The program in memory for the window tests: the main window over a fresh grouping
// state, and the windows it opens from its menu, which share its clipboard and
// kept files as one program's windows do.
#pragma once

#include <stdexcept>
#include <string_view>

#include "adapters/memory/memory_ui.h"
#include "window/backtest_layout.h"
#include "window/bets_layout.h"
#include "window/form_dz.h"

struct MemoryProgram {
    MemoryProgram() : form(ui, state, LinkedMoreWindows) {}

    // Types the draw into the three boxes and presses "段  组".
    void CutGroup(std::string_view digits) {
        ui.Click(Control::Text1);
        ui.Type(digits);
        ui.PressFocused();
    }
    MemoryUi& OpenBets() { return Open(Control::MenuBets, kFormBets); }
    MemoryUi& OpenBacktest() { return Open(Control::MenuBacktest, kFormBacktest); }

    WindowsDB::State state;
    MemoryUi ui;
    Form_Dz form;

  private:
    // Chooses the main window's menu entry `entry`, which opens the window `layout`.
    MemoryUi& Open(Control entry, const WindowLayout& layout) {
        ui.ChooseMenuItem(entry);
        MemoryUi* window = ui.Opened(layout);
        if (window == nullptr) throw std::logic_error("the menu entry opened no window");
        return *window;
    }
};
