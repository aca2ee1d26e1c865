// Prints, as JSON, what the page's browser tests compare the page with: the
// hand-worked draws, and the random user sessions that the Qt and Win32 tests
// replay, each step with the in-memory window's snapshot after it (the main
// window's boxes, the focus by name, the boxes shown, the bet window with each
// condition's figures, the back-test window with its plan and its charts' note, and
// what a copy put on the clipboard). Built with Emscripten and run under node at
// build time. A chart key is named as the action's text says it ("left", "right",
// "home", "end").
//   session_reference [SESSIONS [STEPS]]   (default 200 sessions of 25 steps)
#include <cstdio>
#include <cstdlib>
#include <string>
#include <string_view>
#include <vector>

#include "tests/common/action_script.h"
#include "tests/common/worked_runs.h"
#include "window/backtest_layout.h"
#include "window/bets_layout.h"
#include "window/form_layout.h"

namespace {

// A JSON string: quotes, backslashes and control characters escaped, the rest as
// the UTF-8 it is.
std::string Json(std::string_view text) {
    std::string quoted = "\"";
    for (const char c : text) {
        const auto byte = static_cast<unsigned char>(c);
        if (c == '"' || c == '\\') {
            quoted += '\\';
            quoted += c;
        } else if (byte < 0x20) {
            char escaped[8];
            std::snprintf(escaped, sizeof escaped, "\\u%04x", byte);
            quoted += escaped;
        } else {
            quoted += c;
        }
    }
    return quoted + "\"";
}

std::string NameOf(const WindowLayout& layout, ControlId control) { return Json(layout.Row(control).name); }

std::string KindOf(ActionKind kind) {
    switch (kind) {
        case ActionKind::Type: return "\"type\"";
        case ActionKind::Paste: return "\"paste\"";
        case ActionKind::Backspace: return "\"backspace\"";
        case ActionKind::Tab: return "\"tab\"";
        case ActionKind::ShiftTab: return "\"shift_tab\"";
        case ActionKind::Enter: return "\"enter\"";
        case ActionKind::Escape: return "\"escape\"";
        case ActionKind::Click: return "\"click\"";
        case ActionKind::OpenBets: return "\"open_bets\"";
        case ActionKind::CloseBets: return "\"close_bets\"";
        case ActionKind::OpenBacktest: return "\"open_backtest\"";
        case ActionKind::CloseBacktest: return "\"close_backtest\"";
        case ActionKind::ChartKey: return "\"chart_key\"";
    }
    return "\"?\"";
}

// A click names its control as the window it goes to, `active`, names it.
std::string ActionJson(const Action& action, const WindowLayout& active) {
    std::string json = "{\"kind\": " + KindOf(action.kind);
    if (action.kind == ActionKind::Type || action.kind == ActionKind::Paste || action.kind == ActionKind::ChartKey) {
        json += ", \"text\": " + Json(action.text);
    }
    if (action.kind == ActionKind::Click) json += ", \"control\": " + NameOf(active, action.control);
    return json + "}";
}

// Strings as a JSON array.
std::string JsonArray(const std::vector<std::string>& items) {
    std::string json = "[";
    for (std::size_t i = 0; i < items.size(); ++i) json += (i == 0 ? "" : ", ") + Json(items[i]);
    return json + "]";
}

// What the bet window shows: null before it was first opened.
std::string BetsJson(const BetsView& bets, bool opened) {
    if (!opened) return "null";
    std::string json = std::string("{\"shown\": ") + (bets.shown ? "true" : "false") + ", \"texts\": {";
    for (std::size_t i = 0; i < kBetsTexts.size(); ++i) {
        json += (i == 0 ? "" : ", ") + NameOf(kFormBets, kBetsTexts.at(i)) + ": " + Json(bets.texts.at(i));
    }
    json += "}, \"lists\": {";
    for (std::size_t i = 0; i < kBetsLists.size(); ++i) {
        json += (i == 0 ? "" : ", ") + NameOf(kFormBets, kBetsLists.at(i)) +
                ": {\"count\": " + std::to_string(bets.counts.at(i)) + ", \"first\": " + Json(bets.firsts.at(i)) + "}";
    }
    return json + "}, \"conditions\": " + JsonArray(bets.conditions) + "}";
}

// What the back-test window shows: null before it was first opened.
std::string BacktestJson(const BacktestView& backtest, bool opened) {
    if (!opened) return "null";
    std::string json = std::string("{\"shown\": ") + (backtest.shown ? "true" : "false") + ", \"texts\": {";
    for (std::size_t i = 0; i < kBacktestTexts.size(); ++i) {
        json += (i == 0 ? "" : ", ") + NameOf(kFormBacktest, kBacktestTexts.at(i)) + ": " + Json(backtest.texts.at(i));
    }
    return json + "}, \"rows\": " + std::to_string(backtest.rows) + ", \"first_row\": " + Json(backtest.first_row) +
           ", \"skipped\": " + std::to_string(backtest.skipped) +
           ", \"first_skipped\": " + Json(backtest.first_skipped) + "}";
}

std::string SnapshotJson(const Snapshot& snapshot, bool bets_opened, bool backtest_opened) {
    std::string json = "{\"texts\": {";
    for (std::size_t i = 0; i < kSnapshotBoxes.size(); ++i) {
        json += (i == 0 ? "" : ", ") + NameOf(kFormDz, kSnapshotBoxes.at(i)) + ": " + Json(snapshot.texts.at(i));
    }
    json += "}, \"focus\": " + Json(snapshot.focus) + ", \"dialogs\": [";
    for (std::size_t i = 0; i < snapshot.dialogs.size(); ++i) {
        const Dialog& dialog = snapshot.dialogs[i];
        json += (i == 0 ? "{" : ", {") + std::string("\"title\": ") + Json(dialog.title) +
                ", \"text\": " + Json(dialog.text) +
                ", \"warning\": " + (dialog.icon == Dialog::Icon::Warning ? "true" : "false") + "}";
    }
    return json + "], \"bets\": " + BetsJson(snapshot.bets, bets_opened) +
           ", \"backtest\": " + BacktestJson(snapshot.backtest, backtest_opened) +
           ", \"copied\": " + Json(snapshot.copied) + "}";
}

std::string WorkedRunJson(const WorkedRun& run) {
    return "{\"name\": " + Json(run.name) + ", \"draw\": [" + Json(run.draw[0]) + ", " + Json(run.draw[1]) + ", " +
           Json(run.draw[2]) + "], \"line\": " + Json(run.line) +
           ", \"group_at_message\": " + Json(run.group_at_message) + "}";
}

// A whole positive number, or `fallback` when `text` is missing; anything else ends
// the program with a message.
int Count(const char* text, int fallback) {
    if (text == nullptr) return fallback;
    char* end = nullptr;
    const long count = std::strtol(text, &end, 10);
    if (*text == '\0' || *end != '\0' || count < 1 || count > 100000) {
        std::fprintf(stderr, "not a count from 1 to 100000: %s\n", text);
        std::exit(2);
    }
    return static_cast<int>(count);
}

}  // namespace

