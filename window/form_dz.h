// The window Form_Dz's behaviour: its six handlers and the dispatch through which
// every adapter delivers the toolkit's events to them.
#pragma once

#include <exception>

#include "engine/windows_db.h"
#include "platform/ui_ops.h"

enum class Event { Click, Change };

class Form_Dz {
  public:
    Form_Dz(UiOps& ui, WindowsDB::State& state) : ui_(ui), state_(state) {}
    Form_Dz(const Form_Dz&) = delete;
    Form_Dz& operator=(const Form_Dz&) = delete;

    // Called by the adapter for every click of a button and every change of a text
    // box's text; runs the control's handler for that event, if it has one. An error
    // that leaves a handler goes to UiOps::ReportError and the window keeps going.
    // A change delivered while UiOps::SetText runs (nested in a handler's step) is
    // run at once; its error stops the outer handler at that step instead. Never
    // throws, so no exception crosses toolkit code.
    void Dispatch(Control control, Event event) noexcept;

  private:
    void Run(Control control, Event event);

    // Click of Command5 ("段  组"): a fresh cut group from the three draw digits.
    void OnCommand5Click();
    // Click of Command3: the complement pair and the rest, keeping the draw group.
    void OnCommand3Click();
    // Click of Command1 ("清空"): empties the three input boxes, focus to Text1.
    void OnCommand1Click();
    // Changes of the input boxes carry the focus on: Text2, Text3, Command5.
    void OnText1Change();
    void OnText2Change();
    void OnText3Change();

    // Reads, converts and adds the three boxes, stores the
    // sum tail and takes its complement pair out of the pool.
    void TakeComplementPair();
    void ShowCutGroupLine();
    // UiOps::SetText, then stops this handler with any error the box's nested
    // change handler raised.
    void SetText(Control box, std::string_view text);

    UiOps& ui_;
    WindowsDB::State& state_;
    int depth_ = 0;                // handlers running, nested ones included
    std::exception_ptr nested_error_;
};
