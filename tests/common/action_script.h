// Random scripts of user actions and what the in-memory window makes of them: the
// reference that every real front end's replay is compared with, step by step.
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <vector>

#include "adapters/memory/memory_ui.h"
#include "window/form_layout.h"

enum class ActionKind { Type, Paste, Backspace, Tab, ShiftTab, Enter, Escape, Click };

struct Action {
    ActionKind kind;
    std::string text;                  // Type: one character (" " presses a focused button); Paste: the text
    Control control = Control::Text1;  // Click: the control clicked with the mouse
};

// A dialog a step showed: a message box (no icon) or an error report (warning icon).
using Dialog = MemoryUi::Dialog;

// What a user sees after one step.
struct Snapshot {
    std::array<std::string, 4> texts;  // Text1, Text2, Text3, Text6
    Control focus;
    std::vector<Dialog> dialogs;  // shown during the step, in order
    bool operator==(const Snapshot&) const = default;
};

inline constexpr std::array<Control, 4> kSnapshotBoxes = {Control::Text1, Control::Text2, Control::Text3,
                                                          Control::Text6};

// A script of `length` actions drawn from `seed`: digits and other keys, pastes
// of good and bad numbers, deletes, Tab and Shift+Tab, Enter, Esc, and
// mouse clicks on the visible boxes and buttons.
std::vector<Action> GenerateScript(std::uint32_t seed, int length);

// The snapshots after each action, from the in-memory window. Setting an
// unchanged text notifies when `same_text_notifies` (as on Win32).
std::vector<Snapshot> ReplayInMemory(const std::vector<Action>& script, bool same_text_notifies);

// One line per action, for failure messages.
std::string Describe(const std::vector<Action>& script);
std::string Describe(const Snapshot& snapshot);
