// Fuzzes the text-to-integer conversion against a plain reference: fold the
// full-width forms and blanks, then read the digits as a number of any size.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <optional>
#include <string>
#include <string_view>

#include "engine/numbers.h"

namespace {

enum class Kind { Value, Conversion, Overflow };

struct Outcome {
    Kind kind;
    long value = 0;
};

// Replaces every occurrence of `from` in `text` by `to`.
void ReplaceAll(std::string& text, std::string_view from, std::string_view to) {
    for (std::size_t at = text.find(from); at != std::string::npos; at = text.find(from, at + to.size())) {
        text.replace(at, from.size(), to);
    }
}

Outcome Reference(std::string text) {
    // Each full-width form is a unique three-byte sequence, so folding it as bytes
    // cannot create or break another character.
    ReplaceAll(text, "\u3000", " ");
    ReplaceAll(text, "\uFF0B", "+");
    ReplaceAll(text, "\uFF0D", "-");
    for (char digit = '0'; digit <= '9'; ++digit) {
        const char32_t wide = U'\uFF10' + static_cast<char32_t>(digit - '0');
        const char full[] = {'\xEF', '\xBC', static_cast<char>(0x80 | (wide & 0x3F)), '\0'};
        ReplaceAll(text, full, std::string(1, digit));
    }
    const std::size_t first = text.find_first_not_of(" \t");
    if (first == std::string::npos) return {Kind::Conversion};
    text = text.substr(first, text.find_last_not_of(" \t") - first + 1);

    bool negative = false;
    if (text[0] == '+' || text[0] == '-') {
        negative = text[0] == '-';
        text.erase(0, 1);
    }
    if (text.empty() || text.find_first_not_of("0123456789") != std::string::npos) return {Kind::Conversion};
    const std::size_t significant = text.find_first_not_of('0');
    const std::string digits = significant == std::string::npos ? "0" : text.substr(significant);
    if (digits.size() > 5) return {Kind::Overflow};
    const long value = negative ? -std::stol(digits) : std::stol(digits);
    if (value < -32768 || value > 32767) return {Kind::Overflow};
    return {Kind::Value, value};
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string text(reinterpret_cast<const char*>(data), size);
    const Outcome expected = Reference(text);
    try {
        const SmallInt value = ToSmallInt(text);
        if (expected.kind != Kind::Value || expected.value != value) std::abort();
    } catch (const ConversionError& error) {
        if (expected.kind != Kind::Conversion || error.Text() != text) std::abort();
    } catch (const OverflowError&) {
        if (expected.kind != Kind::Overflow) std::abort();
    }
    return 0;
}
