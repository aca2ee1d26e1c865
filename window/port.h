// The port between the window's handlers and a toolkit: the only way the handlers
// reach the window, its message boxes and its error reports.
//
// How the pieces meet. The house has four floors, and every include points down:
//   app/       one small start-up per toolkit
//   adapters/  Qt Widgets, Win32, the browser page, and the in-memory window that
//              tests and fuzzers drive; each implements UiOps
//   window/    Form_Dz: the control table (form_layout.h), this port, the wording of
//              the error report, and the six handlers (form_dz.h)
//   engine/    module WindowsDB: the grouping state and every rule of a cut group,
//              with the 16-bit number rules it uses; standard library only
// An adapter builds the window from the control table. When the toolkit reports a
// click or a change of a box's text, the adapter calls Form_Dz::Dispatch, which
// runs the matching handler. A handler reads the boxes through UiOps, calls the
// engine with the texts, writes the result line and moves the focus through UiOps,
// and shows "无法段组！" when the engine reports a draw digit without a candidate. A
// handler never catches an error: Dispatch turns any exception into one report
// (error_report.h) and hands its finished words to UiOps::ShowErrorReport; the
// window goes on answering events.
#pragma once

#include <string>
#include <string_view>

#include "window/form_layout.h"

// What the window handlers may ask of a window. Nothing else reaches the toolkit.
// All texts are UTF-8. The public operations check what they are given, once for
// every adapter, and throw std::logic_error for a control of the wrong kind; the
// adapter implements the protected ones.
class UiOps {
  public:
    virtual ~UiOps() = default;

    // The text `box` (a text box: Text1, Text2, Text3 or Text6) holds now, user
    // edits included.
    std::string Text(Control box) const;

    // Afterwards the text box `box` holds and shows exactly `text`. Synchronous: when
    // the text really changes, the box's change notification has been delivered to
    // Form_Dz::Dispatch and has run to its end before this returns. Whether setting
    // the text a box already holds notifies is the toolkit's affair.
    void SetText(Control box, std::string_view text);

    // Moves the keyboard focus to `control`, a text box or button of the focus
    // order; the control has the focus afterwards. A move the toolkit refuses throws.
    void Focus(Control control);

    // Modal box with `text`, `title`, a single OK button and no icon. Returns once
    // the user has closed it, however that was done.
    virtual void ShowMessage(std::string_view text, std::string_view title) = 0;

    // The general error report: a modal box like ShowMessage's, with the toolkit's
    // warning icon. Called by Form_Dz::Dispatch with the finished words; must not
    // throw, and shows nothing once the window is gone.
    virtual void ShowErrorReport(std::string_view text, std::string_view title) noexcept = 0;

  protected:
    virtual std::string BoxText(Control box) const = 0;
    virtual void SetBoxText(Control box, std::string_view text) = 0;
    virtual void MoveFocus(Control control) = 0;
};
