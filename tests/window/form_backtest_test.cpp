// The back-test window's handlers driven as a user would, through the in-memory
// window: a history pasted, opened or kept from the last run, tested and copied.
#include "window/form_backtest.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "tests/common/memory_program.h"

namespace {

using Program = MemoryProgram;

// The history 1 2 3 → 4 5 6 → 0 0 0 → 9 9 8, worked by hand:
//   1 2 3 gives 36-874-01259; 4 5 6 takes 6 (G1), 4 (G2) and 5 (G3): not kept.
//   4 5 6: sum 15, pair 45; 4 takes 0 (its chain 5, 0), 5 takes 6 (4, 6), 6 takes
//   3: 45-063-12789; 0 0 0 stays in G2 alone: kept.
//   0 0 0 gives 09-145-23678; 9 9 8 takes G1 and G3 only: kept.
// Every line has groups of 2, 3 and 5 digits: 82.0 % each.
const std::vector<std::string> kWorkedRows = {
    "\t0 0 0\t09-145-23678\t9 9 8\t成立\t82.0%",
    "\t4 5 6\t45-063-12789\t0 0 0\t成立\t82.0%",
    "\t1 2 3\t36-874-01259\t4 5 6\t不成立\t82.0%",
};

TEST(FormBacktest, TestsThePastedHistoryNewestFirstAndKeepsIt) {
    Program program;
    MemoryUi& window = program.OpenBacktest();
    EXPECT_TRUE(window.Shown());
    EXPECT_EQ(window.Focused(), BacktestControl::HistoryBox);
    window.Paste("期号 开奖号码\r\n1 2 3\r\n4 5 6\r\n\r\n0 0 0\r\n9 9 8\r\n");
    window.Click(BacktestControl::RunButton);

    EXPECT_EQ(window.Items(BacktestControl::RowsTable), kWorkedRows);
    EXPECT_EQ(window.Items(BacktestControl::SkippedList), std::vector<std::string>{"第 1 行无法识别：“期号 开奖号码”"});
    const std::string summary = window.Text(BacktestControl::SummaryNote);
    EXPECT_NE(summary.find("3"), std::string::npos) << summary;
    // 9 9 8: sum 26, pair 36; 9 takes 0, 9 then 5 (0 is gone), 8 takes 1.
    EXPECT_NE(summary.find("36-051-24789"), std::string::npos) << "the cut for the coming draw: " << summary;
    EXPECT_EQ(window.Text(BacktestControl::StoreNote), "已保存 4 期开奖，下次启动时自动读入。");
    EXPECT_EQ(program.ui.Kept().files.count("history"), 1u);
    EXPECT_TRUE(window.Dialogs().empty());

    window.Click(BacktestControl::CopyButton);
    const std::string& copied = window.Clipboard();
    EXPECT_NE(copied.find("期号\t开奖号\t断组\t下期开奖号\t断组成立\t成立机会\n" + kWorkedRows[0] + "\n"),
              std::string::npos)
        << copied;
}

// The next start reads the kept history back before anything is typed.
TEST(FormBacktest, TheKeptHistoryIsThereAtTheNextStart) {
    Program first;
    MemoryUi& window = first.OpenBacktest();
    window.Paste("2024002 4 5 6\n2024001 123\n2024003,0,0,0\n2024004期 9 9 8\n");
    window.Click(BacktestControl::RunButton);

    Program next;
    next.ui.Kept().files = first.ui.Kept().files;
    MemoryUi& again = next.OpenBacktest();
    EXPECT_EQ(again.Text(BacktestControl::HistoryBox), "2024001 123\n2024002 456\n2024003 000\n2024004 998\n");
    EXPECT_EQ(again.Items(BacktestControl::RowsTable).size(), 3u);
    EXPECT_EQ(again.Items(BacktestControl::RowsTable).front().substr(0, 8), "2024003\t");
    EXPECT_EQ(again.Text(BacktestControl::StoreNote), "已读入上次保存的 4 期开奖。");
}

// A kept file that no longer reads back (changed by hand, cut short) is put aside
// and reported, never overwritten; the window starts empty.
TEST(FormBacktest, ADamagedKeptFileIsPutAsideAndReported) {
    Program program;
    program.ui.Kept().files["history"] = "DuanZu-history 1\n2024001 123\n";  // no end line
    MemoryUi& window = program.OpenBacktest();
    EXPECT_EQ(window.Text(BacktestControl::HistoryBox), "");
    EXPECT_EQ(program.ui.Kept().files.count("history"), 0u);
    ASSERT_EQ(program.ui.Kept().files.count("history.damaged-1"), 1u);
    EXPECT_EQ(program.ui.Kept().files["history.damaged-1"], "DuanZu-history 1\n2024001 123\n");
    EXPECT_NE(window.Text(BacktestControl::StoreNote).find("history.damaged-1"), std::string::npos)
        << window.Text(BacktestControl::StoreNote);
}

// What the user typed survives every failure: a history that cannot be taken, a
// disk that refuses the save.
TEST(FormBacktest, FailuresLoseNothingTyped) {
    Program program;
    MemoryUi& window = program.OpenBacktest();
    window.Paste("2024001 123\n2024002 456\n");
    window.Click(BacktestControl::RunButton);
    const std::vector<std::string> rows = window.Items(BacktestControl::RowsTable);
    const std::string kept = program.ui.Kept().files["history"];

    // The same period with other digits: the summary says which lines, nothing else changes.
    window.Click(BacktestControl::HistoryBox);
    window.Paste("2024001 999\n");
    window.Click(BacktestControl::RunButton);
    EXPECT_NE(window.Text(BacktestControl::SummaryNote).find("2024001"), std::string::npos);
    EXPECT_EQ(window.Items(BacktestControl::RowsTable), rows);
    EXPECT_EQ(program.ui.Kept().files["history"], kept);
    EXPECT_EQ(window.Text(BacktestControl::HistoryBox), "2024001 123\n2024002 456\n2024001 999\n");

    // A full disk: the rows are shown, the report says the save failed, the old
    // kept history stays whole.
    window.Click(BacktestControl::HistoryBox);
    while (!window.Text(BacktestControl::HistoryBox).empty()) window.Backspace();
    window.Paste("1 2 3\n4 5 6\n0 0 0\n");
    program.ui.Kept().fail_writes = true;
    window.Click(BacktestControl::RunButton);
    EXPECT_EQ(window.Items(BacktestControl::RowsTable).size(), 2u);
    ASSERT_EQ(window.Dialogs().size(), 1u);
    EXPECT_EQ(window.Dialogs()[0].title, "回测");
    EXPECT_EQ(window.Dialogs()[0].text, "这一步没有完成，出现了意外的错误：磁盘已满，历史没有保存。");
    EXPECT_EQ(program.ui.Kept().files["history"], kept);
    EXPECT_EQ(window.Text(BacktestControl::HistoryBox), "1 2 3\n4 5 6\n0 0 0\n");
}

TEST(FormBacktest, OpensAFileOrSaysItIsTooLarge) {
    Program program;
    MemoryUi& window = program.OpenBacktest();
    window.Click(BacktestControl::OpenFileButton);  // cancelled
    EXPECT_EQ(window.Text(BacktestControl::HistoryBox), "");

    window.PickNextFile(ChosenFile{"history.csv",
                                   "\xEF\xBB\xBF"
                                   "2024001,1,2,3\r2024002,4,5,6\r",
                                   0, false});
    window.Click(BacktestControl::OpenFileButton);
    EXPECT_EQ(window.Items(BacktestControl::RowsTable),
              std::vector<std::string>{"2024001\t1 2 3\t36-874-01259\t4 5 6\t不成立\t82.0%"});

    window.PickNextFile(ChosenFile{"big.txt", std::string((16u << 20) + 1, '1'), 0, false});
    window.Click(BacktestControl::OpenFileButton);
    EXPECT_NE(window.Text(BacktestControl::SummaryNote).find("16"), std::string::npos)
        << window.Text(BacktestControl::SummaryNote);
    EXPECT_EQ(window.Items(BacktestControl::RowsTable).size(), 1u) << "nothing changed";
    EXPECT_EQ(window.Text(BacktestControl::HistoryBox).substr(0, 16),
              "\xEF\xBB\xBF"
              "2024001,1,2,3");
}

TEST(FormBacktest, OrderAndForget) {
    Program program;
    MemoryUi& window = program.OpenBacktest();
    window.Paste("9 9 8\n0 0 0\n4 5 6\n1 2 3\n");
    window.Click(BacktestControl::OrderButton);
    EXPECT_EQ(window.Text(BacktestControl::OrderButton), "顺序：新的在前");
    window.Click(BacktestControl::RunButton);
    EXPECT_EQ(window.Items(BacktestControl::RowsTable), kWorkedRows);

    window.Click(BacktestControl::ForgetButton);
    EXPECT_EQ(program.ui.Kept().files.count("history"), 0u);
    EXPECT_EQ(window.Text(BacktestControl::StoreNote), "已删除保存的历史，下次启动时不再读入。");
    EXPECT_EQ(window.Text(BacktestControl::HistoryBox), "9 9 8\n0 0 0\n4 5 6\n1 2 3\n") << "the box keeps its text";
    window.Click(BacktestControl::OrderButton);
    EXPECT_EQ(window.Text(BacktestControl::OrderButton), "顺序：旧的在前");
}

}  // namespace
