// The real Win32 window against the in-memory reference: hundreds of random user
// sessions replayed with keyboard and mouse input, compared after every step.
#include <windows.h>

#include <gtest/gtest.h>

#include <cstdlib>
#include <string>
#include <vector>

#include "tests/adapters/win32/win32_driver.h"
#include "tests/common/action_script.h"

namespace {

using namespace win32_driver;

bool InBox(const WindowThread& window) {
    const HWND focused = window.Focused();
    for (Control box : kSnapshotBoxes) {
        if (focused == window[box]) return true;
    }
    return false;
}

// In a box the caret goes to the end first: the reference types at the end, while a
// real box types where a click or Tab (which selects the whole text) left the caret.
void CaretToEnd(const WindowThread& window) {
    if (InBox(window)) Press(VK_END);
}

// Two clicks on one spot within the double-click time make a double click, which an
// EDIT without the focus ignores; the reference knows single clicks only.
void ClickOnce(HWND control) {
    static HWND last_control = nullptr;
    static ULONGLONG last_tick = 0;
    const ULONGLONG quiet_until = last_tick + GetDoubleClickTime() + 50;
    if (control == last_control && GetTickCount64() < quiet_until)
        Sleep(static_cast<DWORD>(quiet_until - GetTickCount64()));
    Click(control);
    last_control = control;
    last_tick = GetTickCount64();
}

void Perform(const WindowThread& window, const Action& action) {
    switch (action.kind) {
        case ActionKind::Type:
            CaretToEnd(window);
            // Space as the key, which presses a focused button; the rest as characters.
            if (action.text == " ") return Press(VK_SPACE);
            return Type(Widen(action.text));
        case ActionKind::Paste:
            CaretToEnd(window);
            CopyToClipboard(window.Hwnd(), Widen(action.text));
            return Send({Key(VK_CONTROL, false), Key('V', false), Key('V', true), Key(VK_CONTROL, true)});
        case ActionKind::Backspace: CaretToEnd(window); return Press(VK_BACK);
        case ActionKind::Tab: return Press(VK_TAB);
        case ActionKind::ShiftTab: return PressShifted(VK_TAB);
        case ActionKind::Enter: return Press(VK_RETURN);
        case ActionKind::Escape: return Press(VK_ESCAPE);
        case ActionKind::Click: return ClickOnce(window[action.control]);
    }
}

Snapshot Observe(const WindowThread& window) {
    Snapshot snapshot{{}, Control::Label7, {}};
    for (std::size_t i = 0; i < kSnapshotBoxes.size(); ++i)
        snapshot.texts[i] = Narrow(TextOf(window[kSnapshotBoxes[i]]));
    for (const ControlLayout& layout : kFormDzControls) {
        if (window.Focused() == window[layout.id]) snapshot.focus = layout.id;
    }
    return snapshot;
}

// Input is handled after SendInput returns, so each step waits, within a bound, for
// the window to show what the reference shows, closing the dialogs it expects on
// the way; what differs when the bound runs out is the failure.
Snapshot ReplayStep(const WindowThread& window, const Action& action, const Snapshot& expected) {
    Perform(window, action);
    std::vector<Dialog> dialogs;
    for (std::size_t i = 0; i < expected.dialogs.size(); ++i) {
        const MessageBoxSeen seen = CloseMessageBox(window);
        if (seen.title.empty() && seen.text.empty()) break;
        if (seen.has_icon && !seen.warning_icon) ADD_FAILURE() << "a box with another icon: " << seen.text;
        dialogs.push_back({seen.text, seen.title, seen.warning_icon ? Dialog::Icon::Warning : Dialog::Icon::None});
    }
    WaitFor([&] {
        Snapshot now = Observe(window);
        now.dialogs = dialogs;
        return now == expected && window.MessageBoxWindow() == nullptr;
    });
    Snapshot seen = Observe(window);
    seen.dialogs = dialogs;
    if (HWND box = window.MessageBoxWindow()) {
        seen.dialogs.push_back({"(unexpected box) " + Narrow(TextOf(box)), "", Dialog::Icon::None});
    }
    return seen;
}

// Shorter sessions than the Qt tests replay (the first ten steps of the same
// scripts), one after another in one window, as one long session: every message box
// costs Wine about two seconds, and a window made where the last one stood can get
// input meant for it. DUANZU_SESSIONS=N replays N sessions instead of 200.
TEST(Win32Sessions, RandomSessionsMatchTheReference) {
    std::uint32_t sessions = 200;
    if (const char* count = std::getenv("DUANZU_SESSIONS")) {
        char* end = nullptr;
        const unsigned long asked = std::strtoul(count, &end, 10);
        ASSERT_TRUE(*count >= '1' && *count <= '9' && *end == '\0' && asked <= 100000)
            << "DUANZU_SESSIONS must be a number of sessions from 1 to 100000, not \"" << count << "\"";
        sessions = static_cast<std::uint32_t>(asked);
    }
    constexpr std::size_t kSteps = 10;
    std::vector<Action> script;
    for (std::uint32_t seed = 1; seed <= sessions; ++seed) {
        const std::vector<Action> part = GenerateScript(seed, kSteps);
        script.insert(script.end(), part.begin(), part.end());
    }
    // A Win32 EDIT reports a change also when set to the text it holds.
    const std::vector<Snapshot> expected = ReplayInMemory(script, true);

    const WindowThread window;
    ASSERT_NE(window.Hwnd(), nullptr) << window.Error();
    ASSERT_TRUE(WaitFor([&] { return GetForegroundWindow() == window.Hwnd(); }));
    ASSERT_TRUE(WaitFor([&] { return window.Focused() == window[Control::Text1]; }));
    for (std::size_t step = 0; step < script.size(); ++step) {
        const Snapshot seen = ReplayStep(window, script[step], expected[step]);
        const std::size_t first = step - step % kSteps;
        ASSERT_EQ(seen, expected[step]) << "session " << step / kSteps + 1 << ", step " << step % kSteps + 1
                                        << "\nWin32:     " << Describe(seen)
                                        << "\nreference: " << Describe(expected[step]) << "\nbefore it: "
                                        << (first == 0 ? "the window as started" : Describe(expected[first - 1]))
                                        << "\nthis session:\n"
                                        << Describe(std::vector<Action>(
                                               script.begin() + static_cast<std::ptrdiff_t>(first),
                                               script.begin() + static_cast<std::ptrdiff_t>(first + kSteps)));
    }
}

}  // namespace
