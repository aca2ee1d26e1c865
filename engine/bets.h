// The bet list of a cut-group line: reading a line or a draw as the user types it,
// the numbers that keep the cut (直选, 组三, 组六), their counts and the chance that a
// random draw keeps it. Reports outcomes only; the window words them.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

#include "engine/windows_db.h"

namespace Bets {

// One bet: three digit characters, e.g. {'0', '0', '7'}.
using Bet = std::array<char, 3>;

// The three groups of a line as digit texts: G1 = PairText, G2 = DrawGroup,
// G3 = DigitPool, each in the order the line gives its digits.
struct Split {
    std::array<std::string, 3> groups;
};

// The numbers 000-999 that keep the cut, each list ascending: every one of them as
// a 直选 bet; as 组选 bets the unordered sets of two equal digits and one other (组三)
// and of three different digits (组六), digits ascending. Triples are 直选 only.
struct BetLists {
    std::vector<Bet> straight, group3, group6;
};

// Why an input gives no split of 0-9.
enum class FaultKind {
    Empty,               // nothing but blanks
    NotThreeParts,       // a line that dashes cut into other than three parts; `count` parts
    NotADigit,           // `part` is the character; `group` where it stands (-1: in a draw)
    DigitTwice,          // `part` is the digit, `count` how often it stands in the line
    DigitMissing,        // `part` holds every missing digit, ascending
    NotComplementPair,   // `part` is G1: not two digits that add up to 9
    DrawGroupTooLong,    // `part` is G2: more than one digit per draw digit, a multi-digit candidate
    DrawNotThreeDigits,  // a draw of `count` digits; `part` is the input, trimmed
};

struct Fault {
    FaultKind kind;
    std::string part;       // what a message quotes (see FaultKind)
    int group = -1;         // the group 0..2 of a line the fault stands in; -1 where none
    std::size_t count = 0;  // see FaultKind
};

// What the user's input reads as: a line typed, or the line a draw works out to.
struct Reading {
    std::string line;  // the line as worked out from a draw, or as typed in ASCII without blanks
    Split split;
    std::array<bool, 3> without_candidate{};  // from a draw: its digits that found no candidate ("无法段组！")
    bool from_draw = false;
};

// A line "36-874-01259": three parts cut by dashes ("-", the full-width "－" and the
// other hyphens and minus signs), digits ASCII or full-width, blanks anywhere ignored.
// It must split 0-9: every digit once, G1 two digits that add up to 9, G2 at most
// three digits (one per draw digit; more means a multi-digit candidate). The first
// fault in that order is reported.
std::variant<Split, Fault> ParseLine(std::string_view line);

// A line (anything holding a dash: ParseLine), or a draw: three digits, ASCII or
// full-width, with blanks and commas ("，", "、" too) anywhere between them ("123",
// "1 2 3", "1,2,3"). A draw gets the line that "段  组" works out for it
// (WindowsDB::CutGroupOf); single digits never make that throw.
std::variant<Reading, Fault> Read(std::string_view input);

// The line "段  组" works out for the three draw boxes `draw`, read as a split: the
// one way from a draw to its cut. A Fault (DrawGroupTooLong) for numbers whose
// candidates have more than one digit; throws as WindowsDB::CutGroupOf does for a box
// that holds no 16-bit number.
std::variant<Reading, Fault> ReadDraw(const WindowsDB::Draw& draw);

// For each digit 0-9, a bit for each group that holds it: 1 for G1, 2 for G2, 4 for
// G3; 0 for a digit in no group. A split whose groups share no digit, or any split
// when a digit in two groups is to count for both.
using GroupBits = std::array<std::uint8_t, 10>;
inline constexpr std::uint8_t kAllGroups = 7;

GroupBits BitsOf(const Split& split);

// The cut's rule: the number with digits a, b, c (each 0..9) keeps the cut when not
// each of the three groups holds one of its digits. Digits in no group touch none,
// so the rule holds for splits that leave digits out too.
constexpr bool KeepsCut(const GroupBits& bits, int a, int b, int c) {
    return static_cast<std::uint8_t>(bits[a] | bits[b] | bits[c]) != kAllGroups;
}

// Whether `number` keeps the cut, by the rule above.
bool KeepsCut(const Split& split, Bet number);

BetLists ListBets(const Split& split);

// The numbers 000-999 that touch all three groups, 6·|G1|·|G2|·|G3|, and the chance
// that a uniformly random draw keeps the cut, 1 - TouchingCount / 1000; both for a
// split whose groups share no digit, as ParseLine and Read give it.
int TouchingCount(const Split& split);
// The numbers that keep the cut, 1000 - TouchingCount, and that count over 1000.
int KeptCount(const Split& split);
double KeepChance(const Split& split);

inline constexpr int kYuanPerBet = 2;

// The three kinds of bet, in the order BetLists holds them.
enum class Kind { Straight, Group3, Group6 };
inline constexpr std::array<Kind, 3> kKinds = {Kind::Straight, Kind::Group3, Kind::Group6};

const std::vector<Bet>& ListOf(const BetLists& lists, Kind kind);

// What one bet of a kind pays for its kYuanPerBet, and how many of the 1000 equally
// likely draws win it: 直选 one, 组三 the three arrangements of {a, a, b}, 组六 the six of
// {a, b, c}.
struct Prize {
    int yuan;
    int winning_draws;
};

// The prize table, by Kind.
inline constexpr std::array<Prize, 3> kPrizes = {{{1040, 1}, {346, 3}, {173, 6}}};

constexpr const Prize& PrizeOf(Kind kind) { return kPrizes.at(static_cast<std::size_t>(kind)); }

// The expected return of one bet of `kind` per yuan staked: its prize times its
// chance of winning over kYuanPerBet (0.52, 0.519, 0.519). It is the same for every
// bet of a kind, so no choice of bets changes it.
double ExpectedReturn(Kind kind);

}  // namespace Bets
