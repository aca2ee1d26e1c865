// The grouping state's operations: pool removal and the draw-digit assignment.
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

std::array<std::string, 6> CandidateTexts(std::string_view draw) {
    const SmallInt v = ToSmallInt(draw, "开奖号");
    const SmallInt c1 = CheckedSubtract(9, v, "候选数");
    // C2 to C5 never fail: C2 reaches 32768 for v = 32767, so they are 32 bits wide.
    const std::int32_t c2 = c1 == 5 ? 0 : c1 == 0 ? 5 : 10 - c1;
    const std::int32_t c3 = std::abs(c2 - 5);
    const std::int32_t c4 = 9 - c3;
    std::optional<std::int32_t> c5;
    if (c4 > 0) c5 = std::abs(c4 - 5);
    SmallInt c6 = 0;
    if (c5.value_or(0) > 0) c6 = static_cast<SmallInt>(9 - std::abs(*c5 - 5));

    return {
        DecimalText(c1), DecimalText(c2), DecimalText(c3),
        DecimalText(c4), c5 ? DecimalText(*c5) : std::string(), DecimalText(c6),
    };
}

void AssignDrawDigit(State& state, UiOps& ui, std::string draw) {
    // An unset C5 reads as the empty text, which any non-empty pool "contains": the
    // search then stops there, placing nothing and showing nothing.
    for (const std::string& candidate : CandidateTexts(draw)) {
        if (Contains(state.DigitPool, candidate)) {
            state.DrawGroup += candidate;
            RemoveFromPool(state, candidate);
            return;
        }
    }
    ui.ShowMessage(kNoGroupMessage, kNoGroupTitle);
}

}  // namespace WindowsDB
