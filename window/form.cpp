// The dispatch every window shares.
#include "window/form.h"

#include <utility>

// The counter `setting_text_` tells whether a SetTextInStep step is under way: with none, an error
// that leaves the handler is reported at once; inside one, only the first error is kept for that
// step to rethrow, and later errors of the same step are dropped.
void Form::Dispatch(ControlId control, Event event) noexcept {
    const WindowLayout& layout = ui_.Layout();
    if (event == Event::None || !layout.Has(control) || layout.Row(control).raises != event) return;
    try {
        RunHandler(control, event);
    } catch (...) {
        if (setting_text_ == 0) {
            ui_.Report(std::current_exception());
        } else if (!nested_error_) {
            nested_error_ = std::current_exception();  // SetTextInStep rethrows it
        }
    }
}

void Form::KeptFilesChanged() noexcept {
    try {
        OnKeptFilesChanged();
    } catch (...) {
        ui_.Report(std::current_exception());
    }
}

void Form::PaintChart(ControlId chart, canvas::Canvas& canvas, double width, double height) noexcept {
    try {
        OnPaintChart(chart, canvas, width, height);
    } catch (...) {
        ui_.Report(std::current_exception());
    }
}

void Form::MoveInChart(ControlId chart, const ChartInput& input) noexcept {
    try {
        OnMoveInChart(chart, input);
    } catch (...) {
        ui_.Report(std::current_exception());
    }
}

// The counter is lowered whether or not SetText threw, so later dispatches see the right depth. A
// kept nested error replaces SetText's own failure and is cleared, so the next step starts with
// none.
void Form::SetTextInStep(ControlId box, std::string_view text) {
    std::exception_ptr failure;
    ++setting_text_;
    try {
        ui_.SetText(box, text);
    } catch (...) {
        failure = std::current_exception();
    }
    --setting_text_;
    // A change handler that failed inside the step failed first.
    if (nested_error_) failure = std::exchange(nested_error_, nullptr);
    if (failure) std::rethrow_exception(failure);
}
