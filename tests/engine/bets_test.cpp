// The bet list of a line: reading lines and draws as users type them, the faults of
// lines that split nothing, which numbers keep the cut, the three lists, their
// counts and the chance, worked by hand for three lines.
#include "engine/bets.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <set>
#include <string>
#include <vector>

namespace {

using Bets::Bet;
using Bets::Fault;
using Bets::FaultKind;
using Bets::Reading;
using Bets::Split;

// Copies the characters of a bet into a string, so lists of bets can be compared, indexed and
// ordered as text such as "035".
std::string Text(Bet bet) { return {bet.begin(), bet.end()}; }

// Turns a whole list of bets into texts in the same order, so a test can check order, position and
// membership with plain strings.
std::vector<std::string> Texts(const std::vector<Bet>& bets) {
    std::vector<std::string> texts;
    for (const Bet bet : bets) texts.push_back(Text(bet));
    return texts;
}

// Builds a bet from the first three characters of the text. It reads digits[0] to digits[2]
// without a size check, so every caller passes a three-digit text like "370".
Bet BetOf(std::string_view digits) { return {digits[0], digits[1], digits[2]}; }

// Each text strictly after the one before: ascending and none twice.
bool StrictlyAscending(const std::vector<std::string>& texts) {
    // std::greater_equal finds the first neighbouring pair where the earlier text is not smaller,
    // and finding none means the list is strictly ascending. For {"000", "001", "001"} it stops at
    // the repeated "001", so the function gives false.
    return std::adjacent_find(texts.begin(), texts.end(), std::greater_equal<>()) == texts.end();
}

// Parses a line that a test expects to be good. A Fault is reported with the line as a non-fatal
// failure, and an empty Split comes back in its place, because std::get on the wrong alternative
// would throw bad_variant_access.
Split SplitOf(std::string_view line) {
    const auto parsed = Bets::ParseLine(line);
    EXPECT_TRUE(std::holds_alternative<Split>(parsed)) << line;
    return std::holds_alternative<Split>(parsed) ? std::get<Split>(parsed) : Split{};
}

// The example line of draw 1, 2, 3: G1 = {3, 6}, G2 = {8, 7, 4}, G3 = {0, 1, 2, 5, 9}.
const Split kExample{{"36", "874", "01259"}};
// The line of draw 2, 2, 2, whose third digit found no candidate: sizes 2, 2, 6.
const Split kShortDrawGroup{{"36", "72", "014589"}};
// A draw group left empty: no number can touch all three groups.
const Split kEmptyDrawGroup{{"36", "", "01245789"}};

// Pairs one line as typed with the Split it must give. The name is shown through SCOPED_TRACE when
// a row fails.
struct LineRow {
    const char* name;
    std::string input;
    Split split;
};

// Every typed form of the example line must give the same groups, with wide digits, other dashes,
// spaces and invisible characters read as their plain forms or dropped. The last two rows show
// that the pair and the pool keep the order they were typed in and are not sorted.
const LineRow kLineRows[] = {
    {"the example line", "36-874-01259", kExample},
    {"blanks around, a pasted line end", " \t36-874-01259\r\n", kExample},
    {"blanks between the groups", "36 - 874 - 01259", kExample},
    {"full-width digits and dashes", "３６－８７４－０１２５９", kExample},
    {"ideographic and no-break spaces around", "\u300036-874-01259\u00A0", kExample},
    {"typographic hyphen and minus sign", "36\u2010874\u221201259", kExample},
    {"invisible characters of a web page inside and around", "\uFEFF36\u200B-874\u00AD-\u206001259\U000E0041",
     kExample},
    {"an empty draw group", "36--01245789", kEmptyDrawGroup},
    {"the draw group of 2, 2, 2", "36-72-014589", kShortDrawGroup},
    {"the pair written larger digit first", "63-874-01259", Split{{"63", "874", "01259"}}},
    {"the pool in any order", "36-874-95210", Split{{"36", "874", "95210"}}},
};

// ASSERT_TRUE inside the loop ends the test at the first row that does not parse, so the rows
// after it go unchecked until that row passes.
TEST(ParseLine, SplitsTheDigitsIntoTheThreeGroups) {
    for (const LineRow& row : kLineRows) {
        SCOPED_TRACE(row.name);
        const auto parsed = Bets::ParseLine(row.input);
        ASSERT_TRUE(std::holds_alternative<Split>(parsed));
        EXPECT_EQ(std::get<Split>(parsed).groups, row.split.groups);
    }
}

// Holds the fault expected for one typed text. The rows use group 0 for the pair, 1 for the draw
// group and 2 for the pool. The defaults, -1 and count 0, stand for faults that name neither, such
// as Empty or DigitMissing.
struct FaultRow {
    const char* name;
    std::string input;
    FaultKind kind;
    std::string part;
    int group = -1;
    std::size_t count = 0;
};

// In "36-8-4-012579" a minus typed before a candidate becomes a fourth part. "--" gives three
// empty parts, so all ten digits are missing. "-874-0123569" holds every digit once, which leaves
// the empty pair as the fault. "27-1394-0568" passes the digit and pair checks, so only its
// four-digit draw group fails. The \xFF literal is split in two because "\xFF01259" would run on
// as one hex escape.
const FaultRow kLineFaultRows[] = {
    {"empty", "", FaultKind::Empty, ""},
    {"blanks only", " \t\u3000\r\n", FaultKind::Empty, ""},
    {"two parts", "36-874", FaultKind::NotThreeParts, "36-874", -1, 2},
    {"four parts", "36-874-01-259", FaultKind::NotThreeParts, "36-874-01-259", -1, 4},
    {"a negative candidate makes a fourth part", "36-8-4-012579", FaultKind::NotThreeParts, "36-8-4-012579", -1, 4},
    {"no dash at all", " 3687401259 ", FaultKind::NotThreeParts, "3687401259", -1, 1},
    {"a letter in the draw group", "36-87a-01259", FaultKind::NotADigit, "a", 1},
    {"a Chinese character in the pool", "36-874-0125段9", FaultKind::NotADigit, "段", 2},
    {"a comma in the pair", "3,6-874-01259", FaultKind::NotADigit, ",", 0},
    {"a byte that is no UTF-8",
     "36-874-\xFF"
     "01259",
     FaultKind::NotADigit, "\xFF", 2},
    {"a digit twice", "36-874-012593", FaultKind::DigitTwice, "3", 0, 2},
    {"a digit three times, first in the pool", "36-874-0112519", FaultKind::DigitTwice, "1", 2, 3},
    {"a digit missing", "36-874-0125", FaultKind::DigitMissing, "9"},
    {"two digits missing", "36-87-0125", FaultKind::DigitMissing, "49"},
    {"only dashes", "--", FaultKind::DigitMissing, "0123456789"},
    {"a pair that does not add up to 9", "12-345-06789", FaultKind::NotComplementPair, "12", 0},
    {"one digit as the pair", "3-6874-01259", FaultKind::NotComplementPair, "3", 0},
    {"no pair", "-874-0123569", FaultKind::NotComplementPair, "", 0},
    {"a two-digit candidate in the draw group", "27-1394-0568", FaultKind::DrawGroupTooLong, "1394", 1},
};

// Compares all four fields. A row that leaves group and count at their defaults therefore also
// checks that the fault sets them to -1 and 0.
void ExpectFault(const Fault& fault, const FaultRow& row) {
    EXPECT_EQ(fault.kind, row.kind);
    EXPECT_EQ(fault.part, row.part);
    EXPECT_EQ(fault.group, row.group);
    EXPECT_EQ(fault.count, row.count);
}

TEST(ParseLine, NamesTheFirstFault) {
    for (const FaultRow& row : kLineFaultRows) {
        SCOPED_TRACE(row.name);
        const auto parsed = Bets::ParseLine(row.input);
        ASSERT_TRUE(std::holds_alternative<Fault>(parsed));
        ExpectFault(std::get<Fault>(parsed), row);
    }
}

// Huge pastes must still come back as faults with exact counts. 2^20 sevens hold no dash, so they
// form one part. 2^20 dashes split into 2^20 + 1 parts. 2^20 zeros in the pool count the digit 0
// that many times.
TEST(ParseLine, TakesAMegabyteInOnePass) {
    const auto digits = Bets::ParseLine(std::string(1 << 20, '7'));
    ASSERT_TRUE(std::holds_alternative<Fault>(digits));
    EXPECT_EQ(std::get<Fault>(digits).kind, FaultKind::NotThreeParts);

    const auto dashes = Bets::ParseLine(std::string(1 << 20, '-'));
    ASSERT_TRUE(std::holds_alternative<Fault>(dashes));
    EXPECT_EQ(std::get<Fault>(dashes).count, (1u << 20) + 1);

    const auto groups = Bets::ParseLine("36-874-" + std::string(1 << 20, '0'));
    ASSERT_TRUE(std::holds_alternative<Fault>(groups));
    EXPECT_EQ(std::get<Fault>(groups).kind, FaultKind::DigitTwice);
    EXPECT_EQ(std::get<Fault>(groups).count, 1u << 20);
}

// line is the normalised line that Read gives back. without_candidate marks, in draw order, each
// draw digit that added nothing to the draw group, and {} leaves all three false. from_draw tells
// three draw digits apart from a typed line.
struct ReadRow {
    const char* name;
    std::string input;
    std::string line;
    std::array<bool, 3> without_candidate;
    bool from_draw;
};

// The draw rows give the line of that draw, and the line rows only normalise. In "2 2 2" the draw
// group is "72", two digits long, so the third flag is set.
const ReadRow kReadRows[] = {
    {"three digits", "123", "36-874-01259", {}, true},
    {"blanks between", "1 2 3", "36-874-01259", {}, true},
    {"commas between", "1,2,3", "36-874-01259", {}, true},
    {"full-width digits and commas", "１，２，３", "36-874-01259", {}, true},
    {"ideographic commas and spaces", "\u30001、2、3\u3000", "36-874-01259", {}, true},
    {"full-width digits without blanks", "１２３", "36-874-01259", {}, true},
    {"mixed separators", "1, 2\t3", "36-874-01259", {}, true},
    {"no-break space, zero-width space, soft hyphen", "1\u00A02\u200B\u00AD3", "36-874-01259", {}, true},
    {"a stray byte-order mark and a word joiner", "\uFEFF12\u20603", "36-874-01259", {}, true},
    {"draw 0, 0, 0", "000", "09-145-23678", {}, true},
    {"draw 9, 9, 9", "9 9 9", "27-059-13468", {}, true},
    {"draw 2, 2, 2: the third digit finds no candidate", "2 2 2", "36-72-014589", {false, false, true}, true},
    {"draw 3, 2, 2: the third digit finds no candidate", "322", "27-63-014589", {false, false, true}, true},
    {"a line", "36-874-01259", "36-874-01259", {}, false},
    {"a line in full-width forms", "３６－８７４－０１２５９", "36-874-01259", {}, false},
    {"a line with an empty draw group", " 36--01245789 ", "36--01245789", {}, false},
};

TEST(Read, TakesALineOrThreeDrawDigits) {
    for (const ReadRow& row : kReadRows) {
        SCOPED_TRACE(row.name);
        const auto read = Bets::Read(row.input);
        ASSERT_TRUE(std::holds_alternative<Reading>(read));
        const Reading& reading = std::get<Reading>(read);
        EXPECT_EQ(reading.line, row.line);
        // Read's split must equal what ParseLine makes of the expected line, so the text and the
        // groups it returns agree.
        EXPECT_EQ(reading.split.groups, SplitOf(row.line).groups);
        EXPECT_EQ(reading.without_candidate, row.without_candidate);
        EXPECT_EQ(reading.from_draw, row.from_draw);
    }
}

// A dash makes Read take the input as a line, so "-1 2 3" fails with two parts, while ten digits
// without dashes count as a draw of 10. "commas only" holds no digits, so its count is 0. The NUL
// row passes length 4 to std::string to keep the embedded NUL, and it splits the literal because
// "\023" would be read as one octal escape.
const FaultRow kReadFaultRows[] = {
    {"empty", "", FaultKind::Empty, ""},
    {"blanks only", "\u3000 ", FaultKind::Empty, ""},
    {"two digits", "12", FaultKind::DrawNotThreeDigits, "12", -1, 2},
    {"four digits", " 1 2 3 4 ", FaultKind::DrawNotThreeDigits, "1 2 3 4", -1, 4},
    {"a line without dashes", "3687401259", FaultKind::DrawNotThreeDigits, "3687401259", -1, 10},
    {"commas only", ",，、", FaultKind::DrawNotThreeDigits, ",，、", -1, 0},
    {"a letter", "1 2 x", FaultKind::NotADigit, "x"},
    {"letters only", "abc", FaultKind::NotADigit, "a"},
    {"a full stop", "1.2.3", FaultKind::NotADigit, "."},
    {"a NUL byte",
     std::string("1\0"
                 "23",
                 4),
     FaultKind::NotADigit, std::string(1, '\0')},
    {"a negative draw digit reads as a line", "-1 2 3", FaultKind::NotThreeParts, "-1 2 3", -1, 2},
    {"a line with a digit twice", "36-874-012593", FaultKind::DigitTwice, "3", 0, 2},
    {"a line with a two-digit candidate", "27-1394-0568", FaultKind::DrawGroupTooLong, "1394", 1},
};

// Read's faults use the same FaultRow fields, so ExpectFault checks kind, part, group and count
// the same way.
TEST(Read, NamesTheFirstFault) {
    for (const FaultRow& row : kReadFaultRows) {
        SCOPED_TRACE(row.name);
        const auto read = Bets::Read(row.input);
        ASSERT_TRUE(std::holds_alternative<Fault>(read));
        ExpectFault(std::get<Fault>(read), row);
    }
}

// A long run of digits is counted as draw digits rather than refused as a line: 2^20 ones give a
// count of 2^20.
TEST(Read, TakesAMegabyteOfDigitsAsADrawOfThatLength) {
    const std::string paste(1 << 20, '1');
    const auto read = Bets::Read(paste);
    ASSERT_TRUE(std::holds_alternative<Fault>(read));
    EXPECT_EQ(std::get<Fault>(read).kind, FaultKind::DrawNotThreeDigits);
    EXPECT_EQ(std::get<Fault>(read).count, 1u << 20);
}

// Every single-digit draw splits 0-9 as a bet list needs: each digit once, a
// complement pair first and at most one digit per draw digit in the draw group.
TEST(Read, GivesEveryDrawOfThreeDigitsABetList) {
    // Counts the draw digits that found no candidate, summed over all 1000 draws.
    int without_candidate = 0;
    for (int number = 0; number < 1000; ++number) {
        // Splits the number into hundreds, tens and units: 57 gives "0", "5", "7". This way every
        // draw from "000" to "999" is read.
        const std::string draw = {static_cast<char>('0' + number / 100), static_cast<char>('0' + number / 10 % 10),
                                  static_cast<char>('0' + number % 10)};
        SCOPED_TRACE(draw);
        const auto read = Bets::Read(draw);
        ASSERT_TRUE(std::holds_alternative<Reading>(read));
        const Reading& reading = std::get<Reading>(read);
        // A bool adds as 0 or 1, so missing is how many of the three draw digits added nothing.
        // Each other draw digit adds one candidate, which gives a draw group of 3 - missing, for
        // example 2 for "222".
        const int missing = reading.without_candidate[0] + reading.without_candidate[1] + reading.without_candidate[2];
        EXPECT_EQ(reading.split.groups[1].size(), 3u - static_cast<std::size_t>(missing));
        without_candidate += missing;
    }
    // The three draws 2, 2, 2; 2, 3, 2 and 3, 2, 2, one digit each.
    EXPECT_EQ(without_candidate, 3);
}

// Pairs a number, typed as three digits, with whether it keeps the cut against the example line.
struct KeepRow {
    const char* number;
    bool keeps;
};

// Against the example line: a number touches all three groups when {3, 6}, {8, 7, 4}
// and {0, 1, 2, 5, 9} each hold one of its digits.
const KeepRow kKeepRows[] = {
    {"034", false}, {"340", false}, {"403", false}, {"649", false}, {"689", false}, {"003", true},
    {"777", true},  {"368", true},  {"479", true},  {"125", true},  {"569", true},  {"000", true},
};

// "034" has 3 in G1, 4 in G2 and 0 in G3, so it is cut. "368" has no digit of G3 and is kept.
// "000" touches G3 only.
TEST(KeepsCut, HoldsUnlessEachGroupHoldsADigit) {
    for (const KeepRow& row : kKeepRows) {
        SCOPED_TRACE(row.number);
        EXPECT_EQ(Bets::KeepsCut(kExample, BetOf(row.number)), row.keeps);
    }
}

// The 30 sets that take one digit from each group of the example line, digits
// ascending: 3 or 6 with one of 4, 7, 8 and one of 0, 1, 2, 5, 9.
const std::vector<std::string> kExampleTouchingSets = {
    "034", "037", "038", "134", "137", "138", "234", "237", "238", "345", "357", "358", "349", "379", "389",
    "046", "067", "068", "146", "167", "168", "246", "267", "268", "456", "567", "568", "469", "679", "689",
};

// Expands each set into all its orderings. Each set is sorted and has three different digits, so
// std::next_permutation runs through its 6 orders once and returns false after the last. The set
// is a copy, so the input stays as it was; the 30 sets give 180 numbers.
std::vector<std::string> PermutationsOf(const std::vector<std::string>& sets) {
    std::vector<std::string> numbers;
    for (std::string set : sets) {
        do numbers.push_back(set);
        while (std::next_permutation(set.begin(), set.end()));
    }
    return numbers;
}

// Every set of two equal digits and one other: the 组三 list of any line, as two
// different digits cannot touch three groups.
std::vector<std::string> AllPairSets() {
    // For each ordered pair of different digits a and b, the set holds a twice and b once, written
    // ascending: a = '1', b = '0' gives "011". The 10·9 = 90 pairs give 90 different sets. The
    // sort puts them in string order, from "001" to "899".
    std::vector<std::string> sets;
    for (char a = '0'; a <= '9'; ++a) {
        for (char b = '0'; b <= '9'; ++b) {
            if (a != b) sets.push_back(a < b ? std::string{a, a, b} : std::string{b, a, a});
        }
    }
    std::sort(sets.begin(), sets.end());
    return sets;
}

// straight holds the 1000 ordered numbers less those that touch, and group6 and group3 hold the
// kept sets. All three lists are compared as text.
TEST(ListBets, ExampleLineKeeps820Straight90Group6And90Group3) {
    const Bets::BetLists lists = Bets::ListBets(kExample);
    const std::vector<std::string> straight = Texts(lists.straight);
    const std::vector<std::string> group3 = Texts(lists.group3);
    const std::vector<std::string> group6 = Texts(lists.group6);

    // 3!·2·3·5 = 180 ordered numbers touch all three groups.
    ASSERT_EQ(straight.size(), 820u);
    EXPECT_TRUE(StrictlyAscending(straight));
    EXPECT_EQ(straight.front(), "000");
    // Indices 0 to 33 hold 000 to 033, all of them kept. 034 touches (3 in G1, 4 in G2, 0 in G3)
    // and is dropped, so 035 sits at index 34.
    EXPECT_EQ(straight[33], "033");  // no number below 034 holds a digit of G2
    EXPECT_EQ(straight[34], "035");
    EXPECT_EQ(straight.back(), "999");
    // Every ordering of every touching set must be absent from the kept numbers. The count of 180
    // also checks the hand-made set table.
    const std::set<std::string> kept(straight.begin(), straight.end());
    const std::vector<std::string> touching = PermutationsOf(kExampleTouchingSets);
    ASSERT_EQ(touching.size(), 180u);
    for (const std::string& number : touching) EXPECT_EQ(kept.count(number), 0u) << number;

    // 120 sets of three different digits, less the 30 that touch.
    ASSERT_EQ(group6.size(), 90u);
    EXPECT_TRUE(StrictlyAscending(group6));
    // 012 to 015 lead the list because none of them holds 3 or 6, so none can touch G1.
    EXPECT_EQ(std::vector<std::string>(group6.begin(), group6.begin() + 4),
              (std::vector<std::string>{"012", "013", "014", "015"}));
    EXPECT_EQ(group6.back(), "789");
    for (const std::string& set : kExampleTouchingSets)
        EXPECT_EQ(std::count(group6.begin(), group6.end(), set), 0) << set;

    // The whole list is compared, which checks its order as well as its members.
    EXPECT_EQ(group3, AllPairSets());
    EXPECT_EQ(group3.size(), 90u);
    EXPECT_EQ(group3.front(), "001");
    EXPECT_EQ(group3.back(), "899");
}

// Draw 2, 2, 2: sizes 2, 2, 6, so 6·2·2·6 = 144 ordered numbers and 2·2·6 = 24 sets
// touch all three groups.
TEST(ListBets, ShortDrawGroupKeeps856Straight96Group6) {
    // 856 = 1000 - 144 ordered numbers are kept, and 96 = 120 - 24 sets of three different digits.
    const Bets::BetLists lists = Bets::ListBets(kShortDrawGroup);
    const std::vector<std::string> group6 = Texts(lists.group6);
    EXPECT_EQ(lists.straight.size(), 856u);
    EXPECT_TRUE(StrictlyAscending(Texts(lists.straight)));
    EXPECT_EQ(Texts(lists.group3), AllPairSets());
    ASSERT_EQ(group6.size(), 96u);
    EXPECT_TRUE(StrictlyAscending(group6));
    // 012 to 019, then 023 touches (0 in G3, 2 in G2, 3 in G1); 024 does not.
    EXPECT_EQ(std::vector<std::string>(group6.begin(), group6.begin() + 9),
              (std::vector<std::string>{"012", "013", "014", "015", "016", "017", "018", "019", "024"}));
    EXPECT_FALSE(Bets::KeepsCut(kShortDrawGroup, BetOf("370")));
    EXPECT_TRUE(Bets::KeepsCut(kShortDrawGroup, BetOf("372")));  // no digit of G3
    EXPECT_TRUE(Bets::KeepsCut(kShortDrawGroup, BetOf("027")));  // no digit of G1
}

// An empty draw group: every number keeps the cut.
TEST(ListBets, EmptyDrawGroupKeepsEveryNumber) {
    // With G2 empty, straight holds all 1000 numbers in order, so each number sits at its own
    // value as index, for example 007 at 7.
    const Bets::BetLists lists = Bets::ListBets(kEmptyDrawGroup);
    const std::vector<std::string> straight = Texts(lists.straight);
    ASSERT_EQ(straight.size(), 1000u);
    EXPECT_EQ(straight[7], "007");
    EXPECT_EQ(straight[999], "999");
    EXPECT_TRUE(StrictlyAscending(straight));
    EXPECT_EQ(Texts(lists.group3), AllPairSets());
    EXPECT_EQ(lists.group6.size(), 120u);  // every set of three different digits: 10·9·8 / 3!
}

// touching is the count of ordered numbers cut, and chance is the share kept out of 1000.
struct CountRow {
    const char* name;
    Split split;
    int touching;
    double chance;
};

// 0.82 = 820/1000 and 0.856 = 856/1000. With an empty draw group nothing is cut, so the chance is
// 1.0.
const CountRow kCountRows[] = {
    {"example line, sizes 2, 3, 5", kExample, 180, 0.82},
    {"draw 2, 2, 2, sizes 2, 2, 6", kShortDrawGroup, 144, 0.856},
    {"empty draw group", kEmptyDrawGroup, 0, 1.0},
};

// The touching counts are 6·2·3·5 = 180, 6·2·2·6 = 144 and 6·2·0·8 = 0, since one digit from each
// group can be ordered in 3! = 6 ways. EXPECT_DOUBLE_EQ allows a few units of rounding in the
// chance.
TEST(TouchingCount, IsSixTimesTheProductOfTheGroupSizes) {
    for (const CountRow& row : kCountRows) {
        SCOPED_TRACE(row.name);
        EXPECT_EQ(Bets::TouchingCount(row.split), row.touching);
        EXPECT_DOUBLE_EQ(Bets::KeepChance(row.split), row.chance);
        // Ties the count to the list: straight must hold exactly the 1000 - touching numbers that
        // are kept.
        EXPECT_EQ(static_cast<int>(Bets::ListBets(row.split).straight.size()), 1000 - row.touching);
    }
}

}  // namespace
