// The in-memory window's operations and user actions.
#include "platform/memory/memory_ui.h"

#include <algorithm>

#include "window/form_layout.h"

namespace {

bool IsTextBox(Control control) { return LayoutOf(control).kind == ControlKind::TextBox; }
bool IsButton(Control control) { return LayoutOf(control).kind == ControlKind::Button; }

// The byte length of the UTF-8 character that `text` ends with.
std::size_t LastCharLength(std::string_view text) {
    // Walks back from the last byte over continuation bytes (10xxxxxx), so a text ending in a
    // three-byte character gives 3. The min turns the starting 1 into 0 for an empty text.
    std::size_t length = 1;
    while (length < text.size() && (static_cast<unsigned char>(text[text.size() - length]) & 0xC0) == 0x80) {
        ++length;
    }
    return std::min(length, text.size());
}

}  // namespace

// Every control in the table starts with its caption as its text, so Text and SetText work on
// labels and buttons too. The focus starts on the first control of the focus cycle.
MemoryUi::MemoryUi(SameText same_text) : same_text_(same_text), focus_(FocusCycle().front()) {
    for (const ControlLayout& layout : kFormDzControls) {
        texts_[layout.id] = std::string(layout.caption);
    }
}

std::string MemoryUi::Text(Control box) const { return texts_.at(box); }

void MemoryUi::SetText(Control box, std::string_view text) {
    std::string& held = texts_.at(box);
    // The comparison happens before assigning, so in Silent mode setting an unchanged text
    // delivers nothing.
    const bool changed = held != text;
    held = text;
    if (changed || same_text_ == SameText::Notifies) Deliver(box, Event::Change);
}

void MemoryUi::Focus(Control control) {
    focus_ = control;
    focus_trail_.push_back(control);
}

void MemoryUi::ShowMessage(std::string_view text, std::string_view title) {
    messages_.push_back({std::string(text), std::string(title)});
}

void MemoryUi::ReportError(const std::exception& error) noexcept {
    try {
        errors_.emplace_back(error.what());
    } catch (...) {
        // Out of memory while recording: the report is lost, the window goes on.
    }
}

void MemoryUi::Type(std::string_view characters) {
    while (!characters.empty()) {
        std::size_t length = 1;
        // Takes the lead byte and the continuation bytes after it, so each UTF-8 character becomes
        // one change. The focus and the box's text are read again for each character, so a handler
        // that moves the focus sends the remaining characters to the new control.
        while (length < characters.size() && (static_cast<unsigned char>(characters[length]) & 0xC0) == 0x80) {
            ++length;
        }
        const std::string_view character = characters.substr(0, length);
        if (IsTextBox(focus_)) {
            ChangeByUser(focus_, Text(focus_) + std::string(character));
        } else if (character == " ") {
            PressFocused();  // space presses a focused button
        }
        characters.remove_prefix(length);
    }
}

void MemoryUi::Paste(std::string_view text) {
    if (IsTextBox(focus_) && !text.empty()) ChangeByUser(focus_, Text(focus_) + std::string(text));
}

void MemoryUi::Backspace() {
    if (!IsTextBox(focus_)) return;
    std::string text = Text(focus_);
    if (text.empty()) return;
    text.resize(text.size() - LastCharLength(text));
    ChangeByUser(focus_, std::move(text));
}

void MemoryUi::Tab() {
    const auto cycle = FocusCycle();
    const auto at = std::find(cycle.begin(), cycle.end(), focus_);
    // Tab wraps from the last control to the first, and a focus outside the cycle also goes to the
    // first.
    Focus(at == cycle.end() || at + 1 == cycle.end() ? cycle.front() : *(at + 1));
}

void MemoryUi::ShiftTab() {
    const auto cycle = FocusCycle();
    const auto at = std::find(cycle.begin(), cycle.end(), focus_);
    // ShiftTab mirrors Tab: the first control, or one outside the cycle, goes to the last.
    Focus(at == cycle.end() || at == cycle.begin() ? cycle.back() : *(at - 1));
}

void MemoryUi::PressFocused() {
    if (IsButton(focus_)) Deliver(focus_, Event::Click);
}

void MemoryUi::Click(Control control) {
    if (LayoutOf(control).focus_order == 0) return;  // labels take no focus and no click
    Focus(control);
    if (IsButton(control)) Deliver(control, Event::Click);
}

void MemoryUi::ChangeByUser(Control box, std::string text) {
    // Unlike SetText, a user's edit always delivers a change, whatever the SameText mode.
    texts_.at(box) = std::move(text);
    Deliver(box, Event::Change);
}

void MemoryUi::Deliver(Control control, Event event) {
    // Before Connect the event is dropped, though the text change itself has already been stored.
    if (form_ != nullptr) form_->Dispatch(control, event);
}
