// Text as players paste it or save it, read alike by every reader of the engine: a
// file's bytes as UTF-8, and what a blank, a digit and a comma are, in their
// full-width forms and among the invisible characters that web pages carry.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

#include "engine/utf8.h"

namespace text {

// A file's bytes as UTF-8 text: UTF-16 after its byte-order mark (little- or
// big-endian, as spreadsheets save "Unicode text") converted, an unpaired surrogate
// and a lone last byte as U+FFFD; a UTF-8 byte-order mark dropped; anything else as
// it is (bytes that are no UTF-8 stay: each reader takes them as it must). The view
// points into `bytes`, or into `buffer` when the text was converted.
std::string_view FileText(std::string_view bytes, std::string& buffer);
std::string FileText(std::string_view bytes);

// `code` as UTF-8, appended to `out`.
void AppendUtf8(std::string& out, char32_t code);

inline constexpr char32_t kReplacement = 0xFFFD;

// One character of a UTF-8 text: its code point, U+FFFD for a byte that starts no
// well-formed character (which then counts as one byte), and its length in bytes.
struct Char {
    char32_t code = 0;
    std::size_t length = 0;
};

// The character `rest` starts with; {0, 0} for "".
constexpr Char First(std::string_view rest) {
    if (rest.empty()) return {};
    if (!utf8::StartsWithValidChar(rest)) return {kReplacement, 1};
    return {utf8::FirstCodePoint(rest), utf8::FirstCharLength(rest)};
}

// The character `rest` ends with; {0, 0} for "".
constexpr Char Last(std::string_view rest) {
    const std::size_t length = utf8::LastCharLength(rest);
    if (length == 0) return {};
    return First(rest.substr(rest.size() - length));
}

// Invisible format characters: the zero-width space, non-joiner and joiner and the
// two direction marks (U+200B-U+200F), the word joiner and the invisible operators
// (U+2060-U+2064), the soft hyphen, U+FEFF (a zero-width no-break space inside a
// line) and the tag characters (U+E0000-U+E007F). Copied web tables carry them; a
// reader takes each as a blank inside a line, and a message shows it escaped.
constexpr bool IsInvisible(char32_t code) {
    return (code >= 0x200B && code <= 0x200F) || (code >= 0x2060 && code <= 0x2064) || code == 0x00AD ||
           code == 0xFEFF || (code >= 0xE0000 && code <= 0xE007F);
}

// A blank inside a line: space, tab, the ideographic space U+3000, the no-break
// space U+00A0 of web pages, and every invisible character (a stray U+FEFF where
// texts were joined among them). Line ends are not blanks: they end the line.
constexpr bool IsBlank(char32_t code) {
    return code == ' ' || code == '\t' || code == 0x3000 || code == 0x00A0 || IsInvisible(code);
}

// The full-width forms U+FF01-U+FF5E, as a Chinese input method types them in
// full-width mode, as their ASCII characters ("１" as "1", "，" as ","); any other
// character as it is.
constexpr char32_t Folded(char32_t code) { return code >= 0xFF01 && code <= 0xFF5E ? code - 0xFF01 + 0x21 : code; }

// The value of an ASCII or full-width digit; -1 for anything else.
constexpr int DigitOf(char32_t code) {
    const char32_t folded = Folded(code);
    return folded >= '0' && folded <= '9' ? static_cast<int>(folded - '0') : -1;
}

// A comma between numbers: ",", the full-width "，" and the ideographic "、".
constexpr bool IsComma(char32_t code) { return Folded(code) == ',' || code == 0x3001; }

}  // namespace text
