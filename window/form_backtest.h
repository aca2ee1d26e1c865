// The back-test window Form_Backtest ("回测"): reads a history of draws the user
// pastes, types or opens, tests the cut of each draw against the draw after it,
// shows the summary beside what chance alone would give, and keeps the history for
// the next start.
#pragma once

#include <optional>

#include "engine/backtest.h"
#include "engine/history.h"
#include "window/backtest_layout.h"
#include "window/form.h"

class Form_Backtest : public Form {
  public:
    explicit Form_Backtest(UiOps& ui) : Form(ui) {}

    // Shows the window. The first time, the kept history is read back and tested; a
    // kept file that does not read back is put aside under a name of its own, and
    // the window says so.
    void Open();

  private:
    void RunHandler(ControlId control, Event event) override;

    // Reads the history box and tests it. A history that cannot be taken changes
    // nothing but the summary, which says why; one that can is shown and kept.
    void OnRunButtonClick();
    // A file from the toolkit's dialog goes into the history box, and is tested.
    void OnOpenFileButtonClick();
    // Oldest first, newest first, for histories without periods.
    void OnOrderButtonClick();
    // Removes the kept history; the box keeps its text.
    void OnForgetButtonClick();
    // The summary and the table on the clipboard, tab-separated.
    void OnCopyButtonClick();

    void LoadKept();
    void Show(const history::History& history);

    bool opened_ = false;
    history::Order order_ = history::Order::OldestFirst;
    backtest::Result result_;
    std::size_t skipped_ = 0;
};
