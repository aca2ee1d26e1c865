// Form_Bets's handlers, written only against UiOps, the engine and the bet wording.
#include "window/form_bets.h"

#include <array>
#include <string>
#include <variant>
#include <vector>

namespace {

struct ListOfKind {
    BetControl list;
    BetControl copy;
    std::vector<Bets::Bet> Bets::BetLists::*bets;
    std::string_view kind;  // as the copy note names it
};

constexpr std::array<ListOfKind, 3> kLists = {{
    {BetControl::StraightList, BetControl::CopyStraight, &Bets::BetLists::straight, KindName(Bets::Kind::Straight)},
    {BetControl::Group3List, BetControl::CopyGroup3, &Bets::BetLists::group3, KindName(Bets::Kind::Group3)},
    {BetControl::Group6List, BetControl::CopyGroup6, &Bets::BetLists::group6, KindName(Bets::Kind::Group6)},
}};

// The separator button's caption for each separator, and what the copy note calls it.
struct SeparatorWords {
    Separator separator;
    std::string_view caption;
    std::string_view copied;  // "已复制直选 820 注，" + this
};

constexpr std::array<SeparatorWords, 3> kSeparators = {{
    {Separator::Newline, "分隔：换行", "每行一注"},
    {Separator::Blank, "分隔：空格", "以空格分隔"},
    {Separator::Comma, "分隔：逗号", "以逗号分隔"},
}};

// The counts and the chance, after the "无法段组！" notice of a draw that had one.
std::string StatusText(const Bets::Reading& reading, const Bets::BetLists& lists) {
    std::string text = NoGroupText(reading.without_candidate);
    if (!text.empty()) text += "\n";
    return text + CountsText(lists) + "\n" + ChanceText(reading.split);
}

std::vector<std::string> Items(const std::vector<Bets::Bet>& bets) {
    std::vector<std::string> items;
    items.reserve(bets.size());
    for (const Bets::Bet bet : bets) items.push_back(BetText(bet));
    return items;
}

}  // namespace

void Form_Bets::Open(std::string_view line) {
    ui_.Show();
    // The box's change works the lists out; the same text as last time notifies
    // nothing on some toolkits, and is worked out here instead.
    if (ui_.Text(BetControl::InputBox) == line) {
        OnInputBoxChange();
    } else {
        SetTextInStep(BetControl::InputBox, line);
    }
    ui_.Focus(BetControl::InputBox);
}

void Form_Bets::RunHandler(ControlId control, Event event) {
    const auto named = control.As<BetControl>();
    if (event == Event::Change && named == BetControl::InputBox) return OnInputBoxChange();
    if (event != Event::Click) return;
    if (named == BetControl::SeparatorButton) return OnSeparatorButtonClick();
    for (const ListOfKind& kind : kLists) {
        if (named == kind.copy) return OnCopyClick(named);
    }
}

void Form_Bets::OnInputBoxChange() {
    const auto reading = Bets::Read(ui_.Text(BetControl::InputBox));
    ui_.SetText(BetControl::CopyNote, "");
    if (const auto* fault = std::get_if<Bets::Fault>(&reading)) {
        lists_ = {};
        ui_.SetText(BetControl::GroupsNote, "");
        ui_.SetText(BetControl::StatusNote, FaultText(*fault));
    } else {
        const auto& read = std::get<Bets::Reading>(reading);
        lists_ = Bets::ListBets(read.split);
        ui_.SetText(BetControl::GroupsNote, GroupsText(read.split));
        ui_.SetText(BetControl::StatusNote, StatusText(read, lists_));
    }
    for (const ListOfKind& kind : kLists) ui_.SetItems(kind.list, Items(lists_.*kind.bets));
}

void Form_Bets::OnCopyClick(BetControl button) {
    for (const ListOfKind& kind : kLists) {
        if (kind.copy != button) continue;
        const std::vector<Bets::Bet>& bets = lists_.*kind.bets;
        const SeparatorWords& separator = kSeparators.at(separator_);
        ui_.CopyToClipboard(JoinBets(bets, separator.separator));
        ui_.SetText(BetControl::CopyNote, "已复制" + std::string(kind.kind) + " " + std::to_string(bets.size()) +
                                              " 注，" + std::string(separator.copied) + "。");
    }
}

void Form_Bets::OnSeparatorButtonClick() {
    separator_ = (separator_ + 1) % kSeparators.size();
    ui_.SetText(BetControl::SeparatorButton, kSeparators.at(separator_).caption);
}
