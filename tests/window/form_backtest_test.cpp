// The back-test window's handlers driven as a user would, through the in-memory
// window: a history pasted, opened or kept from the last run, tested and copied.
#include "window/form_backtest.h"

#include <gtest/gtest.h>

#include <string>
#include <variant>
#include <vector>

#include "engine/history_file.h"
#include "tests/common/made_history.h"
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
    "\t0 0 0\t09-145-23678\t9 9 8\t成立\t82.0%\t",
    "\t4 5 6\t45-063-12789\t0 0 0\t成立\t82.0%\t",
    "\t1 2 3\t36-874-01259\t4 5 6\t不成立\t82.0%\t第 1 行",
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
    EXPECT_EQ(program.ui.Kept().files.count("history.txt"), 1u);
    EXPECT_TRUE(window.Dialogs().empty());

    window.Click(BacktestControl::CopyButton);
    const std::string& copied = window.Clipboard();
    EXPECT_NE(copied.find("期号\t开奖号\t断组\t下期开奖号\t成立\t成立机会\t不满足的条件\n" + kWorkedRows[0] + "\n"),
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
    program.ui.Kept().files["history.txt"] = "DuanZu-history 1\n2024001 123\n";  // no end line
    MemoryUi& window = program.OpenBacktest();
    EXPECT_EQ(window.Text(BacktestControl::HistoryBox), "");
    EXPECT_EQ(program.ui.Kept().files.count("history.txt"), 0u);
    ASSERT_EQ(program.ui.Kept().files.count("history.damaged-1.txt"), 1u);
    EXPECT_EQ(program.ui.Kept().files["history.damaged-1.txt"], "DuanZu-history 1\n2024001 123\n");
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
    const std::string kept = program.ui.Kept().files["history.txt"];

    // The same period twice in the box with other digits: the summary says which
    // lines, nothing else changes.
    window.Click(BacktestControl::HistoryBox);
    window.Paste("2024001 999\n");
    window.Click(BacktestControl::RunButton);
    EXPECT_NE(window.Text(BacktestControl::SummaryNote).find("2024001"), std::string::npos);
    EXPECT_EQ(window.Items(BacktestControl::RowsTable), rows);
    EXPECT_EQ(program.ui.Kept().files["history.txt"], kept);
    EXPECT_EQ(window.Text(BacktestControl::HistoryBox), "2024001 123\n2024002 456\n2024001 999\n");

    // A full disk: the rows are shown, the report says the save failed, the old
    // kept history stays whole.
    window.Click(BacktestControl::HistoryBox);
    while (!window.Text(BacktestControl::HistoryBox).empty()) window.Backspace();
    window.Paste("2024003 0 0 0\n2024004 9 9 8\n");
    program.ui.Kept().fail_writes = true;
    window.Click(BacktestControl::RunButton);
    EXPECT_EQ(window.Items(BacktestControl::RowsTable).size(), 1u);
    ASSERT_EQ(window.Dialogs().size(), 1u);
    EXPECT_EQ(window.Dialogs()[0].title, "回测");
    EXPECT_EQ(window.Dialogs()[0].text, "这一步没有完成，出现了意外的错误：磁盘已满，历史没有保存。");
    EXPECT_EQ(program.ui.Kept().files["history.txt"], kept);
    EXPECT_EQ(window.Text(BacktestControl::HistoryBox), "2024003 0 0 0\n2024004 9 9 8\n");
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
              std::vector<std::string>{"2024001\t1 2 3\t36-874-01259\t4 5 6\t不成立\t82.0%\t第 1 行"});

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
    const std::string kept = program.ui.Kept().files["history.txt"];

    window.AnswerNext({false});
    window.Click(BacktestControl::ForgetButton);
    EXPECT_EQ(program.ui.Kept().files["history.txt"], kept) << "cancelled";
    window.AnswerNext({true});
    window.Click(BacktestControl::ForgetButton);
    EXPECT_EQ(window.Dialogs().back().text,
              "要删除保存的 4 期历史吗？下次启动时不再读入；删除前的历史会作为上一版保留，可以用“恢复上一版”找回。 "
              "[删除/取消]");
    EXPECT_EQ(program.ui.Kept().files.count("history.txt"), 0u);
    EXPECT_EQ(program.ui.Kept().files["history.previous.txt"], kept);
    EXPECT_EQ(window.Text(BacktestControl::StoreNote),
              "已删除保存的 4 期历史，下次启动时不再读入；可以用“恢复上一版”找回。");
    EXPECT_EQ(window.Text(BacktestControl::HistoryBox), "9 9 8\n0 0 0\n4 5 6\n1 2 3\n") << "the box keeps its text";
    window.Click(BacktestControl::OrderButton);
    EXPECT_EQ(window.Text(BacktestControl::OrderButton), "顺序：旧的在前");

    // Forgetting once more removes the previous version too, once the user agrees.
    window.AnswerNext({true});
    window.Click(BacktestControl::ForgetButton);
    EXPECT_TRUE(program.ui.Kept().files.empty());
}

