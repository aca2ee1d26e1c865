// What every window's handlers share: the dispatch through which an adapter
// delivers the toolkit's events to them, and the step that sets a text box's text
// and stops the handler with any error of the change that step set off.
#pragma once

#include <exception>
#include <string_view>

#include "window/port.h"

class Form : public EventSink {
  public:
    // Events of `ui`'s window go to this form from now on.
    explicit Form(UiOps& ui) : ui_(ui) { ui.Connect(*this); }
    Form(const Form&) = delete;
    Form& operator=(const Form&) = delete;
    virtual ~Form() = default;

    // Called through UiOps::Deliver for every event a control reports. An event that
    // the control's row does not raise, or a control the window has not, is
    // dropped; any other runs the control's handler for it. An error that leaves a
    // handler becomes one report, shown through UiOps::Report, and the window keeps
    // going. A change delivered while SetTextInStep runs (nested in a handler's
    // step) is handled at once, and its error stops the outer handler at that step
    // instead. Never throws, so no exception crosses toolkit code.
    void Dispatch(ControlId control, Event event) noexcept override;

    // Runs OnKeptFilesChanged; an error becomes one report, as in Dispatch.
    void KeptFilesChanged() noexcept override;
    // Run OnPaintChart and OnMoveInChart; an error becomes one report, as in
    // Dispatch (a chart that fails to draw stays as the toolkit left it).
    void PaintChart(ControlId chart, canvas::Canvas& canvas, double width, double height) noexcept override;
    void MoveInChart(ControlId chart, const ChartInput& input) noexcept override;

  protected:
    // Runs the handler of `control` for `event`, if it has one.
    virtual void RunHandler(ControlId control, Event event) = 0;

    // Another copy of the program changed the kept files: nothing, unless the window
    // shows what they hold.
    virtual void OnKeptFilesChanged() {}
    // A window with charts draws them and moves through them.
    virtual void OnPaintChart(ControlId /*chart*/, canvas::Canvas& /*canvas*/, double /*width*/, double /*height*/) {}
    virtual void OnMoveInChart(ControlId /*chart*/, const ChartInput& /*input*/) {}

    // UiOps::SetText, then stops this handler with any error that the box's nested
    // change handler raised.
    void SetTextInStep(ControlId box, std::string_view text);

    UiOps& ui_;

  private:
    int setting_text_ = 0;  // SetTextInStep steps under way, nested ones included
    std::exception_ptr nested_error_;
};
