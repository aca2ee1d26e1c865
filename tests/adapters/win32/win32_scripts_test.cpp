// The real Win32 windows against the in-memory reference: hundreds of random user
// sessions replayed with keyboard and mouse input, the bet window opened by its key
// and closed, compared after every step.
#include <windows.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <string_view>
#include <vector>

#include "tests/adapters/win32/win32_driver.h"
#include "tests/common/action_script.h"

namespace {

using namespace win32_driver;

bool BetsShown(const WindowThread& window) {
    const HWND bets = window.Bets();
    return bets != nullptr && IsWindowVisible(bets);
}

bool BacktestShown(const WindowThread& window) {
    const HWND backtest = window.Backtest();
    return backtest != nullptr && IsWindowVisible(backtest);
}

// The control of the active window that an action names: the bet or back-test
// window's while it is shown, as the reference has it.
HWND Target(const WindowThread& window, ControlId control) {
    if (BetsShown(window)) return window[control.As<BetControl>()];
    if (BacktestShown(window)) return window[control.As<BacktestControl>()];
    return window[control.As<Control>()];
}

// The text areas: the bet window's plan, the back-test window's history and plan.
bool InTextArea(const WindowThread& window) {
    const HWND focused = window.Focused();
    if (window.Bets() != nullptr && focused == window[BetControl::InputBox]) return true;
    return window.Backtest() != nullptr &&
           (focused == window[BacktestControl::HistoryBox] || focused == window[BacktestControl::PlanBox]);
}

bool InBox(const WindowThread& window) {
    const HWND focused = window.Focused();
    return std::any_of(kSnapshotBoxes.begin(), kSnapshotBoxes.end(),
                       [&](Control box) { return focused == window[box]; });
}

// In a box the caret goes to the end first: the reference types at the end, while a
// real box types where a click or Tab (which selects the whole text) left the caret.
void CaretToEnd(const WindowThread& window) {
    if (InBox(window)) Press(VK_END);
    // In a text area End is the end of the line; Ctrl+End the end of the text.
    if (InTextArea(window)) PressWithControl(VK_END);
}

// The key a ChartKey action names.
WORD ChartKey(std::string_view name) {
    if (name == "left") return VK_LEFT;
    if (name == "right") return VK_RIGHT;
    if (name == "home") return VK_HOME;
    return VK_END;
}

// The main window in front again, for its menu entries.
void MainWindowToFront(const WindowThread& window) {
    if (GetForegroundWindow() == window.Hwnd()) return;
    SetForegroundWindow(window.Hwnd());
    EXPECT_TRUE(WaitFor([&] { return GetForegroundWindow() == window.Hwnd(); }));
}

// A pasted text as the clipboard holds it, with Windows' line ends.
std::wstring ClipboardForm(std::string_view text) {
    std::wstring wide;
    for (const wchar_t unit : Widen(text)) {
        if (unit == L'\n') wide += L'\r';
        wide += unit;
    }
    return wide;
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
            CopyToClipboard(window.Hwnd(), ClipboardForm(action.text));
            return PressWithControl('V');
        case ActionKind::Backspace: CaretToEnd(window); return Press(VK_BACK);
        case ActionKind::Tab: return Press(VK_TAB);
        case ActionKind::ShiftTab: return PressShifted(VK_TAB);
        case ActionKind::Enter:
            // In a text area the line break goes where the reference puts it: at the end.
            CaretToEnd(window);
            return Press(VK_RETURN);
        case ActionKind::Escape: return Press(VK_ESCAPE);
        case ActionKind::Click: return ClickOnce(Target(window, action.control));
        case ActionKind::OpenBets:
            // The key is the main window's: with the bet window in front, the user
            // goes back to the main window first.
            MainWindowToFront(window);
            return PressWithControl('B');
        case ActionKind::CloseBets:
            // What the close box sends (Wine draws no frame without a window manager).
            PostMessageW(window.Bets(), WM_SYSCOMMAND, SC_CLOSE, 0);
            return;
        case ActionKind::OpenBacktest:
            // The entry chosen from the main window's context menu: its command.
            MainWindowToFront(window);
            PostMessageW(window.Hwnd(), WM_COMMAND, MAKEWPARAM(Win32Ui::ChildId(Control::MenuBacktest), 0), 0);
            return;
        case ActionKind::CloseBacktest: PostMessageW(window.Backtest(), WM_SYSCOMMAND, SC_CLOSE, 0); return;
        case ActionKind::ChartKey:
            // A real key, on a chart with the focus only: elsewhere the reference's
            // user presses nothing.
            if (ClassOf(window.Focused()) == kChartClass) Press(ChartKey(action.text));
            return;
    }
}

