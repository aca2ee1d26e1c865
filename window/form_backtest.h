// The back-test window Form_Backtest ("回测"): reads a history of draws the user
// pastes, types, opens or drops, tests the cut of each draw against the draw after
// it, shows the summary beside what chance alone would give, and merges the history
// into the one the program keeps (kept_history.h).
#pragma once

#include <optional>
#include <string>

#include "engine/backtest.h"
#include "engine/history.h"
#include "window/backtest_layout.h"
#include "window/form.h"
#include "window/kept_history.h"

class Form_Backtest : public Form {
  public:
    explicit Form_Backtest(UiOps& ui) : Form(ui), kept_(ui.Kept()) {}

    // Shows the window. The first time, the kept history is read back into the box
    // and tested; a kept file that does not read back is set aside, and the window
    // says so.
    void Open();

  private:
    void RunHandler(ControlId control, Event event) override;
    void OnKeptFilesChanged() override;

    // Reads the history box and tests it. A history that cannot be taken changes
    // nothing but the summary, which says why; one that can is shown and merged into
    // the kept history.
    void OnRunButtonClick();
    // A file from the toolkit's dialog, or dropped on the box, goes into the box and
    // is tested.
    void OnOpenFileButtonClick();
    void OnHistoryBoxDrop();
    // Oldest first, newest first, for histories without periods.
    void OnOrderButtonClick();
    // The kept history's previous version back; the box shows it.
    void OnRestoreButtonClick();
    // The kept history, or a file set aside, saved where the user says.
    void OnExportButtonClick();
    void OnExportAsideButtonClick();
    // Removes the kept history, after asking; the box keeps its text.
    void OnForgetButtonClick();
    // The summary and the table on the clipboard, tab-separated.
    void OnCopyButtonClick();

    void LoadKept();
    void TakeFile(const ChosenFile& file);
    void Show(const history::History& history);
    // Runs a change of the kept history, asking the user each question it has;
    // the store note says what came of it. The outcome when it was done.
    template <typename Change>
    std::optional<kept::Done> RunChange(Change change);

    kept::KeptHistory kept_;
    bool opened_ = false;
    history::Order order_ = history::Order::OldestFirst;
    backtest::Result result_;
    std::vector<history::Skipped> skipped_;  // the lines of the history tested that were no draw
};
