// Form_Backtest's handlers, written only against UiOps, the engine, the kept
// history and the back-test wording.
#include "window/form_backtest.h"

#include <string>
#include <variant>
#include <vector>

#include "window/backtest_words.h"
#include "window/plan_words.h"

namespace {

// Puts one newline between lines and none at the end; an empty list gives an empty text.
std::string Joined(const std::vector<std::string>& lines) {
    std::string text;
    for (const std::string& line : lines) {
        if (!text.empty()) text += "\n";
        text += line;
    }
    return text;
}

}  // namespace

// The window is shown on every call, but the plan and kept history are loaded only on the first,
// so reopening keeps what the user typed since.
void Form_Backtest::Open() {
    ui_.Show();
    if (opened_) return;
    opened_ = true;
    LoadKept();
}

// A drop is handled only for the history box, and every other event except a click is ignored. A
// click on a control with no case here does nothing.
void Form_Backtest::RunHandler(ControlId control, Event event) {
    if (event == Event::Drop) {
        if (control == BacktestControl::HistoryBox) OnHistoryBoxDrop();
        return;
    }
    if (event != Event::Click) return;
    switch (control.As<BacktestControl>()) {
        case BacktestControl::RunButton: return OnRunButtonClick();
        case BacktestControl::UseBetsPlanButton: return OnUseBetsPlanButtonClick();
        case BacktestControl::OpenFileButton: return OnOpenFileButtonClick();
        case BacktestControl::OrderButton: return OnOrderButtonClick();
        case BacktestControl::RestoreButton: return OnRestoreButtonClick();
        case BacktestControl::ExportButton: return OnExportButtonClick();
        case BacktestControl::ExportAsideButton: return OnExportAsideButtonClick();
        case BacktestControl::ForgetButton: return OnForgetButtonClick();
        case BacktestControl::CopyButton: return OnCopyButtonClick();
        case BacktestControl::SaveChartButton: return OnSaveChartButtonClick();
        default: return;
    }
}

// The plan box is read first so that Show runs the back-test with it; a plan that does not read
// leaves `plan_` as it was. The box and charts are filled only when something is kept, but the
// store note is set in every case.
void Form_Backtest::LoadKept() {
    if (std::optional<plan::Plan> read = ReadPlan()) plan_ = *std::move(read);
    const kept::Status status = kept_.Look();
    if (status.standing == kept::Standing::Kept) {
        ui_.SetText(BacktestControl::HistoryBox, history::Normalised(status.history));
        Show(status.history);
    }
    ui_.SetText(BacktestControl::StoreNote, status.sentence);
}

// Only the store note changes: the shown history and charts stay as they are, and nothing happens
// before the first Open. The count of draws is passed only when a history is kept.
void Form_Backtest::OnKeptFilesChanged() {
    if (!opened_) return;
    const kept::Status status = kept_.Look();
    const bool kept = status.standing == kept::Standing::Kept;
    ui_.SetText(
        BacktestControl::StoreNote,
        ChangedElsewhereSentence(kept ? std::optional(status.history.draws.size()) : std::nullopt, status.sentence));
}

// Calls `change` without consent first. While the store asks a question, the user is asked, and
// `change` runs again with that question's consent. A cancel or a refusal writes its sentence to
// the store note and gives nothing; a Done writes its sentence and is returned.
template <typename Change>
std::optional<kept::Done> Form_Backtest::RunChange(Change change) {
    kept::Outcome outcome = change(std::nullopt);
    while (const auto* question = std::get_if<kept::Question>(&outcome)) {
        if (!ui_.Ask(question->text, kKeptQuestionTitle, question->yes, kCancel)) {
            ui_.SetText(BacktestControl::StoreNote, kCancelled);
            return std::nullopt;
        }
        outcome = change(question->consent);
    }
    if (const auto* refused = std::get_if<kept::Refused>(&outcome)) {
        ui_.SetText(BacktestControl::StoreNote, refused->sentence);
        return std::nullopt;
    }
    kept::Done done = std::get<kept::Done>(std::move(outcome));
    ui_.SetText(BacktestControl::StoreNote, done.sentence);
    return done;
}

// A plan fault is written to the summary note and gives nothing; storing the plan is left to the
// caller.
std::optional<plan::Plan> Form_Backtest::ReadPlan() {
    auto read = plan::Read(ui_.Text(BacktestControl::PlanBox));
    if (const auto* fault = std::get_if<plan::Fault>(&read)) {
        ui_.SetText(BacktestControl::SummaryNote, UnreadPlanSentence(PlanFaultText(*fault)));
        return std::nullopt;
    }
    return std::get<plan::Plan>(std::move(read));
}

