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

History Imported(std::string_view text, Order order = Order::OldestFirst) {
    auto result = Import(text, order);
    EXPECT_TRUE(std::holds_alternative<History>(result)) << "a fault for: " << text;
    if (!std::holds_alternative<History>(result)) return {};
    return std::get<History>(std::move(result));
}

Fault FaultOf(std::string_view text, Order order = Order::OldestFirst) {
    auto result = Import(text, order);
    EXPECT_TRUE(std::holds_alternative<Fault>(result)) << "no fault";
    if (!std::holds_alternative<Fault>(result)) return {};
    return std::get<Fault>(std::move(result));
}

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
    {"another three-digit column after the draw", "123 456", "", {1, 2, 3}},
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

TEST(Import, ReadsEveryFormOfADrawLine) {
    for (const FormRow& row : kFormRows) {
        SCOPED_TRACE(row.name);
        const History history = Imported(row.line);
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
    {"a date between period and draw", "2024001 2024-01-01 123"},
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
            const auto digit = static_cast<std::uint8_t>(i + 1);
            EXPECT_EQ(history.draws[i], (Draw{"", {digit, digit, digit}, row.lines[i]}));
        }
    }
}

// UTF-16 code units of `text` in the byte order asked for, after its byte-order mark.
std::string Utf16(std::u16string_view text, bool big_endian) {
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
    {"some without a period: as given, repeats kept",
     "2024002 222\n111\n2024002 222\n",
     Order::OldestFirst,
     {{"2024002", {2, 2, 2}, 1}, {"", {1, 1, 1}, 2}, {"2024002", {2, 2, 2}, 3}}},
    {"some without a period, newest first",
     "2024002 222\n111\n",
     Order::NewestFirst,
     {{"", {1, 1, 1}, 2}, {"2024002", {2, 2, 2}, 1}}},
};

TEST(Import, OrdersByPeriodOrKeepsTheOrderGiven) {
    for (const OrderRow& row : kOrderRows) {
        SCOPED_TRACE(row.name);
        EXPECT_EQ(Imported(row.text, row.order).draws, row.draws);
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

TEST(Import, TakesAtMostOneHundredThousandDrawsAndAsManyLinesThatAreNone) {
    EXPECT_EQ(Imported(Repeat("123\n", 100000)).draws.size(), 100000U);
    EXPECT_EQ(FaultOf(Repeat("123\n", 100001)), Fault{FaultKind::TooManyDraws});
    // Counted as read, before repeated periods are dropped.
    EXPECT_EQ(FaultOf(Repeat("2024001 123\n", 100001)), Fault{FaultKind::TooManyDraws});

    EXPECT_EQ(Imported(Repeat("x\n", 100000)).skipped.size(), 100000U);
    EXPECT_EQ(FaultOf(Repeat("x\n", 100001)), Fault{FaultKind::TooManySkipped});
}

TEST(Normalised, WritesOneDrawALineThatReadsBackAlike) {
    const History history = Imported("期号 号码\n2024002,4,5,6\n第2024001期 0 0 7\n");
    const std::string text = history::Normalised(history);
    EXPECT_EQ(text, "2024001 007\n2024002 456\n");
    const History again = Imported(text);
    EXPECT_EQ(again.draws, (std::vector<Draw>{{"2024001", {0, 0, 7}, 1}, {"2024002", {4, 5, 6}, 2}}));
    EXPECT_TRUE(history::SameDraws(history, again));

    const History listed = Imported("1 2 3\n\n9,9,8\n2024001 000\n", Order::NewestFirst);
    EXPECT_EQ(history::Normalised(listed), "2024001 000\n998\n123\n");
    EXPECT_TRUE(history::SameDraws(listed, Imported(history::Normalised(listed))));
    EXPECT_EQ(history::Normalised(History{}), "");
}

TEST(SameDraws, ComparesPeriodsAndDigitsInOrderOnly) {
    const History history = Imported("2024001 123\n2024002 456\n");
    EXPECT_TRUE(history::SameDraws(history, Imported("x\n\n2024002 4 5 6\n2024001 123")));
    EXPECT_FALSE(history::SameDraws(history, Imported("2024001 123\n2024002 457\n")));
    EXPECT_FALSE(history::SameDraws(history, Imported("2024001 123\n")));
    EXPECT_FALSE(history::SameDraws(history, Imported("123\n456\n")));
    EXPECT_FALSE(history::SameDraws(Imported("123\n456\n"), Imported("456\n123\n")));
}

}  // namespace
