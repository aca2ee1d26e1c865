// The window Form_Dz's behaviour: its six handlers, and the menu entries that open
// the bet window and the back-test window.
#pragma once

#include <memory>

#include "engine/windows_db.h"
#include "window/form.h"
#include "window/form_layout.h"
#include "window/more_windows.h"

class Form_Dz : public Form {
  public:
    // `make_more` makes the bet and back-test windows when the menu first opens one.
    Form_Dz(UiOps& ui, WindowsDB::State& state, MakeMoreWindows make_more);
    ~Form_Dz() override;

  private:
    void RunHandler(ControlId control, Event event) override;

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
    // The menu entry "断组投注": the bet window for the line in Text6.
    void OnMenuBetsClick();
    // The menu entry "回测": the back-test window.
    void OnMenuBacktestClick();

    WindowsDB::Draw ReadDraw() const;

    MoreWindows& More();

    WindowsDB::State& state_;
    MakeMoreWindows make_more_;
    std::unique_ptr<MoreWindows> more_;  // made when the menu first opens a window
};
