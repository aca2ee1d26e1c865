// Random scripts of user actions and what the in-memory window makes of them: the
// reference that every real front end's replay is compared with, step by step.
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <vector>

#include "adapters/memory/memory_ui.h"
#include "window/backtest_layout.h"
#include "window/bets_layout.h"
#include "window/form_layout.h"

// Every other action goes to the active window: the main window, or the bet or
// back-test window while it is open (never both at once). OpenBets chooses the main
// window's menu entry "断组投注" by its key (Ctrl+B); OpenBacktest chooses its entry
// "回测" from the window's menu; CloseBets and CloseBacktest close that window by its
// close box, and the main window is active again. Enter types a line break into a
// text area and presses nothing anywhere. ChartKey presses an arrow key (or Home or
// End) on the focused chart of the back-test window; elsewhere it does nothing.
enum class ActionKind {
    Type,
    Paste,
    Backspace,
    Tab,
    ShiftTab,
    Enter,
    Escape,
    Click,
    OpenBets,
    CloseBets,
    OpenBacktest,
    CloseBacktest,
    ChartKey,
};

struct Action {
    ActionKind kind;
    std::string text;  // Type: one character (" " presses a focused button); Paste: the text; ChartKey: "left",
                       // "right", "home" or "end"
    ControlId control = Control::Text1;  // Click: the control of the active window clicked with the mouse
};

// A dialog a step showed: a message box (no icon) or an error report (warning icon).
using Dialog = MemoryUi::Dialog;

// What the bet window shows: its texts, and how many bets each list holds with its
// first one.
struct BetsView {
    bool shown = false;
    std::array<std::string, 5> texts;  // kBetsTexts
    std::array<std::size_t, 3> counts{};
    std::array<std::string, 3> firsts;    // "" for an empty list
    std::vector<std::string> conditions;  // each condition's figures
    bool operator==(const BetsView&) const = default;
};

// What the back-test window shows: its texts, and the table's and the list of
// unread lines' sizes with their first rows.
struct BacktestView {
    bool shown = false;
    std::array<std::string, 6> texts;  // kBacktestTexts
    std::size_t rows = 0;
    std::string first_row;
    std::size_t skipped = 0;
    std::string first_skipped;
    bool operator==(const BacktestView&) const = default;
};

// What a user sees after one step.
struct Snapshot {
    std::array<std::string, 4> texts;  // Text1, Text2, Text3, Text6
    std::string focus;                 // the focused control of the active window, by name
    std::vector<Dialog> dialogs;       // shown during the step, in order
    BetsView bets;
    BacktestView backtest;
    std::string copied;  // after a click on a copy button: what it put on the clipboard
    bool operator==(const Snapshot&) const = default;
};

inline constexpr std::array<Control, 4> kSnapshotBoxes = {Control::Text1, Control::Text2, Control::Text3,
                                                          Control::Text6};
inline constexpr std::array<BetControl, 5> kBetsTexts = {BetControl::InputBox, BetControl::GroupsNote,
                                                         BetControl::StatusNote, BetControl::CopyNote,
                                                         BetControl::SeparatorButton};
inline constexpr std::array<BetControl, 3> kBetsLists = {BetControl::StraightList, BetControl::Group3List,
                                                         BetControl::Group6List};

inline constexpr std::array<BacktestControl, 6> kBacktestTexts = {
    BacktestControl::HistoryBox, BacktestControl::OrderButton, BacktestControl::SummaryNote,
    BacktestControl::StoreNote,  BacktestControl::PlanBox,     BacktestControl::ChartNote};

// What a ChartKey action's key is to a chart.
ChartInput::Kind ChartKeyOf(std::string_view key);

// Whether a click on `control` of the bet window copies a list.
bool IsCopyButton(ControlId control);

// A script of `length` actions drawn from `seed`: digits and other keys, pastes
// of good and bad numbers, deletes, Tab and Shift+Tab, Enter, Esc, and
// mouse clicks on the visible boxes and buttons; now and then the bet window opens,
// takes keys, pastes of lines, draws and conditions of a plan, clicks on its
// buttons and lists, and closes again; so does the back-test window, with
// histories, plans and keys on its charts. Every replay starts without a kept
// history.
std::vector<Action> GenerateScript(std::uint32_t seed, int length);

// The snapshots after each action, from the in-memory window. Setting an
// unchanged text notifies when `same_text_notifies` (as on Win32).
std::vector<Snapshot> ReplayInMemory(const std::vector<Action>& script, bool same_text_notifies);

// One line per action, for failure messages.
std::string Describe(const std::vector<Action>& script);
std::string Describe(const Snapshot& snapshot);
