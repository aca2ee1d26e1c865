// The script generator and the in-memory replay.
#include "tests/common/action_script.h"

#include <random>

#include "adapters/memory/memory_ui.h"
#include "window/form_dz.h"

namespace {

// Keys a user types: the digits most, then signs, a blank, a letter, a full-width digit.
const std::vector<std::string> kKeys = {"0", "1", "2", "3", "4", "5", "6", "7", "8",     "9",
                                        "1", "2", "3", "-", " ", " ", " ", "x", "\uFF11"};
const std::vector<std::string> kPastes = {"12", "-5", "32767", "-32768", "2", "1.5", "abc", "\uFF13", "99999"};
// The controls a mouse can reach: everything visible that takes a click or the focus.
const std::vector<Control> kClickable = {Control::Text1, Control::Text2,    Control::Text3,
                                         Control::Text6, Control::Command5, Control::Command1};

// In the bet window: keys of draws and lines, pastes of good and bad ones, and what
// the mouse reaches there.
const std::vector<std::string> kBetKeys = {"1", "2", "3", "6", "8", "0", " ", "-", ",", "x", "\uFF12"};
const std::vector<std::string> kBetPastes = {"36-874-01259",    "1 2 3",        "2,2,2", "09--12345678",
                                             "36-874-01245789", "27-1394-0568", "12",    "abc"};
const std::vector<BetControl> kBetClickable = {BetControl::InputBox,     BetControl::SeparatorButton,
                                               BetControl::CopyStraight, BetControl::CopyGroup3,
                                               BetControl::CopyGroup6,   BetControl::Group3List};

}  // namespace

bool IsCopyButton(ControlId control) {
    return control == BetControl::CopyStraight || control == BetControl::CopyGroup3 ||
           control == BetControl::CopyGroup6;
}

std::vector<Action> GenerateScript(std::uint32_t seed, int length) {
    std::mt19937 random(seed);
    const auto pick = [&](std::size_t count) {
        return std::uniform_int_distribution<std::size_t>(0, count - 1)(random);
    };
    std::vector<Action> script;
    bool bets_open = false;
    for (int i = 0; i < length; ++i) {
        const std::size_t roll = pick(bets_open ? 22 : 21);
        if (roll == 20) {
            script.push_back({ActionKind::OpenBets, ""});
            bets_open = true;
        } else if (roll == 21) {
            script.push_back({ActionKind::CloseBets, ""});
            bets_open = false;
        } else if (roll < 7) {
            script.push_back(
                {ActionKind::Type, bets_open ? kBetKeys[pick(kBetKeys.size())] : kKeys[pick(kKeys.size())]});
        } else if (roll < 8) {
            script.push_back(
                {ActionKind::Paste, bets_open ? kBetPastes[pick(kBetPastes.size())] : kPastes[pick(kPastes.size())]});
        } else if (roll < 9) {
            script.push_back({ActionKind::Backspace, ""});
        } else if (roll < 11) {
            script.push_back({ActionKind::Tab, ""});
        } else if (roll < 12) {
            script.push_back({ActionKind::ShiftTab, ""});
        } else if (roll < 14) {
            script.push_back({roll % 2 == 0 ? ActionKind::Enter : ActionKind::Escape, ""});
        } else if (bets_open) {
            script.push_back({ActionKind::Click, "", kBetClickable[pick(kBetClickable.size())]});
        } else {
            script.push_back({ActionKind::Click, "", kClickable[pick(kClickable.size())]});
        }
    }
    return script;
}

