// Reading a history: the forms of a draw line, the lines that are no draw, line
// ends and encodings, the order of the draws, repeated periods, the limits, and the
// normalised text.
#include "engine/history.h"

#include <gtest/gtest.h>

#include <string>
#include <variant>
#include <vector>

namespace {

using history::Digits;
using history::Draw;
using history::Fault;
using history::FaultKind;
using history::History;
using history::Import;
using history::Order;
using history::Skipped;
using history::SkipReason;

// Runs Import and expects a History. When Import returns a Fault instead, it records a non-fatal
// failure quoting the text and returns an empty History. The row's later checks then still run and
// report against empty lists, instead of std::get throwing and ending the test.
History Imported(std::string_view text, Order order = Order::OldestFirst) {
    auto result = Import(text, order);
    EXPECT_TRUE(std::holds_alternative<History>(result)) << "a fault for: " << text;
    if (!std::holds_alternative<History>(result)) return {};
    return std::get<History>(std::move(result));
}

// The counterpart of Imported for texts that must fail: it expects a Fault, and on a History it
// records a failure and returns a default-constructed Fault for the caller to compare.
Fault FaultOf(std::string_view text, Order order = Order::OldestFirst) {
    auto result = Import(text, order);
    EXPECT_TRUE(std::holds_alternative<Fault>(result)) << "no fault";
    if (!std::holds_alternative<Fault>(result)) return {};
    return std::get<Fault>(std::move(result));
}

// One accepted line and the draw it must give: the period as text, empty when the line has none,
// and the three digits; the expected line number is always 1, since each line is imported alone.
struct FormRow {
    const char* name;
    std::string line;
    std::string period;
    Digits digits;
};

// Each line alone is one draw.
const FormRow kFormRows[] = {
    {"period, blank, three digits", "2024001 123", "2024001", {1, 2, 3}},
    {"period and single digits", "2024001 1 2 3", "2024001", {1, 2, 3}},
    {"all comma separated", "2024001,1,2,3", "2024001", {1, 2, 3}},
    {"期 after the period, commas", "2024001期 1,2,3", "2024001", {1, 2, 3}},
    {"tab from a spreadsheet", "2024001\t123", "2024001", {1, 2, 3}},
    {"draw alone", "123", "", {1, 2, 3}},
    {"single digits alone", "1 2 3", "", {1, 2, 3}},
    {"full-width digits and commas",
     "\uFF12\uFF10\uFF12\uFF14\uFF10\uFF10\uFF11\uFF0C\uFF11\uFF0C\uFF12\uFF0C\uFF13",
     "2024001",
     {1, 2, 3}},
    {"ideographic blank, full-width draw", "2024001\u3000\uFF14\uFF15\uFF16", "2024001", {4, 5, 6}},
    {"第 and 期 around the period", "第2024001期 0 0 7", "2024001", {0, 0, 7}},
    {"期 right before the draw", "2024001期908", "2024001", {9, 0, 8}},
    {"date, sum and test draw after the draw", "2024001 1 2 3 2024-01-01 6 试机号 456", "2024001", {1, 2, 3}},
    {"another three-digit column after a period's draw", "2024001 123 456", "2024001", {1, 2, 3}},
    {"a word after a draw without a period", "123 试机号", "", {1, 2, 3}},
    {"a date between period and draw", "2024001 2024-01-01 1 2 3", "2024001", {1, 2, 3}},
    {"a date with slashes", "2024001 2024/01/01 123", "2024001", {1, 2, 3}},
    {"a date with its weekday", "2024001 2024-01-01(六) 1 2 3", "2024001", {1, 2, 3}},
    {"a short date, full-width brackets, 期 and commas", "2024001期,2024-1-9（周日）,4,5,6", "2024001", {4, 5, 6}},
    {"a date and its weekday, then a tab", "2024001\t2024/12/31(星期二)\t908", "2024001", {9, 0, 8}},
    {"five-digit period, blanks before", "  24001 908", "24001", {9, 0, 8}},
    {"quoted CSV cells", "\"2024001\",\"1\",\"2\",\"3\"", "2024001", {1, 2, 3}},
    {"no-break space of a web page", "2024001\u00A0555", "2024001", {5, 5, 5}},
    {"、 and full-width semicolons", "1\u30012\uFF1B3", "", {1, 2, 3}},
    {"separator after the draw, then nothing", "000,", "", {0, 0, 0}},
    {"leading zeros of a period kept", "0002401 321", "0002401", {3, 2, 1}},
    {"zero-width space of a web table after the period", "2024001\u200B 123", "2024001", {1, 2, 3}},
    {"soft hyphen between period and draw", "2024001\u00AD123", "2024001", {1, 2, 3}},
    {"word joiners between the digits", "2024001 1\u20602\u20603", "2024001", {1, 2, 3}},
    {"a stray byte-order mark and a tag character", "\uFEFF2024001\U000E0020123", "2024001", {1, 2, 3}},
};

// Each row must give exactly one draw and no skipped line. The period is compared as text, so
// "0002401 321" keeps its leading zeros. Text after the draw, such as a date, a sum, a test draw
// or a second three-digit column, must be ignored rather than make the line fail.
TEST(Import, ReadsEveryFormOfADrawLine) {
    for (const FormRow& row : kFormRows) {
        SCOPED_TRACE(row.name);
        const History history = Imported(row.line);
        // ASSERT returns from the whole test function, so a row giving no draw also stops the
        // remaining rows, but it keeps draws[0] from being read on an empty vector.
        ASSERT_EQ(history.draws.size(), 1U);
        EXPECT_EQ(history.draws[0], (Draw{row.period, row.digits, 1}));
        EXPECT_TRUE(history.skipped.empty());
    }
}

// Each line alone is no draw: it comes back whole with its number.
const std::pair<const char*, std::string> kNoDrawRows[] = {
    {"a header", "期号 开奖号码"},
    {"two digits", "2024001 12"},
    {"a period without a draw", "2024001"},
    {"two single digits", "1 2"},
    {"four digits", "1234"},
    {"a draw glued to a word", "123abc"},
    {"period and draw in one run", "2024001123"},
    {"a four-digit number before the draw", "2024 123"},
    {"a period glued to a word", "2024001a 123"},
    {"第 without a period", "第123 456"},
    {"a single digit, then two", "1 23"},
    {"a two-digit number first", "10 2 3"},
    {"a date without a period", "2024-01-01 123"},
    {"a date glued to the draw", "2024001 2024-01-01123"},
    {"a date with two kinds of dash", "2024001 2024-01/01 123"},
    {"a month that is none", "2024001 2024-13-01 123"},
    {"a day that is none", "2024001 2024-01-32 123"},
    {"a date with three-digit day", "2024001 2024-01-001 123"},
    {"a weekday that is none", "2024001 2024-01-01(x) 123"},
    {"a weekday bracket left open", "2024001 2024-01-01(六 123"},
    {"a date without a draw", "2024001 2024-01-01"},
    {"a minus sign", "-1 2 3"},
    {"a byte that is no UTF-8",
     "\xFF"
     "123"},
    {"full-width digit cut off", "12\xEF\xBC"},
};

TEST(Import, ReturnsEachLineThatIsNoDrawWithItsNumber) {
    for (const auto& [name, line] : kNoDrawRows) {
        SCOPED_TRACE(name);
        const History history = Imported("\n\n" + line + "\n456");
        EXPECT_EQ(history.skipped, (std::vector<Skipped>{{3, line}}));
        EXPECT_EQ(history.draws, (std::vector<Draw>{{"", {4, 5, 6}, 4}}));
    }
}

TEST(Import, BlankLinesAndEmptySpreadsheetRowsAreNeitherDrawsNorSkipped) {
    const History history = Imported("\n  \n,,,\n\t;\u3000\n\u200B\u00AD\n123\n\n");
    EXPECT_EQ(history.draws, (std::vector<Draw>{{"", {1, 2, 3}, 6}}));
    EXPECT_TRUE(history.skipped.empty());
    EXPECT_EQ(Imported(""), History{});
}

struct LineEndRow {
    const char* name;
    std::string text;
    std::vector<int> lines;  // of the draws 111, 222, 333 in turn
};

const LineEndRow kLineEndRows[] = {
    {"Unix", "111\n222\n333\n", {1, 2, 3}},
    {"Windows", "111\r\n222\r\n333\r\n", {1, 2, 3}},
    {"old Mac", "111\r222\r333", {1, 2, 3}},
    {"mixed", "111\r\n222\r333\n", {1, 2, 3}},
    {"blank lines count", "111\r\n\r\n222\n\n\n333", {1, 3, 6}},
    {"LF then CR is two line ends", "111\n\r222\r\n\n333", {1, 3, 5}},
};

TEST(Import, CountsLinesOverEveryKindOfLineEnd) {
    for (const LineEndRow& row : kLineEndRows) {
        SCOPED_TRACE(row.name);
        const History history = Imported(row.text);
        ASSERT_EQ(history.draws.size(), 3U);
        for (std::size_t i = 0; i < 3; ++i) {
            // i + 1 is 1, 2 or 3, so the cast to std::uint8_t loses nothing, and braced
            // initialisation would not take a non-constant std::size_t where a narrower type is
            // wanted.
            const auto digit = static_cast<std::uint8_t>(i + 1);
            EXPECT_EQ(history.draws[i], (Draw{"", {digit, digit, digit}, row.lines[i]}));
        }
    }
}

// UTF-16 code units of `text` in the byte order asked for, after its byte-order mark.
std::string Utf16(std::u16string_view text, bool big_endian) {
    // Builds UTF-16 bytes by hand: the byte-order mark for the chosen order, then each code unit
    // split into its high and low byte, high first for big-endian. The digit 1, unit 0x0031, gives
    // 00 31 big-endian and 31 00 little-endian. A character outside the basic plane is already two
    // units in the char16_t literal, so its surrogate pair is written as it stands.
    std::string bytes = big_endian ? "\xFE\xFF" : "\xFF\xFE";
    for (const char16_t unit : text) {
        const auto high = static_cast<char>(unit >> 8);
        const auto low = static_cast<char>(unit & 0xFF);
        bytes += big_endian ? high : low;
        bytes += big_endian ? low : high;
    }
    return bytes;
}

TEST(Import, DropsTheByteOrderMarkOfUtf8AndReadsUtf16WithOne) {
    const History utf8 = Imported("\xEF\xBB\xBF期号\r\n2024001 123\r\n");
    EXPECT_EQ(utf8.skipped, (std::vector<Skipped>{{1, "期号"}}));
    EXPECT_EQ(utf8.draws, (std::vector<Draw>{{"2024001", {1, 2, 3}, 2}}));

    for (const bool big_endian : {false, true}) {
        SCOPED_TRACE(big_endian ? "big-endian" : "little-endian");
        // In either byte order, the header, the full-width draw and the line with a character
        // outside the basic plane must read as they would in UTF-8. Skipped texts come back as the
        // UTF-8 strings of the expected literals, with the header's tab kept.
        const History utf16 =
            Imported(Utf16(u"期号\t开奖号码\r\n2024001\t\uFF14\uFF15\uFF16\r\n\U0001F3B2 1", big_endian));
        EXPECT_EQ(utf16.skipped, (std::vector<Skipped>{{1, "期号\t开奖号码"}, {3, "\U0001F3B2 1"}}));
        EXPECT_EQ(utf16.draws, (std::vector<Draw>{{"2024001", {4, 5, 6}, 2}}));
    }
    // A lone surrogate and a lone last byte show as U+FFFD; the line is kept.
    const History torn = Imported(Utf16(u"123\n\xD800 1", false) + "7");
    EXPECT_EQ(torn.skipped, (std::vector<Skipped>{{2, "\uFFFD 1\uFFFD"}}));
    EXPECT_EQ(torn.draws, (std::vector<Draw>{{"", {1, 2, 3}, 1}}));
}

struct OrderRow {
    const char* name;
    std::string text;
    Order order;
    std::vector<Draw> draws;
};

// Numeric comparison puts 0099998, 99999 and 100000 in that order, though as texts "100000" would
// come first. A period written twice with equal digits, even as "02024001" or with spaced digits,
// keeps only its first line. Among draws with periods, a draw without one leaves the list: 111 is
// missing from both mixed rows.
const OrderRow kOrderRows[] = {
    {"by period when every draw has one",
     "2024003 333\n2024001 111\n2024002 222\n",
     Order::OldestFirst,
     {{"2024001", {1, 1, 1}, 2}, {"2024002", {2, 2, 2}, 3}, {"2024003", {3, 3, 3}, 1}}},
    {"periods compared as numbers, not as texts",
     "100000 111\n99999 222\n0099998 333\n",
     Order::OldestFirst,
     {{"0099998", {3, 3, 3}, 3}, {"99999", {2, 2, 2}, 2}, {"100000", {1, 1, 1}, 1}}},
    {"newest first means nothing when periods order the draws",
     "2024002 222\n2024001 111\n",
     Order::NewestFirst,
     {{"2024001", {1, 1, 1}, 2}, {"2024002", {2, 2, 2}, 1}}},
    {"a period twice with the same digits counts once, the first line stays",
     "2024001 111\n2024002 222\n2024001 1 1 1\n02024001 111\n",
     Order::OldestFirst,
     {{"2024001", {1, 1, 1}, 1}, {"2024002", {2, 2, 2}, 2}}},
    {"without periods as given",
     "333\n111\n222\n",
     Order::OldestFirst,
     {{"", {3, 3, 3}, 1}, {"", {1, 1, 1}, 2}, {"", {2, 2, 2}, 3}}},
    {"without periods, newest first",
     "333\n111\n222\n",
     Order::NewestFirst,
     {{"", {2, 2, 2}, 3}, {"", {1, 1, 1}, 2}, {"", {3, 3, 3}, 1}}},
    {"some without a period: the draws with one by period, repeats counted once",
     "2024002 222\n111\n2024002 222\n2024001 000\n",
     Order::OldestFirst,
     {{"2024001", {0, 0, 0}, 4}, {"2024002", {2, 2, 2}, 1}}},
    {"some without a period, newest first: by period all the same",
     "2024002 222\n111\n2024001 000\n",
     Order::NewestFirst,
     {{"2024001", {0, 0, 0}, 3}, {"2024002", {2, 2, 2}, 1}}},
};

TEST(Import, OrdersByPeriodOrKeepsTheOrderGiven) {
    for (const OrderRow& row : kOrderRows) {
        SCOPED_TRACE(row.name);
        EXPECT_EQ(Imported(row.text, row.order).draws, row.draws);
    }
}

struct SkipRow {
    const char* name;
    std::string text;
    std::vector<Draw> draws;
    std::vector<Skipped> skipped;
};

const SkipRow kSkipRows[] = {
    // A newest-first page with one draw typed on top: read in text order, its
    // oldest draw would give the coming cut.
    {"a line without a period on top of a newest-first list",
     "509\n2024004 123\n2024003 456\n2024002 000\n2024001 998\n",
     {{"2024001", {9, 9, 8}, 5}, {"2024002", {0, 0, 0}, 4}, {"2024003", {4, 5, 6}, 3}, {"2024004", {1, 2, 3}, 2}},
     {{1, "509", SkipReason::NoPeriod}}},
    {"lines without a period anywhere among periods, in line order among the others",
     "2024002 222\n1 1 1\nx\n2024001 000\n333",
     {{"2024001", {0, 0, 0}, 4}, {"2024002", {2, 2, 2}, 1}},
     {{2, "1 1 1", SkipReason::NoPeriod}, {3, "x"}, {5, "333", SkipReason::NoPeriod}}},
    {"the pager of a results page",
     "1 2 3 4 5 ... 56 下一页\n123\n456\n",
     {{"", {1, 2, 3}, 2}, {"", {4, 5, 6}, 3}},
     {{1, "1 2 3 4 5 ... 56 下一页", SkipReason::MoreNumbers}}},
    {"the pager among periods",
     "2024002 456\n2024001 123\n1 2 3 4 5 ... 56 下一页\n",
     {{"2024001", {1, 2, 3}, 2}, {"2024002", {4, 5, 6}, 1}},
     {{3, "1 2 3 4 5 ... 56 下一页", SkipReason::MoreNumbers}}},
    {"a list of numbers, a draw and its test draw, a draw and a date",
     "0 1 2 3 4 5 6 7 8 9\n123 456\n1,2,3,2024-01-01\n789",
     {{"", {7, 8, 9}, 4}},
     {{1, "0 1 2 3 4 5 6 7 8 9", SkipReason::MoreNumbers},
      {2, "123 456", SkipReason::MoreNumbers},
      {3, "1,2,3,2024-01-01", SkipReason::MoreNumbers}}},
};

// Each row runs under both orders, and the skipped lines must be the same under each. Period-less
// draws reverse under NewestFirst, so such draws are compared only under OldestFirst; the pager
// row's 123 and 456 would swap. The front() call relies on every row expecting at least one draw.
TEST(Import, SkipsDrawsWithoutPlaceAndPagersAndSaysWhy) {
    for (const SkipRow& row : kSkipRows) {
        SCOPED_TRACE(row.name);
        for (const Order order : {Order::OldestFirst, Order::NewestFirst}) {
            const History history = Imported(row.text, order);
            if (order == Order::OldestFirst || !row.draws.front().period.empty()) {
                EXPECT_EQ(history.draws, row.draws);
            }
            EXPECT_EQ(history.skipped, row.skipped);
        }
    }
}

// Fifty periods from the newest down, then each again: the draws come out by
// period, each from its first line.
TEST(Import, KeepsTheFirstLineOfEachPeriodInALongList) {
    std::string text;
    for (int round = 0; round < 2; ++round) {
        for (int period = 2024050; period > 2024000; --period) text += std::to_string(period) + " 123\n";
    }
    const History history = Imported(text);
    ASSERT_EQ(history.draws.size(), 50U);
    for (int i = 0; i < 50; ++i) {
        EXPECT_EQ(history.draws[i], (Draw{std::to_string(2024001 + i), {1, 2, 3}, 50 - i}));
    }
}

// The third line repeats the second exactly and is no fault. The fourth gives that period other
// digits, so the fault names the second line, the first with that period, against the fourth, with
// both sets of digits.
TEST(Import, APeriodWithTwoDifferentDrawsIsAFaultNamingBothLines) {
    Fault expected{FaultKind::PeriodTwice};
    expected.period = "2024001";
    expected.first_line = 2;
    expected.second_line = 4;
    expected.first_digits = {1, 2, 3};
    expected.second_digits = {1, 2, 4};
    EXPECT_EQ(FaultOf("2024002 456\n2024001 123\n2024001 123\n2024001 124\n"), expected);

    // Of two such periods the lower is named, whatever the lines.
    expected.period = "2024003";
    expected.first_line = 2;
    expected.second_line = 4;
    expected.first_digits = {2, 2, 2};
    expected.second_digits = {2, 2, 3};
    EXPECT_EQ(FaultOf("2024005 111\n2024003 222\n2024005 112\n02024003 223\n"), expected);
}

// The limit is 2^24 bytes. A text of exactly that many line ends imports with no draws, and one
// byte more is a TooLong fault carrying the byte count. Line ends alone keep draws and skips out,
// so only the length decides.
TEST(Import, TakesAtMostSixteenMebibytesOfText) {
    EXPECT_EQ(history::kMaxTextBytes, 16777216U);
    EXPECT_TRUE(Imported(std::string(16777216, '\n')).draws.empty());
    Fault expected{FaultKind::TooLong};
    expected.size = 16777217;
    EXPECT_EQ(FaultOf(std::string(16777217, '\n')), expected);
}

std::string Repeat(std::string_view line, int times) {
    std::string text;
    for (int i = 0; i < times; ++i) text += line;
    return text;
}

// Both limits are 100000: that many draws or skipped lines import, and one more is a fault. In the
// repeated-period case all 100001 lines give one period with equal digits, yet they still exceed
// the draw limit.
TEST(Import, TakesAtMostOneHundredThousandDrawsAndAsManyLinesThatAreNone) {
    EXPECT_EQ(Imported(Repeat("123\n", 100000)).draws.size(), 100000U);
    EXPECT_EQ(FaultOf(Repeat("123\n", 100001)), Fault{FaultKind::TooManyDraws});
    // Counted as read, before repeated periods are dropped.
    EXPECT_EQ(FaultOf(Repeat("2024001 123\n", 100001)), Fault{FaultKind::TooManyDraws});

    EXPECT_EQ(Imported(Repeat("x\n", 100000)).skipped.size(), 100000U);
    EXPECT_EQ(FaultOf(Repeat("x\n", 100001)), Fault{FaultKind::TooManySkipped});

    // Draws without a period among draws with one count among the lines that are no
    // draw once they are set aside.
    EXPECT_EQ(Imported("2024001 123\n" + Repeat("x\n", 99998) + "456\n789\n").skipped.size(), 100000U);
    // The one draw with a period turns the period-less 456 and 789 into skipped lines. So 99999
    // lines of x plus those two make 100001, one past the limit, while 99998 lines of x reach
    // exactly 100000 just above.
    EXPECT_EQ(FaultOf("2024001 123\n" + Repeat("x\n", 99999) + "456\n789\n"), Fault{FaultKind::TooManySkipped});
}

// A JSON text and the draws and skipped entries expected from it, each carrying the text line on
// which its object starts.
struct JsonRow {
    const char* name;
    std::string text;
    std::vector<Draw> draws;
    std::vector<Skipped> skipped;
};

const JsonRow kJsonRows[] = {
    {"an array of objects on one line, newest first",
     R"([{"code":"2024002","red":"4,5,6"},{"code":"2024001","red":"1 2 3"}])",
     {{"2024001", {1, 2, 3}, 1}, {"2024002", {4, 5, 6}, 1}},
     {}},
    {"an object holding the array, each key of a period and of a draw",
     "{\"state\": 0, \"message\": \"ok\",\r\n \"result\": [\r\n"
     "  {\"issue\": \"2024001\", \"number\": \"123\", \"date\": \"2024-01-01\"},\r\n"
     "  {\"period\": 2024002, \"draw\": \"4 5 6\"},\r\n"
     "  {\"期号\": \"2024003\", \"开奖号码\": \"0,0,0\"}\r\n]}",
     {{"2024001", {1, 2, 3}, 3}, {"2024002", {4, 5, 6}, 4}, {"2024003", {0, 0, 0}, 5}},
     {}},
    {"the first member that is an array of objects",
     R"({"tags": ["a"], "list": [{"code": "2024001", "red": "998"}], "more": [{"code": "2024002", "red": "111"}]})",
     {{"2024001", {9, 9, 8}, 1}},
     {}},
    {"full-width digits and blanks in the texts",
     "[{\"code\": \"２０２４００１\", \"red\": \"\u3000１，２，３ \"}]",
     {{"2024001", {1, 2, 3}, 1}},
     {}},
    {"objects that are no draw, written on one line each",
     "[\n{\"code\": \"2024001\", \"red\": \"123\"},\n{\"code\": \"2024002\", \"red\": \"12\"},\n"
     "{\"red\": \"456\"},\n{\"code\": \"2024003\",\n \"red\": \"1,2,3,4\"},\n"
     "{\"code\": \"2024\", \"red\": \"789\"}, 7,\n{\"code\": \"2024005\", \"red\": 123}]",
     {{"2024001", {1, 2, 3}, 2}},
     {{3, R"({"code": "2024002", "red": "12"})"},
      {4, R"({"red": "456"})", SkipReason::NoPeriod},
      {5, R"({"code": "2024003", "red": "1,2,3,4"})"},
      {7, R"({"code": "2024", "red": "789"})", SkipReason::NoPeriod},
      {7, "7"},
      {8, R"({"code": "2024005", "red": 123})"}}},
    {"no period anywhere: the draws as listed",
     R"([{"red": "111"}, {"number": "2 2 2"}])",
     {{"", {1, 1, 1}, 1}, {"", {2, 2, 2}, 1}},
     {}},
    {"JSON that is broken is read line by line",
     "[{\"code\": \"2024001\", \"red\": \"123\"}\n2024002 456\n",
     {{"2024002", {4, 5, 6}, 2}},
     {{1, R"([{"code": "2024001", "red": "123"})"}}},
    {"JSON without an array of objects is read line by line", "{\"a\": [1, 2]}\n", {}, {{1, R"({"a": [1, 2]})"}}},
};

TEST(Import, ReadsDrawsFromAPastedJsonText) {
    for (const JsonRow& row : kJsonRows) {
        SCOPED_TRACE(row.name);
        const History history = Imported(row.text);
        EXPECT_EQ(history.draws, row.draws);
        EXPECT_EQ(history.skipped, row.skipped);
    }
    // UTF-16 with its byte-order mark, as any text.
    const History utf16 = Imported(Utf16(u"[{\"code\": \"2024001\", \"red\": \"377\"}]", true));
    EXPECT_EQ(utf16.draws, (std::vector<Draw>{{"2024001", {3, 7, 7}, 1}}));
    // Without periods the order asked for holds.
    EXPECT_EQ(Imported(R"([{"red": "111"}, {"red": "222"}])", Order::NewestFirst).draws,
              (std::vector<Draw>{{"", {2, 2, 2}, 1}, {"", {1, 1, 1}, 1}}));
    // A period twice with other digits is a fault, as in lines.
    Fault twice{FaultKind::PeriodTwice};
    twice.period = "2024001";
    twice.first_line = 1;
    twice.second_line = 2;
    twice.first_digits = {1, 2, 3};
    twice.second_digits = {1, 2, 4};
    EXPECT_EQ(FaultOf("[{\"code\": \"2024001\", \"red\": \"123\"},\n{\"code\": \"2024001\", \"red\": \"124\"}]"),
              twice);
}

TEST(Normalised, WritesOneDrawALineThatReadsBackAlike) {
    const History history = Imported("期号 号码\n2024002,4,5,6\n第2024001期 0 0 7\n");
    const std::string text = history::Normalised(history);
    EXPECT_EQ(text, "2024001 007\n2024002 456\n");
    const History again = Imported(text);
    EXPECT_EQ(again.draws, (std::vector<Draw>{{"2024001", {0, 0, 7}, 1}, {"2024002", {4, 5, 6}, 2}}));
    EXPECT_TRUE(history::SameDraws(history, again));

    const History listed = Imported("1 2 3\n\n9,9,8\n000\n", Order::NewestFirst);
    EXPECT_EQ(history::Normalised(listed), "000\n998\n123\n");
    EXPECT_TRUE(history::SameDraws(listed, Imported(history::Normalised(listed))));
    EXPECT_EQ(history::Normalised(History{}), "");
}

// Skipped lines, spacing and text order do not matter once the draws are sorted by period. A
// changed digit, a missing draw or dropped periods all make the draws differ, and without periods
// the order of the lines decides.
TEST(SameDraws, ComparesPeriodsAndDigitsInOrderOnly) {
    const History history = Imported("2024001 123\n2024002 456\n");
    EXPECT_TRUE(history::SameDraws(history, Imported("x\n\n2024002 4 5 6\n2024001 123")));
    EXPECT_FALSE(history::SameDraws(history, Imported("2024001 123\n2024002 457\n")));
    EXPECT_FALSE(history::SameDraws(history, Imported("2024001 123\n")));
    EXPECT_FALSE(history::SameDraws(history, Imported("123\n456\n")));
    EXPECT_FALSE(history::SameDraws(Imported("123\n456\n"), Imported("456\n123\n")));
}

}  // namespace
