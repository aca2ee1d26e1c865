// A plan: conditions over the 1000 numbers 000-999, written one a line as players
// write them ("和值 10-18", "杀 47", "36-874-01259"), with a tolerance; what it keeps,
// its bet lists, counts and chances, and what each condition keeps and costs.
// Reports outcomes only; the window words them.
//
// A line is a keyword, an optional colon (":" or "："), then values separated by
// blanks, ",", "，" or "、". A range "a-b", "a~b", "a～b" or "a至b" holds both ends,
// in either order. Full-width digits read as digits. Blank lines and lines that
// start with "#" are skipped; line numbers count every line (CR LF, LF or CR ends
// one). For a number xyz:
//   断组 LINE | LINE alone     not a digit from each of the line's three groups; the
//                              groups are digits separated by dashes ("-", "—", "－"),
//                              no digit twice, digits in no group allowed
//   断组 DRAW | DRAW alone     the same for the line "段  组" gives the draw (three
//                              digits: "1 2 3", "123", "1,2,3")
//   断组 上期 | 断组           the same for the last draw's cut, given when sifted
//   和值 V / 和尾 V / 跨度 V   x+y+z in V (0-27) / (x+y+z) mod 10 in V / max-min in V
//   奇偶 a:b (奇偶比)          odd digits : even digits is one of the pairs (a+b = 3)
//   大小 a:b (大小比)          big digits (5-9) : small digits is one of the pairs
//   012路 a:b:c                digits = 0, 1, 2 (mod 3) counted is one of the triples
//   胆 D (胆码) / 杀 D (杀码)  a digit of D appears / none does
//   百位 D / 十位 D / 个位 D    that digit is in D
//   形态 S                     豹子 (x=y=z), 组三 (two equal), 组六 (all different)
//   容错 k                     not a condition: a number is kept when it fails at
//                              most k conditions (0 when absent; k < conditions)
// For 胆, 杀 and the positions a run of digits is a set of digits ("杀 47").
#pragma once

#include <array>
#include <bit>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

#include "engine/bets.h"

namespace plan {

// A number 000-999 as 100·x + 10·y + z.
inline constexpr int kNumbers = 1000;
// More conditions make a plan unreadable: a pasted text cannot take unbounded time
// and memory, and no player stacks that many.
inline constexpr int kMaxConditions = 200;

// A set of the numbers 000-999, one bit each.
class NumberSet {
  public:
    static NumberSet All();
    // The numbers xyz for which `keeps(x, y, z)` holds, each tested once, in order.
    template <typename Keeps>
    static NumberSet Of(Keeps keeps) {
        NumberSet set;
        std::uint64_t word = 0;
        unsigned bit = 0;
        std::size_t w = 0;
        for (int x = 0; x < 10; ++x) {
            for (int y = 0; y < 10; ++y) {
                for (int z = 0; z < 10; ++z) {
                    word |= static_cast<std::uint64_t>(keeps(x, y, z) ? 1 : 0) << bit;
                    if (++bit == 64) {
                        set.words_[w++] = word;
                        word = 0;
                        bit = 0;
                    }
                }
            }
        }
        if (bit != 0) set.words_[w] = word;
        return set;
    }
    bool Has(int number) const { return ((words_[Word(number)] >> Bit(number)) & 1U) != 0; }
    void Add(int number) { words_[Word(number)] |= std::uint64_t{1} << Bit(number); }
    int Count() const;
    NumberSet operator~() const;
    NumberSet& operator&=(const NumberSet& other);
    NumberSet& operator|=(const NumberSet& other);
    NumberSet& operator^=(const NumberSet& other);
    friend NumberSet operator&(NumberSet a, const NumberSet& b) { return a &= b; }
    friend NumberSet operator|(NumberSet a, const NumberSet& b) { return a |= b; }
    friend NumberSet operator^(NumberSet a, const NumberSet& b) { return a ^= b; }
    bool operator==(const NumberSet&) const = default;

    // Calls `visit(number)` for each number of the set, ascending.
    template <typename Visit>
    void ForEach(Visit visit) const {
        for (std::size_t w = 0; w < kWords; ++w) {
            for (std::uint64_t bits = words_[w]; bits != 0; bits &= bits - 1) {
                visit(static_cast<int>(w * 64 + static_cast<std::size_t>(std::countr_zero(bits))));
            }
        }
    }

