// The in-memory window: UiOps without a toolkit, plus the actions of a user (type,
// paste, delete, Tab, press a button, click). Tests and fuzzers drive it, and it is
// the reference that the real windows' replays are compared with.
#pragma once

#include <array>
#include <string>
#include <string_view>
#include <vector>

#include "window/form_dz.h"
#include "window/port.h"

class MemoryUi : public UiOps {
  public:
    // Whether setting the text a box already holds reports a change: Qt does not,
    // a Win32 EDIT does. The handlers must come out the same either way.
    enum class SameText { Silent, Notifies };

    // A modal box the window showed: a message box has no icon, an error report the
    // warning icon.
    struct Dialog {
        enum class Icon { None, Warning };
        std::string text;
        std::string title;
        Icon icon = Icon::None;
        bool operator==(const Dialog&) const = default;
    };

    explicit MemoryUi(SameText same_text = SameText::Silent);

    // Events go to `form` from now on; before, nothing handles them.
    void Connect(Form_Dz& form) { form_ = &form; }

    void ShowMessage(std::string_view text, std::string_view title) override;
    void ShowErrorReport(std::string_view text, std::string_view title) noexcept override;

    // What a user does, always to the control with the focus, as the keyboard would.
    // One change per character, each at the end of the focused box; on a focused
    // button a blank presses it and other characters do nothing.
    void Type(std::string_view characters);
    void Paste(std::string_view text);  // one change, the whole text at the end
    void Backspace();                   // deletes the last character, if any
    void Tab();
    void ShiftTab();
    void PressFocused();  // space on a focused button clicks it
    // A mouse click: the control takes the focus, and a button is clicked.
    void Click(Control control);

    Control Focused() const { return focus_; }
    // Every control that took the focus, in order, nested moves included.
    const std::vector<Control>& FocusTrail() const { return focus_trail_; }
    // Every box shown, in order.
    const std::vector<Dialog>& Dialogs() const { return dialogs_; }

  protected:
    std::string BoxText(Control box) const override;
    void SetBoxText(Control box, std::string_view text) override;
    void MoveFocus(Control control) override;

  private:
    void ChangeByUser(Control box, std::string text);
    void Deliver(Control control, Event event);

    SameText same_text_;
    Form_Dz* form_ = nullptr;
    std::array<std::string, kControlCount> texts_;  // indexed by Control
    Control focus_;
    std::vector<Control> focus_trail_;
    std::vector<Dialog> dialogs_;
};
