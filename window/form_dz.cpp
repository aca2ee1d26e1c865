// Form_Dz's handlers, written only against UiOps and the engine.
#include "window/form_dz.h"

#include <array>
#include <utility>

#include "window/error_report.h"

namespace {

// The draw-digit boxes, first to third.
constexpr std::array<Control, 3> kDrawBoxes = {Control::Text1, Control::Text2, Control::Text3};

constexpr std::string_view kNoGroupMessage = "无法段组！";
constexpr std::string_view kNoGroupTitle = "系统提示";

}  // namespace

void Form_Dz::Dispatch(Control control, Event event) noexcept {
    try {
        RunHandler(control, event);
    } catch (...) {
        if (setting_text_ == 0) {
            Report(std::current_exception());
        } else if (!nested_error_) {
            nested_error_ = std::current_exception();  // Form_Dz::SetText rethrows it
        }
    }
}

void Form_Dz::Report(const std::exception_ptr& error) noexcept {
    const ErrorReport report = ReportFor(error);
    ui_.ShowErrorReport(report.text, report.title);
}

void Form_Dz::RunHandler(Control control, Event event) {
    if (event == Event::Click) {
        switch (control) {
            case Control::Command5: return OnCommand5Click();
            case Control::Command3: return OnCommand3Click();
            case Control::Command1: return OnCommand1Click();
            default: return;
        }
    }
    if (event == Event::Change) {
        switch (control) {
            case Control::Text1: return OnText1Change();
            case Control::Text2: return OnText2Change();
            case Control::Text3: return OnText3Change();
            default: return;
        }
    }
}

WindowsDB::Draw Form_Dz::ReadDraw() const {
    return {ui_.Text(kDrawBoxes[0]), ui_.Text(kDrawBoxes[1]), ui_.Text(kDrawBoxes[2])};
}

void Form_Dz::SetText(Control box, std::string_view text) {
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

void Form_Dz::OnCommand5Click() {
    WindowsDB::StartCutGroup(state_);
    WindowsDB::TakeComplementPair(state_, ReadDraw());
    // Each box is read afresh, and each draw digit sees the pool the one before left.
    for (std::size_t i = 0; i < kDrawBoxes.size(); ++i) {
        if (!WindowsDB::AssignDrawDigit(state_, ui_.Text(kDrawBoxes[i]), WindowsDB::DrawQuantity(i))) {
            ui_.ShowMessage(kNoGroupMessage, kNoGroupTitle);
        }
    }
    SetText(Control::Text6, WindowsDB::CutGroupLine(state_));
}

void Form_Dz::OnCommand3Click() {
    WindowsDB::RefillPool(state_);
    WindowsDB::TakeComplementPair(state_, ReadDraw());
    SetText(Control::Text6, WindowsDB::CutGroupLine(state_));
}

void Form_Dz::OnCommand1Click() {
    // A box that really changes moves the focus on inside its step; the last step
    // brings it back to Text1 in every case.
    for (const Control box : kDrawBoxes) SetText(box, "");
    ui_.Focus(Control::Text1);
}

void Form_Dz::OnText1Change() { ui_.Focus(Control::Text2); }
void Form_Dz::OnText2Change() { ui_.Focus(Control::Text3); }
void Form_Dz::OnText3Change() { ui_.Focus(Control::Command5); }