std::string NameOfFocus(const WindowThread& window) {
    const HWND focused = window.Focused();
    for (const ControlLayout& layout : kFormDzControls) {
        if (layout.kind != ControlKind::MenuItem && focused == window[layout.id.As<Control>()]) {
            return std::string(layout.name);
        }
    }
    if (window.Bets() != nullptr) {
        for (const ControlLayout& layout : kFormBetsControls) {
            if (focused == window[layout.id.As<BetControl>()]) return std::string(layout.name);
        }
    }
    if (window.Backtest() != nullptr) {
        for (const ControlLayout& layout : kFormBacktestControls) {
            if (focused == window[layout.id.As<BacktestControl>()]) return std::string(layout.name);
        }
    }
    return "";
}

// A text with Windows' line ends as the port gives it: lines joined by "\n".
std::string WithoutCarriageReturns(std::string text) {
    for (std::size_t at = text.find("\r\n"); at != std::string::npos; at = text.find("\r\n", at)) text.erase(at, 1);
    return text;
}

// The clipboard's text with Windows' line ends as the reference writes them.
std::string CopiedText() { return WithoutCarriageReturns(Narrow(ClipboardText())); }

Snapshot Observe(const WindowThread& window, bool copy_clicked) {
    Snapshot snapshot{{}, NameOfFocus(window), {}, {}, {}, {}};
    for (std::size_t i = 0; i < kSnapshotBoxes.size(); ++i)
        snapshot.texts[i] = Narrow(TextOf(window[kSnapshotBoxes[i]]));
    if (const HWND bets = window.Bets()) {
        snapshot.bets.shown = IsWindowVisible(bets) != FALSE;
        for (std::size_t i = 0; i < kBetsTexts.size(); ++i)
            snapshot.bets.texts[i] = WithoutCarriageReturns(Narrow(TextOf(window[kBetsTexts[i]])));
        for (std::size_t i = 0; i < kBetsLists.size(); ++i) {
            const HWND list = window[kBetsLists[i]];
            snapshot.bets.counts[i] = ItemCount(list);
            snapshot.bets.firsts[i] = snapshot.bets.counts[i] == 0 ? "" : Narrow(ItemText(list, 0));
        }
        const HWND conditions = window[BetControl::ConditionsList];
        for (std::size_t i = 0; i < ItemCount(conditions); ++i) {
            snapshot.bets.conditions.push_back(Narrow(ItemText(conditions, i)));
        }
    }
    if (const HWND backtest = window.Backtest()) {
        snapshot.backtest.shown = IsWindowVisible(backtest) != FALSE;
        for (std::size_t i = 0; i < kBacktestTexts.size(); ++i) {
            snapshot.backtest.texts[i] = WithoutCarriageReturns(Narrow(TextOf(window[kBacktestTexts[i]])));
        }
        const HWND table = window[BacktestControl::RowsTable];
        snapshot.backtest.rows = RowCount(table);
        snapshot.backtest.first_row = snapshot.backtest.rows == 0 ? "" : Narrow(RowText(table, 0));
        const HWND skipped = window[BacktestControl::SkippedList];
        snapshot.backtest.skipped = ItemCount(skipped);
        snapshot.backtest.first_skipped = snapshot.backtest.skipped == 0 ? "" : Narrow(ItemText(skipped, 0));
    }
    if (copy_clicked) snapshot.copied = CopiedText();
    return snapshot;
}

// Input is handled after SendInput returns, so each step waits, within a bound, for
// the window to show what the reference shows, closing the dialogs it expects on
// the way; what differs when the bound runs out is the failure.
Snapshot ReplayStep(const WindowThread& window, const Action& action, const Snapshot& expected) {
    const bool copy_clicked =
        action.kind == ActionKind::Click && ((BetsShown(window) && IsCopyButton(action.control)) ||
                                             (BacktestShown(window) && action.control == BacktestControl::CopyButton));
    // Space on the focused "打开文件…" opens the file dialog, which the reference's
    // user cancels.
    const bool opens_file = action.kind == ActionKind::Type && action.text == " " && window.Backtest() != nullptr &&
                            window.Focused() == window[BacktestControl::OpenFileButton];
    Perform(window, action);
    if (opens_file) {
        HWND dialog = nullptr;
        EXPECT_TRUE(WaitFor([&] { return (dialog = FindWindowW(L"#32770", L"打开历史开奖")) != nullptr; }))
            << "no file dialog";
        if (dialog != nullptr) {
            PostMessageW(dialog, WM_COMMAND, IDCANCEL, 0);
            EXPECT_TRUE(WaitFor([&] { return !IsWindow(dialog); })) << "the file dialog does not close";
        }
    }
    std::vector<Dialog> dialogs;
    for (std::size_t i = 0; i < expected.dialogs.size(); ++i) {
        const MessageBoxSeen seen = CloseMessageBox(window);
        if (seen.title.empty() && seen.text.empty()) break;
        if (seen.question_icon) {
            // A question, answered by its default button as the reference's user
            // cancels; written as the reference writes it, the buttons after the text.
            std::string text = seen.text + " [";
            for (std::size_t button = 0; button < seen.buttons.size(); ++button) {
                text += (button == 0 ? "" : "/") + seen.buttons[button];
            }
            dialogs.push_back({text + "]", seen.title, Dialog::Icon::Question});
            continue;
        }
        if (seen.has_icon && !seen.warning_icon) ADD_FAILURE() << "a box with another icon: " << seen.text;
        dialogs.push_back({seen.text, seen.title, seen.warning_icon ? Dialog::Icon::Warning : Dialog::Icon::None});
    }
    WaitFor([&] {
        Snapshot now = Observe(window, copy_clicked);
        now.dialogs = dialogs;
        return now == expected && window.MessageBoxWindow() == nullptr;
    });
    Snapshot seen = Observe(window, copy_clicked);
    seen.dialogs = dialogs;
    if (HWND box = window.MessageBoxWindow()) {
        seen.dialogs.push_back({"(unexpected box) " + Narrow(TextOf(box)), "", Dialog::Icon::None});
    }
    return seen;
}

