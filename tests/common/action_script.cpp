// The script generator and the in-memory replay.
#include "tests/common/action_script.h"

#include <random>

#include "adapters/memory/memory_ui.h"
#include "window/form_dz.h"

namespace {

// Keys a user types: the digits most, then signs, a blank, a letter, a full-width digit.
const std::vector<std::string> kKeys = {"0", "1", "2", "3", "4", "5", "6", "7", "8",     "9",
                                        "1", "2", "3", "-", " ", " ", " ", "x", "\uFF11"};
// Pastes into the main window's boxes: integers at the edges of -32768 to 32767 (the range the
// window's error report asks for), and ones that are out of that range, not whole numbers or not
// ASCII digits.
const std::vector<std::string> kPastes = {"12", "-5", "32767", "-32768", "2", "1.5", "abc", "\uFF13", "99999"};
// The controls a mouse can reach: everything visible that takes a click or the focus.
const std::vector<Control> kClickable = {Control::Text1, Control::Text2,    Control::Text3,
                                         Control::Text6, Control::Command5, Control::Command1};

// In the bet window: keys of draws and lines, pastes of good and bad ones, and what
// the mouse reaches there.
const std::vector<std::string> kBetKeys = {"1", "2", "3", "6", "8", "0", " ", "-", ",", "x", "\uFF12"};
// Pastes into the bet window: one draw written with various separators, lines in the same dash
// form that Text6 shows, bad text, and pastes that begin with a newline so that their condition
// words stand on a line of their own.
const std::vector<std::string> kBetPastes = {
    "36-874-01259", "1 2 3",        "2,2,2",   "09--12345678", "36-874-01245789", "27-1394-0568",     "12",
    "abc",          "\n和值 10-18", "\n杀 47", "\n断组 上期",  "\n容错 1",        "\n形态 组六\n胆 1"};
const std::vector<BetControl> kBetClickable = {
    BetControl::InputBox,   BetControl::SeparatorButton, BetControl::CopyStraight,  BetControl::CopyGroup3,
    BetControl::CopyGroup6, BetControl::Group3List,      BetControl::ConditionsList};

// In the back-test window: keys and pastes of histories, and what the mouse reaches
// there (no file dialog).
const std::vector<std::string> kHistoryKeys = {"1", "2", "3", "0", "9", " ", ",", "x", "\uFF15"};
// Histories for the back-test box: plain draws, draws after an issue number, a header line, a draw
// of 999, a single short number, a comma-separated row, and condition lines after a newline.
const std::vector<std::string> kHistoryPastes = {"1 2 3\n4 5 6\n0 0 0\n9 9 8\n",
                                                 "2024001 123\n2024002 456\n",
                                                 "期号 开奖号码\n",
                                                 "2024001 999\n",
                                                 "12\n",
                                                 "2024003,0,0,0\n",
                                                 "\n和值 10-18",
                                                 "\n大小 2:1"};
// RunButton is listed twice, so a click in the back-test window picks it 2 times in 10 rather than
// 1 in 10 like each other control.
const std::vector<BacktestControl> kBacktestClickable = {BacktestControl::HistoryBox,   BacktestControl::RunButton,
                                                         BacktestControl::RunButton,    BacktestControl::OrderButton,
                                                         BacktestControl::ForgetButton, BacktestControl::CopyButton,
                                                         BacktestControl::RowsTable,    BacktestControl::PlanBox,
                                                         BacktestControl::RecordChart,  BacktestControl::TrendChart};
// The only names ChartKeyOf tells apart; GenerateScript writes them into the action's text.
const std::vector<std::string> kChartKeys = {"left", "right", "home", "end"};

// Which second window the generated script has open; GenerateScript opens one only when this is
// None, so at most one is open at a time.
enum class Open { None, Bets, Backtest };

}  // namespace

// Any key other than the first three, "end" among them, maps to Last.
ChartInput::Kind ChartKeyOf(std::string_view key) {
    if (key == "left") return ChartInput::Kind::Previous;
    if (key == "right") return ChartInput::Kind::Next;
    if (key == "home") return ChartInput::Kind::First;
    return ChartInput::Kind::Last;
}