// A missing `bets_plan_` callable and an empty plan both leave the plan box untouched.
void Form_Backtest::OnUseBetsPlanButtonClick() {
    const std::string plan = bets_plan_ ? bets_plan_() : std::string();
    if (plan.empty()) {
        ui_.SetText(BacktestControl::SummaryNote, kNoBetsPlan);
        return;
    }
    ui_.SetText(BacktestControl::PlanBox, plan);
}

// The plan must read before the history is imported, so a bad plan stops the run with nothing
// changed. The history is imported in the order the order button chose. The results are shown even
// when keeping is later cancelled or refused.
void Form_Backtest::OnRunButtonClick() {
    std::optional<plan::Plan> read_plan = ReadPlan();
    if (!read_plan) return;
    plan_ = *std::move(read_plan);
    const auto imported = history::Import(ui_.Text(BacktestControl::HistoryBox), order_);
    if (const auto* fault = std::get_if<history::Fault>(&imported)) {
        ui_.SetText(BacktestControl::SummaryNote, FaultSentence(*fault));
        return;
    }
    const auto& read = std::get<history::History>(imported);
    Show(read);
    if (read.draws.empty()) return;  // nothing to keep; the kept history stays
    RunChange([&](std::optional<std::uint32_t> consent) { return kept_.Keep(read, consent); });
}

// Reruns the back-test and resets both charts to their newest rows with following on. Each keeps
// the last width from painting, which is 0 before the first paint, so the next paint refits it.
void Form_Backtest::Show(const history::History& history) {
    result_ = backtest::Run(history, plan_);
    history_ = history;
    record_ = {charts::Newest(result_.rows.size(), record_.width), true, record_.width};
    trend_ = {charts::Newest(history_.draws.size(), trend_.width), true, trend_.width};
    ui_.SetText(BacktestControl::RecordChart, charts::DescribeBacktest(result_, record_.view));
    ui_.SetText(BacktestControl::TrendChart, charts::DescribeTrend(history_, trend_.view));
    ui_.SetItems(BacktestControl::TrendTable, charts::TrendRows(history_));
    ui_.Redraw(BacktestControl::RecordChart);
    ui_.Redraw(BacktestControl::TrendChart);
    // Kept so that the copy button lists the same skipped lines as the summary.
    skipped_ = history.skipped;
    ui_.SetText(BacktestControl::SummaryNote, Joined(SummaryLines(result_, skipped_)));
    std::vector<std::string> skipped;
    skipped.reserve(history.skipped.size());
    for (const history::Skipped& line : history.skipped) skipped.push_back(SkippedSentence(line));
    ui_.SetItems(BacktestControl::SkippedList, skipped);
    ui_.SetItems(BacktestControl::RowsTable, RowLines(result_, Columns::Plan));  // newest first
}

// A file marked too large never reaches the box; the summary gives its size as too long. Otherwise
// its bytes replace the box text, and it runs like a Run click, plan check and keeping included.
void Form_Backtest::TakeFile(const ChosenFile& file) {
    if (file.too_large) {
        ui_.SetText(BacktestControl::SummaryNote,
                    FaultSentence({history::FaultKind::TooLong, static_cast<std::size_t>(file.size)}));
        return;
    }
    ui_.SetText(BacktestControl::HistoryBox, file.bytes);
    OnRunButtonClick();
}

void Form_Backtest::OnOpenFileButtonClick() {
    if (const std::optional<ChosenFile> file = ui_.ChooseTextFile(kHistoryFiles)) TakeFile(*file);
}

void Form_Backtest::OnHistoryBoxDrop() { TakeFile(ui_.DroppedFile()); }

// Only the caption changes now; the next run or opened file imports with the new order.
void Form_Backtest::OnOrderButtonClick() {
    order_ = order_ == history::Order::OldestFirst ? history::Order::NewestFirst : history::Order::OldestFirst;
    ui_.SetText(BacktestControl::OrderButton, OrderCaption(order_));
}

// On a cancel or a refusal, the box and charts keep what they showed.
void Form_Backtest::OnRestoreButtonClick() {
    const auto done = RunChange([&](std::optional<std::uint32_t> consent) { return kept_.Restore(consent); });
    if (!done) return;
    ui_.SetText(BacktestControl::HistoryBox, history::Normalised(done->status.history));
    Show(done->status.history);
}

void Form_Backtest::OnExportButtonClick() {
    const std::optional<std::string> text = kept_.ExportText();
    if (!text) {
        ui_.SetText(BacktestControl::StoreNote, kNothingToExport);
        return;
    }
    if (ui_.SaveTextFile(kHistoryFiles, kExportName, *text)) {
        ui_.SetText(BacktestControl::StoreNote, kExported);
    }
}