// The kept history is added to, never replaced by what the box holds: a box of one
// new draw adds it to 5,000 kept ones.
TEST(FormBacktest, RunningMergesTheBoxIntoTheKeptHistory) {
    Program program;
    program.ui.Kept().files["history.txt"] = history::SavedText(MadeHistory(5000, 1));
    MemoryUi& window = program.OpenBacktest();
    window.Click(BacktestControl::HistoryBox);
    while (!window.Text(BacktestControl::HistoryBox).empty()) window.Backspace();
    // 2007000 is new; 2004999 is kept with other digits than 4 5 6 (MadeHistory).
    window.Paste("2007000 1 2 3\n2004999 4 5 6\n");
    const std::string before = program.ui.Kept().files["history.txt"];
    window.AnswerNext({false});
    window.Click(BacktestControl::RunButton);
    // The conflict is asked, and nothing changes when cancelled.
    ASSERT_FALSE(window.Dialogs().empty());
    EXPECT_EQ(window.Dialogs().back().icon, MemoryUi::Dialog::Icon::Question);
    EXPECT_NE(window.Dialogs().back().text.find("期号 2004999 已经保存为"), std::string::npos)
        << window.Dialogs().back().text;
    EXPECT_NE(window.Dialogs().back().text.find("框里第 2 行是 4 5 6"), std::string::npos);
    EXPECT_EQ(program.ui.Kept().files["history.txt"], before);
    EXPECT_EQ(window.Text(BacktestControl::StoreNote), "已取消，保存的历史没有改变。");

    // Agreed to, the box's digits replace the kept ones of that period: nothing new.
    window.AnswerNext({true});
    window.Click(BacktestControl::RunButton);
    EXPECT_EQ(window.Text(BacktestControl::StoreNote), "已保存：新增 1 期，替换 1 期；现在共 5001 期。");
    const std::string replaced = program.ui.Kept().files["history.txt"];
    EXPECT_NE(replaced.find("2004999 456\n"), std::string::npos);
    window.AnswerNext({true});                     // it holds fewer draws: asked
    window.Click(BacktestControl::RestoreButton);  // back to the 5,000 as they were
    ASSERT_TRUE(program.ui.Kept().files["history.txt"] == before) << "restored";

    window.Click(BacktestControl::HistoryBox);
    while (!window.Text(BacktestControl::HistoryBox).empty()) window.Backspace();
    window.Paste("2007000 1 2 3\n");
    window.Click(BacktestControl::RunButton);
    EXPECT_EQ(window.Text(BacktestControl::StoreNote), "已保存：新增 1 期；现在共 5001 期。");
    const auto saved = history::LoadSaved(program.ui.Kept().files["history.txt"]);
    ASSERT_TRUE(std::holds_alternative<history::History>(saved));
    EXPECT_EQ(std::get<history::History>(saved).draws.size(), 5001u);
    EXPECT_EQ(program.ui.Kept().files["history.previous.txt"], before);

    // The same again: nothing new, nothing written.
    window.Click(BacktestControl::RunButton);
    EXPECT_EQ(window.Text(BacktestControl::StoreNote), "框里的 1 期都已经保存过，保存的历史没有改变。");
    EXPECT_EQ(program.ui.Kept().files["history.previous.txt"], before);
}

