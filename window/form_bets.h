// The bet window Form_Bets ("断组投注"): from a cut-group line, or three draw digits
// worked into one, the lists of bets that keep the cut, their counts, cost and
// chance, and copies of the lists for the clipboard.
#pragma once

#include <cstddef>
#include <string_view>

#include "engine/bets.h"
#include "window/bet_words.h"
#include "window/bets_layout.h"
#include "window/form.h"

class Form_Bets : public Form {
  public:
    explicit Form_Bets(UiOps& ui) : Form(ui) {}

    // Shows the window for `line` (the main window's result line, which may be
    // empty): the input box takes it, and the lists follow.
    void Open(std::string_view line);

  private:
    void RunHandler(ControlId control, Event event) override;

    // Any change of the input box works the lists out afresh; an input that is no
    // line or draw empties them, and the status note says what is wrong.
    void OnInputBoxChange();
    // The three copy buttons: the list on the clipboard, one bet a line or as the
    // separator button says.
    void OnCopyClick(BetControl button);
    // Newline, blank, comma, and round again.
    void OnSeparatorButtonClick();

    Bets::BetLists lists_;
    std::size_t separator_ = 0;  // which separator copies use: newline, blank, comma
};
