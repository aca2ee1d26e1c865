// Form_Backtest's handlers, written only against UiOps, the engine, the kept
// history and the back-test wording.
#include "window/form_backtest.h"

#include <string>
#include <variant>
#include <vector>

#include "window/backtest_words.h"

namespace {

// The title of the questions the window asks about the kept history.
constexpr std::string_view kQuestionTitle = "保存的历史";
constexpr std::string_view kCancel = "取消";
constexpr std::string_view kExportName = "开奖历史.txt";

std::string Joined(const std::vector<std::string>& lines) {
    std::string text;
    for (const std::string& line : lines) {
        if (!text.empty()) text += "\n";
        text += line;
    }
    return text;
}

std::string OrderCaption(history::Order order) {
    return order == history::Order::OldestFirst ? "顺序：旧的在前" : "顺序：新的在前";
}

}  // namespace

void Form_Backtest::Open() {
    ui_.Show();
    if (opened_) return;
    opened_ = true;
    LoadKept();
}

void Form_Backtest::RunHandler(ControlId control, Event event) {
    if (event == Event::Drop) {
        if (control == BacktestControl::HistoryBox) OnHistoryBoxDrop();
        return;
    }
    if (event != Event::Click) return;
    switch (control.As<BacktestControl>()) {
        case BacktestControl::RunButton: return OnRunButtonClick();
        case BacktestControl::OpenFileButton: return OnOpenFileButtonClick();
        case BacktestControl::OrderButton: return OnOrderButtonClick();
        case BacktestControl::RestoreButton: return OnRestoreButtonClick();
        case BacktestControl::ExportButton: return OnExportButtonClick();
        case BacktestControl::ExportAsideButton: return OnExportAsideButtonClick();
        case BacktestControl::ForgetButton: return OnForgetButtonClick();
        case BacktestControl::CopyButton: return OnCopyButtonClick();
        default: return;
    }
}

void Form_Backtest::LoadKept() {
    const kept::Status status = kept_.Look();
    if (status.standing == kept::Standing::Kept) {
        ui_.SetText(BacktestControl::HistoryBox, history::Normalised(status.history));
        Show(status.history);
    }
    ui_.SetText(BacktestControl::StoreNote, status.sentence);
}

void Form_Backtest::OnKeptFilesChanged() {
    if (!opened_) return;
    const kept::Status status = kept_.Look();
    std::string sentence = "另一个窗口或程序改动了保存的历史";
    if (status.standing == kept::Standing::Kept) {
        sentence += "：现在共 " + std::to_string(status.history.draws.size()) + " 期。";
    } else {
        sentence += "。" + status.sentence;
    }
    ui_.SetText(BacktestControl::StoreNote, sentence);
}

template <typename Change>
std::optional<kept::Done> Form_Backtest::RunChange(Change change) {
    kept::Outcome outcome = change(std::nullopt);
    while (const auto* question = std::get_if<kept::Question>(&outcome)) {
        if (!ui_.Ask(question->text, kQuestionTitle, question->yes, kCancel)) {
            ui_.SetText(BacktestControl::StoreNote, "已取消，保存的历史没有改变。");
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

void Form_Backtest::OnRunButtonClick() {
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

void Form_Backtest::Show(const history::History& history) {
    result_ = backtest::Run(history);
    skipped_ = history.skipped;
    ui_.SetText(BacktestControl::SummaryNote, Joined(SummaryLines(result_, skipped_)));
    std::vector<std::string> skipped;
    skipped.reserve(history.skipped.size());
    for (const history::Skipped& line : history.skipped) skipped.push_back(SkippedSentence(line));
    ui_.SetItems(BacktestControl::SkippedList, skipped);
    ui_.SetItems(BacktestControl::RowsTable, RowLines(result_));  // newest first
}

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

void Form_Backtest::OnOrderButtonClick() {
    order_ = order_ == history::Order::OldestFirst ? history::Order::NewestFirst : history::Order::OldestFirst;
    ui_.SetText(BacktestControl::OrderButton, OrderCaption(order_));
}

void Form_Backtest::OnRestoreButtonClick() {
    const auto done = RunChange([&](std::optional<std::uint32_t> consent) { return kept_.Restore(consent); });
    if (!done) return;
    ui_.SetText(BacktestControl::HistoryBox, history::Normalised(done->status.history));
    Show(done->status.history);
}

void Form_Backtest::OnExportButtonClick() {
    const std::optional<std::string> text = kept_.ExportText();
    if (!text) {
        ui_.SetText(BacktestControl::StoreNote, "还没有保存的历史可以导出。");
        return;
    }
    if (ui_.SaveTextFile(kHistoryFiles, kExportName, *text)) {
        ui_.SetText(BacktestControl::StoreNote, "已导出保存的历史。");
    }
}

void Form_Backtest::OnExportAsideButtonClick() {
    const std::vector<std::string> names = kept_.SetAsideFiles();
    if (names.empty()) {
        ui_.SetText(BacktestControl::StoreNote, "没有读不出而另存的历史文件。");
        return;
    }
    // The newest; the others stay where they are, and the note says how many.
    const std::string& name = names.back();
    const std::optional<std::string> bytes = kept_.ReadSetAside(name);
    if (!bytes) return;
    if (ui_.SaveTextFile(kHistoryFiles, name, *bytes)) {
        std::string sentence = "已导出另存的“" + name + "”。";
        if (names.size() > 1) {
            sentence += "另有 " + std::to_string(names.size() - 1) + " 个更早另存的文件在" + kept_.Where() + "。";
        }
        ui_.SetText(BacktestControl::StoreNote, sentence);
    }
}

void Form_Backtest::OnForgetButtonClick() {
    RunChange([&](std::optional<std::uint32_t> consent) { return kept_.Forget(consent); });
}

void Form_Backtest::OnCopyButtonClick() { ui_.CopyToClipboard(CopyText(result_, skipped_)); }
