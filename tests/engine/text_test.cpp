// Text as the readers take it: a file's bytes as UTF-8, and which characters are
// blanks, digits, commas and invisible, by their code points.
#include "engine/text.h"

#include <gtest/gtest.h>

#include <string>

namespace {

// UTF-16 code units of `text` in the byte order asked for, after its byte-order mark.
std::string Utf16(std::u16string_view text, bool big_endian) {
    std::string bytes = big_endian ? "\xFE\xFF" : "\xFF\xFE";
    for (const char16_t unit : text) {
        // The high byte is the unit's top eight bits and the low byte its bottom eight; for
        // example, unit 0x0031 written little-endian appends 0x31 and then 0x00.
        const auto high = static_cast<char>(unit >> 8);
        const auto low = static_cast<char>(unit & 0xFF);
        bytes += big_endian ? high : low;
        bytes += big_endian ? low : high;
    }
    return bytes;
}

// One decoding case, with a name for the trace, the raw file bytes, and the UTF-8 text that
// FileText must give back for them.
struct FileRow {
    const char* name;
    std::string bytes;
    std::string text;
};

// Only one UTF-8 mark is dropped, and bytes that are not valid UTF-8 are passed through unchanged.
// Broken UTF-16 becomes U+FFFD: in "1", a lone high surrogate, "2" and a trailing byte "7", the
// surrogate followed by '2' gives one U+FFFD, and the odd last byte gives another.
const FileRow kFileRows[] = {
    {"UTF-8 as it is", "期号 123\r\n", "期号 123\r\n"},
    {"the UTF-8 byte-order mark dropped",
     "\xEF\xBB\xBF"
     "123",
     "123"},
    {"only the first mark dropped",
     "\xEF\xBB\xBF\xEF\xBB\xBF"
     "1",
     "\xEF\xBB\xBF"
     "1"},
    {"bytes that are no UTF-8 stay",
     "\xFF"
     "1\xC0",
     "\xFF"
     "1\xC0"},
    {"UTF-16, little-endian", Utf16(u"期号\t１2\r\n\U0001F3B2", false), "期号\t１2\r\n\U0001F3B2"},
    {"UTF-16, big-endian", Utf16(u"期号\t１2\r\n\U0001F3B2", true), "期号\t１2\r\n\U0001F3B2"},
    {"UTF-16, only the mark", "\xFF\xFE", ""},
    {"a lone high surrogate, then a lone last byte",
     Utf16(u"1\xD800"
           u"2",
           false) +
         "7",
     "1\uFFFD2\uFFFD"},
    {"a lone low surrogate",
     Utf16(u"\xDC00"
           u"3",
           true),
     "\uFFFD"
     "3"},
    {"a high surrogate last", Utf16(u"4\xDBFF", false), "4\uFFFD"},
};

// Both overloads must agree: the one that returns the text, and the one that may build its result
// in a buffer the caller owns and returns a view.
TEST(FileText, GivesUtf8WithoutByteOrderMark) {
    for (const FileRow& row : kFileRows) {
        SCOPED_TRACE(row.name);
        EXPECT_EQ(text::FileText(row.bytes), row.text);
        // The buffer is declared in the loop body so that it outlives the view being compared.
        std::string buffer;
        EXPECT_EQ(text::FileText(row.bytes, buffer), row.text);
    }
}

// For UTF-8 input, the view points into the caller's bytes just past the three-byte mark, and the
// buffer stays empty, so no copy is made.
TEST(FileText, LeavesUtf8WhereItIs) {
    const std::string bytes =
        "\xEF\xBB\xBF"
        "123";
    std::string buffer;
    const std::string_view view = text::FileText(bytes, buffer);
    EXPECT_EQ(view.data(), bytes.data() + 3);
    EXPECT_TRUE(buffer.empty());
}

// The expected code point and byte length of the first and last characters, as decoded by First
// and Last.
struct CharRow {
    const char* name;
    std::string text;
    char32_t first;
    std::size_t first_length;
    char32_t last;
    std::size_t last_length;
};

// Each malformed sequence is read one byte at a time as U+FFFD of length 1, whether it is a stray
// continuation byte, a cut-off lead, an overlong form or an encoded surrogate. Empty text gives
// code 0 with length 0.
const CharRow kCharRows[] = {
    {"ASCII", "ab", U'a', 1, U'b', 1},
    {"CJK, three bytes", "期号", U'期', 3, U'号', 3},
    {"four bytes", "\U0001F3B2\U000E0041", 0x1F3B2, 4, 0xE0041, 4},
    {"a stray continuation byte, one byte each", "\x80\x80", 0xFFFD, 1, 0xFFFD, 1},
    {"a cut-off character", "\xE6\x9C", 0xFFFD, 1, 0xFFFD, 1},
    {"an overlong slash", "\xC0\xAF", 0xFFFD, 1, 0xFFFD, 1},
    {"a surrogate in UTF-8", "\xED\xA0\x80", 0xFFFD, 1, 0xFFFD, 1},
    {"empty", "", 0, 0, 0, 0},
};

TEST(Char, DecodesTheFirstAndLastCharacter) {
    for (const CharRow& row : kCharRows) {
        SCOPED_TRACE(row.name);
        const text::Char first = text::First(row.text);
        EXPECT_EQ(first.code, row.first);
        EXPECT_EQ(first.length, row.first_length);
        const text::Char last = text::Last(row.text);
        EXPECT_EQ(last.code, row.last);
        EXPECT_EQ(last.length, row.last_length);
    }
}

// The expected class of a code point; Other means that none of the four predicates holds.
enum class Kind { Blank, Invisible, Digit, Comma, Other };

struct KindRow {
    char32_t code;
    Kind kind;
    // DigitOf is expected to return -1 for anything that is not a digit.
    int digit = -1;
};

// Each row by the characters' charts; an invisible character is a blank as well.
const KindRow kKindRows[] = {
    {U' ', Kind::Blank},       {U'\t', Kind::Blank},       {0x3000, Kind::Blank},      {0x00A0, Kind::Blank},
    {0x200B, Kind::Invisible}, {0x200C, Kind::Invisible},  {0x200D, Kind::Invisible},  {0x200E, Kind::Invisible},
    {0x200F, Kind::Invisible}, {0x2060, Kind::Invisible},  {0x2064, Kind::Invisible},  {0x00AD, Kind::Invisible},
    {0xFEFF, Kind::Invisible}, {0xE0000, Kind::Invisible}, {0xE0001, Kind::Invisible}, {0xE007F, Kind::Invisible},
    {U'0', Kind::Digit, 0},    {U'9', Kind::Digit, 9},     {0xFF10, Kind::Digit, 0},   {0xFF19, Kind::Digit, 9},
    {U',', Kind::Comma},       {0xFF0C, Kind::Comma},      {0x3001, Kind::Comma},      {U'\n', Kind::Other},
    {U'\r', Kind::Other},      {0x200A, Kind::Other},      {0x2010, Kind::Other},      {0x2065, Kind::Other},
    {0x2066, Kind::Other},     {0xE0080, Kind::Other},     {0xFEFE, Kind::Other},      {0x00AC, Kind::Other},
    {0xFF1A, Kind::Other},     {0x0660, Kind::Other},      {0xFFFD, Kind::Other},      {U'期', Kind::Other},
    {0x2028, Kind::Other},     {U'/', Kind::Other},        {U':', Kind::Other},        {0x1D7CE, Kind::Other},
};

TEST(Kinds, TellBlanksInvisibleCharactersDigitsAndCommas) {
    for (const KindRow& row : kKindRows) {
        // The code is traced as a number so that a failing row can be identified.
        SCOPED_TRACE(static_cast<unsigned long>(row.code));
        EXPECT_EQ(text::IsInvisible(row.code), row.kind == Kind::Invisible);
        // IsBlank must also be true for every invisible character, while IsInvisible is true for
        // those alone.
        EXPECT_EQ(text::IsBlank(row.code), row.kind == Kind::Blank || row.kind == Kind::Invisible);
        EXPECT_EQ(text::DigitOf(row.code), row.digit);
        EXPECT_EQ(text::IsComma(row.code), row.kind == Kind::Comma);
    }
}

// Each mapped case equals its code minus 0xFEE0, for example 0xFF0B - 0xFEE0 = 0x2B, '+'. Codes
// just outside FF01..FF5E, the ideographic space and ASCII come back unchanged.
TEST(Folded, TakesFullWidthFormsAsAscii) {
    EXPECT_EQ(text::Folded(0xFF01), U'!');
    EXPECT_EQ(text::Folded(0xFF0B), U'+');
    EXPECT_EQ(text::Folded(0xFF0D), U'-');
    EXPECT_EQ(text::Folded(0xFF5E), U'~');
    EXPECT_EQ(text::Folded(0xFF5F), char32_t{0xFF5F});
    EXPECT_EQ(text::Folded(0xFF00), char32_t{0xFF00});
    EXPECT_EQ(text::Folded(0x3000), char32_t{0x3000});
    EXPECT_EQ(text::Folded(U'a'), U'a');
}

TEST(AppendUtf8, WritesEachLength) {
    std::string out;
    // One code point of each UTF-8 length, one, two, three and four bytes, appended in turn to the
    // same string.
    for (const char32_t code : {U'a', char32_t{0xA0}, U'期', char32_t{0xE0041}}) text::AppendUtf8(out, code);
    EXPECT_EQ(out, "a\u00A0期\U000E0041");
}

}  // namespace
