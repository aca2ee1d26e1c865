// Fuzzes the import of a history, its normalised and saved texts, the back-test and
// its words: no crash, and what is read holds together.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>
#include <variant>

#include "engine/backtest.h"
#include "engine/history.h"
#include "engine/history_file.h"
#include "window/backtest_words.h"

namespace {

// Aborting makes any broken rule a crash that the fuzzer keeps.
void Require(bool condition) {
    if (!condition) std::abort();
}

// The empty text passes as digits.
bool IsDigits(std::string_view text) { return text.find_first_not_of("0123456789") == std::string_view::npos; }

void CheckHistory(const history::History& history) {
    for (const history::Draw& draw : history.draws) {
        for (const std::uint8_t digit : draw.digits) Require(digit <= 9);
        // A period is either absent or made of at least kMinPeriodDigits digits.
        Require(draw.period.empty() || (draw.period.size() >= history::kMinPeriodDigits && IsDigits(draw.period)));
        Require(draw.line >= 1);
    }
    int last_line = 0;
    for (const history::Skipped& skipped : history.skipped) {
        Require(skipped.line >= last_line);  // two objects of a JSON text may share a line
        last_line = skipped.line;
        // A skipped line is quoted without its line break and is never blank.
        Require(!skipped.text.empty() && skipped.text.find_first_of("\r\n") == std::string::npos);
        Require(!SkippedSentence(skipped).empty());
    }

    // The normalised text reads back as the same draws, at lines 1, 2, 3 ...; the saved
    // text loads back as exactly that.
    auto again = history::Import(history::Normalised(history));
    Require(std::holds_alternative<history::History>(again));
    const history::History& reread = std::get<history::History>(again);
    Require(history::SameDraws(history, reread) && reread.skipped.empty());
    for (std::size_t i = 0; i < reread.draws.size(); ++i) Require(reread.draws[i].line == static_cast<int>(i) + 1);
    auto loaded = history::LoadSaved(history::SavedText(history));
    Require(std::holds_alternative<history::History>(loaded) && std::get<history::History>(loaded) == reread);

    // One back-test row is expected for each draw after the first, so an empty history gives no
    // rows.
    const backtest::Result result = backtest::Run(history);
    const backtest::Summary& summary = result.summary;
    Require(result.rows.size() == (history.draws.empty() ? 0 : history.draws.size() - 1));
    Require(summary.tested == static_cast<int>(result.rows.size()) && summary.kept <= summary.tested);
    Require(summary.longest_not_kept <= summary.tested - summary.kept && summary.at_end.length <= summary.tested);
    const backtest::Against& chance = summary.chance;
    Require(chance.low <= chance.high && chance.low >= 0 && chance.high <= 1);
    Require(chance.p_low >= 0 && chance.p_low <= 1 && chance.p_high >= 0 && chance.p_high <= 1);
    // The two tail probabilities must cover all outcomes between them. The 1e-9 allows for
    // rounding.
    Require(chance.p_low + chance.p_high >= 1 - 1e-9);
    // The TooFew verdict appears exactly when fewer than kFewestRowsForVerdict rows were tested.
    Require((summary.tested < backtest::kFewestRowsForVerdict) == (chance.verdict == backtest::Verdict::TooFew));
    Require(result.coming.has_value() == !history.draws.empty());
    Require(!CopyText(result, history.skipped).empty());
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    for (const history::Order order : {history::Order::OldestFirst, history::Order::NewestFirst}) {
        auto imported = history::Import(text, order);
        if (const auto* history = std::get_if<history::History>(&imported)) {
            CheckHistory(*history);
        } else {
            const history::Fault& fault = std::get<history::Fault>(imported);
            // Only these three faults may come out of an import of any text.
            Require(fault.kind == history::FaultKind::PeriodTwice || fault.kind == history::FaultKind::TooManySkipped ||
                    fault.kind == history::FaultKind::TooManyDraws);
            // A repeated period names its earlier line first.
            Require(fault.kind != history::FaultKind::PeriodTwice || fault.first_line <= fault.second_line);
            Require(!FaultSentence(fault).empty());
        }
    }
    // Merged into itself, a history adds nothing.
    auto again = history::Import(text);
    if (const auto* history = std::get_if<history::History>(&again)) {
        // Merging a history with itself must report every draw as already present and none as
        // added.
        const history::Merged merged = history::Merge(*history, *history);
        Require(merged.outcome == history::MergeOutcome::Merged && merged.added == 0 &&
                merged.already == history->draws.size());
    }
    // A saved text that loads is exactly the text SavedText writes for it.
    auto loaded = history::LoadSaved(text);
    // Loading is only accepted for text that SavedText reproduces byte for byte.
    if (const auto* history = std::get_if<history::History>(&loaded)) Require(history::SavedText(*history) == text);
    return 0;
}
