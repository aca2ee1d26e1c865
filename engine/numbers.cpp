// Text-to-integer conversion, decimal formatting and checked 16-bit arithmetic.
#include "engine/numbers.h"

#include <array>
#include <charconv>
#include <optional>

#include "engine/text.h"

namespace {

// One character of the number syntax, with full-width forms folded onto ASCII.
enum class Symbol { Blank, Plus, Minus, Digit, Other };

struct Token {
    Symbol symbol;
    int digit;
    std::size_t length;  // bytes taken from the text
};

// The number's blanks are its own, as the main window has always read them: space,
// tab and the ideographic space; full-width signs and digits as the engine folds
// them.
Token NextToken(std::string_view rest) {
    const text::Char next = text::First(rest);
    const char32_t code = text::Folded(next.code);
    if (code >= '0' && code <= '9') return {Symbol::Digit, static_cast<int>(code - '0'), next.length};
    if (next.code == ' ' || next.code == '\t' || next.code == 0x3000) return {Symbol::Blank, 0, next.length};
    if (code == '+') return {Symbol::Plus, 0, next.length};
    if (code == '-') return {Symbol::Minus, 0, next.length};
    return {Symbol::Other, 0, next.length};
}

}  // namespace

ConversionError::ConversionError(std::string text, Quantity quantity)
    : std::runtime_error("not an integer"), text_(std::move(text)), quantity_(quantity) {}

OverflowError::OverflowError(std::string text, std::string calculation, Quantity quantity)
    : std::overflow_error("outside the 16-bit range"),
      text_(std::move(text)),
      calculation_(std::move(calculation)),
      quantity_(quantity) {}

SmallInt ToSmallInt(std::string_view text, Quantity quantity) {
    std::string_view rest = text;
    const auto peek = [&]() -> std::optional<Token> {
        if (rest.empty()) return std::nullopt;
        return NextToken(rest);
    };
    const auto fail = [&]() { return ConversionError(std::string(text), quantity); };

    while (auto token = peek()) {
        if (token->symbol != Symbol::Blank) break;
        rest.remove_prefix(token->length);
    }
    bool negative = false;
    if (auto token = peek(); token && (token->symbol == Symbol::Plus || token->symbol == Symbol::Minus)) {
        negative = token->symbol == Symbol::Minus;
        rest.remove_prefix(token->length);
    }
    // The magnitude stops growing once it is past every 16-bit value, so no number
    // of digits can wrap it.
    constexpr long kPastRange = 32769;
    long magnitude = 0;
    std::size_t digits = 0;
    while (auto token = peek()) {
        if (token->symbol != Symbol::Digit) break;
        magnitude = magnitude * 10 + token->digit;
        if (magnitude > kPastRange) magnitude = kPastRange;
        ++digits;
        rest.remove_prefix(token->length);
    }
    while (auto token = peek()) {
        if (token->symbol != Symbol::Blank) break;
        rest.remove_prefix(token->length);
    }
    if (digits == 0 || !rest.empty()) throw fail();

    const long value = negative ? -magnitude : magnitude;
    if (value < kSmallIntMin || value > kSmallIntMax) throw OverflowError(std::string(text), {}, quantity);
    return static_cast<SmallInt>(value);
}

std::string DecimalText(long long value) {
    // std::to_chars: no locale and no printf machinery, which std::to_string brings
    // into a statically linked program.
    std::array<char, 24> digits{};  // a sign and the 19 digits of the longest long long
    const std::to_chars_result written = std::to_chars(digits.data(), digits.data() + digits.size(), value);
    return {digits.data(), written.ptr};
}

namespace {

// How an operand shows in a calculation: a negative one in brackets, "9 - (-3)".
std::string Operand(SmallInt value) {
    std::string text = DecimalText(value);
    return value < 0 ? "(" + text + ")" : text;
}

}  // namespace

SmallInt CheckedAdd(SmallInt a, SmallInt b, Quantity quantity) {
    const int exact = int{a} + int{b};
    if (exact < kSmallIntMin || exact > kSmallIntMax) {
        throw OverflowError({}, DecimalText(a) + " + " + Operand(b), quantity);
    }
    return static_cast<SmallInt>(exact);
}

SmallInt CheckedSubtract(SmallInt a, SmallInt b, Quantity quantity, std::string_view text) {
    const int exact = int{a} - int{b};
    if (exact < kSmallIntMin || exact > kSmallIntMax) {
        throw OverflowError(std::string(text), DecimalText(a) + " - " + Operand(b), quantity);
    }
    return static_cast<SmallInt>(exact);
}
