// Fuzzes the reading of plans and what a plan gives: any text reads as a plan or
// one sentence naming a line; a plan's lists are ascending and agree with its
// counts, chances and verdicts; its normalised text reads back to the same lists.
#include <algorithm>
#include <array>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

#include "engine/bets.h"
#include "engine/plan.h"
#include "window/plan_words.h"

namespace {

// Every property below is checked through this, and an abort is what the fuzzing engine records as
// a failing input, so the check does not depend on assertions being enabled.
void Check(bool holds) {
    if (!holds) std::abort();
}

// std::adjacent_find with greater_equal stops at the first neighbouring pair whose left bet is not
// below the right one. Reaching the end therefore means the list is ascending and has no
// duplicates.
bool StrictlyAscending(const std::vector<Bets::Bet>& bets) {
    return std::adjacent_find(bets.begin(), bets.end(), std::greater_equal<>()) == bets.end();
}

// Each bet holds three digit characters, and subtracting '0' turns them into the digits
// plan::NumberOf takes. The result indexes arrays of plan::kNumbers entries through at().
std::size_t NumberOf(const Bets::Bet& bet) {
    return static_cast<std::size_t>(plan::NumberOf(bet[0] - '0', bet[1] - '0', bet[2] - '0'));
}

// The sieve of `plan` with `last` for 断组 上期, which a plan that needs it must have.
plan::Sieve SieveOf(const plan::Plan& plan, const Bets::Reading& last) {
    // A plan with a nonzero last_draw_line must refuse to sift without a last draw. The fault must
    // be NoLastDraw, name that same line, and have a sentence to show.
    if (plan.last_draw_line != 0) {
        const auto without = plan::Sift(plan, nullptr);
        Check(std::holds_alternative<plan::Fault>(without) &&
              std::get<plan::Fault>(without).kind == plan::FaultKind::NoLastDraw &&
              std::get<plan::Fault>(without).line == plan.last_draw_line);
        Check(!PlanFaultText(std::get<plan::Fault>(without)).empty());
    }
    // With the last draw given, sifting must succeed, and Check aborts before std::get could throw
    // on a fault.
    const auto sifted = plan::Sift(plan, &last);
    Check(std::holds_alternative<plan::Sieve>(sifted));
    return std::get<plan::Sieve>(sifted);
}

void CheckFigures(const plan::Plan& plan, const plan::Sieve& sieve, const plan::Figures& figures) {
    const Bets::BetLists& lists = figures.lists;
    // The straight list holds one bet per number the sieve kept.
    Check(static_cast<int>(lists.straight.size()) == sieve.kept.Count());
    for (const Bets::Kind kind : Bets::kKinds) {
        const std::vector<Bets::Bet>& bets = Bets::ListOf(lists, kind);
        const plan::KindFigures& kind_figures = figures.kinds.at(static_cast<std::size_t>(kind));
        // For each kind the list has no repeats. Its count, cost and winning draws are the per-bet
        // figures times the list's size.
        Check(StrictlyAscending(bets));
        Check(kind_figures.count == static_cast<int>(bets.size()));
        Check(kind_figures.cost == kind_figures.count * Bets::kYuanPerBet);
        Check(kind_figures.winning_draws == kind_figures.count * Bets::PrizeOf(kind).winning_draws);
        Check(kind_figures.chance >= 0 && kind_figures.chance <= 1);
    }
    for (const Bets::Bet& bet : lists.straight) {
        // Every straight bet must be a number the sieve judges kept.
        Check(plan::Judge(sieve, static_cast<int>(NumberOf(bet))).kept);
    }
    // The sets listed are exactly those of the kept numbers that are no triple.
    std::array<bool, plan::kNumbers> kept{};
    std::array<bool, plan::kNumbers> listed{};
    for (const Bets::Bet& bet : lists.straight) kept.at(NumberOf(bet)) = true;
    for (const Bets::Bet& bet : lists.group3) {
        // A group3 set is sorted and has exactly one equal neighbouring pair, because the two
        // comparisons must differ: 112 passes, while 111 and 123 fail.
        Check(bet[0] <= bet[1] && bet[1] <= bet[2] && (bet[0] == bet[1]) != (bet[1] == bet[2]));
        listed.at(NumberOf(bet)) = true;
    }
    for (const Bets::Bet& bet : lists.group6) {
        Check(bet[0] < bet[1] && bet[1] < bet[2]);
        listed.at(NumberOf(bet)) = true;
    }
    for (int n = 0; n < plan::kNumbers; ++n) {
        if (!listed.at(static_cast<std::size_t>(n))) continue;
        // n is a listed set with its digits in ascending order, so starting next_permutation from
        // those digits walks through every arrangement of them once.
        Bets::Bet arrangement = {static_cast<char>('0' + n / 100), static_cast<char>('0' + n / 10 % 10),
                                 static_cast<char>('0' + n % 10)};
        bool any_kept = false;
        do {
            any_kept = any_kept || kept.at(NumberOf(arrangement));
        } while (std::next_permutation(arrangement.begin(), arrangement.end()));
        Check(any_kept);
    }
    for (const Bets::Bet& bet : lists.straight) {
        Bets::Bet set = bet;
        std::sort(set.begin(), set.end());
        // Each kept number's sorted digits are either a triple, like 555, or a listed set.
        Check(set[0] == set[2] || listed.at(NumberOf(set)));
    }

    Check(figures.conditions.size() == plan.conditions.size() && sieve.conditions.size() == plan.conditions.size());
    int kept_by_all = plan::kNumbers;
    for (std::size_t i = 0; i < figures.conditions.size(); ++i) {
        const plan::ConditionFigures& condition = figures.conditions[i];
        // The condition figures, the sieve's conditions and the plan's conditions must be in the
        // same order, matched by line.
        Check(condition.line == plan.conditions[i].line && condition.line == sieve.conditions[i].line);
        Check(condition.keeps >= 0 && condition.keeps <= plan::kNumbers);
        // A condition's costs plus the kept count may not exceed the number of all numbers.
        Check(condition.costs >= 0 && condition.costs + static_cast<int>(lists.straight.size()) <= plan::kNumbers);
        kept_by_all = std::min(kept_by_all, condition.keeps);
    }
    // Without a tolerance nothing is kept that a condition does not keep alone.
    if (plan.tolerance == 0) Check(static_cast<int>(lists.straight.size()) <= kept_by_all);
    Check(!PlanStatusText(sieve, figures).empty());
    Check(ConditionTexts(plan, sieve, figures).size() == plan.conditions.size());
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view input(reinterpret_cast<const char*>(data), size);
    // The last draw for 断组 上期, from the input's length.
    const std::string draw = std::to_string(plan::kNumbers + static_cast<int>(size % 1000)).substr(1);
    // std::get throws unless Read accepts the draw, so every draw text built above must read as a
    // Reading.
    const Bets::Reading last = std::get<Bets::Reading>(Bets::Read(draw));

    const auto read = plan::Read(input);
    if (const auto* fault = std::get_if<plan::Fault>(&read)) {
        Check(fault->line >= 1);
        const std::string sentence = PlanFaultText(*fault);
        Check(sentence.starts_with("第 ") && sentence.size() < 600);
        return 0;
    }
    const auto& plan = std::get<plan::Plan>(read);
    Check(plan.tolerance == 0 || plan.tolerance < static_cast<int>(plan.conditions.size()));
    const plan::Sieve sieve = SieveOf(plan, last);
    const plan::Figures figures = plan::Tally(sieve);
    CheckFigures(plan, sieve, figures);

    // The normal text must be a fixed point: reading it back gives a plan with the same normal
    // text and the same tolerance, and re-sifting with the same last draw gives the same three
    // lists.
    const std::string normal = plan::NormalText(plan);
    const auto again = plan::Read(normal);
    Check(std::holds_alternative<plan::Plan>(again));
    const auto& reread = std::get<plan::Plan>(again);
    Check(plan::NormalText(reread) == normal && reread.tolerance == plan.tolerance);
    const plan::Figures figures_again = plan::Tally(SieveOf(reread, last));
    Check(figures_again.lists.straight == figures.lists.straight &&
          figures_again.lists.group3 == figures.lists.group3 && figures_again.lists.group6 == figures.lists.group6);
    return 0;
}
