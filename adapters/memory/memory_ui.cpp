// The in-memory window's operations and user actions.
#include "adapters/memory/memory_ui.h"

#include <algorithm>

#include "window/form_layout.h"
#include "window/utf8.h"

namespace {

bool IsTextBox(Control control) { return LayoutOf(control).kind == ControlKind::TextBox; }

}  // namespace

MemoryUi::MemoryUi(SameText same_text) : same_text_(same_text), focus_(kFocusCycle.front()) {
    for (const ControlLayout& layout : kFormDzControls) texts_.at(IndexOf(layout.id)) = layout.caption;
}

std::string MemoryUi::BoxText(Control box) const { return texts_.at(IndexOf(box)); }

void MemoryUi::SetBoxText(Control box, std::string_view text) {
    std::string& held = texts_.at(IndexOf(box));
    const bool changed = held != text;
    held = text;
    if (changed || same_text_ == SameText::Notifies) Deliver(box, Event::Change);
}

void MemoryUi::MoveFocus(Control control) {
    focus_ = control;
    focus_trail_.push_back(control);
}

void MemoryUi::ShowMessage(std::string_view text, std::string_view title) {
    dialogs_.push_back({std::string(text), std::string(title), Dialog::Icon::None});
}

void MemoryUi::ShowErrorReport(std::string_view text, std::string_view title) noexcept {
    try {
        dialogs_.push_back({std::string(text), std::string(title), Dialog::Icon::Warning});
    } catch (...) {
        // Out of memory while recording: the report is lost, the window goes on.
    }
}

void MemoryUi::Type(std::string_view characters) {
    while (!characters.empty()) {
        const std::string_view character = characters.substr(0, utf8::FirstCharLength(characters));
        if (IsTextBox(focus_)) {
            ChangeByUser(focus_, Text(focus_).append(character));
        } else if (character == " ") {
            PressFocused();  // space presses a focused button
        }
        characters.remove_prefix(character.size());
    }
}

void MemoryUi::Paste(std::string_view text) {
    if (IsTextBox(focus_) && !text.empty()) ChangeByUser(focus_, Text(focus_).append(text));
}

void MemoryUi::Backspace() {
    if (!IsTextBox(focus_)) return;
    std::string text = Text(focus_);
    if (text.empty()) return;
    text.erase(text.size() - utf8::LastCharLength(text));
    ChangeByUser(focus_, std::move(text));
}

void MemoryUi::Tab() {
    const auto at = std::find(kFocusCycle.begin(), kFocusCycle.end(), focus_);
    Focus(at == kFocusCycle.end() || at + 1 == kFocusCycle.end() ? kFocusCycle.front() : *(at + 1));
}

void MemoryUi::ShiftTab() {
    const auto at = std::find(kFocusCycle.begin(), kFocusCycle.end(), focus_);
    Focus(at == kFocusCycle.end() || at == kFocusCycle.begin() ? kFocusCycle.back() : *(at - 1));
}

void MemoryUi::PressFocused() {
    if (LayoutOf(focus_).raises == Event::Click) Deliver(focus_, Event::Click);
}

void MemoryUi::Click(Control control) {
    if (LayoutOf(control).focus_order == 0) return;  // labels take no focus and no click
    Focus(control);
    if (LayoutOf(control).raises == Event::Click) Deliver(control, Event::Click);
}

void MemoryUi::ChangeByUser(Control box, std::string text) {
    texts_.at(IndexOf(box)) = std::move(text);
    Deliver(box, Event::Change);
}

void MemoryUi::Deliver(Control control, Event event) {
    if (form_ != nullptr && LayoutOf(control).raises == event) form_->Dispatch(control, event);
}