  private:
    static constexpr std::size_t kWords = (kNumbers + 63) / 64;
    static constexpr std::size_t Word(int number) { return static_cast<std::size_t>(number) / 64; }
    static constexpr unsigned Bit(int number) { return static_cast<unsigned>(number) % 64; }
    std::array<std::uint64_t, kWords> words_{};
};

// How a keyword's values are written, which also says what a fault about them means.
enum class Form {
    Cut,        // a line, a draw, 上期 or nothing
    Numbers,    // integers low..high and ranges of them
    Digits,     // digits 0-9, runs of them and ranges of single digits
    Pairs,      // a:b with a + b = 3
    Triples,    // a:b:c with a + b + c = 3
    Shapes,     // 豹子, 组三, 组六
    Tolerance,  // one integer
};

// Where a cut's line comes from.
enum class CutSource { Line, Draw, LastDraw };

struct Condition {
    int line = 0;              // 1-based line of the text
    std::string_view keyword;  // as the plan's normalised text writes it: "和值"
    std::string text;          // the condition as the normalised text writes it: "和值 10-18"
    // The numbers it keeps. For 断组 上期 empty here: Sift works them out.
    NumberSet keeps;
    // A 断组 condition's source and, unless of the last draw, its line as worked out:
    // the split, and for a draw the digits that found no candidate.
    std::optional<CutSource> cut;
    Bets::Reading reading;
};

struct Plan {
    std::vector<Condition> conditions;  // in line order
    int tolerance = 0;
    int tolerance_line = 0;  // 0 when the text has no 容错
    // The first line of a 断组 上期, 0 when none: the plan needs the last draw.
    int last_draw_line = 0;
};

enum class FaultKind {
    NotACondition,       // `text`: the line, trimmed; it starts with no keyword and is no line or draw
    NoValue,             // a keyword that needs values has none
    NotAValue,           // `text`: the value as written, which `form` does not read
    OutOfRange,          // `text`: a number outside low..high, or a ratio whose parts do not add up to 3
    CutNotThreeGroups,   // `count`: the groups the dashes of a line make
    CutDigitTwice,       // `text`: the digit that stands in a line more than once
    DrawNotThreeDigits,  // `count`: the digits of a draw
    ToleranceTwice,      // `count`: the line of the first 容错
    ToleranceTooLarge,   // `count`: k; `high`: the number of conditions
    TooManyConditions,   // `high`: kMaxConditions
    NoLastDraw,          // a 断组 上期 (Sift, given no last draw)
};

struct Fault {
    int line = 0;  // 1-based
    FaultKind kind = FaultKind::NotACondition;
    std::string_view keyword;  // the keyword the fault is about, as normalised; empty for a line without one
    Form form = Form::Cut;     // how that keyword's values are written
    std::string text;          // see FaultKind; in ASCII where the input had full-width forms
    int count = 0;             // see FaultKind
    int low = 0;               // for Form::Numbers, the values' range
    int high = 0;              // for Form::Numbers, the values' range; see FaultKind
};

// The plan `text` reads as, or the first fault in line order (the tolerance is
// checked against the conditions after the last line).
std::variant<Plan, Fault> Read(std::string_view text);

// The plan one condition a line, 容错 last when it is not 0: reading it gives the
// same conditions and tolerance (its line numbers skip nothing).
std::string NormalText(const Plan& plan);

// A condition's numbers with the last draw's cut in place.
struct Sifted {
    int line = 0;
    NumberSet keeps;
    // A 断组 condition's line as worked out ("36-874-01259"), empty for the others.
    std::string cut_line;
    std::array<bool, 3> without_candidate{};  // its draw's digits that found no candidate ("无法段组！")
};

// A plan made ready for one last draw: what it keeps and what each condition does.
struct Sieve {
    std::vector<Sifted> conditions;  // in line order
    int tolerance = 0;
    NumberSet kept;      // the numbers failing at most `tolerance` conditions
    NumberSet one_over;  // the numbers failing exactly tolerance + 1 of them
};

// `plan` with `last` as the cut of 断组 上期: the reading of the last draw (or, in the
// bet window, of the main window's line). Fault NoLastDraw, naming the plan's first
// 断组 上期, when the plan needs it and `last` is null.
std::variant<Sieve, Fault> Sift(const Plan& plan, const Bets::Reading* last);

// What a plan gives for one kind of bet.
struct KindFigures {
    int count = 0;          // bets
    int cost = 0;           // yuan, at Bets::kYuanPerBet a bet
    int winning_draws = 0;  // of the 1000 draws, those that win with one of the bets
    double chance = 0;      // winning_draws / 1000
};

// What one condition does: the numbers it keeps alone, and how many more the plan
// would keep without it (with the same tolerance).
struct ConditionFigures {
    int line = 0;
    int keeps = 0;
    int costs = 0;
};

struct Figures {
    Bets::BetLists lists;
    std::array<KindFigures, 3> kinds;          // by Bets::Kind
    std::vector<ConditionFigures> conditions;  // in line order
};

// The bet lists and figures of `sieve`: 直选 the kept numbers ascending; 组三 every
// {a, a, b} (a ≠ b) and 组六 every {a, b, c} of different digits with a kept
// arrangement, digits ascending, the lists ascending; 豹子 in 直选 only.
Figures Tally(const Sieve& sieve);

// What a plan says of one number: kept or not, and the lines of the conditions it
// fails (also when kept under the tolerance), ascending.
struct Verdict {
    bool kept = false;
    std::vector<int> broken;
};

Verdict Judge(const Sieve& sieve, int number);

// 100·x + 10·y + z for the digits x, y, z (each 0..9).
constexpr int NumberOf(int x, int y, int z) { return 100 * x + 10 * y + z; }

}  // namespace plan
