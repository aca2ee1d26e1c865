// The back-test window Form_Backtest ("回测"): reads a history of draws the user
// pastes, types, opens or drops, tests the cut of each draw against the draw after
// it, shows the summary beside what chance alone would give, and merges the history
// into the one the program keeps (kept_history.h).
#pragma once

#include <functional>
#include <optional>
#include <string>

#include "engine/backtest.h"
#include "engine/history.h"
#include "engine/plan.h"
#include "window/backtest_layout.h"
#include "window/charts.h"
#include "window/form.h"
#include "window/kept_history.h"

class Form_Backtest : public Form {
  public:
    // `bets_plan` gives the bet window's plan, to be tested here ("" when it has none).
    Form_Backtest(UiOps& ui, std::function<std::string()> bets_plan)
        : Form(ui), kept_(ui.Kept()), bets_plan_(std::move(bets_plan)) {}

    // Shows the window. The first time, the kept history is read back into the box
    // and tested; a kept file that does not read back is set aside, and the window
    // says so.
    void Open();

  private:
    void RunHandler(ControlId control, Event event) override;
    void OnKeptFilesChanged() override;
    void OnPaintChart(ControlId chart, canvas::Canvas& canvas, double width, double height) override;
    void OnMoveInChart(ControlId chart, const ChartInput& input) override;

    // Reads the history box and tests it with the plan in the plan box. A history
    // or plan that cannot be taken changes nothing but the summary, which says why;
    // a history that can is shown and merged into the kept history.
    void OnRunButtonClick();
    // The bet window's plan into the plan box.
    void OnUseBetsPlanButtonClick();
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
    // Both charts, every row, as an SVG file where the user says.
    void OnSaveChartButtonClick();

    void LoadKept();
    void TakeFile(const ChosenFile& file);
    void Show(const history::History& history);
    // The plan in the plan box, or why it is none: the summary says so.
    std::optional<plan::Plan> ReadPlan();
    // Runs a change of the kept history, asking the user each question it has;
    // the store note says what came of it. The outcome when it was done.
    template <typename Change>
    std::optional<kept::Done> RunChange(Change change);

    // What a chart shows, and whether it follows the newest rows (until the user
    // moves through it).
    struct ChartState {
        charts::View view;
        bool follows = true;
        double width = 0;
    };
    ChartState& StateOf(ControlId chart) { return chart == BacktestControl::RecordChart ? record_ : trend_; }
    std::size_t RowsOf(ControlId chart) const;

    kept::KeptHistory kept_;
    std::function<std::string()> bets_plan_;
    plan::Plan plan_;           // the plan of the last back-test
    history::History history_;  // the draws last tested
    ChartState record_;
    ChartState trend_;
    bool opened_ = false;
    history::Order order_ = history::Order::OldestFirst;
    backtest::Result result_;
    std::vector<history::Skipped> skipped_;  // the lines of the history tested that were no draw
};
