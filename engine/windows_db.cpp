// The grouping state's rules: pool removal, the complement pair, the draw-digit
// assignment and the cut-group line.
#include "engine/windows_db.h"

#include <cstdint>
#include <cstdlib>
#include <optional>

namespace WindowsDB {
namespace {

// Text search as the assignment needs it: the empty text is found in every text
// but the empty one, and nothing at all is found in the empty text.
bool Contains(std::string_view haystack, std::string_view needle) {
    return !haystack.empty() && haystack.find(needle) != std::string_view::npos;
}

}  // namespace

void RemoveFromPool(State& state, std::string_view text) {
    if (text.empty()) return;
    std::string kept;
    kept.reserve(state.DigitPool.size());
    std::string_view rest = state.DigitPool;
    for (auto at = rest.find(text); at != std::string_view::npos; at = rest.find(text)) {
        kept.append(rest.substr(0, at));
        rest.remove_prefix(at + text.size());
    }
    kept.append(rest);
    state.DigitPool = std::move(kept);
}

void StartCutGroup(State& state) {
    state.DigitPool = kFullPool;
    state.DrawGroup.clear();
}

void RefillPool(State& state) { state.DigitPool = kFullPool; }

void TakeComplementPair(State& state, const Draw& draw) {
    const SmallInt second = ToSmallInt(draw[1], Quantity::SecondDraw);
    const SmallInt first = ToSmallInt(draw[0], Quantity::FirstDraw);
    SmallInt sum = CheckedAdd(second, first, Quantity::DrawSum);
    const SmallInt third = ToSmallInt(draw[2], Quantity::ThirdDraw);
    sum = CheckedAdd(sum, third, Quantity::DrawSum);

    // The last character of the decimal text, so a negative sum gives the last
    // digit of its absolute value.
    const std::string sum_text = DecimalText(sum);
    state.SumTail = static_cast<SmallInt>(sum_text.back() - '0');
    const ComplementPair& row = ComplementPairs.at(static_cast<std::size_t>(state.SumTail));
    state.PairText = row.pair;
    RemoveFromPool(state, row.first_removed);
    RemoveFromPool(state, row.second_removed);
}

std::array<std::string, 6> CandidateTexts(std::string_view draw, Quantity quantity) {
    const SmallInt v = ToSmallInt(draw, quantity);
    const SmallInt c1 = CheckedSubtract(9, v, quantity, draw);
    // C2 to C5 never fail: C2 reaches 32768 for v = 32767, so they are 32 bits wide.
    const std::int32_t c2 = c1 == 5 ? 0 : c1 == 0 ? 5 : 10 - c1;
    const std::int32_t c3 = std::abs(c2 - 5);
    const std::int32_t c4 = 9 - c3;
    std::optional<std::int32_t> c5;
    if (c4 > 0) c5 = std::abs(c4 - 5);
    SmallInt c6 = 0;
    if (c5.value_or(0) > 0) c6 = static_cast<SmallInt>(9 - std::abs(*c5 - 5));

    return {
        DecimalText(c1), DecimalText(c2), DecimalText(c3), DecimalText(c4), c5 ? DecimalText(*c5) : std::string(),
        DecimalText(c6),
    };
}

bool AssignDrawDigit(State& state, std::string_view draw, Quantity quantity) {
    // An unset C5 reads as the empty text, which any non-empty pool "contains": the
    // search then stops there, placing nothing, and the draw digit counts as done.
    for (const std::string& candidate : CandidateTexts(draw, quantity)) {
        if (Contains(state.DigitPool, candidate)) {
            state.DrawGroup += candidate;
            RemoveFromPool(state, candidate);
            return true;
        }
    }
    return false;
}

std::string CutGroupLine(const State& state) { return state.PairText + "-" + state.DrawGroup + "-" + state.DigitPool; }

CutGroup CutGroupOf(const Draw& draw) {
    State state;
    StartCutGroup(state);
    TakeComplementPair(state, draw);
    CutGroup result;
    for (std::size_t i = 0; i < draw.size(); ++i) {
        result.without_candidate.at(i) = !AssignDrawDigit(state, draw.at(i), DrawQuantity(i));
    }
    result.line = CutGroupLine(state);
    return result;
}

}  // namespace WindowsDB