std::vector<Snapshot> ReplayInMemory(const std::vector<Action>& script, bool same_text_notifies) {
    WindowsDB::State state;
    MemoryUi ui(same_text_notifies ? MemoryUi::SameText::Notifies : MemoryUi::SameText::Silent);
    Form_Dz form(ui, state);
    MemoryUi* bets = nullptr;
    std::vector<Snapshot> snapshots;
    for (const Action& action : script) {
        MemoryUi& active = bets != nullptr && bets->Shown() ? *bets : ui;
        const std::size_t dialogs = ui.Dialogs().size();
        const std::size_t bets_dialogs = bets != nullptr ? bets->Dialogs().size() : 0;
        switch (action.kind) {
            case ActionKind::Type: active.Type(action.text); break;
            case ActionKind::Paste: active.Paste(action.text); break;
            case ActionKind::Backspace: active.Backspace(); break;
            case ActionKind::Tab: active.Tab(); break;
            case ActionKind::ShiftTab: active.ShiftTab(); break;
            case ActionKind::Enter:
            case ActionKind::Escape: break;  // no default or cancel button
            case ActionKind::Click: active.Click(action.control); break;
            case ActionKind::OpenBets:
                ui.ChooseMenuItem(Control::MenuBets);
                bets = ui.Opened(kFormBets);
                break;
            case ActionKind::CloseBets:
                if (bets != nullptr) bets->Close();
                break;
        }
        const MemoryUi& now_active = bets != nullptr && bets->Shown() ? *bets : ui;
        Snapshot snapshot{{}, std::string(now_active.Layout().Row(now_active.Focused()).name), {}, {}, {}};
        for (std::size_t i = 0; i < kSnapshotBoxes.size(); ++i) snapshot.texts.at(i) = ui.Text(kSnapshotBoxes.at(i));
        snapshot.dialogs.assign(ui.Dialogs().begin() + static_cast<std::ptrdiff_t>(dialogs), ui.Dialogs().end());
        if (bets != nullptr) {
            snapshot.dialogs.insert(snapshot.dialogs.end(),
                                    bets->Dialogs().begin() + static_cast<std::ptrdiff_t>(bets_dialogs),
                                    bets->Dialogs().end());
            snapshot.bets.shown = bets->Shown();
            for (std::size_t i = 0; i < kBetsTexts.size(); ++i)
                snapshot.bets.texts.at(i) = bets->Text(kBetsTexts.at(i));
            for (std::size_t i = 0; i < kBetsLists.size(); ++i) {
                const std::vector<std::string>& items = bets->Items(kBetsLists.at(i));
                snapshot.bets.counts.at(i) = items.size();
                snapshot.bets.firsts.at(i) = items.empty() ? "" : items.front();
            }
            if (action.kind == ActionKind::Click && &active == bets && IsCopyButton(action.control)) {
                snapshot.copied = bets->Clipboard();
            }
        }
        snapshots.push_back(std::move(snapshot));
    }
    return snapshots;
}

std::string Describe(const std::vector<Action>& script) {
    std::string lines;
    bool bets_open = false;
    for (const Action& action : script) {
        const WindowLayout& active = bets_open ? kFormBets : kFormDz;
        bets_open = action.kind == ActionKind::OpenBets || (bets_open && action.kind != ActionKind::CloseBets);
        switch (action.kind) {
            case ActionKind::Type: lines += "type \"" + action.text + "\"\n"; break;
            case ActionKind::Paste: lines += "paste \"" + action.text + "\"\n"; break;
            case ActionKind::Backspace: lines += "backspace\n"; break;
            case ActionKind::Tab: lines += "tab\n"; break;
            case ActionKind::ShiftTab: lines += "shift+tab\n"; break;
            case ActionKind::Enter: lines += "enter\n"; break;
            case ActionKind::Escape: lines += "escape\n"; break;
            case ActionKind::Click: lines += "click " + std::string(active.Row(action.control).name) + "\n"; break;
            case ActionKind::OpenBets: lines += "ctrl+b (open the bet window)\n"; break;
            case ActionKind::CloseBets: lines += "close the bet window\n"; break;
        }
    }
    return lines;
}

std::string Describe(const Snapshot& snapshot) {
    std::string text = "focus " + snapshot.focus + ";";
    for (std::size_t i = 0; i < kSnapshotBoxes.size(); ++i) {
        text += " " + std::string(LayoutOf(kSnapshotBoxes[i]).name) + "=\"" + snapshot.texts[i] + "\"";
    }
    for (const Dialog& dialog : snapshot.dialogs) {
        text += dialog.icon == Dialog::Icon::Warning ? "; report " : "; message ";
        text += dialog.title + ": " + dialog.text;
    }
    if (snapshot.bets.shown) {
        text += "; bets:";
        for (const std::string& shown : snapshot.bets.texts) text += " \"" + shown + "\"";
        for (std::size_t i = 0; i < snapshot.bets.counts.size(); ++i) {
            text += " " + std::to_string(snapshot.bets.counts.at(i)) + " from " + snapshot.bets.firsts.at(i);
        }
    }
    if (!snapshot.copied.empty()) text += "; copied " + std::to_string(snapshot.copied.size()) + " bytes";
    return text;
}