// Shorter sessions than the Qt tests replay (the first ten steps of the same
// scripts), one after another in one window, as one long session: every message box
// costs Wine about two seconds, and a window made where the last one stood can get
// input meant for it. A session that leaves the bet window open closes it, so the
// next one starts in the main window. DUANZU_SESSIONS=N replays N sessions instead
// of 200.
TEST(Win32Sessions, RandomSessionsMatchTheReference) {
    std::uint32_t sessions = 200;
    if (const char* count = std::getenv("DUANZU_SESSIONS")) {
        char* end = nullptr;
        const unsigned long asked = std::strtoul(count, &end, 10);
        ASSERT_TRUE(*count >= '1' && *count <= '9' && *end == '\0' && asked <= 100000)
            << "DUANZU_SESSIONS must be a number of sessions from 1 to 100000, not \"" << count << "\"";
        sessions = static_cast<std::uint32_t>(asked);
    }
    constexpr int kSteps = 10;
    std::vector<Action> script;
    std::vector<std::size_t> starts;  // where each session begins in `script`
    for (std::uint32_t seed = 1; seed <= sessions; ++seed) {
        starts.push_back(script.size());
        const std::vector<Action> part = GenerateScript(seed, kSteps);
        script.insert(script.end(), part.begin(), part.end());
        bool bets_open = false;
        bool backtest_open = false;
        for (const Action& action : part) {
            if (action.kind == ActionKind::OpenBets) bets_open = true;
            if (action.kind == ActionKind::CloseBets) bets_open = false;
            if (action.kind == ActionKind::OpenBacktest) backtest_open = true;
            if (action.kind == ActionKind::CloseBacktest) backtest_open = false;
        }
        if (bets_open) script.push_back({ActionKind::CloseBets, ""});
        if (backtest_open) script.push_back({ActionKind::CloseBacktest, ""});
    }
    starts.push_back(script.size());
    // A Win32 EDIT reports a change also when set to the text it holds.
    const std::vector<Snapshot> expected = ReplayInMemory(script, true);
    const auto opens = std::count_if(script.begin(), script.end(),
                                     [](const Action& action) { return action.kind == ActionKind::OpenBets; });
    const auto in_bets =
        std::count_if(expected.begin(), expected.end(), [](const Snapshot& snapshot) { return snapshot.bets.shown; });
    std::printf("%u sessions, %zu steps; the bet window opened %td times, shown after %td steps\n", sessions,
                script.size(), opens, in_bets);

    // The replay starts without a kept history, as the reference does.
    ForgetKeptFiles();
    const WindowThread window;
    ASSERT_NE(window.Hwnd(), nullptr) << window.Error();
    ASSERT_TRUE(WaitFor([&] { return GetForegroundWindow() == window.Hwnd(); }));
    ASSERT_TRUE(WaitFor([&] { return window.Focused() == window[Control::Text1]; }));
    std::size_t session = 0;
    for (std::size_t step = 0; step < script.size(); ++step) {
        while (starts[session + 1] <= step) ++session;
        const Snapshot seen = ReplayStep(window, script[step], expected[step]);
        const std::size_t first = starts[session];
        ASSERT_EQ(seen, expected[step]) << "session " << session + 1 << ", step " << step - first + 1
                                        << "\nWin32:     " << Describe(seen)
                                        << "\nreference: " << Describe(expected[step]) << "\nbefore it: "
                                        << (first == 0 ? "the window as started" : Describe(expected[first - 1]))
                                        << "\nthis session:\n"
                                        << Describe(std::vector<Action>(
                                               script.begin() + static_cast<std::ptrdiff_t>(first),
                                               script.begin() + static_cast<std::ptrdiff_t>(starts[session + 1])));
    }
}

}  // namespace
