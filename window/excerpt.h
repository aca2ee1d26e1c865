// How every message quotes what the user typed: a short excerpt that stays readable
// whatever was typed or pasted. The functions are internal to each file that
// includes them (static inline): shared out of line, they cost DuanZu.exe up to 4 KB,
// more than its size goal leaves.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

#include "engine/text.h"
#include "engine/utf8.h"

// Characters that an excerpt writes out as "\uXXXX" (above U+FFFF "\UXXXXXXXX")
// instead of passing on: the C0 and C1 controls and DEL, which end, break or hide a
// text (a NUL ends a message wherever it is read as a C string), the line and
// paragraph separators, the marks, embeddings, overrides and isolates of
// bidirectional text, which reorder what follows them, so that a pasted U+202E would
// show the rest of the message backwards, and the invisible format characters of
// text::IsInvisible, which would hide what is wrong with a line that looks right.
static inline constexpr bool IsShownEscaped(char32_t code) {
    return code < 0x20 || (code >= 0x7F && code <= 0x9F) || code == 0x061C || code == 0x2028 || code == 0x2029 ||
           (code >= 0x202A && code <= 0x202E) || (code >= 0x2066 && code <= 0x2069) || text::IsInvisible(code);
}

// What an excerpt makes of a tab: an escape as of any control, or a blank, for a
// line of a file where a tab separates the fields.
enum class TabShown { Escaped, AsBlank };

// At most `limit` characters of `text`, cut on a character boundary and marked
// with "…", so that a pasted megabyte gives a readable message. Bytes that are no
// well-formed UTF-8 show as U+FFFD (a toolkit may refuse invalid UTF-8), controls,
// bidirectional marks and invisible characters as visible escapes ("\u202E",
// "\u200B", "\U000E0041"); either counts as one character.
static inline std::string Excerpt(std::string_view text, std::size_t limit, TabShown tab = TabShown::Escaped) {
    constexpr std::string_view kReplacement = "\uFFFD";
    constexpr std::string_view kHex = "0123456789ABCDEF";
    std::string excerpt;
    for (std::size_t chars = 0; !text.empty(); ++chars) {
        if (chars == limit) return excerpt.append("…");
        const std::size_t length = utf8::FirstCharLength(text);
        if (!utf8::StartsWithValidChar(text)) {
            excerpt.append(kReplacement);
        } else if (const char32_t code = utf8::FirstCodePoint(text); code == '\t' && tab == TabShown::AsBlank) {
            excerpt += ' ';
        } else if (IsShownEscaped(code)) {
            const bool wide = code > 0xFFFF;
            excerpt.append(wide ? "\\U" : "\\u");
            for (int shift = wide ? 28 : 12; shift >= 0; shift -= 4) excerpt += kHex[(code >> shift) & 0xFu];
        } else {
            excerpt.append(text.substr(0, length));
        }
        text.remove_prefix(length);
    }
    return excerpt;
}

// The excerpt of at most 24 characters in Chinese quotation marks: “…”.
static inline std::string QuotedExcerpt(std::string_view text) { return "“" + Excerpt(text, 24) + "”"; }