// Draws without periods cannot be merged: they replace the kept ones only once the
// user agrees, told how many are kept; and the previous version brings them back.
TEST(FormBacktest, AReplacementIsAskedAndCanBeUndone) {
    Program program;
    MemoryUi& window = program.OpenBacktest();
    window.Paste("2024001 123\n2024002 456\n2024003 000\n");
    window.Click(BacktestControl::RunButton);
    const std::string three = program.ui.Kept().files["history.txt"];

    window.Click(BacktestControl::HistoryBox);
    while (!window.Text(BacktestControl::HistoryBox).empty()) window.Backspace();
    window.Paste("5 0 9\n");
    window.AnswerNext({false});
    window.Click(BacktestControl::RunButton);
    EXPECT_EQ(window.Dialogs().back().text,
              "框里的开奖没有期号，无法和保存的 3 期按期号合并。要用框里的 1 期替换保存的 3 期吗？替换后开奖会变少。"
              "原来的历史会作为上一版保留，可以用“恢复上一版”找回。 [替换/取消]");
    EXPECT_EQ(window.Dialogs().back().title, "保存的历史");
    EXPECT_EQ(program.ui.Kept().files["history.txt"], three);

    window.AnswerNext({true});
    window.Click(BacktestControl::RunButton);
    EXPECT_EQ(window.Text(BacktestControl::StoreNote), "已用框里的 1 期替换保存的 3 期；原来的历史是上一版。");
    EXPECT_EQ(program.ui.Kept().files["history.previous.txt"], three);

    // Restoring more draws than are kept is not asked: the three draws go back into
    // the box, and the one draw becomes the previous version.
    window.Click(BacktestControl::RestoreButton);
    EXPECT_EQ(program.ui.Kept().files["history.txt"], three);
    EXPECT_EQ(window.Text(BacktestControl::HistoryBox), "2024001 123\n2024002 456\n2024003 000\n");
    EXPECT_EQ(window.Text(BacktestControl::StoreNote),
              "已恢复上一版：共 3 期。原来的 1 期成为上一版，再按“恢复上一版”可以换回来。");
    EXPECT_EQ(window.Items(BacktestControl::RowsTable).size(), 2u);
    EXPECT_EQ(program.ui.Kept().files.count("history.restoring.txt"), 0u);

    // Back again: fewer draws than kept, so it asks.
    window.AnswerNext({true});
    window.Click(BacktestControl::RestoreButton);
    EXPECT_EQ(window.Dialogs().back().text,
              "上一版只有 1 期，现在保存的有 3 期。要恢复上一版吗？现在的历史会成为上一版，可以再换回来。 [恢复/取消]");
    EXPECT_EQ(window.Text(BacktestControl::HistoryBox), "509\n");
}

TEST(FormBacktest, ExportsTheKeptHistoryAndASetAsideCopy) {
    Program program;
    program.ui.Kept().files["history.txt"] = "DuanZu-history 1\n2024001 123\n";  // damaged
    MemoryUi& window = program.OpenBacktest();
    window.Click(BacktestControl::ExportButton);
    EXPECT_EQ(window.Text(BacktestControl::StoreNote), "还没有保存的历史可以导出。");
    EXPECT_TRUE(window.Saved().empty());

    window.Click(BacktestControl::ExportAsideButton);
    ASSERT_EQ(window.Saved().size(), 1u);
    EXPECT_EQ(window.Saved()[0], (MemoryUi::SavedFile{"history.damaged-1.txt", "DuanZu-history 1\n2024001 123\n"}));
    EXPECT_EQ(window.Text(BacktestControl::StoreNote), "已导出另存的“history.damaged-1.txt”。");

    window.Click(BacktestControl::HistoryBox);
    window.Paste("2024002 4 5 6\n2024001 1 2 3\n");
    window.Click(BacktestControl::RunButton);
    window.SaveNext(false);
    window.Click(BacktestControl::ExportButton);  // cancelled
    EXPECT_EQ(window.Saved().size(), 1u);
    window.Click(BacktestControl::ExportButton);
    ASSERT_EQ(window.Saved().size(), 2u);
    EXPECT_EQ(window.Saved()[1], (MemoryUi::SavedFile{"开奖历史.txt", "2024001 123\n2024002 456\n"}));
    EXPECT_EQ(window.Text(BacktestControl::StoreNote), "已导出保存的历史。");
}

// A kept file that cannot be set aside is never overwritten: nothing is saved until
// setting it aside works.
TEST(FormBacktest, NothingIsSavedOverADamagedFileThatStaysInPlace) {
    Program program;
    const std::string damaged = "DuanZu-history 1\n2024001 123\n";
    program.ui.Kept().files["history.txt"] = damaged;
    program.ui.Kept().fail_renames = true;
    MemoryUi& window = program.OpenBacktest();
    EXPECT_NE(window.Text(BacktestControl::StoreNote).find("在另存成功以前不保存任何历史"), std::string::npos)
        << window.Text(BacktestControl::StoreNote);

    window.Paste("2024001 1 2 3\n2024002 4 5 6\n");
    window.Click(BacktestControl::RunButton);
    EXPECT_EQ(window.Items(BacktestControl::RowsTable).size(), 1u) << "the box is tested all the same";
    EXPECT_EQ(program.ui.Kept().files["history.txt"], damaged);
    EXPECT_NE(window.Text(BacktestControl::StoreNote).find("在另存成功以前不保存任何历史"), std::string::npos);

    program.ui.Kept().fail_renames = false;
    window.Click(BacktestControl::RunButton);
    EXPECT_EQ(program.ui.Kept().files["history.damaged-1.txt"], damaged);
    EXPECT_EQ(window.Text(BacktestControl::StoreNote), "已保存 2 期开奖，下次启动时自动读入。");
}