int main(int argc, char** argv) {
    const int sessions = Count(argc > 1 ? argv[1] : nullptr, 200);
    const int steps = Count(argc > 2 ? argv[2] : nullptr, 25);
    std::string out = "{\"worked_runs\": [\n";
    bool first = true;
    for (const WorkedRun& run : kWorkedRuns) {
        out += (first ? "  " : ",\n  ") + WorkedRunJson(run);
        first = false;
    }
    out += "\n],\n\"sessions\": [\n";
    // The seeds and lengths of the Qt tests' scripts; the DOM, like Qt, reports no
    // change when a box is set to the text it holds.
    for (int seed = 1; seed <= sessions; ++seed) {
        const std::vector<Action> script = GenerateScript(static_cast<std::uint32_t>(seed), steps);
        const std::vector<Snapshot> expected = ReplayInMemory(script, false);
        out += (seed == 1 ? "" : ",\n") + std::string("{\"seed\": ") + std::to_string(seed) + ", \"steps\": [";
        // Which window each action goes to, and whether the bet and back-test windows
        // exist yet.
        const WindowLayout* active = &kFormDz;
        bool bets_opened = false;
        bool backtest_opened = false;
        for (std::size_t i = 0; i < script.size(); ++i) {
            const ActionKind kind = script[i].kind;
            const std::string action = ActionJson(script[i], *active);
            if (kind == ActionKind::OpenBets) active = &kFormBets;
            if (kind == ActionKind::OpenBacktest) active = &kFormBacktest;
            if (kind == ActionKind::CloseBets || kind == ActionKind::CloseBacktest) active = &kFormDz;
            bets_opened = bets_opened || kind == ActionKind::OpenBets;
            backtest_opened = backtest_opened || kind == ActionKind::OpenBacktest;
            out += (i == 0 ? "\n  " : ",\n  ") + std::string("{\"action\": ") + action +
                   ", \"expected\": " + SnapshotJson(expected[i], bets_opened, backtest_opened) + "}";
        }
        out += "]}";
    }
    out += "\n]}\n";
    std::fputs(out.c_str(), stdout);
    return 0;
}
