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

}  // namespace

std::vector<Action> GenerateScript(std::uint32_t seed, int length) {
    std::mt19937 random(seed);
    const auto pick = [&](std::size_t count) {
        return std::uniform_int_distribution<std::size_t>(0, count - 1)(random);
    };
    std::vector<Action> script;
    for (int i = 0; i < length; ++i) {
        const std::size_t roll = pick(20);
        if (roll < 7) {
            script.push_back({ActionKind::Type, kKeys[pick(kKeys.size())]});
        } else if (roll < 8) {
            script.push_back({ActionKind::Paste, kPastes[pick(kPastes.size())]});
        } else if (roll < 9) {
            script.push_back({ActionKind::Backspace, ""});
        } else if (roll < 11) {
            script.push_back({ActionKind::Tab, ""});
        } else if (roll < 12) {
            script.push_back({ActionKind::ShiftTab, ""});
        } else if (roll < 14) {
            script.push_back({roll % 2 == 0 ? ActionKind::Enter : ActionKind::Escape, ""});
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
    ui.Connect(form);
    std::vector<Snapshot> snapshots;
    for (const Action& action : script) {
        const std::size_t dialogs = ui.Dialogs().size();
        switch (action.kind) {
            case ActionKind::Type: ui.Type(action.text); break;
            case ActionKind::Paste: ui.Paste(action.text); break;
            case ActionKind::Backspace: ui.Backspace(); break;
            case ActionKind::Tab: ui.Tab(); break;
            case ActionKind::ShiftTab: ui.ShiftTab(); break;
            case ActionKind::Enter:
            case ActionKind::Escape: break;  // no default or cancel button
            case ActionKind::Click: ui.Click(action.control); break;
        }
        Snapshot snapshot{{}, ui.Focused().As<Control>(), {}};
        for (std::size_t i = 0; i < kSnapshotBoxes.size(); ++i) snapshot.texts.at(i) = ui.Text(kSnapshotBoxes.at(i));
        snapshot.dialogs.assign(ui.Dialogs().begin() + static_cast<std::ptrdiff_t>(dialogs), ui.Dialogs().end());
        snapshots.push_back(std::move(snapshot));
    }
    return snapshots;
}

std::string Describe(const std::vector<Action>& script) {
    std::string lines;
    for (const Action& action : script) {
        switch (action.kind) {
            case ActionKind::Type: lines += "type \"" + action.text + "\"\n"; break;
            case ActionKind::Paste: lines += "paste \"" + action.text + "\"\n"; break;
            case ActionKind::Backspace: lines += "backspace\n"; break;
            case ActionKind::Tab: lines += "tab\n"; break;
            case ActionKind::ShiftTab: lines += "shift+tab\n"; break;
            case ActionKind::Enter: lines += "enter\n"; break;
            case ActionKind::Escape: lines += "escape\n"; break;
            case ActionKind::Click: lines += "click " + std::string(LayoutOf(action.control).name) + "\n"; break;
        }
    }
    return lines;
}

std::string Describe(const Snapshot& snapshot) {
    std::string text = "focus " + std::string(LayoutOf(snapshot.focus).name) + ";";
    for (std::size_t i = 0; i < kSnapshotBoxes.size(); ++i) {
        text += " " + std::string(LayoutOf(kSnapshotBoxes[i]).name) + "=\"" + snapshot.texts[i] + "\"";
    }
    for (const Dialog& dialog : snapshot.dialogs) {
        text += dialog.icon == Dialog::Icon::Warning ? "; report " : "; message ";
        text += dialog.title + ": " + dialog.text;
    }
    return text;
}