// A file of a newer format is opened read-only: neither set aside nor changed.
TEST(FormBacktest, ANewerFormatIsLeftAsItIs) {
    Program program;
    const std::string newer = "DuanZu-history 2 DuanZu 9.0\nsomething new\n";
    program.ui.Kept().files["history.txt"] = newer;
    MemoryUi& window = program.OpenBacktest();
    EXPECT_EQ(window.Text(BacktestControl::StoreNote),
              "保存的历史由较新版本的 DuanZu（DuanZu 9.0）写成（格式 "
              "2），这个版本读不了：只读打开，不会保存、恢复或删除它。");
    window.Paste("2024001 1 2 3\n2024002 4 5 6\n");
    window.Click(BacktestControl::RunButton);
    window.Click(BacktestControl::ForgetButton);
    window.Click(BacktestControl::RestoreButton);
    EXPECT_EQ(program.ui.Kept().files.size(), 1u);
    EXPECT_EQ(program.ui.Kept().files["history.txt"], newer);
}

// A dropped file goes into the box and is tested; one too large or unreadable is
// refused with a sentence, and the box keeps its text.
TEST(FormBacktest, DroppedFiles) {
    Program program;
    MemoryUi& window = program.OpenBacktest();
    window.Drop(BacktestControl::HistoryBox, ChosenFile{"h.txt", "2024001 1 2 3\n2024002 4 5 6\n", 0, false});
    EXPECT_EQ(window.Items(BacktestControl::RowsTable).size(), 1u);
    const std::string box = window.Text(BacktestControl::HistoryBox);

    window.Drop(BacktestControl::HistoryBox, ChosenFile{"big.txt", std::string((16u << 20) + 1, '1'), 0, false});
    EXPECT_EQ(window.Text(BacktestControl::SummaryNote),
              "文字太长：这里有 16777217 字节，最多 16777216 字节（16 "
              "MiB）。没有导入，文本框里的文字和原来的历史都没有改变。");
    EXPECT_EQ(window.Text(BacktestControl::HistoryBox), box);

    window.Drop(BacktestControl::HistoryBox, std::nullopt);
    ASSERT_EQ(window.Dialogs().size(), 1u);
    EXPECT_EQ(window.Dialogs()[0].text, "这一步没有完成，出现了意外的错误：无法读取拖来的文件。");
    EXPECT_EQ(window.Text(BacktestControl::HistoryBox), box);
}

TEST(FormBacktest, SaysWhenAnotherCopyChangedTheKeptHistory) {
    Program program;
    MemoryUi& window = program.OpenBacktest();
    program.ui.Kept().files["history.txt"] = history::SavedText(MadeHistory(7, 2));
    window.KeptFilesChangedElsewhere();
    EXPECT_EQ(window.Text(BacktestControl::StoreNote), "另一个窗口或程序改动了保存的历史：现在共 7 期。");

    // Forgotten there: nothing is kept now, which is not "现在共 0 期".
    program.ui.Kept().files.erase("history.txt");
    window.KeptFilesChangedElsewhere();
    EXPECT_EQ(window.Text(BacktestControl::StoreNote), "另一个窗口或程序改动了保存的历史。");
}

