// Sifting the 1000 numbers by a plan: the number sets, each number's count of
// failed conditions held bit-sliced, and the bet lists, figures and verdicts they give.
#include "engine/plan.h"

#include <algorithm>

#include "engine/plan_cut.h"

namespace plan {
namespace {

// The bits of the last word that stand for numbers; the others stay clear.
constexpr std::uint64_t kLastWordMask = (std::uint64_t{1} << (kNumbers % 64)) - 1;

// The numbers whose count of failed conditions, held bit-sliced in `planes` (plane
// i the bit 2^i of each number's count), is at most `most`.
template <std::size_t Planes>
NumberSet CountAtMost(const std::array<NumberSet, Planes>& planes, int used, int most) {
    NumberSet greater;
    NumberSet equal = NumberSet::All();
    for (int i = used - 1; i >= 0; --i) {
        const NumberSet& plane = planes.at(static_cast<std::size_t>(i));
        if (((most >> i) & 1) != 0) {
            equal &= plane;
        } else {
            greater |= equal & plane;
            equal &= ~plane;
        }
    }
    return ~greater;
}

}  // namespace

NumberSet NumberSet::All() {
    NumberSet all;
    all.words_.fill(~std::uint64_t{0});
    all.words_.back() = kLastWordMask;
    return all;
}

int NumberSet::Count() const {
    int count = 0;
    for (const std::uint64_t word : words_) count += std::popcount(word);
    return count;
}

NumberSet NumberSet::operator~() const {
    NumberSet inverse;
    for (std::size_t w = 0; w < kWords; ++w) inverse.words_[w] = ~words_[w];
    inverse.words_.back() &= kLastWordMask;
    return inverse;
}

NumberSet& NumberSet::operator&=(const NumberSet& other) {
    for (std::size_t w = 0; w < kWords; ++w) words_[w] &= other.words_[w];
    return *this;
}

NumberSet& NumberSet::operator|=(const NumberSet& other) {
    for (std::size_t w = 0; w < kWords; ++w) words_[w] |= other.words_[w];
    return *this;
}

NumberSet& NumberSet::operator^=(const NumberSet& other) {
    for (std::size_t w = 0; w < kWords; ++w) words_[w] ^= other.words_[w];
    return *this;
}

std::variant<Sieve, Fault> Sift(const Plan& plan, const Bets::Reading* last) {
    if (plan.last_draw_line != 0 && last == nullptr) return cut::NoLastDraw(plan.last_draw_line);
    Sieve sieve;
    sieve.tolerance = plan.tolerance;
    sieve.conditions.reserve(plan.conditions.size());
    std::optional<NumberSet> last_keeps;
    for (const Condition& condition : plan.conditions) {
        Sifted& sifted = sieve.conditions.emplace_back();
        sifted.line = condition.line;
        if (condition.cut == CutSource::LastDraw) {
            if (!last_keeps) last_keeps = cut::KeptBy(last->split);
            sifted.keeps = *last_keeps;
            sifted.cut_line = last->line;
            sifted.without_candidate = last->without_candidate;
        } else {
            sifted.keeps = condition.keeps;
            if (condition.cut) {
                sifted.cut_line = condition.reading.line;
                sifted.without_candidate = condition.reading.without_candidate;
            }
        }
    }

    // Each number's count of failed conditions, bit-sliced: adding a condition is a
    // ripple-carry addition of its failures, a few word operations per plane.
    constexpr std::size_t kPlanes = std::bit_width(static_cast<unsigned>(kMaxConditions));
    std::array<NumberSet, kPlanes> planes{};
    const auto used = static_cast<int>(std::bit_width(sieve.conditions.size()));
    for (const Sifted& sifted : sieve.conditions) {
        NumberSet carry = ~sifted.keeps;
        for (int i = 0; i < used; ++i) {
            NumberSet& plane = planes.at(static_cast<std::size_t>(i));
            const NumberSet next = plane & carry;
            plane ^= carry;
            carry = next;
        }
    }
    sieve.kept = CountAtMost(planes, used, plan.tolerance);
    sieve.one_over = CountAtMost(planes, used, plan.tolerance + 1) & ~sieve.kept;
    return sieve;
}

Figures Tally(const Sieve& sieve) {
    Figures figures;
    Bets::BetLists& lists = figures.lists;
    lists.straight.reserve(static_cast<std::size_t>(sieve.kept.Count()));
    // Each kept number that is no triple marks its digit set, digits ascending.
    std::array<bool, kNumbers> sets{};
    sieve.kept.ForEach([&](int number) {
        const int x = number / 100;
        const int y = number / 10 % 10;
        const int z = number % 10;
        lists.straight.push_back({static_cast<char>('0' + x), static_cast<char>('0' + y), static_cast<char>('0' + z)});
        if (x == y && y == z) return;
        const auto [low, high] = std::minmax({x, y, z});
        sets.at(static_cast<std::size_t>(NumberOf(low, x + y + z - low - high, high))) = true;
    });
    // In this order the sets come out ascending.
    for (int a = 0; a < 10; ++a) {
        for (int b = a; b < 10; ++b) {
            for (int c = b; c < 10; ++c) {
                if (!sets.at(static_cast<std::size_t>(NumberOf(a, b, c)))) continue;
                const Bets::Bet bet = {static_cast<char>('0' + a), static_cast<char>('0' + b),
                                       static_cast<char>('0' + c)};
                (a == b || b == c ? lists.group3 : lists.group6).push_back(bet);
            }
        }
    }

    for (const Bets::Kind kind : Bets::kKinds) {
        KindFigures& kind_figures = figures.kinds.at(static_cast<std::size_t>(kind));
        kind_figures.count = static_cast<int>(Bets::ListOf(lists, kind).size());
        kind_figures.cost = kind_figures.count * Bets::kYuanPerBet;
        kind_figures.winning_draws = kind_figures.count * Bets::PrizeOf(kind).winning_draws;
        kind_figures.chance = kind_figures.winning_draws / static_cast<double>(kNumbers);
    }

    figures.conditions.reserve(sieve.conditions.size());
    for (const Sifted& sifted : sieve.conditions) {
        // Without this condition a number is kept when its other failures are at
        // most the tolerance: the numbers it fails that fail one too many.
        figures.conditions.push_back({sifted.line, sifted.keeps.Count(), (sieve.one_over & ~sifted.keeps).Count()});
    }
    return figures;
}

Verdict Judge(const Sieve& sieve, int number) {
    Verdict verdict;
    verdict.kept = sieve.kept.Has(number);
    for (const Sifted& sifted : sieve.conditions) {
        if (!sifted.keeps.Has(number)) verdict.broken.push_back(sifted.line);
    }
    return verdict;
}

}  // namespace plan
