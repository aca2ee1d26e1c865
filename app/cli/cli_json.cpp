// duanzu-cli's JSON, written by nlohmann-json with the keys in the order given.
#include "app/cli/cli_json.h"

#include <charconv>
#include <cmath>
#include <nlohmann/json.hpp>
#include <string_view>

#include "window/backtest_words.h"
#include "window/bet_words.h"

namespace {

using Json = nlohmann::ordered_json;

// One object on one line; bytes that are no UTF-8 as U+FFFD, as JSON must be.
std::string Line(const Json& value) { return value.dump(-1, ' ', false, Json::error_handler_t::replace) + "\n"; }

// Each bet is written as BetText gives it, in the order of the vector; an empty vector still gives
// [] and not null, because the value starts as an array.
Json BetList(const std::vector<Bets::Bet>& bets) {
    Json list = Json::array();
    for (const Bets::Bet& bet : bets) list.push_back(BetText(bet));
    return list;
}

// A share rounded to `decimals` places: the double nearest that decimal, which the
// writer gives as the decimal itself (0.82, 0.333333, 1.0).
double Rounded(double share, int decimals) {
    // The share is scaled, rounded half away from zero and scaled back: 0.8234567 with 6 decimals
    // gives llround(823456.7) = 823457, then 823457 / 1e6 = 0.823457.
    const double scale = std::pow(10.0, decimals);
    return static_cast<double>(std::llround(share * scale)) / scale;
}

// A probability to six significant digits (0.448632, 1.23457e-05): small ones stay
// readable, and every platform writes the same digits.
double Significant(double probability) {
    // Zero and anything below it come out as a plain 0 and skip the text round trip.
    if (probability <= 0) return 0;
    char text[32];
    // Scientific with precision 5 gives one digit before the point and five after, so six
    // significant digits: 0.0000123456789 becomes "1.23457e-05", which from_chars reads back as
    // the nearest double. If the reading fails, from_chars leaves `value` as it was, so the
    // unrounded probability is written.
    const std::to_chars_result written =
        std::to_chars(text, text + sizeof text, probability, std::chars_format::scientific, 5);
    double value = probability;
    std::from_chars(text, written.ptr, value);
    return value;
}

// TooFew breaks out to the final return, and so does any value outside the listed enumerators, so
// all of those print "too_few".
std::string_view VerdictName(backtest::Verdict verdict) {
    switch (verdict) {
        case backtest::Verdict::Below: return "below";
        case backtest::Verdict::Within: return "within";
        case backtest::Verdict::Above: return "above";
        case backtest::Verdict::TooFew: break;
    }
    return "too_few";
}

// NotADraw, like any unlisted value, falls through to "not_a_draw".
std::string_view ReasonName(history::SkipReason reason) {
    switch (reason) {
        case history::SkipReason::NoPeriod: return "no_period";
        case history::SkipReason::MoreNumbers: return "more_numbers";
        case history::SkipReason::NotADraw: break;
    }
    return "not_a_draw";
}

// {"straight": …, "group3": …, "group6": …}: one value for each kind of bet.
template <typename Value>
Json ByKind(Value value) {
    // kKeys is indexed by the kind's numeric value, so its order must match Bets::Kind's
    // enumerators. The ordered_json object keeps the keys in the order Bets::kKinds gives them.
    constexpr std::string_view kKeys[] = {"straight", "group3", "group6"};
    Json json;
    for (const Bets::Kind kind : Bets::kKinds) json[std::string(kKeys[static_cast<std::size_t>(kind)])] = value(kind);
    return json;
}

// The digits are joined with no separator ({1, 2, 3} becomes "123"), unlike the spaced DigitsText
// in cli_kept.cpp.
std::string DigitsText(const history::Digits& digits) {
    std::string text;
    for (const std::uint8_t digit : digits) text += static_cast<char>('0' + digit);
    return text;
}

}  // namespace