// The charts follow the tested rows; the keys and the pointer move a focus along
// them that the live note reads; the picture is saved whole as SVG.
TEST(FormBacktest, ChartsShowTheRowsAndMoveWithTheFocus) {
    Program program;
    MemoryUi& window = program.OpenBacktest();
    window.Paste("1 2 3\n4 5 6\n0 0 0\n9 9 8\n");
    window.Click(BacktestControl::RunButton);
    EXPECT_GE(window.Redraws(BacktestControl::RecordChart), 1);
    EXPECT_GE(window.Redraws(BacktestControl::TrendChart), 1);
    EXPECT_NE(window.Text(BacktestControl::RecordChart).find("共 3 期，成立 2 期"), std::string::npos);
    EXPECT_EQ(window.Paint(BacktestControl::RecordChart, 600, 260).Calls("mark ").size(), 3u);
    EXPECT_EQ(window.Paint(BacktestControl::TrendChart, 600, 420).Calls("mark ").size(), 12u);

    window.Click(BacktestControl::RecordChart);
    window.ChartKey(ChartInput::Kind::Previous);  // from the newest row
    EXPECT_EQ(window.Text(BacktestControl::ChartNote), "第 2 期：开奖 4 5 6，断组 45-063-12789，下期 0 0 0，成立。");
    window.ChartKey(ChartInput::Kind::First);
    EXPECT_EQ(window.Text(BacktestControl::ChartNote), "第 1 期：开奖 1 2 3，断组 36-874-01259，下期 4 5 6，不成立。");
    EXPECT_EQ(window.Paint(BacktestControl::RecordChart, 600, 260).Calls("fill-rect focus 48,").size(), 1u);
    window.PointAt(BacktestControl::TrendChart, 520, 600);  // over the fourth draw
    EXPECT_EQ(window.Text(BacktestControl::ChartNote), "第 4 期：百位 9，十位 9，个位 8。");

    // The hundreds 1, 4, 0, 9: 0 drawn once, missed by the first two draws and the last.
    ASSERT_EQ(window.Items(BacktestControl::TrendTable).size(), 30u);
    EXPECT_EQ(window.Items(BacktestControl::TrendTable)[0], "百位\t0\t1\t0.4\t1\t2\t90.0%\t81.0%");

    window.Click(BacktestControl::SaveChartButton);
    ASSERT_EQ(window.Saved().size(), 1u);
    EXPECT_EQ(window.Saved()[0].name, "回测记录和走势图.svg");
    EXPECT_TRUE(window.Saved()[0].text.starts_with("<?xml"));
    EXPECT_NE(window.Saved()[0].text.find("<title>第 1 期：不成立</title>"), std::string::npos);
    EXPECT_EQ(window.Text(BacktestControl::ChartNote), "已保存图片。");
}

// The plan box tests each row with its conditions: 和值 10-18 beside the cut breaks
// the rows whose next draw's sum lies outside (0 0 0 and 9 9 8, see
// tests/engine/backtest_test.cpp). A row's chance is the numbers with a sum of 10 to
// 18 that keep its cut: 489 for 36-874-01259, 495 for 45-063-12789 and 525 for
// 09-145-23678, counted over the 1000 numbers. A plan that does not read changes
// nothing; the bet window's conditions come over with its first line as 断组 上期.
TEST(FormBacktest, TestsThePlanInThePlanBox) {
    Program program;
    MemoryUi& window = program.OpenBacktest();
    EXPECT_EQ(window.Text(BacktestControl::PlanBox), "断组 上期");
    window.Paste("1 2 3\n4 5 6\n0 0 0\n9 9 8\n");
    window.Click(BacktestControl::PlanBox);
    window.PressEnter();
    window.Type("和值 10-18");
    window.Click(BacktestControl::RunButton);
    EXPECT_EQ(window.Items(BacktestControl::RowsTable),
              (std::vector<std::string>{"\t0 0 0\t09-145-23678\t9 9 8\t不成立\t52.5%\t第 2 行",
                                        "\t4 5 6\t45-063-12789\t0 0 0\t不成立\t49.5%\t第 2 行",
                                        "\t1 2 3\t36-874-01259\t4 5 6\t不成立\t48.9%\t第 1 行"}));
    const std::vector<std::string> rows = window.Items(BacktestControl::RowsTable);

    window.Click(BacktestControl::PlanBox);
    window.Type("\n和值 30");
    window.Click(BacktestControl::RunButton);
    EXPECT_TRUE(window.Text(BacktestControl::SummaryNote).starts_with("回测的条件第 3 行："))
        << window.Text(BacktestControl::SummaryNote);
    EXPECT_EQ(window.Items(BacktestControl::RowsTable), rows) << "nothing changed";

    window.Click(BacktestControl::UseBetsPlanButton);
    EXPECT_EQ(window.Text(BacktestControl::SummaryNote), "断组投注窗口里还没有条件：先打开它，写好条件。");
    program.CutGroup("123");
    MemoryUi& bets = program.OpenBets();
    bets.Paste("\n杀 9");
    window.Click(BacktestControl::UseBetsPlanButton);
    EXPECT_EQ(window.Text(BacktestControl::PlanBox), "断组 上期\n杀 9");
}

}  // namespace
