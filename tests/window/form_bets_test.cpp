// The bet window's handlers driven as a user would, through the in-memory window:
// opened from the main window's menu entry, typed into, copied from.
#include "window/form_bets.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "tests/common/memory_program.h"

namespace {

using Program = MemoryProgram;

struct Outcome {
    const char* name;
    std::string input;
    std::string groups;
    std::string status;
    std::size_t straight;
    std::size_t group3;
    std::size_t group6;
};

// Worked by hand. 36-874-01259, sizes 2, 3, 5: 6·2·3·5 = 180 ordered numbers take a
// digit from each group, so 1000 − 180 = 820 直选; of the 120 sets of three
// different digits 2·3·5 = 30 take one from each, so 90 组六; no set of two digits
// reaches three groups, so all 90 组三 keep the cut; chance 820/1000.
// Draw 2, 2, 2 gives 36-72-014589 (its third digit finds no candidate), sizes 2, 2,
// 6: 6·24 = 144 touch, so 856 直选, 120 − 24 = 96 组六, 90 组三, 85.6 %.
// 09--12345678 has an empty draw group: no number touches three groups.
const Outcome kOutcomes[] = {
    {"a line", "36-874-01259", "第一组 36，第二组 874，第三组 01259",
     "直选 820 注 1640 元，组三 90 注 180 元，组六 90 注 180 元，组选共 180 注 360 元\n随机开奖断组成立的机会 82.0%",
     820, 90, 90},
    {"a draw without a candidate for its third digit", "2 2 2", "第一组 36，第二组 72，第三组 014589",
     "无法段组！第三个开奖号找不到可用的数字，开奖组不足三个数字。\n直选 856 注 1712 元，组三 90 注 180 元，组六 96 注 "
     "192 元，组选共 186 注 372 元\n随机开奖断组成立的机会 85.6%",
     856, 90, 96},
    {"an empty draw group", "09--12345678", "第一组 09，第二组（空），第三组 12345678",
     "直选 1000 注 2000 元，组三 90 注 180 元，组六 120 注 240 元，组选共 210 注 420 元\n随机开奖断组成立的机会 100.0%",
     1000, 90, 120},
};

TEST(FormBets, ListsCountsAndChanceOfWhatIsTyped) {
    for (const Outcome& row : kOutcomes) {
        SCOPED_TRACE(row.name);
        Program program;
        MemoryUi& bets = program.OpenBets();
        bets.Paste(row.input);
        EXPECT_EQ(bets.Text(BetControl::GroupsNote), row.groups);
        EXPECT_EQ(bets.Text(BetControl::StatusNote), row.status);
        EXPECT_EQ(bets.Items(BetControl::StraightList).size(), row.straight);
        EXPECT_EQ(bets.Items(BetControl::Group3List).size(), row.group3);
        EXPECT_EQ(bets.Items(BetControl::Group6List).size(), row.group6);
        EXPECT_TRUE(bets.Dialogs().empty());
    }
}

TEST(FormBets, OpensOnTheMainWindowsLineAndFollowsIt) {
    Program program;
    program.CutGroup("123");
    MemoryUi& bets = program.OpenBets();
    EXPECT_TRUE(bets.Shown());
    EXPECT_EQ(bets.Focused(), BetControl::InputBox);
    EXPECT_EQ(bets.Text(BetControl::InputBox), "36-874-01259");
    const std::vector<std::string>& straight = bets.Items(BetControl::StraightList);
    ASSERT_EQ(straight.size(), 820u);
    EXPECT_EQ(straight.front(), "000");
    EXPECT_EQ(straight.back(), "999");
    // 034 takes 3 from the pair, 4 from the draw group and 0 from the rest: no bet.
    EXPECT_FALSE(std::binary_search(straight.begin(), straight.end(), "034"));
    EXPECT_FALSE(std::binary_search(straight.begin(), straight.end(), "403"));
    EXPECT_TRUE(std::binary_search(straight.begin(), straight.end(), "123"));  // 3 from the pair, 1 and 2 the rest
    EXPECT_EQ(bets.Items(BetControl::Group3List).front(), "001");
    EXPECT_EQ(bets.Items(BetControl::Group6List).front(), "012");

    // The main window's line changes; opening again takes the new one.
    program.ui.Click(Control::Command1);
    program.CutGroup("000");
    program.OpenBets();
    EXPECT_EQ(bets.Text(BetControl::InputBox), "09-145-23678");
    EXPECT_EQ(bets.Text(BetControl::GroupsNote), "第一组 09，第二组 145，第三组 23678");
    EXPECT_EQ(program.ui.Text(Control::Text6), "09-145-23678") << "the main window is untouched";
}

// What is typed stays as it is; the window says what is wrong and shows no bets
// until the input is a line or a draw again.
TEST(FormBets, BadInputIsNamedAndLosesNothing) {
    Program program;
    MemoryUi& bets = program.OpenBets();
    EXPECT_EQ(bets.Text(BetControl::InputBox), "") << "opened on an empty result box";
    // No condition at all keeps every number, and says so.
    EXPECT_TRUE(bets.Text(BetControl::StatusNote).starts_with("没有条件：1000 个号码全部保留。\n直选 1000 注 2000 元"))
        << bets.Text(BetControl::StatusNote);
    EXPECT_EQ(bets.Text(BetControl::GroupsNote), "") << "no count of conditions beside it";
    EXPECT_EQ(bets.Items(BetControl::StraightList).size(), 1000u);

    bets.Type("1 2");
    EXPECT_EQ(bets.Text(BetControl::InputBox), "1 2");
    EXPECT_EQ(bets.Text(BetControl::StatusNote),
              "“1 2”里有 2 个数字，开奖号要三个数字。请输入三个开奖号（如 1 2 3）或一条断组线（如 36-874-01259）。")
        << "a line or a draw alone is named in the bet list's words";
    EXPECT_EQ(bets.Text(BetControl::GroupsNote), "");
    EXPECT_TRUE(bets.Items(BetControl::StraightList).empty());
    bets.Type(" 3");
    EXPECT_EQ(bets.Items(BetControl::StraightList).size(), 820u);
    bets.Type("x");
    EXPECT_TRUE(bets.Items(BetControl::Group6List).empty());
    EXPECT_EQ(bets.Text(BetControl::InputBox), "1 2 3x");

    // The pair-only command after a cut group repeats digits of the draw group.
    program.CutGroup("123");
    program.ui.Click(Control::Command3);
    ASSERT_EQ(program.ui.Text(Control::Text6), "36-874-01245789");
    program.OpenBets();
    EXPECT_EQ(bets.Text(BetControl::StatusNote).rfind("数字 8 在断组线里出现了 2 次", 0), 0u)
        << bets.Text(BetControl::StatusNote);
    EXPECT_TRUE(bets.Items(BetControl::StraightList).empty());

    // A megabyte pasted: a short sentence, and the whole paste kept.
    bets.Paste(std::string(1 << 20, '7'));
    EXPECT_LT(bets.Text(BetControl::StatusNote).size(), 600u);
    EXPECT_EQ(bets.Text(BetControl::InputBox).size(), std::string("36-874-01245789").size() + (1 << 20));
    EXPECT_TRUE(bets.Dialogs().empty());
    EXPECT_TRUE(program.ui.Dialogs().empty());
}

TEST(FormBets, CopiesEachListWithTheChosenSeparator) {
    Program program;
    MemoryUi& bets = program.OpenBets();
    bets.Paste("36-874-01259");
    bets.Click(BetControl::CopyGroup6);
    const std::string& copied = bets.Clipboard();
    EXPECT_EQ(copied.substr(0, 12), "012\n013\n014\n");  // 034 is the first set that touches all three
    EXPECT_EQ(std::count(copied.begin(), copied.end(), '\n'), 90);
    EXPECT_EQ(bets.Text(BetControl::CopyNote), "已复制组六 90 注，每行一注。");

    bets.Click(BetControl::SeparatorButton);
    EXPECT_EQ(bets.Text(BetControl::SeparatorButton), "分隔：空格");
    bets.Click(BetControl::CopyGroup3);
    EXPECT_EQ(bets.Clipboard().substr(0, 12), "001 002 003 ");
    EXPECT_EQ(bets.Clipboard().size(), 90u * 4 - 1);
    EXPECT_EQ(bets.Text(BetControl::CopyNote), "已复制组三 90 注，以空格分隔。");

    bets.Click(BetControl::SeparatorButton);
    EXPECT_EQ(bets.Text(BetControl::SeparatorButton), "分隔：逗号");
    bets.Click(BetControl::CopyStraight);
    EXPECT_EQ(bets.Clipboard().substr(0, 8), "000,001,");
    bets.Click(BetControl::SeparatorButton);
    EXPECT_EQ(bets.Text(BetControl::SeparatorButton), "分隔：换行");

    // A new input makes the old copy note wrong: it goes.
    bets.Click(BetControl::InputBox);
    bets.Backspace();
    EXPECT_EQ(bets.Text(BetControl::CopyNote), "");
}

TEST(FormBets, TabGoesRoundTheBetWindowOnly) {
    Program program;
    MemoryUi& bets = program.OpenBets();
    const std::vector<ControlId> expected = {
        BetControl::ConditionsList, BetControl::SeparatorButton, BetControl::StraightList,
        BetControl::CopyStraight,   BetControl::Group3List,      BetControl::CopyGroup3,
        BetControl::Group6List,     BetControl::CopyGroup6,      BetControl::InputBox};
    for (const ControlId control : expected) {
        bets.Tab();
        EXPECT_EQ(bets.Focused(), control);
    }
    EXPECT_EQ(program.ui.Focused(), Control::Text1) << "the main window keeps its focus";
}

// Conditions one a line under the main window's line: the lists of the whole plan,
// each condition's two figures, and 断组 上期 as the main window's line. The cuts
// 36-874-01259 and 019-456-2378 keep 820 and 784 numbers alone and 658 together:
// without the first the plan keeps 784 (126 more), without the second 820 (162).
TEST(FormBets, APlanOfConditionsUnderTheLine) {
    Program program;
    program.CutGroup("123");
    MemoryUi& bets = program.OpenBets();
    ASSERT_EQ(bets.Text(BetControl::InputBox), "36-874-01259");
    bets.PressEnter();
    bets.Type("019-456-2378");
    EXPECT_EQ(bets.Items(BetControl::StraightList).size(), 658u);
    EXPECT_EQ(bets.Items(BetControl::ConditionsList),
              (std::vector<std::string>{"第 1 行 断组 36-874-01259：单独保留 820 个号码，去掉它多保留 126 个",
                                        "第 2 行 断组 019-456-2378：单独保留 784 个号码，去掉它多保留 162 个"}));
    EXPECT_EQ(bets.Text(BetControl::GroupsNote), "2 个条件，号码要满足每一个。");
    EXPECT_TRUE(bets.Text(BetControl::StatusNote).starts_with("直选 658 注 1316 元，随机开奖中直选的机会 65.8%\n"))
        << bets.Text(BetControl::StatusNote);

    // The main window's next line replaces the first line; the conditions stay.
    program.ui.Click(Control::Command1);
    program.CutGroup("000");
    program.OpenBets();
    EXPECT_EQ(bets.Text(BetControl::InputBox), "09-145-23678\n019-456-2378");

    // 断组 上期 is the main window's line: with it alone, the bets of 09-145-23678.
    bets.Click(BetControl::InputBox);
    while (!bets.Text(BetControl::InputBox).empty()) bets.Backspace();
    bets.Paste("断组 上期");
    EXPECT_EQ(bets.Items(BetControl::StraightList).size(), 820u);
    EXPECT_EQ(bets.Items(BetControl::ConditionsList),
              std::vector<std::string>{"第 1 行 断组 上期（09-145-23678）：单独保留 820 个号码，去掉它多保留 180 个"});

    // A line that is no condition: one sentence naming it, no bets, the text kept.
    bets.Paste("\n和值 30");
    EXPECT_TRUE(bets.Items(BetControl::StraightList).empty());
    EXPECT_TRUE(bets.Text(BetControl::StatusNote).starts_with("第 2 行：")) << bets.Text(BetControl::StatusNote);
    EXPECT_EQ(bets.Text(BetControl::InputBox), "断组 上期\n和值 30");
}

}  // namespace
