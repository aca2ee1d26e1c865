// The bet window Form_Bets ("断组投注"): from a plan (a cut-group line, three draw
// digits worked into one, or conditions one a line), the lists of bets it keeps,
// their counts, cost and chance, what each condition keeps, and copies of the
// lists for the clipboard.
#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>

#include "engine/bets.h"
#include "window/bet_words.h"
#include "window/bets_layout.h"
#include "window/form.h"

class Form_Bets : public Form {
  public:
    explicit Form_Bets(UiOps& ui) : Form(ui) {}

    // Shows the window for `line` (the main window's result line, which may be
    // empty): it becomes the box's first line, the conditions under it stay, and
    // the lists follow. It is also the plan's last draw (断组 上期).
    void Open(std::string_view line);

    // The box's plan for a back-test: its first line, the main window's line, as
    // 断组 上期 (each tested draw's own cut); "" for an empty box.
    std::string PlanForBacktest() const;

  private:
    void RunHandler(ControlId control, Event event) override;

    // Any change of the input box works the lists out afresh; an input that is no
    // plan empties them, and the status note says what is wrong. A line or a draw
    // alone shows its groups, counts and chance as the bet list always has.
    void OnInputBoxChange();
    void ShowNothing(const std::string& why);
    // The three copy buttons: the list on the clipboard, one bet a line or as the
    // separator button says.
    void OnCopyClick(BetControl button);
    // Newline, blank, comma, and round again.
    void OnSeparatorButtonClick();

    Bets::BetLists lists_;
    std::string last_line_;      // the main window's line: the plan's last draw
    std::size_t separator_ = 0;  // which separator copies use: newline, blank, comma
};
