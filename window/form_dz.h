// The window Form_Dz's behaviour: its six handlers and the dispatch through which
// every adapter delivers the toolkit's events to them.
#pragma once

#include <exception>
#include <string_view>

#include "engine/windows_db.h"
#include "window/port.h"

class Form_Dz {
  public:
    Form_Dz(UiOps& ui, WindowsDB::State& state) : ui_(ui), state_(state) {}
    Form_Dz(const Form_Dz&) = delete;
    Form_Dz& operator=(const Form_Dz&) = delete;

    // Called by the adapter for every event a control raises (its row's `raises`);
    // runs the control's handler for that event, if it has one. An error that leaves
    // a handler becomes one report (error_report.h), shown through
    // UiOps::ShowErrorReport, and the window keeps going. A change delivered while
    // UiOps::SetText runs (nested in a handler's step) is handled at once, and its
    // error stops the outer handler at that step instead. Never throws, so no
    // exception crosses toolkit code.
    void Dispatch(Control control, Event event) noexcept;

  private:
    void RunHandler(Control control, Event event);
    void Report(const std::exception_ptr& error) noexcept;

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

    WindowsDB::Draw ReadDraw() const;
    // UiOps::SetText, then stops this handler with any error the box's nested
    // change handler raised.
    void SetText(Control box, std::string_view text);

    UiOps& ui_;
    WindowsDB::State& state_;
    int setting_text_ = 0;  // Form_Dz::SetText steps under way, nested ones included
    std::exception_ptr nested_error_;
};
