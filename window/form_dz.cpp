// Form_Dz's handlers, written only against UiOps and the engine.
#include "window/form_dz.h"

#include <array>

#include "window/bet_words.h"

namespace {

// The draw-digit boxes, first to third.
constexpr std::array<Control, 3> kDrawBoxes = {Control::Text1, Control::Text2, Control::Text3};

constexpr std::string_view kNoGroupTitle = "系统提示";

}  // namespace

Form_Dz::Form_Dz(UiOps& ui, WindowsDB::State& state, MakeMoreWindows make_more)
    : Form(ui), state_(state), make_more_(make_more) {}

Form_Dz::~Form_Dz() = default;

void Form_Dz::RunHandler(ControlId control, Event event) {
    if (event == Event::Click) {
        switch (control.As<Control>()) {
            case Control::Command5: return OnCommand5Click();
            case Control::Command3: return OnCommand3Click();
            case Control::Command1: return OnCommand1Click();
            case Control::MenuBets: return OnMenuBetsClick();
            case Control::MenuBacktest: return OnMenuBacktestClick();
            default: return;
        }
    }
    if (event == Event::Change) {
        switch (control.As<Control>()) {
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

void Form_Dz::OnCommand5Click() {
    WindowsDB::StartCutGroup(state_);
    // Two reads of each draw box, on purpose. The sum needs all three texts before any
    // draw digit is placed; each draw digit then reads its box when its turn comes,
    // so that a box edited while "无法段组！" is open (a toolkit's modal loop can
    // deliver such an edit) is taken as it stands then. This is the order of reads
    // the window has always had, and the tests hold it.
    WindowsDB::TakeComplementPair(state_, ReadDraw());
    // Each box is read afresh, and each draw digit sees the pool the one before left.
    for (std::size_t i = 0; i < kDrawBoxes.size(); ++i) {
        if (!WindowsDB::AssignDrawDigit(state_, ui_.Text(kDrawBoxes[i]), WindowsDB::DrawQuantity(i))) {
            ui_.ShowMessage(kNoCutGroup, kNoGroupTitle);
        }
    }
    SetTextInStep(Control::Text6, WindowsDB::CutGroupLine(state_));
}

void Form_Dz::OnCommand3Click() {
    WindowsDB::RefillPool(state_);
    WindowsDB::TakeComplementPair(state_, ReadDraw());
    SetTextInStep(Control::Text6, WindowsDB::CutGroupLine(state_));
}

void Form_Dz::OnCommand1Click() {
    // A box that really changes moves the focus on inside its step; the last step
    // brings it back to Text1 in every case.
    for (const Control box : kDrawBoxes) SetTextInStep(box, "");
    ui_.Focus(Control::Text1);
}

void Form_Dz::OnText1Change() { ui_.Focus(Control::Text2); }
void Form_Dz::OnText2Change() { ui_.Focus(Control::Text3); }
void Form_Dz::OnText3Change() { ui_.Focus(Control::Command5); }

MoreWindows& Form_Dz::More() {
    if (!more_) more_ = make_more_(ui_);
    return *more_;
}

void Form_Dz::OnMenuBetsClick() { More().OpenBets(ui_.Text(Control::Text6)); }

void Form_Dz::OnMenuBacktestClick() { More().OpenBacktest(); }
