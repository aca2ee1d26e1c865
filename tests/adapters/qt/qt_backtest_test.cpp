// The back-test window with real widgets: opened from the main window's menu, a
// history pasted with the keyboard, tested, shown as a table, kept on disk and read
// back by the next program.
#include <gtest/gtest.h>
#include <QAbstractItemModel>
#include <QAction>
#include <QClipboard>
#include <QDir>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QStandardPaths>
#include <QTableView>

#include <string>

#include "tests/adapters/qt/qt_driver.h"
#include "window/backtest_layout.h"

namespace {

using namespace qt_driver;

// The back-test window of `window`, opened by its menu entry as a user chooses it.
QtUi& OpenBacktest(Window& window) {
    window.ui.Action(Control::MenuBacktest).trigger();
    QtUi* opened = window.ui.Opened(kFormBacktest);
    if (opened == nullptr) throw std::runtime_error("the back-test window did not open");
    // Its owner counts as active until the window system hands the activation over.
    if (!QTest::qWaitFor([&] { return QApplication::activeWindow() == &opened->Window(); })) {
        ADD_FAILURE() << "the back-test window never became active";
    }
    return *opened;
}

template <typename W>
W& Named(QtUi& ui, const char* name) {
    auto* widget = ui.Window().findChild<W*>(QString::fromUtf8(name));
    if (widget == nullptr) throw std::runtime_error(std::string("no control ") + name);
    return *widget;
}

std::string Cell(const QAbstractItemModel& model, int row, int column) {
    return model.data(model.index(row, column)).toString().toStdString();
}

class QtBacktest : public testing::Test {
  protected:
    // Each test starts without a kept history (the test folder of QStandardPaths).
    void SetUp() override {
        QDir(QStandardPaths::writableLocation(QStandardPaths::AppDataLocation)).removeRecursively();
    }
};

TEST_F(QtBacktest, APastedHistoryIsTestedShownAsATableAndKept) {
    Window window;
    EXPECT_EQ(window.ui.Action(Control::MenuBacktest).text().toStdString(), "回测(&H)…");
    QtUi& backtest = OpenBacktest(window);
    EXPECT_EQ(backtest.Window().windowTitle().toStdString(), "回测");
    EXPECT_EQ(FocusName(), "HistoryBox");

    QGuiApplication::clipboard()->setText(QStringLiteral("期号\t开奖号\n1 2 3\n4 5 6\n0 0 0\n9 9 8\n"));
    Press(Qt::Key_V, Qt::ControlModifier);
    QTest::mouseClick(&Named<QPushButton>(backtest, "RunButton"), Qt::LeftButton);

    const QAbstractItemModel& rows = *Named<QTableView>(backtest, "RowsTable").model();
    ASSERT_EQ(rows.rowCount(), 3);
    ASSERT_EQ(rows.columnCount(), 6);
    EXPECT_EQ(rows.headerData(2, Qt::Horizontal).toString().toStdString(), "断组");
    // Newest first: the row of 0 0 0, kept by 9 9 8 (worked in form_backtest_test).
    EXPECT_EQ(Cell(rows, 0, 1), "0 0 0");
    EXPECT_EQ(Cell(rows, 0, 2), "09-145-23678");
    EXPECT_EQ(Cell(rows, 0, 4), "成立");
    EXPECT_EQ(Cell(rows, 2, 2), "36-874-01259");
    EXPECT_EQ(Cell(rows, 2, 4), "不成立");
    const std::string summary = Named<QLabel>(backtest, "SummaryNote").text().toStdString();
    EXPECT_EQ(summary.substr(0, summary.find('\n')), "回测 3 期：下期断组成立 2 期，成立率 66.7%。");
    EXPECT_EQ(Named<QLabel>(backtest, "StoreNote").text().toStdString(), "已保存 4 期开奖，下次启动时自动读入。");
    // The window as the README shows it.
    QDir().mkpath(QStringLiteral("screenshots"));
    EXPECT_TRUE(backtest.Window().grab().save(QStringLiteral("screenshots/backtest.png")));

    // The next program reads it back when its back-test window first opens.
    Window next;
    QtUi& again = OpenBacktest(next);
    EXPECT_EQ(Named<QPlainTextEdit>(again, "HistoryBox").toPlainText().toStdString(), "123\n456\n000\n998\n");
    EXPECT_EQ(Named<QTableView>(again, "RowsTable").model()->rowCount(), 3);
}

// Ten thousand rows: the table holds them all and scrolls to the last.
TEST_F(QtBacktest, TenThousandDrawsFillTheTable) {
    std::string text;
    for (int i = 0; i < 10000; ++i)
        text += std::to_string(2000000 + i) + " " + std::to_string(i % 1000 / 100) + std::to_string(i % 100 / 10) +
                std::to_string(i % 10) + "\n";
    Window window;
    QtUi& backtest = OpenBacktest(window);
    Named<QPlainTextEdit>(backtest, "HistoryBox").setPlainText(QString::fromStdString(text));
    QTest::mouseClick(&Named<QPushButton>(backtest, "RunButton"), Qt::LeftButton);
    QTableView& table = Named<QTableView>(backtest, "RowsTable");
    ASSERT_EQ(table.model()->rowCount(), 9999);
    EXPECT_EQ(Cell(*table.model(), 0, 0), "2009998");
    table.scrollToBottom();
    QApplication::processEvents();
    EXPECT_EQ(Cell(*table.model(), 9998, 0), "2000000");
}

}  // namespace
