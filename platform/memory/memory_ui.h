// An in-memory window: UiOps without a toolkit, plus the actions of a user (type,
// paste, delete, Tab, press a button), for tests and the headless front end.
#pragma once

#include <map>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "platform/ui_ops.h"
#include "window/form_dz.h"

class MemoryUi : public UiOps {
  public:
    // Whether setting the text a box already holds reports a change: Qt does not,
    // a Win32 EDIT does. The handlers must come out the same either way.
    enum class SameText { Silent, Notifies };

    struct Message {
        std::string text;
        std::string title;
        bool operator==(const Message&) const = default;
    };

    explicit MemoryUi(SameText same_text = SameText::Silent);

    // Events go to `form` from now on; before, nothing handles them.
    void Connect(Form_Dz& form) { form_ = &form; }

    // UiOps
    std::string Text(Control box) const override;
    void SetText(Control box, std::string_view text) override;
    void Focus(Control control) override;
    void ShowMessage(std::string_view text, std::string_view title) override;
    void ReportError(const std::exception& error) noexcept override;

    // What a user does, always to the control with the focus, as the keyboard would.
    // One change per character, each at the end of the focused box; on a focused
    // button a blank presses it and other characters do nothing.
    void Type(std::string_view characters);
    void Paste(std::string_view text);       // one change, the whole text at the end
    void Backspace();                        // deletes the last character, if any
    void Tab();
    void ShiftTab();
    void PressFocused();  // space on a focused button clicks it
    // A mouse click: the control takes the focus, and a button is clicked.
    void Click(Control control);

    Control focused() const { return focus_; }
    // Every control that took the focus, in order, nested moves included.
    const std::vector<Control>& focus_trail() const { return focus_trail_; }
    const std::vector<Message>& messages() const { return messages_; }
    const std::vector<std::string>& errors() const { return errors_; }

  private:
    void ChangeByUser(Control box, std::string text);
    void Deliver(Control control, Event event);

    SameText same_text_;
    Form_Dz* form_ = nullptr;
    std::map<Control, std::string> texts_;
    Control focus_;
    std::vector<Control> focus_trail_;
    std::vector<Message> messages_;
    std::vector<std::string> errors_;
};
