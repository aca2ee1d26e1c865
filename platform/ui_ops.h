// The port between the window's handlers and a desktop toolkit: the only way the
// handlers and the engine reach the window, its message box and its error reports.
//
// How the pieces meet. A toolkit adapter (Qt, Win32 or the in-memory one tests
// drive) builds the window Form_Dz from the control table in window/form_layout.h
// and implements UiOps. When the toolkit reports a click or a change of a box's
// text, the adapter calls Form_Dz::Dispatch, which runs the matching handler.
// Handlers read and write boxes, move the focus and show message boxes only
// through UiOps, and keep the grouping state in WindowsDB::State. A handler never
// catches an error: Dispatch hands any exception to UiOps::ReportError, and the
// window goes on answering events.
#pragma once

#include <exception>
#include <string>
#include <string_view>

// The nine controls of Form_Dz, by the names the window gives them.
enum class Control { Label7, Text1, Text2, Text3, Command5, Command1, Label8, Text6, Command3 };

// What the window handlers may ask of a window. Nothing else reaches the toolkit.
// All texts are UTF-8.
class UiOps {
  public:
    virtual ~UiOps() = default;

    // The text `box` (Text1, Text2, Text3 or Text6) holds now, user edits included.
    virtual std::string Text(Control box) const = 0;

    // Afterwards `box` holds and shows exactly `text`. Synchronous: when the text
    // really changes, the box's change notification has been delivered to
    // Form_Dz::Dispatch and has run to its end before this returns. Whether setting
    // the text a box already holds notifies is the toolkit's affair.
    virtual void SetText(Control box, std::string_view text) = 0;

    // Moves the keyboard focus to a shown text box or button.
    virtual void Focus(Control control) = 0;

    // Modal box with `text`, `title`, a single OK button and no icon. Returns once
    // the user has closed it, however that was done.
    virtual void ShowMessage(std::string_view text, std::string_view title) = 0;

    // Tells the user that a handler stopped on `error`. Called by Form_Dz::Dispatch
    // for every exception that leaves a handler; must not throw.
    virtual void ReportError(const std::exception& error) noexcept = 0;
};
