// Reading lines and draws, and the numbers that keep a cut.
#include "engine/bets.h"

#include <cstdint>

#include "engine/text.h"
#include "engine/windows_db.h"

namespace Bets {
namespace {

// One character of a line or a draw, with the full-width and typographic forms
// folded onto the ASCII ones, read as the engine's text reads it (text.h).
enum class Symbol { Digit, Blank, Dash, Comma, Other };

// A token is one character of the input. `digit` means something only for Symbol::Digit, and
// `length` is the character's byte count, so callers step through UTF-8 text by it.
struct Token {
    Symbol symbol;
    int digit;
    std::size_t length;  // bytes taken from the text
};

// The dashes that cut a line: "-" and its full-width form, the hyphens and the
// minus signs of typography.
constexpr bool IsDash(char32_t code) {
    return text::Folded(code) == '-' || (code >= 0x2010 && code <= 0x2013) || code == 0x2212 || code == 0xFE63;
}

// A blank of an input: a blank of the engine's text, or a line end pasted with it.
constexpr bool IsInputBlank(char32_t code) { return text::IsBlank(code) || code == '\r' || code == '\n'; }

// `rest` must not be empty. Plain ASCII digits, '-' and ',' are taken without decoding. Anything
// else is decoded once and tested in this order: digit, blank, dash, comma. A character that
// passes none of these is Other.
Token NextToken(std::string_view rest) {
    const char c = rest.front();
    if (c >= '0' && c <= '9') return {Symbol::Digit, c - '0', 1};
    if (c == '-') return {Symbol::Dash, 0, 1};
    if (c == ',') return {Symbol::Comma, 0, 1};
    const text::Char next = text::First(rest);
    if (const int digit = text::DigitOf(next.code); digit >= 0) return {Symbol::Digit, digit, next.length};
    if (IsInputBlank(next.code)) return {Symbol::Blank, 0, next.length};
    if (IsDash(next.code)) return {Symbol::Dash, 0, next.length};
    if (text::IsComma(next.code)) return {Symbol::Comma, 0, next.length};
    return {Symbol::Other, 0, next.length};
}

// `text` without the blanks around it.
std::string_view Trimmed(std::string_view text) {
    while (!text.empty() && IsInputBlank(text::First(text).code)) text.remove_prefix(text::First(text).length);
    while (!text.empty() && IsInputBlank(text::Last(text).code)) text.remove_suffix(text::Last(text).length);
    return text;
}

// Read calls this to choose its path: one dash anywhere makes the input a line, and no dash makes
// it a draw.
bool HoldsDash(std::string_view text) {
    while (!text.empty()) {
        const Token token = NextToken(text);
        if (token.symbol == Symbol::Dash) return true;
        text.remove_prefix(token.length);
    }
    return false;
}

std::variant<Split, Fault> ParseTrimmed(std::string_view text) {
    if (text.empty()) return Fault{FaultKind::Empty, {}};

    // The dashes are counted before anything is assigned, and two dashes give three parts. That
    // bounds the group index in the second pass to 0..2.
    std::size_t parts = 1;
    for (std::string_view rest = text; !rest.empty();) {
        const Token token = NextToken(rest);
        if (token.symbol == Symbol::Dash) ++parts;
        rest.remove_prefix(token.length);
    }
    // The fault carries the trimmed text and the count of parts found, for example 2 for
    // "36-87401259".
    if (parts != 3) return Fault{FaultKind::NotThreeParts, std::string(text), -1, parts};

    Split split;
    int group = 0;
    for (std::string_view rest = text; !rest.empty();) {
        const Token token = NextToken(rest);
        switch (token.symbol) {
            case Symbol::Dash: ++group; break;
            case Symbol::Blank: break;
            // Blanks are skipped, so "3 6-874-01259" reads the same as "36-874-01259".
            case Symbol::Digit: split.groups.at(group) += static_cast<char>('0' + token.digit); break;
            case Symbol::Comma:
            case Symbol::Other: return Fault{FaultKind::NotADigit, std::string(rest.substr(0, token.length)), group};
        }
        rest.remove_prefix(token.length);
    }

    // `seen` counts each digit over all three groups. A digit repeated inside one group counts
    // twice as well.
    std::array<std::size_t, 10> seen{};
    for (const std::string& digits : split.groups) {
        for (const char digit : digits) ++seen.at(digit - '0');
    }
    for (std::size_t g = 0; g < split.groups.size(); ++g) {
        for (const char digit : split.groups.at(g)) {
            const std::size_t times = seen.at(digit - '0');
            // Only the first repeated digit in group order is reported, together with its group
            // and how many times it appears.
            if (times > 1) return Fault{FaultKind::DigitTwice, std::string(1, digit), static_cast<int>(g), times};
        }
    }
    std::string missing;
    for (std::size_t digit = 0; digit < seen.size(); ++digit) {
        if (seen.at(digit) == 0) missing += static_cast<char>('0' + digit);
    }
    // Every absent digit is listed in ascending order, for example "47" when 4 and 7 appear in no
    // group.
    if (!missing.empty()) return Fault{FaultKind::DigitMissing, missing};

    const std::string& pair = split.groups[0];
    // The first group must be exactly two digits that sum to 9, such as "36" or "18". "37" is
    // refused.
    if (pair.size() != 2 || (pair[0] - '0') + (pair[1] - '0') != 9) {
        return Fault{FaultKind::NotComplementPair, pair, 0};
    }
    // The draw group may be shorter than three digits, and even empty. The third group takes
    // whatever digits remain.
    if (split.groups[1].size() > 3) return Fault{FaultKind::DrawGroupTooLong, split.groups[1], 1};
    return split;
}

// The groups are joined with ASCII dashes. A line typed with full-width dashes or with blanks
// therefore comes back in the normal form "36-874-01259".
std::string LineOf(const Split& split) { return split.groups[0] + "-" + split.groups[1] + "-" + split.groups[2]; }

constexpr Bet MakeBet(int a, int b, int c) {
    return {static_cast<char>('0' + a), static_cast<char>('0' + b), static_cast<char>('0' + c)};
}

}  // namespace

std::variant<Split, Fault> ParseLine(std::string_view line) { return ParseTrimmed(Trimmed(line)); }

// With no dash present, blanks and commas only separate digits, so "1 2 3" and "1,2,3" both read
// as the draw 123.
std::variant<Reading, Fault> Read(std::string_view input) {
    const std::string_view text = Trimmed(input);
    if (text.empty()) return Fault{FaultKind::Empty, {}};
    if (HoldsDash(text)) {
        std::variant<Split, Fault> parsed = ParseTrimmed(text);
        if (Fault* fault = std::get_if<Fault>(&parsed)) return std::move(*fault);
        Reading reading;
        reading.split = std::get<Split>(std::move(parsed));
        reading.line = LineOf(reading.split);
        return reading;
    }

    WindowsDB::Draw draw;
    std::size_t digits = 0;
    for (std::string_view rest = text; !rest.empty();) {
        const Token token = NextToken(rest);
        if (token.symbol == Symbol::Digit) {
            // Only the first three digits are stored, but every digit is counted. "1234" therefore
            // faults with a count of 4.
            if (digits < draw.size()) draw.at(digits) = std::string(1, static_cast<char>('0' + token.digit));
            ++digits;
        } else if (token.symbol == Symbol::Other) {
            return Fault{FaultKind::NotADigit, std::string(rest.substr(0, token.length))};
        }
        rest.remove_prefix(token.length);
    }
    if (digits != draw.size()) return Fault{FaultKind::DrawNotThreeDigits, std::string(text), -1, digits};

    return ReadDraw(draw);
}

// The line that WindowsDB::CutGroupOf gives is parsed again, and that parse yields the groups. A
// line that breaks the rules of ParseTrimmed comes back as its fault.
std::variant<Reading, Fault> ReadDraw(const WindowsDB::Draw& draw) {
    WindowsDB::CutGroup cut = WindowsDB::CutGroupOf(draw);
    std::variant<Split, Fault> parsed = ParseTrimmed(cut.line);
    if (Fault* fault = std::get_if<Fault>(&parsed)) return std::move(*fault);
    Reading reading;
    reading.line = std::move(cut.line);
    reading.split = std::get<Split>(std::move(parsed));
    reading.without_candidate = cut.without_candidate;
    reading.from_draw = true;
    return reading;
}

// Bit g is set for each digit in group g. A digit that sits in no group keeps 0, and characters
// that are not digits are skipped.
GroupBits BitsOf(const Split& split) {
    GroupBits bits{};
    for (std::size_t g = 0; g < split.groups.size(); ++g) {
        for (const char digit : split.groups.at(g)) {
            if (digit >= '0' && digit <= '9') bits.at(digit - '0') |= static_cast<std::uint8_t>(1U << g);
        }
    }
    return bits;
}

// The characters are checked first, and only three real digits reach the bit test.
bool KeepsCut(const Split& split, Bet number) {
    for (const char digit : number) {
        // A character that is no digit belongs to no group.
        if (digit < '0' || digit > '9') return true;
    }
    return KeepsCut(BitsOf(split), number[0] - '0', number[1] - '0', number[2] - '0');
}

BetLists ListBets(const Split& split) {
    const GroupBits bits = BitsOf(split);
    const auto keeps = [&](int a, int b, int c) { return KeepsCut(bits, a, b, c); };
    BetLists lists;
    // The reserve sizes are the largest possible counts: 1000 ordered numbers, 90 sets with
    // exactly two digits equal (10·9), and 120 sets with all digits different (10·9·8/6).
    lists.straight.reserve(1000);
    lists.group3.reserve(90);
    lists.group6.reserve(120);
    for (int a = 0; a < 10; ++a) {
        for (int b = 0; b < 10; ++b) {
            for (int c = 0; c < 10; ++c) {
                if (keeps(a, b, c)) lists.straight.push_back(MakeBet(a, b, c));
            }
        }
    }
    // Each unordered set once, digits ascending; in this order the lists come out
    // ascending too.
    for (int a = 0; a < 10; ++a) {
        for (int b = a; b < 10; ++b) {
            for (int c = b; c < 10; ++c) {
                // Because a ≤ b ≤ c, a == c means all three digits are equal, and those sets are
                // skipped. Exactly two equal digits go to group3, and all-different sets go to
                // group6.
                if (a == c || !keeps(a, b, c)) continue;
                (a == b || b == c ? lists.group3 : lists.group6).push_back(MakeBet(a, b, c));
            }
        }
    }
    return lists;
}

// Each number that touches all three groups takes one digit from each group, in any of the 6
// orders. For "36-874-01259" this is 6·2·3·5 = 180, so KeptCount gives 820.
int TouchingCount(const Split& split) {
    const auto size = [&](std::size_t g) { return static_cast<int>(split.groups.at(g).size()); };
    return 6 * size(0) * size(1) * size(2);
}

int KeptCount(const Split& split) { return 1000 - TouchingCount(split); }

// The kept numbers over 1000, so that 82 % is the double nearest 0.82.
double KeepChance(const Split& split) { return KeptCount(split) / 1000.0; }

// Group6 and any Kind value not named in the switch fall through to the group6 list.
const std::vector<Bet>& ListOf(const BetLists& lists, Kind kind) {
    switch (kind) {
        case Kind::Straight: return lists.straight;
        case Kind::Group3: return lists.group3;
        case Kind::Group6: break;
    }
    return lists.group6;
}

// Over 1000 and kYuanPerBet in one division, so that 52 % is the double nearest 0.52.
double ExpectedReturn(Kind kind) {
    // Multiplying the prize by the count of winning draws out of 1000 gives the return over all
    // draws. Dividing by the stake turns it into a return per yuan staked.
    const Prize& prize = PrizeOf(kind);
    return prize.yuan * prize.winning_draws / (1000.0 * kYuanPerBet);
}

}  // namespace Bets
