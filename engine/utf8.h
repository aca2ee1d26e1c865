// Where the characters of a UTF-8 text begin and end, for code that cuts, quotes or
// deletes texts one character at a time. A character is well-formed as RFC 3629
// defines it: the shortest form, no surrogate (U+D800 to U+DFFF), nothing above
// U+10FFFF. Any other byte counts as one character of its own, so a text of any
// bytes steps forward and back in bounded steps.
#pragma once

#include <cstddef>
#include <string_view>

namespace utf8 {

constexpr bool IsContinuation(char byte) { return (static_cast<unsigned char>(byte) & 0xC0) == 0x80; }

// The bytes a lead byte announces: 1 to 4; 1 for a byte that cannot start a character
// (C0, C1 and F5 to FF never can: they only begin overlong forms or values above
// U+10FFFF).
constexpr std::size_t AnnouncedLength(char byte) {
    const auto code = static_cast<unsigned char>(byte);
    if (code >= 0xF0 && code <= 0xF4) return 4;
    if (code >= 0xE0 && code <= 0xEF) return 3;
    if (code >= 0xC2 && code <= 0xDF) return 2;
    return 1;
}

// Whether `second` may follow the lead byte `lead` of a multi-byte character. Most
// lead bytes take any continuation byte; four of them narrow it, which rules out the
// overlong forms (E0, F0), the surrogates (ED) and the values past U+10FFFF (F4).
constexpr bool FitsLead(char lead, char second) {
    const auto next = static_cast<unsigned char>(second);
    switch (static_cast<unsigned char>(lead)) {
        case 0xE0: return next >= 0xA0 && next <= 0xBF;
        case 0xED: return next >= 0x80 && next <= 0x9F;
        case 0xF0: return next >= 0x90 && next <= 0xBF;
        case 0xF4: return next >= 0x80 && next <= 0x8F;
        default: return IsContinuation(second);
    }
}

// The byte length of the character `text` starts with: a lead byte and the
// continuation bytes it announces, or 1 for a stray, cut-off or ill-formed byte.
// 0 for "".
constexpr std::size_t FirstCharLength(std::string_view text) {
    if (text.empty()) return 0;
    const std::size_t announced = AnnouncedLength(text.front());
    if (announced == 1 || announced > text.size()) return 1;
    if (!FitsLead(text[0], text[1])) return 1;
    for (std::size_t i = 2; i < announced; ++i) {
        if (!IsContinuation(text[i])) return 1;
    }
    return announced;
}

// Whether `text` starts with a complete, well-formed character (ASCII included).
constexpr bool StartsWithValidChar(std::string_view text) {
    return !text.empty() && (FirstCharLength(text) > 1 || static_cast<unsigned char>(text.front()) < 0x80);
}

// The code point of the well-formed character `text` starts with; only for a text
// that StartsWithValidChar.
constexpr char32_t FirstCodePoint(std::string_view text) {
    const std::size_t length = FirstCharLength(text);
    constexpr unsigned char kLeadBits[] = {0, 0x7F, 0x1F, 0x0F, 0x07};
    char32_t code = static_cast<unsigned char>(text[0]) & kLeadBits[length];
    for (std::size_t i = 1; i < length; ++i) code = (code << 6) | (static_cast<unsigned char>(text[i]) & 0x3Fu);
    return code;
}

// The byte length of the character `text` ends with, by the same rules read
// backwards: at most 4 bytes. 0 for "".
constexpr std::size_t LastCharLength(std::string_view text) {
    if (text.empty()) return 0;
    std::size_t length = 1;
    while (length < 4 && length < text.size() && IsContinuation(text[text.size() - length])) ++length;
    if (FirstCharLength(text.substr(text.size() - length)) == length) return length;
    return 1;
}

}  // namespace utf8
