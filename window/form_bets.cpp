// Form_Bets's handlers, written only against UiOps, the engine and the bet wording.
#include "window/form_bets.h"

#include <array>
#include <string>
#include <variant>
#include <vector>

#include "engine/plan.h"
#include "engine/text.h"
#include "window/plan_words.h"

namespace {

// Ties each of the three bet lists to its list control, its copy button, the member of BetLists
// that holds its bets and its kind, so the handlers below walk kLists instead of naming each list.
struct ListOfKind {
    BetControl list;
    BetControl copy;
    // A pointer to member: `lists_.*kind.bets` picks this kind's vector out of whichever BetLists
    // it is applied to.
    std::vector<Bets::Bet> Bets::BetLists::*bets;
    Bets::Kind kind;
};

constexpr std::array<ListOfKind, 3> kLists = {{
    {BetControl::StraightList, BetControl::CopyStraight, &Bets::BetLists::straight, Bets::Kind::Straight},
    {BetControl::Group3List, BetControl::CopyGroup3, &Bets::BetLists::group3, Bets::Kind::Group3},
    {BetControl::Group6List, BetControl::CopyGroup6, &Bets::BetLists::group6, Bets::Kind::Group6},
}};

// Whether `text` starts, after blanks, as a line or a draw does: with a digit or a
// dash, not with a keyword of a plan.
bool StartsAsLineOrDraw(std::string_view text) {
    // text::First yields the next character and its byte length, and a length of 0 ends the loop;
    // blank and invisible characters are skipped, so only the first visible character decides.
    for (text::Char next = text::First(text); next.length > 0; next = text::First(text)) {
        if (!text::IsBlank(next.code) && !text::IsInvisible(next.code)) {
            return text::DigitOf(next.code) >= 0 || text::Folded(next.code) == '-';
        }
        text.remove_prefix(next.length);
    }
    // Empty or all-blank text counts as starting like a line, so a bet-list fault may still be
    // shown for it.
    return true;
}

// Whether `text` is one line, line ends after it aside.
bool OneLine(std::string_view text) {
    // Trailing CR and LF are dropped first. Only line ends, or nothing, gives npos and counts as
    // one line. "123\r\n" gives end 2 and "123" has no line end, so it is one line; "1\n2" is not.
    const std::size_t end = text.find_last_not_of("\r\n");
    return end == std::string_view::npos || text.substr(0, end + 1).find_first_of("\r\n") == std::string_view::npos;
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
    last_line_ = line;
    // The first line is the main window's line; the conditions under it stay.
    const std::string text = ui_.Text(BetControl::InputBox);
    // With no '\n', find gives npos and min turns it into size(), so the whole box is replaced.
    // Otherwise everything from the first '\n' on is kept: box "old\nA" with line "new" becomes
    // "new\nA".
    const std::string wanted = std::string(line) + text.substr(std::min(text.find('\n'), text.size()));
    // The box's change works the lists out; the same text as last time notifies
    // nothing on some toolkits, and is worked out here instead.
    if (text == wanted) {
        OnInputBoxChange();
    } else {
        SetTextInStep(BetControl::InputBox, wanted);
    }
    ui_.Focus(BetControl::InputBox);
}

std::string Form_Bets::PlanForBacktest() const {
    std::string text = ui_.Text(BetControl::InputBox);
    const std::size_t first_end = std::min(text.find('\n'), text.size());
    // The first line is swapped for kLastDrawCondition only while it is still exactly the main
    // window's non-empty line. An edited first line is returned as typed. An empty box has an
    // empty first line, which never matches a non-empty line, so it returns "".
    if (!last_line_.empty() && std::string_view(text).substr(0, first_end) == last_line_) {
        text.replace(0, first_end, kLastDrawCondition);
    }
    return text;
}

void Form_Bets::RunHandler(ControlId control, Event event) {
    const auto named = control.As<BetControl>();
    if (event == Event::Change && named == BetControl::InputBox) return OnInputBoxChange();
    // Change matters only for the input box; every event other than Click is ignored from here on.
    if (event != Event::Click) return;
    if (named == BetControl::SeparatorButton) return OnSeparatorButtonClick();
    for (const ListOfKind& kind : kLists) {
        if (named == kind.copy) return OnCopyClick(named);
    }
}

void Form_Bets::ShowNothing(const std::string& why) {
    // Emptied so that a copy button pressed now copies nothing left over from an earlier input.
    lists_ = {};
    ui_.SetText(BetControl::GroupsNote, "");
    ui_.SetText(BetControl::StatusNote, why);
    ui_.SetItems(BetControl::ConditionsList, {});
    for (const ListOfKind& kind : kLists) ui_.SetItems(kind.list, {});
}

void Form_Bets::OnInputBoxChange() {
    const std::string text = ui_.Text(BetControl::InputBox);
    ui_.SetText(BetControl::CopyNote, "");
    const auto planned = plan::Read(text);
    std::optional<Bets::Reading> alone;  // a line or a draw alone
    // The whole text is read as a plan before this check, because either reading can be the one
    // used below.
    if (OneLine(text)) {
        auto reading = Bets::Read(text);
        if (const auto* fault = std::get_if<Bets::Fault>(&reading)) {
            // Meant as a line or a draw and none: the bet list's words.
            if (std::holds_alternative<plan::Fault>(planned) && StartsAsLineOrDraw(text)) {
                return ShowNothing(FaultText(*fault));
            }
        } else {
            alone = std::get<Bets::Reading>(std::move(reading));
        }
    }
    // Even a one-line text that reads as a bet line must also read as a plan, or the plan's fault
    // is shown.
    if (const auto* fault = std::get_if<plan::Fault>(&planned)) return ShowNothing(PlanFaultText(*fault));
    const auto& read_plan = std::get<plan::Plan>(planned);
    const auto last = Bets::Read(last_line_);
    // When the main window's line does not read, get_if gives null and Sift gets no last draw.
    const auto sifted = plan::Sift(read_plan, std::get_if<Bets::Reading>(&last));
    if (const auto* fault = std::get_if<plan::Fault>(&sifted)) return ShowNothing(PlanFaultText(*fault));
    const auto& sieve = std::get<plan::Sieve>(sifted);
    const plan::Figures figures = plan::Tally(sieve);
    ui_.SetItems(BetControl::ConditionsList, ConditionTexts(read_plan, sieve, figures));
    if (alone) {
        // A line alone takes its lists from its own split, while the conditions list above still
        // shows the plan's conditions.
        lists_ = Bets::ListBets(alone->split);
        ui_.SetText(BetControl::GroupsNote, GroupsText(alone->split));
        ui_.SetText(BetControl::StatusNote, LineStatusText(*alone, lists_));
    } else {
        lists_ = figures.lists;
        ui_.SetText(BetControl::GroupsNote, PlanSummaryText(read_plan));
        ui_.SetText(BetControl::StatusNote, PlanStatusText(sieve, figures));
    }
    for (const ListOfKind& kind : kLists) ui_.SetItems(kind.list, Items(lists_.*kind.bets));
}

void Form_Bets::OnCopyClick(BetControl button) {
    for (const ListOfKind& kind : kLists) {
        if (kind.copy != button) continue;
        // Copies lists_ as the last change of the input box left it.
        const std::vector<Bets::Bet>& bets = lists_.*kind.bets;
        const SeparatorWords& separator = kSeparators.at(separator_);
        ui_.CopyToClipboard(JoinBets(bets, separator.separator));
        ui_.SetText(BetControl::CopyNote, CopiedText(kind.kind, bets.size(), separator));
    }
}

void Form_Bets::OnSeparatorButtonClick() {
    // Cycles through kSeparators: with three entries the index goes 0, 1, 2, 0.
    separator_ = (separator_ + 1) % kSeparators.size();
    ui_.SetText(BetControl::SeparatorButton, kSeparators.at(separator_).caption);
}
