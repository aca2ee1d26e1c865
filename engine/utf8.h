// Where the characters of a UTF-8 text begin and end, for code that cuts, quotes or
// deletes texts one character at a time. Invalid bytes count as one character each,
// so a text of any bytes steps forward and back in bounded steps.
#pragma once

#include <cstddef>
#include <string_view>

namespace utf8 {

constexpr bool IsContinuation(char byte) { return (static_cast<unsigned char>(byte) & 0xC0) == 0x80; }

// The bytes a lead byte announces: 1 to 4; 1 for a byte that cannot start a character.
constexpr std::size_t AnnouncedLength(char byte) {
    const auto code = static_cast<unsigned char>(byte);
    if (code >= 0xF0 && code <= 0xF4) return 4;
    if (code >= 0xE0 && code <= 0xEF) return 3;
    if (code >= 0xC2 && code <= 0xDF) return 2;
    return 1;
}

// The byte length of the character `text` starts with: a lead byte and the
// continuation bytes it announces, or 1 for a stray or cut-off byte. 0 for "".
constexpr std::size_t FirstCharLength(std::string_view text) {
    if (text.empty()) return 0;
    const std::size_t announced = AnnouncedLength(text.front());
    if (announced > text.size()) return 1;
    for (std::size_t i = 1; i < announced; ++i) {
        if (!IsContinuation(text[i])) return 1;
    }
    return announced;
}

// Whether `text` starts with a complete, well-formed character (ASCII included).
constexpr bool StartsWithValidChar(std::string_view text) {
    return !text.empty() && (FirstCharLength(text) > 1 || static_cast<unsigned char>(text.front()) < 0x80);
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