// The bet window's three copy buttons, after a click on which ReplayInMemory records the
// clipboard.
bool IsCopyButton(ControlId control) {
    return control == BetControl::CopyStraight || control == BetControl::CopyGroup3 ||
           control == BetControl::CopyGroup6;
}

// Each step draws a roll of 0 to 21: 0–6 type a key, 7 pastes, 8 is Backspace, 9–10 Tab, 11
// Shift+Tab, 12–13 Enter or Escape, 14–19 a click (or, in the back-test window, 19 a chart key),
// 20–21 open or close a window; the same seed and length give the same script with the same
// standard library.
std::vector<Action> GenerateScript(std::uint32_t seed, int length) {
    std::mt19937 random(seed);
    // Uniform over 0 to count - 1; every list passed here has at least one entry.
    const auto pick = [&](std::size_t count) {
        return std::uniform_int_distribution<std::size_t>(0, count - 1)(random);
    };
    std::vector<Action> script;
    Open open = Open::None;
    // Picks the list for the window the script has open at this step, as tracked by `open` while
    // generating.
    const auto of = [&](const std::vector<std::string>& main, const std::vector<std::string>& bets,
                        const std::vector<std::string>& backtest) -> const std::vector<std::string>& {
        return open == Open::Bets ? bets : open == Open::Backtest ? backtest : main;
    };
    for (int i = 0; i < length; ++i) {
        const std::size_t roll = pick(22);
        // With no window open, 20 opens the bet window and 21 the back-test one; with one open,
        // either roll closes it, so opens and closes alternate.
        if (roll >= 20) {
            if (open == Open::None) {
                script.push_back({roll == 20 ? ActionKind::OpenBets : ActionKind::OpenBacktest, ""});
                open = roll == 20 ? Open::Bets : Open::Backtest;
            } else {
                script.push_back({open == Open::Bets ? ActionKind::CloseBets : ActionKind::CloseBacktest, ""});
                open = Open::None;
            }
        } else if (roll < 7) {
            const std::vector<std::string>& keys = of(kKeys, kBetKeys, kHistoryKeys);
            script.push_back({ActionKind::Type, keys[pick(keys.size())]});
        } else if (roll < 8) {
            const std::vector<std::string>& pastes = of(kPastes, kBetPastes, kHistoryPastes);
            script.push_back({ActionKind::Paste, pastes[pick(pastes.size())]});
        } else if (roll < 9) {
            script.push_back({ActionKind::Backspace, ""});
        } else if (roll < 11) {
            script.push_back({ActionKind::Tab, ""});
        } else if (roll < 12) {
            script.push_back({ActionKind::ShiftTab, ""});
        } else if (roll < 14) {
            // An even roll here can only be 12, giving Enter; 13 gives Escape.
            script.push_back({roll % 2 == 0 ? ActionKind::Enter : ActionKind::Escape, ""});
        } else if (open == Open::Bets) {
            script.push_back({ActionKind::Click, "", kBetClickable[pick(kBetClickable.size())]});
        } else if (open == Open::Backtest && roll == 19) {
            script.push_back({ActionKind::ChartKey, kChartKeys[pick(kChartKeys.size())]});
        } else if (open == Open::Backtest) {
            script.push_back({ActionKind::Click, "", kBacktestClickable[pick(kBacktestClickable.size())]});
        } else {
            script.push_back({ActionKind::Click, "", kClickable[pick(kClickable.size())]});
        }
    }
    return script;
}

