// Plans: one hand-worked plan per keyword, stacked plans with and without a
// tolerance, the empty plan, a lone cut line against the bet list, every fault,
// the normalised text, the verdict on one number, and random plans against a plain
// count over the 1000 numbers written here.
#include "engine/plan.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <random>
#include <string>
#include <variant>
#include <vector>

namespace {

using plan::Fault;
using plan::FaultKind;
using plan::Form;

// Reads a plan that must be valid. On a Fault it records the fault's line and text and returns an
// empty Plan, so the caller's checks still run.
plan::Plan PlanOf(std::string_view text) {
    auto read = plan::Read(text);
    if (const auto* fault = std::get_if<Fault>(&read)) {
        ADD_FAILURE() << "line " << fault->line << " of " << text << " is unreadable: " << fault->text;
        return {};
    }
    return std::get<plan::Plan>(std::move(read));
}

// Sifts the plan against the last draw, which stays null unless a test passes one. A plan needing
// the last draw without it fails here and gets an empty Sieve.
plan::Sieve SieveOf(const plan::Plan& plan, const Bets::Reading* last = nullptr) {
    auto sifted = plan::Sift(plan, last);
    if (!std::holds_alternative<plan::Sieve>(sifted)) {
        ADD_FAILURE() << "the plan needs the last draw";
        return {};
    }
    return std::get<plan::Sieve>(std::move(sifted));
}

// Every test follows this order: Read parses the text, Sift settles it against a last draw, and
// Tally counts what the resulting Sieve keeps.
plan::Figures FiguresOf(std::string_view text, const Bets::Reading* last = nullptr) {
    return plan::Tally(SieveOf(PlanOf(text), last));
}

// std::get throws if Bets::Read fails, so this is only called with well-formed draws.
Bets::Reading ReadingOf(std::string_view input) { return std::get<Bets::Reading>(Bets::Read(input)); }

std::string Text(Bets::Bet bet) { return {bet.begin(), bet.end()}; }

std::vector<std::string> Texts(const std::vector<Bets::Bet>& bets) {
    std::vector<std::string> texts;
    for (const Bets::Bet bet : bets) texts.push_back(Text(bet));
    return texts;
}

// Figures::kinds holds the straight, 组三 and 组六 figures at 0, 1 and 2; these helpers keep that
// index in one place.
const plan::KindFigures& Straight(const plan::Figures& figures) { return figures.kinds[0]; }
const plan::KindFigures& Group3(const plan::Figures& figures) { return figures.kinds[1]; }
const plan::KindFigures& Group6(const plan::Figures& figures) { return figures.kinds[2]; }

struct KeywordRow {
    const char* text;
    int kept;  // worked by hand, see kKeywordRows
};

// For a number xyz (x hundreds, each digit 0-9):
// - the sum s = x+y+z is taken by N(s) numbers: 1 3 6 10 15 21 28 36 45 55 63 69 73 75
//   for s = 0..13 and the same backwards for 27..14;
// - for any x and y, exactly one z gives each sum tail: 100 numbers a tail;
// - the span d ≥ 1 is taken by 6d(10-d) numbers (a least digit m with 10-d choices,
//   and of the (d+1)^3 numbers in m..m+d those holding both m and m+d:
//   (d+1)^3 - 2d^3 + (d-1)^3 = 6d), the span 0 by the 10 triples;
// - k digits out of 3 from a class of c digits, the rest from the 10-c others:
//   C(3,k)·c^k·(10-c)^(3-k);
// - the digits ≡ 0, 1, 2 (mod 3) are {0,3,6,9}, {1,4,7}, {2,5,8}.
const KeywordRow kKeywordRows[] = {
    // N(10) + ... + N(18) = 63+69+73+75+75+73+69+63+55.
    {"和值 10-18", 615},
    {"和值：１０～１８", 615},
    {"和值 18至10", 615},
    {"和值 0, 27", 2},
    {"和值 10 - 12", 63 + 69 + 73},
    // Two tails of 100.
    {"和尾 3,8", 200},
    {"和尾3、8、3", 200},
    // Spans 0, 1, 2: 10 + 54 + 96.
    {"跨度 0-2", 160},
    {"跨度 9", 54},
    // Two odd digits of five, one even of five: 3·5²·5.
    {"奇偶 2:1", 375},
    {"奇偶比：3:0，0：3", 125 + 125},
    // One big digit (5-9) of five, two small: 3·5·5².
    {"大小 1:2", 375},
    {"大小比 3:0", 125},
    // One digit of each class: 3!·4·3·3; all three ≡ 0: 4³.
    {"012路 1:1:1", 216},
    {"０１２路 3:0:0", 64},
    {"012路 1:1:1 3:0:0", 216 + 64},
    // Not all three digits from the eight others: 1000 - 8³.
    {"胆 47", 488},
    {"胆码 4、7", 488},
    {"胆 0-9", 1000},
    // All three from the eight others.
    {"杀 47", 512},
    {"杀码：4,7", 512},
    // A zero-width space or a no-break space from a web page reads as a blank.
    {"杀\u200B4\u00A07", 512},
    // Five digits of ten in one place.
    {"百位 93856", 500},
    {"十位 0-2", 300},
    {"个位 1 3", 200},
    // 豹子 10; 组三 10 choices of the pair digit · 9 of the other · 3 places for it.
    {"形态 豹子", 10},
    {"形态 组三", 270},
    {"形态 组六", 1000 - 10 - 270},
    {"形态 组三组六", 990},
    // 1000 - 6·|G1|·|G2|·|G3|: a number touching all three groups takes one digit of each.
    {"断组 36-874-01259", 820},
    {"36-874-01259", 820},
    {"３６－８７４－０１２５９", 820},
    {"36 - 874 - 01259", 820},
    {"断组 12-34-5", 1000 - 24},
    {"断组 12—34—5", 1000 - 24},
    {"断组 --", 1000},
    // The draw 1 2 3 works out to 36-874-01259.
    {"断组 1 2 3", 820},
    {"断组：123", 820},
    {"1,2,3", 820},
};

// Each row is a one-condition plan without a tolerance. So the kept count equals the straight
// count, and dropping the lone condition would keep all 1000, making its cost 1000 − kept.
TEST(Plan, EachKeywordKeepsTheNumbersWorkedByHand) {
    for (const KeywordRow& row : kKeywordRows) {
        SCOPED_TRACE(row.text);
        const plan::Figures figures = FiguresOf(row.text);
        EXPECT_EQ(Straight(figures).count, row.kept);
        // ASSERT keeps conditions[0] from being read when the plan gave no condition.
        ASSERT_EQ(figures.conditions.size(), 1u);
        EXPECT_EQ(figures.conditions[0].keeps, row.kept);
        EXPECT_EQ(figures.conditions[0].costs, 1000 - row.kept);
    }
}

// The same plan keeps 856 with the last draw 2 2 2 and 820 with 1 2 3, so the cut of 上期 or of a
// bare 断组 is worked out when sifting, not when reading. The added 和值 0-27 keeps all 1000 and
// leaves the count unchanged.
TEST(Plan, TheLastDrawsCutIsTheOneGivenWhenSifted) {
    // The draw 2 2 2 works out to 36-72-014589: 1000 - 6·2·2·6.
    const Bets::Reading last = ReadingOf("2 2 2");
    const Bets::Reading other = ReadingOf("1 2 3");
    for (const char* text : {"断组 上期", "断组", "断组：上期", "和值 0-27\n断组 上期"}) {
        SCOPED_TRACE(text);
        const plan::Plan plan = PlanOf(text);
        const plan::Figures figures = plan::Tally(SieveOf(plan, &last));
        EXPECT_EQ(Straight(figures).count, 856);
        EXPECT_EQ(Straight(plan::Tally(SieveOf(plan, &other))).count, 820);
    }
    const plan::Sieve sieve = SieveOf(PlanOf("断组 上期"), &last);
    EXPECT_EQ(sieve.conditions[0].cut_line, "36-72-014589");
    EXPECT_EQ(sieve.conditions[0].without_candidate, (std::array<bool, 3>{false, false, true}));
}

// A triple is neither a 组三 nor a 组六 set, so 豹子 fills only the straight list.
TEST(Plan, ShapesGoIntoTheListsOfTheirKind) {
    const plan::Figures triples = FiguresOf("形态 豹子");
    EXPECT_EQ(Texts(triples.lists.straight),
              (std::vector<std::string>{"000", "111", "222", "333", "444", "555", "666", "777", "888", "999"}));
    EXPECT_TRUE(triples.lists.group3.empty());
    EXPECT_TRUE(triples.lists.group6.empty());

    // Every {a, a, b}: 10 · 9; no set of three different digits.
    const plan::Figures pairs = FiguresOf("形态 组三");
    EXPECT_EQ(Group3(pairs).count, 90);
    EXPECT_EQ(Group6(pairs).count, 0);
}

// The cost is two per kept number, 1316 = 2·658, and the chance is 658 over 1000.
TEST(Plan, TwoCutLinesKeepWhatTheyKeepTogether) {
    // 36-874-01259 keeps 820, 019-456-2378 keeps 1000 - 6·3·3·4 = 784; not 0.820 · 0.784.
    const plan::Figures figures = FiguresOf("36-874-01259\n019-456-2378");
    EXPECT_EQ(Straight(figures).count, 658);
    EXPECT_EQ(Straight(figures).cost, 1316);
    EXPECT_DOUBLE_EQ(Straight(figures).chance, 0.658);
    ASSERT_EQ(figures.conditions.size(), 2u);
    // Without the first line the plan keeps the second's 784: 126 more; without the
    // second, the first's 820: 162 more.
    EXPECT_EQ(figures.conditions[0].line, 1);
    EXPECT_EQ(figures.conditions[0].keeps, 820);
    EXPECT_EQ(figures.conditions[0].costs, 126);
    EXPECT_EQ(figures.conditions[1].line, 2);
    EXPECT_EQ(figures.conditions[1].keeps, 784);
    EXPECT_EQ(figures.conditions[1].costs, 162);
}

// 容错 1 keeps a number that fails at most one of the three place conditions. The 27 winning draws
// over 1000 give the chance 0.027.
TEST(Plan, AToleranceKeepsNumbersFailingThatManyConditions) {
    // At least two zero places: 000 and the 3·9 numbers with one other digit.
    const plan::Figures figures = FiguresOf("百位 0\n十位 0\n个位 0\n容错 1");
    EXPECT_EQ(Texts(figures.lists.straight),
              (std::vector<std::string>{"000", "001", "002", "003", "004", "005", "006", "007", "008", "009",
                                        "010", "020", "030", "040", "050", "060", "070", "080", "090", "100",
                                        "200", "300", "400", "500", "600", "700", "800", "900"}));
    // {0, 0, b} for b = 1..9, each won by its three arrangements; no 组六.
    EXPECT_EQ(Texts(figures.lists.group3),
              (std::vector<std::string>{"001", "002", "003", "004", "005", "006", "007", "008", "009"}));
    EXPECT_EQ(Group3(figures).winning_draws, 27);
    EXPECT_DOUBLE_EQ(Group3(figures).chance, 0.027);
    EXPECT_EQ(Group6(figures).count, 0);
    // Without one place, the others keep a number when one of them is 0:
    // 100 + 100 - 10 = 190, which is 162 more than 28.
    for (const plan::ConditionFigures& condition : figures.conditions) {
        EXPECT_EQ(condition.keeps, 100);
        EXPECT_EQ(condition.costs, 162);
    }
}

// Empty text, blank lines, and lines of half- or full-width # comments give no condition. The 组三
// chance 0.27 is 90 sets won by three draws each over 1000; for 组六 it is 120 sets won by six each,
// 0.72.
TEST(Plan, WithoutConditionsKeepsAllTheNumbers) {
    for (const char* text : {"", "\n\n", "# 只有说明\n  \n＃ 全角的井号"}) {
        SCOPED_TRACE(text);
        const plan::Figures figures = FiguresOf(text);
        // 10·9 sets {a, a, b}; C(10, 3) = 120 sets of three different digits.
        EXPECT_EQ(Straight(figures).count, 1000);
        EXPECT_EQ(Group3(figures).count, 90);
        EXPECT_EQ(Group6(figures).count, 120);
        EXPECT_DOUBLE_EQ(Straight(figures).chance, 1.0);
        EXPECT_DOUBLE_EQ(Group3(figures).chance, 0.27);
        EXPECT_DOUBLE_EQ(Group6(figures).chance, 0.72);
        EXPECT_TRUE(figures.conditions.empty());
    }
}

// A lone 断组 line must give exactly the lists of Bets::ListBets for its split. The straight chance
// is compared with EXPECT_EQ, so it must equal KeepChance to the last bit. The 组六 cost 180 is two
// for each of the 90 sets, and its chance 0.54 is 90·6/1000.
TEST(Plan, ALoneCutLineGivesTheBetListOfThatLine) {
    const Bets::Split split{{"36", "874", "01259"}};
    const Bets::BetLists bets = Bets::ListBets(split);
    const plan::Figures figures = FiguresOf("断组 36-874-01259");
    EXPECT_EQ(figures.lists.straight, bets.straight);
    EXPECT_EQ(figures.lists.group3, bets.group3);
    EXPECT_EQ(figures.lists.group6, bets.group6);
    EXPECT_EQ(Straight(figures).count, 820);
    EXPECT_EQ(Group3(figures).count, 90);
    EXPECT_EQ(Group6(figures).count, 90);
    EXPECT_EQ(Straight(figures).chance, Bets::KeepChance(split));
    // Each 组三 set is won by 3 draws, each 组六 set by 6.
    EXPECT_DOUBLE_EQ(Group3(figures).chance, 0.27);
    EXPECT_DOUBLE_EQ(Group6(figures).chance, 0.54);
    EXPECT_EQ(Group6(figures).cost, 180);
}

// A bare three-digit line is read as a 断组 draw, so every draw from 000 to 999 must give the same
// lists and chance as Bets gives for the split it reads to. ASSERT stops at the first mismatch
// instead of repeating it for hundreds of draws.
TEST(Plan, EveryDrawAloneGivesTheBetListOfItsLine) {
    for (int number = 0; number < 1000; ++number) {
        // The hundreds, tens and units of the number: 47 gives "047".
        const std::string draw = {static_cast<char>('0' + number / 100), static_cast<char>('0' + number / 10 % 10),
                                  static_cast<char>('0' + number % 10)};
        SCOPED_TRACE(draw);
        const Bets::Reading reading = ReadingOf(draw);
        const Bets::BetLists bets = Bets::ListBets(reading.split);
        const plan::Figures figures = FiguresOf(draw);
        ASSERT_EQ(figures.lists.straight, bets.straight);
        ASSERT_EQ(figures.lists.group3, bets.group3);
        ASSERT_EQ(figures.lists.group6, bets.group6);
        ASSERT_EQ(Straight(figures).chance, Bets::KeepChance(reading.split));
    }
}

// ExpectedReturn takes only the kind, so no plan can change it.
TEST(Plan, TheExpectedReturnIsTheSameForEveryPlan) {
    // 1040/1000/2; 3·346/1000/2; 6·173/1000/2.
    EXPECT_DOUBLE_EQ(Bets::ExpectedReturn(Bets::Kind::Straight), 0.52);
    EXPECT_DOUBLE_EQ(Bets::ExpectedReturn(Bets::Kind::Group3), 0.519);
    EXPECT_DOUBLE_EQ(Bets::ExpectedReturn(Bets::Kind::Group6), 0.519);
}

TEST(Plan, LineNumbersCountEveryLine) {
    const plan::Plan plan = PlanOf("# 我的方案\r\n\r\n和值 10-18\r\r跨度 2\n\n杀 4");
    ASSERT_EQ(plan.conditions.size(), 3u);
    EXPECT_EQ(plan.conditions[0].line, 3);
    EXPECT_EQ(plan.conditions[1].line, 5);
    EXPECT_EQ(plan.conditions[2].line, 7);
}

TEST(Plan, JudgesOneNumber) {
    const plan::Sieve sieve = SieveOf(PlanOf("和值 10-18\n\n杀 4\n形态 组六\n容错 1"));
    // 444: sum 12 holds; it takes 4 and is a triple.
    const plan::Verdict triple = plan::Judge(sieve, 444);
    EXPECT_FALSE(triple.kept);
    EXPECT_EQ(triple.broken, (std::vector<int>{3, 4}));
    // 123: sum 6 fails alone, kept under the tolerance.
    const plan::Verdict low = plan::Judge(sieve, 123);
    EXPECT_TRUE(low.kept);
    EXPECT_EQ(low.broken, (std::vector<int>{1}));
    const plan::Verdict held = plan::Judge(sieve, 523);
    EXPECT_TRUE(held.kept);
    EXPECT_TRUE(held.broken.empty());
}

struct NormalRow {
    const char* text;
    const char* normal;
};

// The normal text turns full-width forms into ASCII and writes one name per keyword, so 胆码 becomes
// 胆 and 奇偶比 becomes 奇偶. It sorts values and joins runs: "杀 0-3 9" becomes 01239. A bare cut line
// gets 断组 in front, a cut draw is spaced as "1 2 3", and a bare 断组 becomes 上期. Comments, blank
// lines and 容错 0 are dropped, and the tolerance moves to the end.
const NormalRow kNormalRows[] = {
    {"和值：１０～１８，３", "和值 3,10-18\n"},
    {"和值 5 4", "和值 4,5\n"},
    {"胆码 7 4", "胆 47\n"},
    {"杀 0-3 9", "杀 01239\n"},
    {"奇偶比 2:1 1:2", "奇偶 1:2,2:1\n"},
    {"大小 3 : 0", "大小 3:0\n"},
    {"012路 1:1:1，3:0:0", "012路 1:1:1,3:0:0\n"},
    {"形态 组六，豹子", "形态 豹子,组六\n"},
    {"36 - 874 - 01259", "断组 36-874-01259\n"},
    {"断组 123", "断组 1 2 3\n"},
    {"断组", "断组 上期\n"},
    {"# 说明\n跨度 3\n\n容错 0\n百位 1", "跨度 3\n百位 1\n"},
    {"容错 1\n十位 1\n个位 2", "十位 1\n个位 2\n容错 1\n"},
};

// The normal text must read back to itself and keep the same numbers. The last draw 5 5 0 is
// passed on both sides because one row becomes 断组 上期.
TEST(Plan, NormalTextReadsBackTheSame) {
    const Bets::Reading last = ReadingOf("5 5 0");
    for (const NormalRow& row : kNormalRows) {
        SCOPED_TRACE(row.text);
        const plan::Plan plan = PlanOf(row.text);
        const std::string normal = plan::NormalText(plan);
        EXPECT_EQ(normal, row.normal);
        const plan::Plan again = PlanOf(normal);
        EXPECT_EQ(plan::NormalText(again), normal);
        EXPECT_EQ(plan::Tally(SieveOf(again, &last)).lists.straight, plan::Tally(SieveOf(plan, &last)).lists.straight);
    }
}

// One plan that must fail, with the fields of the single Fault expected; count and high stay 0
// where the row leaves them out.
struct FaultRow {
    const char* name;
    std::string text;
    int line;
    FaultKind kind;
    std::string quoted;  // Fault::text
    std::string_view keyword;
    Form form;
    int count = 0;
    int high = 0;
};

// Appends a line end after each copy, so the last condition line is also ended.
std::string Repeated(std::string_view line, int times) {
    std::string text;
    for (int i = 0; i < times; ++i) text += std::string(line) + "\n";
    return text;
}

const FaultRow kFaultRows[] = {
    {"an unknown keyword", "和值 10\n奇数 2", 2, FaultKind::NotACondition, "奇数 2", "", Form::Cut},
    {"a keyword without values", "\n和值", 2, FaultKind::NoValue, "", "和值", Form::Numbers, 0, 27},
    {"a colon and nothing", "杀：", 1, FaultKind::NoValue, "", "杀", Form::Digits},
    {"separators and nothing", "胆 ，、", 1, FaultKind::NoValue, "", "胆", Form::Digits},
    {"a letter in a number", "和值 1x", 1, FaultKind::NotAValue, "1x", "和值", Form::Numbers, 0, 27},
    {"a range without an end", "和值 10-", 1, FaultKind::NotAValue, "10-", "和值", Form::Numbers, 0, 27},
    {"a word after the values", "跨度 3 以内", 1, FaultKind::NotAValue, "以内", "跨度", Form::Numbers, 0, 9},
    {"a sum past 27", "和值 10-28", 1, FaultKind::OutOfRange, "10-28", "和值", Form::Numbers, 0, 27},
    {"a span of 10", "跨度 １０", 1, FaultKind::OutOfRange, "10", "跨度", Form::Numbers, 0, 9},
    {"a huge number", "和尾 99999999999999999999", 1, FaultKind::OutOfRange, "99999999999999999999", "和尾",
     Form::Numbers, 0, 9},
    {"a pair not adding up to 3", "奇偶 2:2", 1, FaultKind::OutOfRange, "2:2", "奇偶", Form::Pairs},
    {"a pair without its colon", "大小比 21", 1, FaultKind::NotAValue, "21", "大小", Form::Pairs},
    {"a pair for 012路", "012路 1:2", 1, FaultKind::NotAValue, "1:2", "012路", Form::Triples},
    {"a triple too many", "012路 1:1:1:0", 1, FaultKind::NotAValue, "1:1:1:0", "012路", Form::Triples},
    {"a letter among digits", "杀 4a", 1, FaultKind::NotAValue, "4a", "杀", Form::Digits},
    {"a range of runs", "百位 12-4", 1, FaultKind::NotAValue, "12-4", "百位", Form::Digits},
    {"an unknown shape", "形态 对子", 1, FaultKind::NotAValue, "对子", "形态", Form::Shapes},
    {"a line of two groups", "断组 36-874", 1, FaultKind::CutNotThreeGroups, "36-874", "断组", Form::Cut, 2},
    {"a line of four groups alone", "36-8-4-012579", 1, FaultKind::CutNotThreeGroups, "36-8-4-012579", "断组",
     Form::Cut, 4},
    {"a digit twice in a line", "36-873-01259", 1, FaultKind::CutDigitTwice, "3", "断组", Form::Cut},
    {"a letter in a line", "断组 36-87a-0", 1, FaultKind::NotAValue, "36-87a-0", "断组", Form::Cut},
    {"a draw of two digits", "断组 1 2", 1, FaultKind::DrawNotThreeDigits, "1 2", "断组", Form::Cut, 2},
    {"a draw of four digits alone", "1234", 1, FaultKind::DrawNotThreeDigits, "1234", "断组", Form::Cut, 4},
    {"a ratio alone", "2:1", 1, FaultKind::NotAValue, "2:1", "断组", Form::Cut},
    {"a second tolerance", "和值 1\n和值 2\n容错 1\n\n容错 1", 5, FaultKind::ToleranceTwice, "", "容错",
     Form::Tolerance, 3},
    {"a tolerance as large as the conditions", "容错 1\n和值 1", 1, FaultKind::ToleranceTooLarge, "", "容错",
     Form::Tolerance, 1, 1},
    {"a tolerance without conditions", "容错 0", 1, FaultKind::ToleranceTooLarge, "", "容错", Form::Tolerance, 0, 0},
    {"a tolerance that is no number", "和值 1\n容错 一", 2, FaultKind::NotAValue, "一", "容错", Form::Tolerance},
    {"two tolerances on a line", "和值 1\n容错 1 2", 2, FaultKind::NotAValue, "1 2", "容错", Form::Tolerance},
    {"a tolerance without value", "和值 1\n容错", 2, FaultKind::NoValue, "", "容错", Form::Tolerance},
    {"too many conditions", Repeated("和值 1", 201), 201, FaultKind::TooManyConditions, "", "和值", Form::Numbers, 0,
     200},
    {"the first fault counts", "和值 1\n跨度 x\n奇偶 9:9", 2, FaultKind::NotAValue, "x", "跨度", Form::Numbers, 0, 9},
};

TEST(Plan, AnUnreadableLineGivesOneFaultNamingIt) {
    for (const FaultRow& row : kFaultRows) {
        SCOPED_TRACE(row.name);
        const auto read = plan::Read(row.text);
        ASSERT_TRUE(std::holds_alternative<Fault>(read));
        const Fault& fault = std::get<Fault>(read);
        EXPECT_EQ(fault.line, row.line);
        EXPECT_EQ(fault.kind, row.kind);
        EXPECT_EQ(fault.text, row.quoted);
        EXPECT_EQ(fault.keyword, row.keyword);
        // A fault without a keyword has its form left uncompared, so the Form written in such a
        // row is not checked.
        if (!row.keyword.empty()) {
            EXPECT_EQ(fault.form, row.form);
        }
        EXPECT_EQ(fault.count, row.count);
        EXPECT_EQ(fault.high, row.high);
    }
}

TEST(Plan, AsksForTheLastDrawWhenItNeedsOne) {
    for (const auto& [text, line] : {std::pair{"和值 1\n断组 上期\n断组", 2}, std::pair{"\n断组", 2}}) {
        SCOPED_TRACE(text);
        const auto sifted = plan::Sift(PlanOf(text), nullptr);
        ASSERT_TRUE(std::holds_alternative<Fault>(sifted));
        EXPECT_EQ(std::get<Fault>(sifted).kind, FaultKind::NoLastDraw);
        EXPECT_EQ(std::get<Fault>(sifted).line, line);
    }
    EXPECT_TRUE(std::holds_alternative<plan::Sieve>(plan::Sift(PlanOf("断组 1 2 3"), nullptr)));
}

TEST(Plan, ReadsAMegabyteLineInOnePass) {
    const auto read = plan::Read("杀 " + std::string(1 << 20, '7'));
    ASSERT_TRUE(std::holds_alternative<plan::Plan>(read));
    EXPECT_EQ(plan::NormalText(std::get<plan::Plan>(read)), "杀 7\n");
    const auto many = plan::Read(std::string(1 << 20, '\n') + "和值 x");
    ASSERT_TRUE(std::holds_alternative<Fault>(many));
    EXPECT_EQ(std::get<Fault>(many).line, (1 << 20) + 1);
}

// ---- Random plans against a plain count ----

// One condition as this test writes and tests it, apart from the engine's table.
struct Written {
    std::string text;
    // Takes the hundreds, tens and units digits, called below with n / 100, n / 10 % 10 and n %
    // 10.
    std::function<bool(int x, int y, int z)> keeps;
};

// Repeated digits stay, so a line such as 杀码 447 can be written and the engine must accept it.
std::string DigitText(const std::vector<int>& digits) {
    std::string text;
    for (const int digit : digits) text += static_cast<char>('0' + digit);
    return text;
}

// Twelve cases are drawn by modulo, and cases 10 and 11 both fall to the cut line, so cut lines
// come about twice as often as any other kind. Separators and keyword spellings vary between
// cases, so parsing is tested too.
Written RandomCondition(std::mt19937& random) {
    const auto pick = [&](int below) { return static_cast<int>(random() % static_cast<unsigned>(below)); };
    // A few distinct values below `below`, at least one.
    const auto some = [&](int below) {
        std::vector<int> values;
        // One to three values, each drawn on its own, so a list may hold the same value twice.
        const int count = 1 + pick(3);
        for (int i = 0; i < count; ++i) values.push_back(pick(below));
        return values;
    };
    const auto has = [](const std::vector<int>& values, int value) {
        return std::find(values.begin(), values.end(), value) != values.end();
    };
    const auto listed = [](const std::vector<int>& values) {
        std::string text;
        for (const int value : values) text += (text.empty() ? "" : "，") + std::to_string(value);
        return text;
    };
    switch (pick(12)) {
        case 0: {
            // low and high may come out in either order; the written range keeps that order, as in
            // 和值 18至10, while the predicate uses min and max.
            const int low = pick(28);
            const int high = pick(28);
            return {"和值 " + std::to_string(low) + "~" + std::to_string(high), [=](int x, int y, int z) {
                        return x + y + z >= std::min(low, high) && x + y + z <= std::max(low, high);
                    }};
        }
        case 1: {
            const auto tails = some(10);
            return {"和尾 " + listed(tails), [=](int x, int y, int z) { return has(tails, (x + y + z) % 10); }};
        }
        case 2: {
            const auto spans = some(10);
            return {"跨度 " + listed(spans), [=](int x, int y, int z) {
                        return has(spans, std::max({x, y, z}) - std::min({x, y, z}));
                    }};
        }
        case 3: {
            // Odd counts run from 0 to 3, each written k:(3 − k), so every pair sums to 3.
            const auto odd = some(4);
            std::string text = "奇偶比";
            for (const int count : odd) text += " " + std::to_string(count) + ":" + std::to_string(3 - count);
            return {text, [=](int x, int y, int z) { return has(odd, x % 2 + y % 2 + z % 2); }};
        }
        case 4: {
            const auto big = some(4);
            std::string text = "大小";
            for (const int count : big) text += "、" + std::to_string(count) + "：" + std::to_string(3 - count);
            return {text, [=](int x, int y, int z) { return has(big, (x > 4) + (y > 4) + (z > 4)); }};
        }
        case 5: {
            // zeros is 0 to 3 and ones 0 to 3 − zeros, so the triple sums to 3; with zeros = 3,
            // pick(1) gives ones = 0.
            const int zeros = pick(4);
            const int ones = pick(4 - zeros);
            const std::string text =
                "012路 " + std::to_string(zeros) + ":" + std::to_string(ones) + ":" + std::to_string(3 - zeros - ones);
            return {text, [=](int x, int y, int z) {
                        const int zero = (x % 3 == 0) + (y % 3 == 0) + (z % 3 == 0);
                        const int one = (x % 3 == 1) + (y % 3 == 1) + (z % 3 == 1);
                        return zero == zeros && one == ones;
                    }};
        }
        case 6: {
            const auto digits = some(10);
            return {"胆 " + DigitText(digits),
                    [=](int x, int y, int z) { return has(digits, x) || has(digits, y) || has(digits, z); }};
        }
        case 7: {
            const auto digits = some(10);
            return {"杀码 " + DigitText(digits),
                    [=](int x, int y, int z) { return !has(digits, x) && !has(digits, y) && !has(digits, z); }};
        }
        case 8: {
            const int place = pick(3);
            const auto digits = some(10);
            const char* names[] = {"百位 ", "十位 ", "个位 "};
            return {names[place] + DigitText(digits), [=](int x, int y, int z) {
                        const int digit[] = {x, y, z};
                        return has(digits, digit[place]);
                    }};
        }
        case 9: {
            const int shape = pick(3);
            const char* names[] = {"豹子", "组三", "组六"};
            return {std::string("形态 ") + names[shape], [=](int x, int y, int z) {
                        // Equal pairs number 3 for a triple, 1 for a pair and 0 for three
                        // different digits; exactly two cannot happen, since equality is
                        // transitive.
                        const int equal = (x == y) + (y == z) + (x == z);
                        return shape == 0 ? equal == 3 : shape == 1 ? equal == 1 : equal == 0;
                    }};
        }
        default: {
            // Any split: each digit into one of three groups or none.
            std::array<int, 10> group_of{};
            std::array<std::string, 3> groups;
            for (int digit = 0; digit < 10; ++digit) {
                // pick(4) − 1 runs from −1 to 2, and −1 leaves the digit in no group. Groups may
                // come out empty, giving lines such as 断组 -- that keep all 1000.
                group_of.at(digit) = pick(4) - 1;
                if (group_of.at(digit) >= 0) groups.at(group_of.at(digit)) += static_cast<char>('0' + digit);
            }
            return {"断组 " + groups[0] + "-" + groups[1] + "-" + groups[2], [=](int x, int y, int z) {
                        bool touched[3] = {};
                        for (const int digit : {x, y, z}) {
                            if (group_of.at(digit) >= 0) touched[group_of.at(digit)] = true;
                        }
                        // A number is cut only when it takes a digit from every group, so with an
                        // empty group nothing is cut.
                        return !(touched[0] && touched[1] && touched[2]);
                    }};
        }
    }
}

TEST(Plan, RandomPlansAgreeWithAPlainCount) {
    // A fixed seed makes every round repeat exactly.
    std::mt19937 random(20240601);
    for (int round = 0; round < 300; ++round) {
        // One to six conditions.
        std::vector<Written> written(1 + random() % 6);
        std::string text;
        for (Written& condition : written) {
            condition = RandomCondition(random);
            text += condition.text + "\n";
        }
        // The tolerance stays below the number of conditions, since one as large would be
        // ToleranceTooLarge; a tolerance of 0 is written as no 容错 line.
        const int tolerance = static_cast<int>(random() % written.size());
        if (tolerance > 0) text += "容错 " + std::to_string(tolerance) + "\n";
        SCOPED_TRACE(text);

        // The count of failures of each number, and from it what is kept.
        std::vector<std::string> straight;
        std::vector<int> failures(1000);
        std::vector<std::vector<bool>> fails(written.size(), std::vector<bool>(1000));
        for (int n = 0; n < 1000; ++n) {
            for (std::size_t c = 0; c < written.size(); ++c) {
                fails[c][n] = !written[c].keeps(n / 100, n / 10 % 10, n % 10);
                failures[n] += fails[c][n];
            }
            // Adding 1000 and dropping the first character pads to three digits: n = 7 gives
            // "1007", then "007".
            if (failures[n] <= tolerance) straight.push_back(std::to_string(1000 + n).substr(1));
        }
        // The sets of the kept numbers, digits ascending, triples left out.
        std::vector<std::string> group3;
        std::vector<std::string> group6;
        for (const std::string& number : straight) {
            // After sorting, equal ends mean all three digits are equal, a triple that belongs to
            // neither list; a single adjacent equal pair makes a 组三 set.
            std::string set = number;
            std::sort(set.begin(), set.end());
            if (set[0] == set[2]) continue;
            auto& list = set[0] == set[1] || set[1] == set[2] ? group3 : group6;
            if (std::find(list.begin(), list.end(), set) == list.end()) list.push_back(set);
        }
        // The engine's lists are compared against these, so they are sorted ascending to match.
        std::sort(group3.begin(), group3.end());
        std::sort(group6.begin(), group6.end());

        const plan::Sieve sieve = SieveOf(PlanOf(text));
        const plan::Figures figures = plan::Tally(sieve);
        ASSERT_EQ(Texts(figures.lists.straight), straight);
        ASSERT_EQ(Texts(figures.lists.group3), group3);
        ASSERT_EQ(Texts(figures.lists.group6), group6);
        ASSERT_EQ(Group3(figures).winning_draws, 3 * static_cast<int>(group3.size()));
        ASSERT_EQ(figures.conditions.size(), written.size());
        for (std::size_t c = 0; c < written.size(); ++c) {
            int keeps = 0;
            int costs = 0;
            for (int n = 0; n < 1000; ++n) {
                keeps += !fails[c][n];
                // A condition's cost counts the numbers it alone drops: rejected overall, yet
                // within the tolerance once its own failure is taken away.
                costs += failures[n] > tolerance && failures[n] - fails[c][n] <= tolerance;
            }
            ASSERT_EQ(figures.conditions[c].keeps, keeps) << written[c].text;
            ASSERT_EQ(figures.conditions[c].costs, costs) << written[c].text;
        }
        // The verdict is checked on four fixed numbers and one drawn at random; broken must hold
        // one entry per failed condition.
        for (const int n : {0, 123, 500, 999, static_cast<int>(random() % 1000)}) {
            const plan::Verdict verdict = plan::Judge(sieve, n);
            EXPECT_EQ(verdict.kept, failures[n] <= tolerance);
            EXPECT_EQ(static_cast<int>(verdict.broken.size()), failures[n]);
        }
    }
}

}  // namespace
