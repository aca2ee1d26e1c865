// Text-to-integer conversion, decimal formatting and checked 16-bit arithmetic.
#include "platform/numbers.h"

#include <optional>

namespace {

constexpr std::string_view kRange = "-32768 到 32767";
constexpr std::size_t kExcerptChars = 24;

// At most kExcerptChars characters of `text`, cut on a character boundary, so that a
// 10,000-digit paste gives a readable message. Control characters show as U+FFFD:
// a NUL would otherwise end the message early wherever it is read as a C string.
std::string Excerpt(std::string_view text) {
    std::string excerpt;
    std::size_t chars = 0;
    for (const char byte : text) {
        const auto code = static_cast<unsigned char>(byte);
        const bool starts_char = (code & 0xC0) != 0x80;
        // A character is counted at each lead byte. Meeting the lead byte of the 25th character
        // cuts the text there, so 24 characters stay and the ellipsis appears only when more
        // followed.
        if (starts_char && chars++ == kExcerptChars) return excerpt + "…";
        // Every byte of a multi-byte character is 0x80 or more, so only ASCII control bytes are
        // replaced, each by one U+FFFD.
        if (code < 0x20 || code == 0x7F) {
            excerpt += "\uFFFD";
        } else {
            excerpt += byte;
        }
    }
    return excerpt;
}

std::string Prefix(std::string_view field) { return field.empty() ? "输入" : std::string(field); }

std::string ConversionMessage(std::string_view text, std::string_view field) {
    const std::string where = Prefix(field);
    // Only a text of nothing but spaces and tabs, the empty text included, gets the empty wording.
    // Any other text is quoted through Excerpt.
    if (text.find_first_not_of(" \t") == std::string_view::npos && text.find("\xE3\x80\x80") == std::string_view::npos) {
        return where + "是空的。请输入 " + std::string(kRange) + " 之间的整数。";
    }
    return where + "“" + Excerpt(text) + "”不是整数。请输入 " + std::string(kRange) + " 之间的整数。";
}

std::string OverflowMessage(std::string_view subject, std::string_view field) {
    return Prefix(field) + "“" + Excerpt(subject) + "”超出了 " + std::string(kRange) + " 的范围。";
}

// One character of the number syntax, with full-width forms folded onto ASCII.
enum class Symbol { Blank, Plus, Minus, Digit, Other };

struct Token {
    Symbol symbol;
    int digit;
    std::size_t length;  // bytes taken from the text
};

// rest must not be empty, since byte(0) reads its first byte. A byte that starts no known form
// becomes one Other token of length 1.
Token NextToken(std::string_view rest) {
    const auto byte = [&](std::size_t i) { return static_cast<unsigned char>(rest[i]); };
    const unsigned char c = byte(0);
    if (c >= '0' && c <= '9') return {Symbol::Digit, c - '0', 1};
    if (c == ' ' || c == '\t') return {Symbol::Blank, 0, 1};
    if (c == '+') return {Symbol::Plus, 0, 1};
    if (c == '-') return {Symbol::Minus, 0, 1};
    if (rest.size() >= 3) {
        // U+3000 ideographic space; U+FF0B, U+FF0D and U+FF10..U+FF19 (EF BC 8B/8D/90..99).
        if (c == 0xE3 && byte(1) == 0x80 && byte(2) == 0x80) return {Symbol::Blank, 0, 3};
        if (c == 0xEF && byte(1) == 0xBC) {
            const unsigned char last = byte(2);
            if (last == 0x8B) return {Symbol::Plus, 0, 3};
            if (last == 0x8D) return {Symbol::Minus, 0, 3};
            if (last >= 0x90 && last <= 0x99) return {Symbol::Digit, last - 0x90, 3};
        }
    }
    return {Symbol::Other, 0, 1};
}

}  // namespace

ConversionError::ConversionError(std::string text, std::string_view field)
    : std::runtime_error(ConversionMessage(text, field)), text_(std::move(text)) {}

OverflowError::OverflowError(std::string subject, std::string_view field)
    : std::overflow_error(OverflowMessage(subject, field)), subject_(std::move(subject)) {}

SmallInt ToSmallInt(std::string_view text, std::string_view field) {
    std::string_view rest = text;
    const auto peek = [&]() -> std::optional<Token> {
        if (rest.empty()) return std::nullopt;
        return NextToken(rest);
    };
    // The error quotes the whole original text, not what remains of it.
    const auto fail = [&]() { return ConversionError(std::string(text), field); };

    // The accepted order is leading blanks, one optional sign, digits, then trailing blanks. "- 5"
    // fails because a blank after the sign is not skipped, and "+" alone has no digits.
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
        // For example, "40000" gives 4, 40, 400, 4000, then 40000 clamps to 32769. 32768 stays
        // below the clamp, so "-32768" still reaches -32768.
        magnitude = magnitude * 10 + token->digit;
        if (magnitude > kPastRange) magnitude = kPastRange;
        ++digits;
        rest.remove_prefix(token->length);
    }
    while (auto token = peek()) {
        if (token->symbol != Symbol::Blank) break;
        rest.remove_prefix(token->length);
    }
    // Syntax is checked before range, so "99999x" is a ConversionError, not an overflow.
    if (digits == 0 || !rest.empty()) throw fail();

    const long value = negative ? -magnitude : magnitude;
    // 32769 lies beyond both bounds, so a clamped magnitude overflows whatever the sign.
    if (value < kSmallIntMin || value > kSmallIntMax) throw OverflowError(std::string(text), field);
    return static_cast<SmallInt>(value);
}

std::string DecimalText(long long value) { return std::to_string(value); }

namespace {

SmallInt Checked(long exact, std::string_view calculation, std::string_view field) {
    // The exact value arrives as a long, which holds any sum or difference of two 16-bit values,
    // so the range test comes before narrowing. For example, CheckedAdd(32767, 1) raises with the
    // subject "32767 + 1".
    if (exact < kSmallIntMin || exact > kSmallIntMax) throw OverflowError(std::string(calculation), field);
    return static_cast<SmallInt>(exact);
}

std::string Operand(SmallInt value) {
    std::string text = DecimalText(value);
    // A negative right operand is wrapped in parentheses, so CheckedSubtract(5, -3) words its
    // calculation as "5 - (-3)".
    return value < 0 ? std::string("(").append(text).append(")") : text;
}

}  // namespace

SmallInt CheckedAdd(SmallInt a, SmallInt b, std::string_view field) {
    return Checked(long{a} + long{b}, DecimalText(a) + " + " + Operand(b), field);
}

SmallInt CheckedSubtract(SmallInt a, SmallInt b, std::string_view field) {
    return Checked(long{a} - long{b}, DecimalText(a) + " - " + Operand(b), field);
}