// Replays the script against a Form_Dz on in-memory windows and returns one snapshot per action,
// in order; `same_text_notifies` only chooses the MemoryUi's SameText mode.
std::vector<Snapshot> ReplayInMemory(const std::vector<Action>& script, bool same_text_notifies) {
    WindowsDB::State state;
    MemoryUi ui(same_text_notifies ? MemoryUi::SameText::Notifies : MemoryUi::SameText::Silent);
    Form_Dz form(ui, state, LinkedMoreWindows);
    // Set when the menu opens a window and kept after Close, so Shown() rather than null tells
    // whether that window is up.
    MemoryUi* bets = nullptr;
    MemoryUi* backtest = nullptr;
    // The bet window wins over the back-test window, which wins over the main one; the generator
    // never has both second windows open at once.
    const auto active_window = [&]() -> MemoryUi& {
        if (bets != nullptr && bets->Shown()) return *bets;
        if (backtest != nullptr && backtest->Shown()) return *backtest;
        return ui;
    };
    std::vector<Snapshot> snapshots;
    for (const Action& action : script) {
        // Taken before the step, so a click or key goes to the window that was up when it was
        // pressed, even if the step closes it.
        MemoryUi& active = active_window();
        // The boxes each window had shown before the step; a window opened in the
        // step had shown none.
        const std::size_t main_before = ui.Dialogs().size();
        const std::size_t bets_before = bets != nullptr ? bets->Dialogs().size() : 0;
        const std::size_t backtest_before = backtest != nullptr ? backtest->Dialogs().size() : 0;
        switch (action.kind) {
            case ActionKind::Type: active.Type(action.text); break;
            case ActionKind::Paste: active.Paste(action.text); break;
            case ActionKind::Backspace: active.Backspace(); break;
            case ActionKind::Tab: active.Tab(); break;
            case ActionKind::ShiftTab: active.ShiftTab(); break;
            case ActionKind::Enter: active.PressEnter(); break;
            case ActionKind::Escape: break;  // no cancel button
            case ActionKind::Click: active.Click(action.control); break;
            case ActionKind::OpenBets:
                ui.ChooseMenuItem(Control::MenuBets);
                bets = ui.Opened(kFormBets);
                break;
            case ActionKind::OpenBacktest:
                ui.ChooseMenuItem(Control::MenuBacktest);
                backtest = ui.Opened(kFormBacktest);
                break;
            case ActionKind::CloseBets:
                // Closing a window that was never opened does nothing.
                if (bets != nullptr) bets->Close();
                break;
            case ActionKind::CloseBacktest:
                if (backtest != nullptr) backtest->Close();
                break;
            case ActionKind::ChartKey: active.ChartKey(ChartKeyOf(action.text)); break;
        }
        const MemoryUi& now_active = active_window();
        // The focus is named from the layout of the window that is active after the step, e.g. the
        // bet window's control right after OpenBets.
        Snapshot snapshot{{}, std::string(now_active.Layout().Row(now_active.Focused()).name), {}, {}, {}, {}};
        // These texts always come from the main window, whichever window is active.
        for (std::size_t i = 0; i < kSnapshotBoxes.size(); ++i) snapshot.texts.at(i) = ui.Text(kSnapshotBoxes.at(i));
        // The step's new dialogs, the main window's first, then the bet window's, then the
        // back-test window's; a window never opened is skipped.
        for (const auto& [window, before] : {std::pair<const MemoryUi*, std::size_t>{&ui, main_before},
                                             {bets, bets_before},
                                             {backtest, backtest_before}}) {
            if (window == nullptr) continue;
            snapshot.dialogs.insert(snapshot.dialogs.end(),
                                    window->Dialogs().begin() + static_cast<std::ptrdiff_t>(before),
                                    window->Dialogs().end());
        }
        // Filled once the bet window has been opened, and still read after it is closed, with
        // `shown` then false.
        if (bets != nullptr) {
            snapshot.bets.shown = bets->Shown();
            for (std::size_t i = 0; i < kBetsTexts.size(); ++i)
                snapshot.bets.texts.at(i) = bets->Text(kBetsTexts.at(i));
            // For each list, its count and its first item, or "" when it is empty.
            for (std::size_t i = 0; i < kBetsLists.size(); ++i) {
                const std::vector<std::string>& items = bets->Items(kBetsLists.at(i));
                snapshot.bets.counts.at(i) = items.size();
                snapshot.bets.firsts.at(i) = items.empty() ? "" : items.front();
            }
            snapshot.bets.conditions = bets->Items(BetControl::ConditionsList);
        }
        if (backtest != nullptr) {
            snapshot.backtest.shown = backtest->Shown();
            for (std::size_t i = 0; i < kBacktestTexts.size(); ++i) {
                snapshot.backtest.texts.at(i) = backtest->Text(kBacktestTexts.at(i));
            }
            const std::vector<std::string>& rows = backtest->Items(BacktestControl::RowsTable);
            snapshot.backtest.rows = rows.size();
            snapshot.backtest.first_row = rows.empty() ? "" : rows.front();
            const std::vector<std::string>& skipped = backtest->Items(BacktestControl::SkippedList);
            snapshot.backtest.skipped = skipped.size();
            snapshot.backtest.first_skipped = skipped.empty() ? "" : skipped.front();
        }
        // A click on the main window never counts here: `active` is a reference, so its address is
        // never null even while `bets` or `backtest` are.
        const bool copies = (&active == bets && IsCopyButton(action.control)) ||
                            (&active == backtest && action.control == BacktestControl::CopyButton);
        // Only clicks on a copy button record the clipboard, read from the main window's MemoryUi;
        // every other snapshot's `copied` stays empty.
        if (action.kind == ActionKind::Click && copies) snapshot.copied = ui.Clipboard();
        snapshots.push_back(std::move(snapshot));
    }
    return snapshots;
}

