// A history of past draws: reading it from text as players paste it or open it from
// a results page or a spreadsheet, its ordering, merging a new one into a kept one,
// and its normalised text.
//
// One draw a line. A line reads as a draw when it is, after optional separators,
//   [第]PERIOD[期] [DATE] DRAW [anything]     or     DRAW [anything but digits]
// where PERIOD is a run of at least five digits, followed by 期 or a separator or
// both; DATE is a date of the results page after the period, set apart by
// separators: year, month and day cut by "-" or "/" ("2024-01-01", "2024/1/1"),
// optionally with its weekday in brackets ("2024-01-01(六)", "（周六）"); DRAW is three
// digits side by side ("123") or three single digits with separators between them
// ("1 2 3", "1,2,3"). Whatever follows the draw after a separator (the sum, the test
// draw 试机号) is ignored on a line with a period; a line without one that goes on
// with more digits after its draw is a pager or a list of numbers, no draw. Digits
// may be full-width. Separators are blanks (text::IsBlank: space, tab, U+3000,
// U+00A0, and the invisible format characters, a stray U+FEFF among them), commas
// (also full-width, and "、"), semicolons and colons (also full-width), "|" and the
// double quote of CSV files. A line of separators only is blank. The text is read by
// text::FileText: UTF-8 (a byte-order mark is dropped) or UTF-16 with its byte-order
// mark; lines end in CR LF, LF or CR.
//
// A JSON text (its first character, after blanks, "[" or "{") is read as JSON when it
// is one: an array of objects, or an object holding such an array (the first of its
// members that is one). Each object is a draw when it holds a period under "code",
// "issue", "period" or "期号" (a text of digits, or a whole number) and a draw under
// "red", "number", "draw" or "开奖号码" (a text: "3,7,7", "3 7 7", "377"); its line is
// the line of the text where the object begins.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

namespace history {

inline constexpr std::size_t kMaxTextBytes = std::size_t{16} << 20;  // 16 MiB
inline constexpr std::size_t kMaxDraws = 100000;                     // lines read as draws
inline constexpr std::size_t kMaxSkipped = 100000;                   // lines that are no draw
inline constexpr std::size_t kMinPeriodDigits = 5;

// The three digits of a draw, first to third, each 0..9.
using Digits = std::array<std::uint8_t, 3>;

struct Draw {
    std::string period;  // ASCII digits, at least five; empty when the line gave none
    Digits digits{};
    int line = 0;  // 1-based line of the text it was read from
    bool operator==(const Draw&) const = default;
};

// Why a non-blank line is no draw of the history.
enum class SkipReason {
    NotADraw,     // the line reads as no draw
    NoPeriod,     // a draw without a period where other draws have one: its place is unknown
    MoreNumbers,  // no period, and more digits after the draw: a pager, a list of numbers
};

// A non-blank line that is no draw, kept so that the user is told about it.
struct Skipped {
    int line = 0;      // 1-based
    std::string text;  // the whole line without its line end, UTF-8 as given (a JSON object on one line)
    SkipReason reason = SkipReason::NotADraw;
    bool operator==(const Skipped&) const = default;
};

struct History {
    std::vector<Draw> draws;       // oldest first
    std::vector<Skipped> skipped;  // in line order
    bool operator==(const History&) const = default;
};

enum class FaultKind {
    TooLong,         // more than kMaxTextBytes of text; `size` holds its bytes
    TooManyDraws,    // more than kMaxDraws lines read as draws
    TooManySkipped,  // more than kMaxSkipped lines that are no draw
    PeriodTwice,     // one period on two lines with different digits
    SavedDamaged,    // a saved history that is incomplete or was changed (history_file.h)
    SavedVersion,    // a saved history in a format version this program does not know
    SavedTooLong,    // a history whose saved text would pass kMaxTextBytes; `size` holds its bytes
};

// Why a text gave no history. Nothing was changed by it.
struct Fault {
    FaultKind kind = FaultKind::TooLong;
    std::size_t size = 0;  // TooLong, SavedTooLong: the text's bytes
    // PeriodTwice: the period as first given, both lines (first <= second: one line of a JSON text may hold both) and
    // their digits.
    std::string period = {};
    int first_line = 0;
    int second_line = 0;
    Digits first_digits{};
    Digits second_digits{};
    bool operator==(const Fault&) const = default;
};

// How to read a history without periods: the draws as listed are oldest first, or
// newest first. A history whose every draw has a period is ordered by period.
enum class Order { OldestFirst, NewestFirst };

// Reads `text` as above. When any draw has a period, the draws with one are ordered
// by period wherever they stand (compared as numbers, so leading zeros do not
// count), a period given twice with the same digits counts once (its first line
// stays) and with different digits is the fault PeriodTwice (the first such period
// in period order), and a draw without a period is skipped (NoPeriod); when none has
// one, the draws keep the order of the text, reversed for Order::NewestFirst.
// Non-blank lines that are no draw go to `skipped`, in line order. Faults TooLong
// (checked before anything is read), TooManyDraws (draws as read, before repeats
// are dropped), TooManySkipped, PeriodTwice. Time and memory are linear in the text.
std::variant<History, Fault> Import(std::string_view text, Order order = Order::OldestFirst);

// A period kept with other digits than an incoming draw gives it.
struct Conflict {
    std::string period;  // as kept
    Digits kept{};
    Digits incoming{};
    int line = 0;  // the incoming draw's line
    bool operator==(const Conflict&) const = default;
};

enum class MergeOutcome {
    Merged,        // the kept draws and the new ones, by period
    Conflicts,     // periods kept with other digits than the incoming draws give: nothing changed
    Unkeyed,       // draws without periods on either side, and not the same: only a replacement takes them
    TooManyDraws,  // together more than kMaxDraws: nothing changed
};

struct Merged {
    MergeOutcome outcome = MergeOutcome::Merged;
    // Merged: the draws oldest first at lines 1, 2, 3 ... as LoadSaved gives them,
    // nothing skipped. Empty for any other outcome.
    History history;
    std::size_t added = 0;            // incoming draws of periods that were not kept
    std::size_t already = 0;          // incoming draws of periods kept with the same digits
    std::vector<Conflict> conflicts;  // Conflicts: every one, in period order
};

// Merges `incoming` into `kept` by period: a new period is added, a period kept with
// the same digits counts once (`already`), a period kept with other digits is a
// conflict and nothing changes. Histories whose draws lack periods cannot be merged
// by key: an empty kept history takes the incoming one whole, the same draws in the
// same order are all `already` there, and anything else is Unkeyed. Pure; linear in
// the draws when both are ordered by period, as Import and LoadSaved give them.
Merged Merge(const History& kept, const History& incoming);

// The draws, oldest first, one a line ending in "\n": "2024001 123", or "123"
// without a period. Skipped lines are not part of it. Importing it gives the same
// draws in the same order, at lines 1, 2, 3 ...
std::string Normalised(const History& history);

// Whether both hold the same draws (period and digits) in the same order, wherever
// they were read from.
bool SameDraws(const History& a, const History& b);

}  // namespace history
