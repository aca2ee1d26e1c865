// Form_Backtest's handlers, written only against UiOps, the engine and the
// back-test wording.
#include "window/form_backtest.h"

#include <string>
#include <variant>
#include <vector>

#include "engine/history_file.h"
#include "window/backtest_words.h"

namespace {

// The kept history's name among the files the program keeps.
constexpr std::string_view kKeptHistory = "history";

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
    if (event != Event::Click) return;
    switch (control.As<BacktestControl>()) {
        case BacktestControl::RunButton: return OnRunButtonClick();
        case BacktestControl::OpenFileButton: return OnOpenFileButtonClick();
        case BacktestControl::OrderButton: return OnOrderButtonClick();
        case BacktestControl::ForgetButton: return OnForgetButtonClick();
        case BacktestControl::CopyButton: return OnCopyButtonClick();
        default: return;
    }
}

void Form_Backtest::LoadKept() {
    const std::optional<std::string> kept = ui_.Kept().Read(kKeptHistory);
    if (!kept) return;
    const auto loaded = history::LoadSaved(*kept);
    if (const auto* fault = std::get_if<history::Fault>(&loaded)) {
        // Never overwritten in silence: the next save would replace it.
        const std::string aside = ui_.Kept().SetAside(kKeptHistory);
        ui_.SetText(BacktestControl::StoreNote, FaultSentence(*fault, aside));
        return;
    }
    const auto& saved = std::get<history::History>(loaded);
    ui_.SetText(BacktestControl::HistoryBox, history::Normalised(saved));
    Show(saved);
    ui_.SetText(BacktestControl::StoreNote, "已读入上次保存的 " + std::to_string(saved.draws.size()) + " 期开奖。");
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
    ui_.Kept().Write(kKeptHistory, history::SavedText(read));
    ui_.SetText(BacktestControl::StoreNote,
                "已保存 " + std::to_string(read.draws.size()) + " 期开奖，下次启动时自动读入。");
}

void Form_Backtest::Show(const history::History& history) {
    result_ = backtest::Run(history);
    skipped_ = history.skipped.size();
    ui_.SetText(BacktestControl::SummaryNote, Joined(SummaryLines(result_, skipped_)));
    std::vector<std::string> skipped;
    skipped.reserve(history.skipped.size());
    for (const history::Skipped& line : history.skipped) skipped.push_back(SkippedSentence(line));
    ui_.SetItems(BacktestControl::SkippedList, skipped);
    ui_.SetItems(BacktestControl::RowsTable, RowLines(result_));  // newest first
}

void Form_Backtest::OnOpenFileButtonClick() {
    const std::optional<ChosenFile> file = ui_.ChooseTextFile(history::kMaxTextBytes);
    if (!file) return;
    if (file->too_large) {
        ui_.SetText(BacktestControl::SummaryNote,
                    FaultSentence({history::FaultKind::TooLong, static_cast<std::size_t>(file->size)}));
        return;
    }
    ui_.SetText(BacktestControl::HistoryBox, file->bytes);
    OnRunButtonClick();
}

void Form_Backtest::OnOrderButtonClick() {
    order_ = order_ == history::Order::OldestFirst ? history::Order::NewestFirst : history::Order::OldestFirst;
    ui_.SetText(BacktestControl::OrderButton, OrderCaption(order_));
}

void Form_Backtest::OnForgetButtonClick() {
    ui_.Kept().Remove(kKeptHistory);
    ui_.SetText(BacktestControl::StoreNote, "已删除保存的历史，下次启动时不再读入。");
}

void Form_Backtest::OnCopyButtonClick() { ui_.CopyToClipboard(CopyText(result_, skipped_)); }