void Form_Backtest::OnExportAsideButtonClick() {
    const std::vector<std::string> names = kept_.SetAsideFiles();
    if (names.empty()) {
        ui_.SetText(BacktestControl::StoreNote, kNothingSetAside);
        return;
    }
    // The newest; the others stay where they are, and the note says how many.
    const std::string& name = names.back();
    const std::optional<std::string> bytes = kept_.ReadSetAside(name);
    // A set-aside file that cannot be read stops here without a note.
    if (!bytes) return;
    // The note changes only when the save reports success.
    if (ui_.SaveTextFile(kHistoryFiles, name, *bytes)) {
        ui_.SetText(BacktestControl::StoreNote, ExportedAsideSentence(name, names.size() - 1, kept_.Where()));
    }
}

void Form_Backtest::OnForgetButtonClick() {
    RunChange([&](std::optional<std::uint32_t> consent) { return kept_.Forget(consent); });
}

void Form_Backtest::OnCopyButtonClick() { ui_.CopyToClipboard(CopyText(result_, skipped_, Columns::Plan)); }

void Form_Backtest::OnSaveChartButtonClick() {
    if (result_.rows.empty()) {
        ui_.SetText(BacktestControl::ChartNote, kNoChartYet);
        return;
    }
    if (ui_.SaveTextFile(kChartFiles, kChartsName, charts::WholeChartsSvg(result_, history_))) {
        ui_.SetText(BacktestControl::ChartNote, kChartSaved);
    }
}

// Any chart other than the record counts the history's draws.
std::size_t Form_Backtest::RowsOf(ControlId chart) const {
    return chart == BacktestControl::RecordChart ? result_.rows.size() : history_.draws.size();
}

// The width is stored for Show. A following chart is refitted to the newest rows at every paint
// and keeps its focus in view; a chart moved away from the newest row keeps its view.
void Form_Backtest::OnPaintChart(ControlId chart, canvas::Canvas& canvas, double width, double height) {
    ChartState& state = StateOf(chart);
    state.width = width;
    if (state.follows) {
        const std::optional<std::size_t> focus = state.view.focus;
        state.view = charts::Newest(RowsOf(chart), width);
        if (focus) state.view = charts::Around(state.view, RowsOf(chart), *focus);
    }
    if (chart == BacktestControl::RecordChart) {
        charts::DrawBacktest(canvas, result_, state.view, {width, height});
    } else {
        charts::DrawTrend(canvas, history_, state.view, {width, height});
    }
}

// Keys move from the focus or, with none, from the last row in view. A page is the rows in view,
// at least 1. Example: 250 rows, view from 150 of 100 rows, no focus: at = min(249, 249) = 249,
// and PageBack gives 149.
void Form_Backtest::OnMoveInChart(ControlId chart, const ChartInput& input) {
    using Kind = ChartInput::Kind;
    const std::size_t rows = RowsOf(chart);
    ChartState& state = StateOf(chart);
    if (rows == 0 || input.kind == Kind::PointerGone) return;
    const std::size_t last = rows - 1;
    const std::size_t page = std::max<std::size_t>(state.view.count, 1);
    const std::size_t at = state.view.focus.value_or(std::min(last, state.view.first + page - 1));
    std::size_t focus = at;
    switch (input.kind) {
        case Kind::Previous: focus = at == 0 ? 0 : at - 1; break;
        case Kind::Next: focus = std::min(last, at + 1); break;
        case Kind::First: focus = 0; break;
        case Kind::Last: focus = last; break;
        case Kind::PageBack: focus = at < page ? 0 : at - page; break;
        case Kind::PageOn: focus = std::min(last, at + page); break;
        case Kind::Pointer: {
            // A point over no row changes nothing.
            const std::optional<std::size_t> under = charts::RowAt(state.view, input.width, input.x);
            if (!under) return;
            focus = *under;
            break;
        }
        case Kind::PointerGone: return;
    }
    // The same focus again means no redraw and no new note.
    if (state.view.focus == focus) return;
    state.view = charts::Around(state.view, rows, focus);
    // Following stays on only while the newest row has the focus, so later paints keep refitting
    // to new rows; any older focus freezes the view.
    state.follows = focus == last;
    ui_.Redraw(chart);
    ui_.SetText(BacktestControl::ChartNote, chart == BacktestControl::RecordChart
                                                ? charts::DescribeRow(result_, focus)
                                                : charts::DescribeDraw(history_, focus));
}
