// The words of the bet list: one sentence for each way an input fails, the
// "无法段组！" notice, and the groups, counts, cost, chance and copied bets of the
// three hand-worked lines.
#include "window/bet_words.h"

#include <gtest/gtest.h>

#include <string>
#include <variant>

namespace {

using Bets::Fault;
using Bets::FaultKind;
using Bets::Split;

// Splits shared by the tables: a full line, one whose draw group holds only two digits, and one
// whose draw group is empty.
const Split kExample{{"36", "874", "01259"}};
const Split kShortDrawGroup{{"36", "72", "014589"}};
const Split kEmptyDrawGroup{{"36", "", "01245789"}};

// Appended to faults about an empty input or a draw, never to faults about a split line.
constexpr const char* kAsk = "请输入三个开奖号（如 1 2 3）或一条断组线（如 36-874-01259）。";

// A fault as Bets::Read makes it (a function: GCC 12 takes nested braces of
// strings in a table for uninitialised).
Fault FaultOf(FaultKind kind, std::string part, int group = -1, std::size_t count = 0) {
    // Field order: kind, quoted part, group index (-1 when the fault concerns a draw rather than a
    // group), and a count.
    return {kind, std::move(part), group, count};
}

struct FaultRow {
    const char* name;
    Fault fault;
    std::string text;
};

const FaultRow kFaultRows[] = {
    {"empty", FaultOf(FaultKind::Empty, ""), std::string("没有输入。") + kAsk},
    {"two parts", FaultOf(FaultKind::NotThreeParts, "36-874", -1, 2),
     "“36-874”不是断组线：断组线用两个“-”分成三组（如 36-874-01259），这里是 2 组。"},
    {"a letter in the draw group", FaultOf(FaultKind::NotADigit, "a", 1),
     "断组线第二组里的“a”不是数字，断组线只能有数字和“-”。"},
    {"a letter in a draw", FaultOf(FaultKind::NotADigit, "x"), std::string("开奖号里的“x”不是数字。") + kAsk},
    {"a NUL byte shows as an escape", FaultOf(FaultKind::NotADigit, std::string(1, '\0')),
     std::string("开奖号里的“\\u0000”不是数字。") + kAsk},
    {"a digit twice", FaultOf(FaultKind::DigitTwice, "3", 0, 2),
     "数字 3 在断组线里出现了 2 次，0 到 9 每个数字只能出现一次。"},
    {"two digits missing", FaultOf(FaultKind::DigitMissing, "49"),
     "断组线里缺少数字 4、9，0 到 9 每个数字都要出现一次。"},
    {"no complement pair", FaultOf(FaultKind::NotComplementPair, "12", 0),
     "第一组“12”不是补数对，它应是和为 9 的两个数字（如 36）。"},
    {"no pair at all", FaultOf(FaultKind::NotComplementPair, "", 0),
     "第一组是空的，它应是和为 9 的两个数字（补数对，如 36）。"},
    {"a two-digit candidate", FaultOf(FaultKind::DrawGroupTooLong, "1394", 1),
     "第二组“1394”有 4 个数字，开奖组每个开奖号只占一个数字，最多 3 个：这条断组线含有多位数，列不出投注。"},
    {"a draw of two digits", FaultOf(FaultKind::DrawNotThreeDigits, "12", -1, 2),
     std::string("“12”里有 2 个数字，开奖号要三个数字。") + kAsk},
    {"a megabyte of digits, quoted short",
     FaultOf(FaultKind::DrawNotThreeDigits, std::string(1 << 20, '1'), -1, 1 << 20),
     "“" + std::string(24, '1') + "…”里有 1048576 个数字，开奖号要三个数字。" + kAsk},
};

TEST(FaultText, NamesWhatIsWrongInOneSentence) {
    for (const FaultRow& row : kFaultRows) {
        SCOPED_TRACE(row.name);
        EXPECT_EQ(FaultText(row.fault), row.text);
    }
}

struct InputRow {
    const char* name;
    std::string input;
    std::string text;
};

// The ideographic space U+3000 counts as a blank. A run of n dashes splits into n + 1 groups, so 1
// << 20 dashes give 1048577.
const InputRow kInputRows[] = {
    {"blanks only", " \u3000 ", std::string("没有输入。") + kAsk},
    {"a digit twice", "36-874-012593", "数字 3 在断组线里出现了 2 次，0 到 9 每个数字只能出现一次。"},
    {"a digit missing", "36-874-0125", "断组线里缺少数字 9，0 到 9 每个数字都要出现一次。"},
    {"a two-digit candidate", "27-1394-0568",
     "第二组“1394”有 4 个数字，开奖组每个开奖号只占一个数字，最多 3 个：这条断组线含有多位数，列不出投注。"},
    {"a Chinese character in a draw", "1 2 三", std::string("开奖号里的“三”不是数字。") + kAsk},
    {"a megabyte of dashes", std::string(1 << 20, '-'),
     "“" + std::string(24, '-') + "…”不是断组线：断组线用两个“-”分成三组（如 36-874-01259），这里是 1048577 组。"},
};

// From what the user typed to what the window says, through Bets::Read.
TEST(FaultText, AnswersWhatTheUserTyped) {
    for (const InputRow& row : kInputRows) {
        SCOPED_TRACE(row.name);
        const auto read = Bets::Read(row.input);
        // This assertion comes before std::get, so an input that Read accepts fails the test
        // instead of throwing.
        ASSERT_TRUE(std::holds_alternative<Fault>(read));
        const std::string text = FaultText(std::get<Fault>(read));
        EXPECT_EQ(text, row.text);
        // Even input of a megabyte stays under 300 bytes, because quoted parts are cut short.
        EXPECT_LT(text.size(), 300u);
    }
}

// One flag per draw digit, true where that digit has no candidate. The named digits are joined by
// "、" in order, and all flags false give an empty string.
TEST(NoGroupText, NamesTheDrawDigitWithoutCandidate) {
    EXPECT_EQ(NoGroupText({false, false, true}), "无法段组！第三个开奖号找不到可用的数字，开奖组不足三个数字。");
    EXPECT_EQ(NoGroupText({true, false, true}),
              "无法段组！第一个开奖号、第三个开奖号找不到可用的数字，开奖组不足三个数字。");
    EXPECT_EQ(NoGroupText({false, false, false}), "");
}

struct LineWordsRow {
    const char* name;
    Split split;
    std::string groups;
    std::string counts;
    std::string chance;
};

// Counts worked by hand: 直选 1000 less 6·|G1|·|G2|·|G3|; 组六 120 less |G1|·|G2|·|G3|;
// 组三 always 90; 2 元 a bet.
const LineWordsRow kLineWordsRows[] = {
    {"example line", kExample, "第一组 36，第二组 874，第三组 01259",
     "直选 820 注 1640 元，组三 90 注 180 元，组六 90 注 180 元，组选共 180 注 360 元", "随机开奖断组成立的机会 82.0%"},
    {"draw 2, 2, 2", kShortDrawGroup, "第一组 36，第二组 72，第三组 014589",
     "直选 856 注 1712 元，组三 90 注 180 元，组六 96 注 192 元，组选共 186 注 372 元", "随机开奖断组成立的机会 85.6%"},
    {"empty draw group", kEmptyDrawGroup, "第一组 36，第二组（空），第三组 01245789",
     "直选 1000 注 2000 元，组三 90 注 180 元，组六 120 注 240 元，组选共 210 注 420 元",
     "随机开奖断组成立的机会 100.0%"},
};

TEST(LineWords, GroupsCountsCostAndChance) {
    for (const LineWordsRow& row : kLineWordsRows) {
        SCOPED_TRACE(row.name);
        EXPECT_EQ(GroupsText(row.split), row.groups);
        // Example groups of 2, 3 and 5 digits: 直选 1000 − 6·30 = 820, 组六 120 − 30 = 90, and 组选 90 +
        // 90 = 180. The short split gives 2·2·6 = 24, so 856 and 96. An empty group gives 0, so
        // 1000 and 120.
        EXPECT_EQ(CountsText(Bets::ListBets(row.split)), row.counts);
        // The chance equals the 直选 count out of 1000, so 820 bets give 82.0 %.
        EXPECT_EQ(ChanceText(row.split), row.chance);
    }
    // Each bet costs 2 元, so a count of 1 costs 2 元.
    EXPECT_EQ(CountText("直选", 1), "直选 1 注 2 元");
}

TEST(JoinBets, OneALineOrBlanksOrCommasBetween) {
    // BetText writes the three digits with nothing between them and keeps leading zeros. Newline
    // puts a break after every bet, including the last, while Blank and Comma go only between
    // bets, and an empty list gives "".
    const std::vector<Bets::Bet> bets = {{'0', '0', '7'}, {'0', '0', '8'}, {'1', '2', '3'}};
    EXPECT_EQ(BetText(bets[0]), "007");
    EXPECT_EQ(JoinBets(bets, Separator::Newline), "007\n008\n123\n");
    EXPECT_EQ(JoinBets(bets, Separator::Blank), "007 008 123");
    EXPECT_EQ(JoinBets(bets, Separator::Comma), "007,008,123");
    EXPECT_EQ(JoinBets({}, Separator::Newline), "");
    EXPECT_EQ(JoinBets({}, Separator::Comma), "");
}

}  // namespace