// One line per action; the active layout is tracked the same way as in the replay, so a clicked
// control is named from the window it was clicked in.
std::string Describe(const std::vector<Action>& script) {
    std::string lines;
    const WindowLayout* active = &kFormDz;
    for (const Action& action : script) {
        // Taken before an open or close changes `active`; only Click lines use it.
        const WindowLayout& acted_on = *active;
        if (action.kind == ActionKind::OpenBets) active = &kFormBets;
        if (action.kind == ActionKind::OpenBacktest) active = &kFormBacktest;
        if (action.kind == ActionKind::CloseBets || action.kind == ActionKind::CloseBacktest) active = &kFormDz;
        switch (action.kind) {
            case ActionKind::Type: lines += "type \"" + action.text + "\"\n"; break;
            case ActionKind::Paste: lines += "paste \"" + action.text + "\"\n"; break;
            case ActionKind::Backspace: lines += "backspace\n"; break;
            case ActionKind::Tab: lines += "tab\n"; break;
            case ActionKind::ShiftTab: lines += "shift+tab\n"; break;
            case ActionKind::Enter: lines += "enter\n"; break;
            case ActionKind::Escape: lines += "escape\n"; break;
            case ActionKind::Click: lines += "click " + std::string(acted_on.Row(action.control).name) + "\n"; break;
            case ActionKind::OpenBets: lines += "ctrl+b (open the bet window)\n"; break;
            case ActionKind::CloseBets: lines += "close the bet window\n"; break;
            case ActionKind::OpenBacktest: lines += "menu 回测 (open the back-test window)\n"; break;
            case ActionKind::CloseBacktest: lines += "close the back-test window\n"; break;
            case ActionKind::ChartKey: lines += "key " + action.text + " on the chart\n"; break;
        }
    }
    return lines;
}

// Everything on one line; the bet and back-test parts appear only while their window is shown.
std::string Describe(const Snapshot& snapshot) {
    std::string text = "focus " + snapshot.focus + ";";
    for (std::size_t i = 0; i < kSnapshotBoxes.size(); ++i) {
        text += " " + std::string(LayoutOf(kSnapshotBoxes[i]).name) + "=\"" + snapshot.texts[i] + "\"";
    }
    for (const Dialog& dialog : snapshot.dialogs) {
        // Warning dialogs read as "report", all others as "message", matching the window's error
        // reports and its "无法段组！" box.
        text += dialog.icon == Dialog::Icon::Warning ? "; report " : "; message ";
        text += dialog.title + ": " + dialog.text;
    }
    if (snapshot.bets.shown) {
        text += "; bets:";
        for (const std::string& shown : snapshot.bets.texts) text += " \"" + shown + "\"";
        for (std::size_t i = 0; i < snapshot.bets.counts.size(); ++i) {
            text += " " + std::to_string(snapshot.bets.counts.at(i)) + " from " + snapshot.bets.firsts.at(i);
        }
        for (const std::string& condition : snapshot.bets.conditions) text += " [" + condition + "]";
    }
    if (snapshot.backtest.shown) {
        text += "; backtest:";
        for (const std::string& shown : snapshot.backtest.texts) text += " \"" + shown + "\"";
        text += " rows " + std::to_string(snapshot.backtest.rows) + " from \"" + snapshot.backtest.first_row + "\"";
        text += " skipped " + std::to_string(snapshot.backtest.skipped);
    }
    // Only the size of what was copied is shown, not its text.
    if (!snapshot.copied.empty()) text += "; copied " + std::to_string(snapshot.copied.size()) + " bytes";
    return text;
}
