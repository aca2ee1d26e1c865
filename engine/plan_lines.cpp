// The text of a plan's lines: the forms folded onto ASCII, blanks trimmed and
// tightened, values split and runs of digits read.
#include "engine/plan_lines.h"

#include <algorithm>
#include <iterator>

#include "engine/text.h"

namespace plan::lines {
namespace {

// The characters beyond what text::Folded folds that read as an ASCII one here:
// the other dashes, the range marks and the ideographic comma.
struct Folding {
    char32_t from;
    char to;
};

// Searched only after text::Folded has run, so a full-width character never reaches this table:
// only code points still at or above 0x80 are looked up, by a linear scan of these ten entries.
constexpr Folding kFoldings[] = {
    {0x2010, '-'}, {0x2011, '-'}, {0x2012, '-'}, {0x2013, '-'}, {0x2014, '-'},
    {0x2212, '-'}, {0xFE63, '-'}, {0x301C, '~'}, {0x81F3, '~'},  // 至
    {0x3001, ','},
};

}  // namespace

std::string Folded(std::string_view line) {
    std::string folded;
    folded.reserve(line.size());
    while (!line.empty()) {
        // ASCII bytes pass through one at a time, a tab becoming a space; only a byte at or above
        // 0x80 goes through text::First.
        if (static_cast<unsigned char>(line.front()) < 0x80) {
            folded += line.front() == '\t' ? ' ' : line.front();
            line.remove_prefix(1);
            continue;
        }
        const text::Char next = text::First(line);
        const char32_t code = text::Folded(next.code);
        // The blank test reads the unfolded code, so U+3000, U+00A0 and the invisible characters
        // all become one space each.
        if (text::IsBlank(next.code)) {
            folded += ' ';
        } else if (code < 0x80) {
            folded += static_cast<char>(code);
        } else {
            const auto found = std::find_if(std::begin(kFoldings), std::end(kFoldings),
                                            [&](const Folding& folding) { return folding.from == code; });
            if (found != std::end(kFoldings)) {
                folded += found->to;
            } else {
                // Anything not folded keeps its original bytes; an ill-formed byte comes back from
                // text::First as U+FFFD with length 1, so it is copied as that one byte and not as
                // U+FFFD.
                folded.append(line.substr(0, next.length));
            }
        }
        line.remove_prefix(next.length);
    }
    return folded;
}

std::string_view TrimmedBlanks(std::string_view text) {
    while (!text.empty() && text.front() == ' ') text.remove_prefix(1);
    while (!text.empty() && text.back() == ' ') text.remove_suffix(1);
    return text;
}

bool IsDigit(char c) { return c >= '0' && c <= '9'; }
bool IsRangeMark(char c) { return c == '-' || c == '~'; }
bool IsSeparator(char c) { return c == ' ' || c == ','; }

// Each run of spaces becomes one space, or vanishes when the next character or the last one kept
// is a range mark or a colon: "10 - 18" gives "10-18", "2 : 1" gives "2:1", while "  5" keeps one
// leading space, " 5". Setting i to next - 1 lets the loop's increment land on the first
// non-blank.
std::string Tightened(std::string_view values) {
    std::string tight;
    for (std::size_t i = 0; i < values.size(); ++i) {
        const char c = values[i];
        if (c == ' ') {
            std::size_t next = i;
            while (next < values.size() && values[next] == ' ') ++next;
            const bool before_mark = next < values.size() && (IsRangeMark(values[next]) || values[next] == ':');
            const bool after_mark = !tight.empty() && (IsRangeMark(tight.back()) || tight.back() == ':');
            if (!before_mark && !after_mark) tight += ' ';
            i = next - 1;
        } else {
            tight += c;
        }
    }
    return tight;
}

// Running i up to values.size() flushes the last item; the i > start test drops the empty pieces
// between adjacent separators, so "1,,2 " gives "1" and "2".
std::vector<std::string_view> Items(std::string_view values) {
    std::vector<std::string_view> items;
    std::size_t start = 0;
    for (std::size_t i = 0; i <= values.size(); ++i) {
        if (i == values.size() || IsSeparator(values[i])) {
            if (i > start) items.push_back(values.substr(start, i - start));
            start = i + 1;
        }
    }
    return items;
}

Run DigitRun(std::string_view text) {
    Run run;
    while (run.length < text.size() && IsDigit(text[run.length])) {
        // The clamp keeps long runs from overflowing int; once at 1000, 1000 * 10 + d clamps back
        // to 1000, so "12345" gives 1, 12, 123, 1000, 1000 with length 5.
        run.value = std::min(run.value * 10 + (text[run.length] - '0'), 1000);
        ++run.length;
    }
    return run;
}

}  // namespace plan::lines
