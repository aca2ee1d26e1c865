// How every message quotes what the user typed: a short excerpt that stays readable
// whatever was typed or pasted. The functions are internal to each file that
// includes them (static inline): shared out of line, they cost DuanZu.exe up to 4 KB,
// more than its size goal leaves.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

#include "engine/utf8.h"

// At most `limit` characters of `text`, cut on a character boundary and marked
// with "…", so that a pasted megabyte gives a readable message. Control characters
// and bytes that are no UTF-8 show as U+FFFD: a NUL would end the message early
// wherever it is read as a C string, and a toolkit may refuse invalid UTF-8.
static inline std::string Excerpt(std::string_view text, std::size_t limit) {
    constexpr std::string_view kReplacement = "\uFFFD";
    std::string excerpt;
    for (std::size_t chars = 0; !text.empty(); ++chars) {
        if (chars == limit) return excerpt.append("…");
        const std::size_t length = utf8::FirstCharLength(text);
        const auto first = static_cast<unsigned char>(text.front());
        const bool control = first < 0x20 || first == 0x7F;
        excerpt.append(!utf8::StartsWithValidChar(text) || control ? kReplacement : text.substr(0, length));
        text.remove_prefix(length);
    }
    return excerpt;
}

// The excerpt of at most 24 characters in Chinese quotation marks: “…”.
static inline std::string QuotedExcerpt(std::string_view text) { return "“" + Excerpt(text, 24) + "”"; }
