// Fuzzes the window with arbitrary sequences of user actions on the in-memory
// adapter, checking the grouping state, the result line and the boxes after each.
#include <array>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <map>
#include <string>
#include <string_view>

#include "adapters/memory/memory_ui.h"
#include "engine/utf8.h"
#include "window/form_dz.h"
#include "window/form_layout.h"

namespace {

bool IsAscendingDigits(std::string_view text) {
    for (std::size_t i = 0; i < text.size(); ++i) {
        if (text[i] < '0' || text[i] > '9') return false;
        if (i > 0 && text[i - 1] >= text[i]) return false;
    }
    return true;
}

bool IsDigits(std::string_view text) { return text.find_first_not_of("0123456789") == std::string_view::npos; }

// "" before any command, else pair-group-pool.
bool IsCutGroupLine(std::string_view line) {
    if (line.empty()) return true;
    const std::size_t second = line.find('-', 3);
    if (line.size() < 4 || line[2] != '-' || second == std::string_view::npos) return false;
    const std::string_view pair = line.substr(0, 2);
    if (pair != "09" && pair != "18" && pair != "27" && pair != "36" && pair != "45") return false;
    return IsDigits(line.substr(3, second - 3)) && IsAscendingDigits(line.substr(second + 1));
}

// The next `length` bytes of the input, or what is left.
std::string_view Take(std::string_view& input, std::size_t length) {
    const std::string_view piece = input.substr(0, length);
    input.remove_prefix(piece.size());
    return piece;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    std::string_view input(reinterpret_cast<const char*>(data), size);
    WindowsDB::State state;
    MemoryUi ui(size % 2 == 0 ? MemoryUi::SameText::Silent : MemoryUi::SameText::Notifies);
    Form_Dz form(ui, state, LinkedMoreWindows);
    ui.Connect(form);
    std::map<Control, std::string> typed;  // what the user put into each input box
    bool text6_edited = false;             // Text6 holds what the user typed there

    while (!input.empty()) {
        const auto action = static_cast<unsigned char>(input.front());
        input.remove_prefix(1);
        const Control focused = ui.Focused().As<Control>();
        const bool in_box = LayoutOf(focused).kind == ControlKind::TextBox;
        bool cleared = false;
        const std::string line_before = ui.Text(Control::Text6);
        switch (action % 8) {
            case 0: {  // type a few characters
                const std::string_view keys = Take(input, action / 8 % 4 + 1);
                // The focus may move after each character, so type one at a time.
                for (char key : keys) {
                    const Control target = ui.Focused().As<Control>();
                    if (LayoutOf(target).kind == ControlKind::TextBox) typed[target] += key;
                    text6_edited |= target == Control::Text6;
                    ui.Type(std::string_view(&key, 1));
                    // A blank presses a focused button: "清空" empties the boxes.
                    if (key == ' ' && target == Control::Command1) {
                        typed[Control::Text1] = typed[Control::Text2] = typed[Control::Text3] = "";
                    }
                }
                break;
            }
            case 1: {  // paste a longer text
                const std::string_view text = Take(input, action / 8 * 8);
                if (in_box) typed[focused] += text;
                text6_edited |= focused == Control::Text6 && !text.empty();
                ui.Paste(text);
                break;
            }
            case 2:
                if (in_box) {
                    std::string& text = typed[focused];
                    text.erase(text.size() - utf8::LastCharLength(text));
                }
                text6_edited |= focused == Control::Text6;
                ui.Backspace();
                break;
            case 3: ui.Tab(); break;
            case 4: ui.ShiftTab(); break;
            case 5:
                cleared = focused == Control::Command1;
                ui.PressFocused();
                break;
            default: {
                const Control target = kFormDzControls[action / 8 % kFormDzControls.size()].id.As<Control>();
                cleared = target == Control::Command1;
                ui.Click(target);
                break;
            }
        }
        if (cleared) typed[Control::Text1] = typed[Control::Text2] = typed[Control::Text3] = "";
        // A change of Text6 that the user did not type was a command's line.
        const bool user_typed_text6 = focused == Control::Text6 && action % 8 <= 2;
        if (!user_typed_text6 && ui.Text(Control::Text6) != line_before) text6_edited = false;

        if (!IsAscendingDigits(state.DigitPool)) std::abort();
        if (!text6_edited && !IsCutGroupLine(ui.Text(Control::Text6))) std::abort();
        for (Control box : {Control::Text1, Control::Text2, Control::Text3}) {
            if (ui.Text(box) != typed[box]) std::abort();
        }
    }
    // Every failure is a bad input, reported in Chinese; nothing else went wrong.
    for (const MemoryUi::Dialog& dialog : ui.Dialogs()) {
        if (dialog.icon != MemoryUi::Dialog::Icon::Warning) continue;
        if (dialog.text.find("请输入") == std::string::npos && dialog.text.find("超出了") == std::string::npos) {
            std::abort();
        }
    }
    return 0;
}