std::string BetsJson(const std::string& line, const Bets::Split& split, const Bets::BetLists& lists) {
    Json json;
    json["line"] = line;
    json["groups"] = split.groups;
    json["straight"] = BetList(lists.straight);
    json["group3"] = BetList(lists.group3);
    json["group6"] = BetList(lists.group6);
    // This is the share of the 1000 possible draws that do not touch the split: 180 touching draws
    // give (1000 - 180) / 1000.0 = 0.82.
    json["chance"] = (1000 - Bets::TouchingCount(split)) / 1000.0;
    return Line(json);
}

std::string BacktestJson(const backtest::Result& result, const std::vector<history::Skipped>& skipped, bool broken) {
    Json rows = Json::array();
    for (const backtest::Row& row : result.rows) {
        Json object;
        object["period"] = row.period;
        object["draw"] = DigitsText(row.draw);
        object["line"] = row.line;
        object["next"] = DigitsText(row.next);
        object["kept"] = row.kept;
        // The chance is stored in thousandths: 820 becomes 0.82.
        object["chance"] = row.chance_permille / 1000.0;
        // "broken" is added only on request, so rows without a plan keep the same keys.
        if (broken) object["broken"] = row.broken;
        rows.push_back(std::move(object));
    }
    Json lines = Json::array();
    for (const history::Skipped& line : skipped) {
        Json object;
        object["line"] = line.line;
        object["text"] = line.text;
        object["reason"] = ReasonName(line.reason);
        lines.push_back(std::move(object));
    }
    const backtest::Summary& summary = result.summary;
    Json json;
    json["rows"] = std::move(rows);
    json["tested"] = summary.tested;
    json["kept"] = summary.kept;
    json["expected"] = Rounded(summary.chance.expected, 6);
    json["longest_not_kept"] = summary.longest_not_kept;
    json["skipped"] = std::move(lines);
    json["range"] = {Rounded(summary.chance.low, 6), Rounded(summary.chance.high, 6)};
    json["p_low"] = Significant(summary.chance.p_low);
    json["p_high"] = Significant(summary.chance.p_high);
    json["verdict"] = VerdictName(summary.chance.verdict);
    // "coming" is null when the result has no coming line.
    json["coming"] = result.coming ? Json(result.coming->line) : Json(nullptr);
    json["warnings"] = Warnings(result, skipped);
    return Line(json);
}

std::string PlanJson(const plan::Plan& plan, const plan::Figures& figures) {
    Json conditions = Json::array();
    // The loop stops at the shorter of the two lists, so a condition without figures, or figures
    // without a condition, is left out.
    for (std::size_t i = 0; i < plan.conditions.size() && i < figures.conditions.size(); ++i) {
        Json object;
        object["line"] = plan.conditions[i].line;
        object["text"] = plan.conditions[i].text;
        object["keeps"] = figures.conditions[i].keeps;
        object["costs"] = figures.conditions[i].costs;
        conditions.push_back(std::move(object));
    }
    // at() throws std::out_of_range when figures.kinds holds fewer entries than a kind's index.
    const auto figures_of = [&](Bets::Kind kind) -> const plan::KindFigures& {
        return figures.kinds.at(static_cast<std::size_t>(kind));
    };
    Json json;
    json["conditions"] = std::move(conditions);
    json["tolerance"] = plan.tolerance;
    json["straight"] = BetList(figures.lists.straight);
    json["group3"] = BetList(figures.lists.group3);
    json["group6"] = BetList(figures.lists.group6);
    json["counts"] = ByKind([&](Bets::Kind kind) { return figures_of(kind).count; });
    json["chance"] = ByKind([&](Bets::Kind kind) { return figures_of(kind).chance; });
    json["cost"] = ByKind([&](Bets::Kind kind) { return figures_of(kind).cost; });
    json["return"] = ByKind([](Bets::Kind kind) { return Bets::ExpectedReturn(kind); });
    return Line(json);
}

std::string KeptJson(const std::string& file, const history::History& history) {
    Json draws = Json::array();
    for (const history::Draw& draw : history.draws) {
        Json object;
        // A draw without a period is written as null, not as "".
        object["period"] = draw.period.empty() ? Json(nullptr) : Json(draw.period);
        object["draw"] = DigitsText(draw.digits);
        draws.push_back(std::move(object));
    }
    Json json;
    json["file"] = file;
    json["draws"] = std::move(draws);
    return Line(json);
}
