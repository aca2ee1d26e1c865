// duanzu-cli's JSON.
#include "app/cli/cli_json.h"

#include <cmath>
#include <string_view>

#include "engine/numbers.h"
#include "window/bet_words.h"
#include "engine/utf8.h"

namespace {

// A JSON string: quotes, backslashes and control characters escaped, the common
// ones as \t, \n and \r and the rest as \u00XX, as Python's json module writes them.
std::string JsonString(std::string_view text) {
    constexpr std::string_view kShortControls = "\b\t\n\f\r";
    constexpr std::string_view kShortLetters = "btnfr";
    std::string json = "\"";
    for (const char c : text) {
        const auto code = static_cast<unsigned char>(c);
        const std::size_t short_escape = kShortControls.find(c);
        if (c == '"' || c == '\\') {
            json += '\\';
            json += c;
        } else if (short_escape != std::string_view::npos) {
            json += '\\';
            json += kShortLetters[short_escape];
        } else if (code < 0x20) {
            constexpr std::string_view kHex = "0123456789abcdef";
            json += "\\u00";
            json += kHex[code >> 4];
            json += kHex[code & 0xF];
        } else {
            json += c;
        }
    }
    return json + "\"";
}

std::string JsonBets(const std::vector<Bets::Bet>& bets) {
    std::string json = "[";
    for (const Bets::Bet& bet : bets) {
        if (json.size() > 1) json += ", ";
        json += JsonString(BetText(bet));
    }
    return json + "]";
}

// `units` / 10^decimals (not negative) as the shortest decimal with at least one
// digit after the point: 0.82, 0.856, 1.0.
std::string JsonDecimal(long long units, int decimals) {
    long long scale = 1;
    for (int i = 0; i < decimals; ++i) scale *= 10;
    std::string fraction = DecimalText(scale + units % scale).substr(1);
    while (fraction.size() > 1 && fraction.back() == '0') fraction.pop_back();
    return DecimalText(units / scale) + "." + fraction;
}

// The chance that a random draw keeps the cut: the kept numbers out of 1000.
std::string JsonChance(const Bets::Split& split) { return JsonDecimal(1000 - Bets::TouchingCount(split), 3); }

}  // namespace

std::string BetsJson(const std::string& line, const Bets::Split& split, const Bets::BetLists& lists) {
    std::string json = "{\"line\": " + JsonString(line) + ", \"groups\": [";
    for (std::size_t g = 0; g < split.groups.size(); ++g) {
        if (g > 0) json += ", ";
        json += JsonString(split.groups.at(g));
    }
    json += "], \"straight\": " + JsonBets(lists.straight) + ", \"group3\": " + JsonBets(lists.group3) +
            ", \"group6\": " + JsonBets(lists.group6) + ", \"chance\": " + JsonChance(split) + "}\n";
    return json;
}

namespace {

// `text` with every byte that is no UTF-8 as U+FFFD, as JSON must be.
std::string ValidUtf8(std::string_view text) {
    std::string valid;
    valid.reserve(text.size());
    while (!text.empty()) {
        const std::size_t length = utf8::FirstCharLength(text);
        valid.append(utf8::StartsWithValidChar(text) ? text.substr(0, length) : "\uFFFD");
        text.remove_prefix(length);
    }
    return valid;
}

std::string JsonDigits(const history::Digits& digits) {
    std::string text = "\"";
    for (const std::uint8_t digit : digits) text += static_cast<char>('0' + digit);
    return text + "\"";
}

}  // namespace

// The rows oldest first, as the history runs, and the summary's counts.
std::string BacktestJson(const backtest::Result& result, const std::vector<history::Skipped>& skipped) {
    std::string json;
    json.reserve(100 * (result.rows.size() + 1));
    json += "{\"rows\": [";
    for (const backtest::Row& row : result.rows) {
        if (&row != result.rows.data()) json += ", ";
        json += "{\"period\": " + JsonString(row.period) + ", \"draw\": " + JsonDigits(row.draw) +
                ", \"line\": " + JsonString(row.line) + ", \"next\": " + JsonDigits(row.next) +
                ", \"kept\": " + (row.kept ? "true" : "false") +
                ", \"chance\": " + JsonDecimal(row.chance_permille, 3) + "}";
    }
    const backtest::Summary& summary = result.summary;
    json += "], \"tested\": " + DecimalText(summary.tested) + ", \"kept\": " + DecimalText(summary.kept) +
            ", \"expected\": " + JsonDecimal(std::llround(summary.expected * 1e6), 6) +
            ", \"longest_not_kept\": " + DecimalText(summary.longest_not_kept) + ", \"skipped\": [";
    for (const history::Skipped& line : skipped) {
        if (&line != skipped.data()) json += ", ";
        json += "{\"line\": " + DecimalText(line.line) + ", \"text\": " + JsonString(ValidUtf8(line.text)) + "}";
    }
    return json + "]}\n";
}
