// Form_Dz's handlers, written only against UiOps and the engine.
#include "window/form_dz.h"

#include <array>
#include <utility>

using WindowsDB::RemoveFromPool;

namespace {

constexpr std::string_view kSumField = "开奖号之和";

constexpr std::array<std::string_view, 3> kDrawFields = {"第一个开奖号", "第二个开奖号", "第三个开奖号"};

}  // namespace

void Form_Dz::Dispatch(Control control, Event event) noexcept {
    struct Depth {
        int& depth;
        explicit Depth(int& d) : depth(d) { ++depth; }
        ~Depth() { --depth; }
    };
    const bool nested = depth_ > 0;
    Depth depth(depth_);
    try {
        Run(control, event);
    } catch (const std::exception& error) {
        if (nested) {
            if (!nested_error_) nested_error_ = std::current_exception();
        } else {
            ui_.ReportError(error);
        }
    }
}

void Form_Dz::Run(Control control, Event event) {
    if (event == Event::Click) {
        switch (control) {
            case Control::Command5: return OnCommand5Click();
            case Control::Command3: return OnCommand3Click();
            case Control::Command1: return OnCommand1Click();
            default: return;
        }
    }
    switch (control) {
        case Control::Text1: return OnText1Change();
        case Control::Text2: return OnText2Change();
        case Control::Text3: return OnText3Change();
        default: return;
    }
}

void Form_Dz::SetText(Control box, std::string_view text) {
    ui_.SetText(box, text);
    if (nested_error_) std::rethrow_exception(std::exchange(nested_error_, nullptr));
}

void Form_Dz::TakeComplementPair() {
    const std::string text1 = ui_.Text(Control::Text1);
    const std::string text2 = ui_.Text(Control::Text2);
    const std::string text3 = ui_.Text(Control::Text3);
    // The order of conversions and additions decides which error a bad draw reports.
    const SmallInt value2 = ToSmallInt(text2, kDrawFields[1]);
    const SmallInt value1 = ToSmallInt(text1, kDrawFields[0]);
    SmallInt sum = CheckedAdd(value2, value1, kSumField);
    const SmallInt value3 = ToSmallInt(text3, kDrawFields[2]);
    sum = CheckedAdd(sum, value3, kSumField);

    // The last character of the decimal text, so a negative sum gives the last
    // digit of its absolute value.
    const std::string sum_text = DecimalText(sum);
    state_.SumTail = ToSmallInt(sum_text.substr(sum_text.size() - 1));
    const WindowsDB::ComplementPair& row = WindowsDB::ComplementPairs.at(state_.SumTail);
    state_.PairText = row.pair;
    RemoveFromPool(state_, row.first_removed);
    RemoveFromPool(state_, row.second_removed);
}

void Form_Dz::ShowCutGroupLine() {
    SetText(Control::Text6, state_.PairText + "-" + state_.DrawGroup + "-" + state_.DigitPool);
}

void Form_Dz::OnCommand5Click() {
    state_.DigitPool = WindowsDB::kFullPool;
    state_.DrawGroup.clear();
    TakeComplementPair();
    // Each box is read afresh, and each call sees the pool the previous one left.
    WindowsDB::AssignDrawDigit(state_, ui_, ui_.Text(Control::Text1));
    WindowsDB::AssignDrawDigit(state_, ui_, ui_.Text(Control::Text2));
    WindowsDB::AssignDrawDigit(state_, ui_, ui_.Text(Control::Text3));
    ShowCutGroupLine();
}

void Form_Dz::OnCommand3Click() {
    // Unlike the cut-group command, the draw group stays as the last command left it.
    state_.DigitPool = WindowsDB::kFullPool;
    TakeComplementPair();
    ShowCutGroupLine();
}

void Form_Dz::OnCommand1Click() {
    // A box that really changes moves the focus on inside its step; the last step
    // brings it back to Text1 in every case.
    SetText(Control::Text1, "");
    SetText(Control::Text2, "");
    SetText(Control::Text3, "");
    ui_.Focus(Control::Text1);
}

void Form_Dz::OnText1Change() { ui_.Focus(Control::Text2); }
void Form_Dz::OnText2Change() { ui_.Focus(Control::Text3); }
void Form_Dz::OnText3Change() { ui_.Focus(Control::Command5); }
