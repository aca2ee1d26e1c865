// The back-test window with real widgets: opened from the main window's menu, a
// history pasted with the keyboard, tested, shown as a table, merged into the kept
// history on disk and read back by the next program; questions answered in real
// message boxes, files opened, dropped and exported through Qt's own dialogs, and
// another copy's save noticed.
#include <gtest/gtest.h>
#include <QAbstractItemModel>
#include <QAction>
#include <QClipboard>
#include <QDir>
#include <QDropEvent>
#include <QFile>
#include <QFontMetricsF>
#include <QImage>
#include <QLabel>
#include <QListView>
#include <QMimeData>
#include <QMouseEvent>
#include <QPlainTextEdit>
#include <QPointer>
#include <QPushButton>
#include <QStringConverter>
#include <QTableView>
#include <QTemporaryDir>
#include <QUrl>

#include <cmath>
#include <cstdlib>
#include <optional>
#include <string>
#include <vector>

#include "adapters/memory/recording_canvas.h"
#include "adapters/qt/qt_chart.h"
#include "adapters/qt/qt_kept_files.h"
#include "engine/backtest.h"
#include "tests/adapters/qt/qt_driver.h"
#include "window/backtest_layout.h"
#include "window/bets_layout.h"
#include "window/charts.h"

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

std::string Note(QtUi& backtest, const char* note) { return Named<QLabel>(backtest, note).text().toStdString(); }
std::string HistoryText(QtUi& backtest) {
    return Named<QPlainTextEdit>(backtest, "HistoryBox").toPlainText().toStdString();
}
void Press(QtUi& backtest, const char* button) {
    QTest::mouseClick(&Named<QPushButton>(backtest, button), Qt::LeftButton);
}

std::optional<std::string> FileText(const QString& path) {
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) return std::nullopt;
    return file.readAll().toStdString();
}

void WriteFile(const QString& path, const QByteArray& bytes) {
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly)) << path.toStdString();
    ASSERT_EQ(file.write(bytes), bytes.size());
}

// The file at `path` dragged from a file manager and dropped on the history box.
void DropFile(QtUi& backtest, const QString& path) {
    QWidget* viewport = Named<QPlainTextEdit>(backtest, "HistoryBox").viewport();
    QMimeData data;
    data.setUrls({QUrl::fromLocalFile(path)});
    const QPoint at = viewport->rect().center();
    QDragEnterEvent enter(at, Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(viewport, &enter);
    EXPECT_TRUE(enter.isAccepted()) << "the box refused the file";
    QDropEvent drop(QPointF(at), Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(viewport, &drop);
    // The drop reaches the window from the event loop, once the drop is over.
    QApplication::processEvents();
}

// What a file dialog showed, and the name the user gave in it.
struct SeenFileDialog {
    std::string title;
    QStringList filters;
    std::string name;  // in the name field as the dialog opened
    bool saving = false;
};

// While alive, answers each file dialog as a user does: the next of `answers` is
// put into its name field and taken with Enter, or, when empty, the dialog is
// cancelled with Esc.
class FileDialogAnswerer {
  public:
    explicit FileDialogAnswerer(std::vector<QString> answers) : answers_(std::move(answers)) {
        QObject::connect(&timer_, &QTimer::timeout, [this] {
            auto* dialog = qobject_cast<QFileDialog*>(QApplication::activeModalWidget());
            // One answer a dialog: it may still show for a moment after it.
            if (dialog == nullptr || !dialog->isVisible() || dialog == answered_) return;
            answered_ = dialog;
            auto* name = dialog->findChild<QLineEdit*>(QStringLiteral("fileNameEdit"));
            if (name == nullptr) {
                ADD_FAILURE() << "not Qt's own file dialog";
                dialog->reject();
                return;
            }
            seen_.push_back({dialog->windowTitle().toStdString(), dialog->nameFilters(), name->text().toStdString(),
                             dialog->acceptMode() == QFileDialog::AcceptSave});
            const QString answer = answers_.empty() ? QString() : answers_.front();
            if (!answers_.empty()) answers_.erase(answers_.begin());
            if (answer.isEmpty()) {
                QTest::keyClick(dialog, Qt::Key_Escape);
                return;
            }
            // Set whole, as pasted: typed, it would open the completer's popup.
            name->setText(answer);
            QTest::keyClick(name, Qt::Key_Return);
        });
        timer_.start(0);
    }
    const std::vector<SeenFileDialog>& Seen() const { return seen_; }

  private:
    QTimer timer_;
    std::vector<QString> answers_;
    std::vector<SeenFileDialog> seen_;
    QPointer<QFileDialog> answered_;
};

const QStringList kHistoryFilters = {QStringLiteral("文本或 CSV 文件 (*.txt *.csv)"), QStringLiteral("所有文件 (*)")};

class QtBacktest : public testing::Test {
  protected:
    // Each test starts without a kept history, in the data folder of this test
    // process (qt_test_main.cpp).
    void SetUp() override { QDir(DataFolder()).removeRecursively(); }
};

TEST_F(QtBacktest, APastedHistoryIsTestedShownAsATableAndKept) {
    Window window;
    EXPECT_EQ(window.ui.Action(Control::MenuBacktest).text().toStdString(), "回测(&H)…");
    QtUi& backtest = OpenBacktest(window);
    EXPECT_EQ(backtest.Window().windowTitle().toStdString(), "回测");
    EXPECT_EQ(FocusName(), "HistoryBox");

    QGuiApplication::clipboard()->setText(QStringLiteral("期号\t开奖号\n1 2 3\n4 5 6\n0 0 0\n9 9 8\n"));
    qt_driver::Press(Qt::Key_V, Qt::ControlModifier);
    Press(backtest, "RunButton");

    const QAbstractItemModel& rows = *Named<QTableView>(backtest, "RowsTable").model();
    ASSERT_EQ(rows.rowCount(), 3);
    ASSERT_EQ(rows.columnCount(), 7);
    EXPECT_EQ(rows.headerData(2, Qt::Horizontal).toString().toStdString(), "断组");
    EXPECT_EQ(rows.headerData(6, Qt::Horizontal).toString().toStdString(), "不满足的条件");
    // Newest first: the row of 0 0 0, kept by 9 9 8 (worked in form_backtest_test);
    // the plan is 断组 上期, its line 1, which 4 5 6 broke.
    EXPECT_EQ(Cell(rows, 0, 1), "0 0 0");
    EXPECT_EQ(Cell(rows, 0, 2), "09-145-23678");
    EXPECT_EQ(Cell(rows, 0, 4), "成立");
    EXPECT_EQ(Cell(rows, 0, 5), "82.0%");
    EXPECT_EQ(Cell(rows, 2, 2), "36-874-01259");
    EXPECT_EQ(Cell(rows, 2, 4), "不成立");
    EXPECT_EQ(Cell(rows, 2, 6), "第 1 行");
    const std::string summary = Note(backtest, "SummaryNote");
    EXPECT_EQ(summary.substr(0, summary.find('\n')), "回测 3 期：下期断组成立 2 期，成立率 66.7%。");
    EXPECT_EQ(Note(backtest, "StoreNote"), "已保存 4 期开奖，下次启动时自动读入。");
    EXPECT_TRUE(QFile::exists(DataFolder() + QStringLiteral("/history.txt")));
    // The window as the README shows it.
    QDir().mkpath(QStringLiteral("screenshots"));
    EXPECT_TRUE(backtest.Window().grab().save(QStringLiteral("screenshots/backtest.png")));

    // The next program reads it back when its back-test window first opens.
    Window next;
    QtUi& again = OpenBacktest(next);
    EXPECT_EQ(HistoryText(again), "123\n456\n000\n998\n");
    EXPECT_EQ(Named<QTableView>(again, "RowsTable").model()->rowCount(), 3);
    EXPECT_EQ(Note(again, "StoreNote"), "已读入上次保存的 4 期开奖。");
}

// A second 回测 adds what is new to the kept history and says so. A history without
// periods cannot be merged: the real question box asks first, Esc keeps everything,
// 替换 replaces, and 恢复上一版 brings the merged history back.
TEST_F(QtBacktest, ANewDrawIsMergedAndAPeriodlessHistoryIsAskedFirst) {
    Window window;
    QtUi& backtest = OpenBacktest(window);
    auto& box = Named<QPlainTextEdit>(backtest, "HistoryBox");
    box.setPlainText(QStringLiteral("2024002 456\n2024001 123\n2024004 998\n2024003 000\n"));
    Press(backtest, "RunButton");
    EXPECT_EQ(Note(backtest, "StoreNote"), "已保存 4 期开奖，下次启动时自动读入。");

    box.setPlainText(QStringLiteral("2024003 000\n2024005 111\n"));
    Press(backtest, "RunButton");
    EXPECT_EQ(Note(backtest, "StoreNote"), "已保存：新增 1 期，1 期已经保存过；现在共 5 期。");

    box.setPlainText(QStringLiteral("1 2 3\n4 5 6\n"));
    {
        ModalCloser answers({"Esc", "替换"});
        Press(backtest, "RunButton");
        EXPECT_EQ(Note(backtest, "StoreNote"), "已取消，保存的历史没有改变。");
        Press(backtest, "RunButton");
        EXPECT_EQ(Note(backtest, "StoreNote"), "已用框里的 2 期替换保存的 5 期；原来的历史是上一版。");
        ASSERT_EQ(answers.Seen().size(), 2u);
        for (const SeenBox& question : answers.Seen()) {
            EXPECT_EQ(question.title, "保存的历史");
            EXPECT_EQ(question.text,
                      "框里的开奖没有期号，无法和保存的 5 期按期号合并。要用框里的 2 期替换保存的 5 期吗？"
                      "替换后开奖会变少。原来的历史会作为上一版保留，可以用“恢复上一版”找回。");
            EXPECT_EQ(question.icon, QMessageBox::Question);
            EXPECT_EQ(question.buttons, (std::vector<std::string>{"替换", "取消"}));
            EXPECT_EQ(question.default_button, "取消") << "Enter keeps everything";
            EXPECT_EQ(question.escape_button, "取消");
        }
    }
    EXPECT_TRUE(WaitUntilActive(backtest.Window()));

    Press(backtest, "RestoreButton");
    EXPECT_EQ(Note(backtest, "StoreNote"),
              "已恢复上一版：共 5 期。原来的 2 期成为上一版，再按“恢复上一版”可以换回来。");
    EXPECT_EQ(HistoryText(backtest), "2024001 123\n2024002 456\n2024003 000\n2024004 998\n2024005 111\n");
    EXPECT_EQ(Named<QTableView>(backtest, "RowsTable").model()->rowCount(), 4);
}

// A file dropped on the history box goes in and is tested, read as the window's
// file kind says; one over 16 MiB is refused unread and one that cannot be read
// gets its sentence, and the box keeps its text either way.
TEST_F(QtBacktest, ADroppedFileGoesInOrTheWindowSaysWhyNot) {
    QTemporaryDir folder;
    Window window;
    QtUi& backtest = OpenBacktest(window);

    // A UTF-16 file with its byte-order mark, as Windows programs save "Unicode" text.
    const QString draws = folder.filePath(QStringLiteral("开奖.txt"));
    auto to_utf16 = QStringEncoder(QStringConverter::Utf16LE, QStringConverter::Flag::WriteBom);
    WriteFile(draws, to_utf16(QStringLiteral("2024001 1 2 3\r\n2024002 4 5 6\r\n")));
    DropFile(backtest, draws);
    EXPECT_EQ(HistoryText(backtest), "2024001 1 2 3\n2024002 4 5 6\n");
    EXPECT_EQ(Cell(*Named<QTableView>(backtest, "RowsTable").model(), 0, 0), "2024001");
    EXPECT_EQ(Note(backtest, "StoreNote"), "已保存 2 期开奖，下次启动时自动读入。");

    // Sparse: its size alone is over the limit, and nothing of it is read.
    const QString large = folder.filePath(QStringLiteral("large.txt"));
    QFile(large).open(QIODevice::WriteOnly);
    ASSERT_TRUE(QFile(large).resize((qint64{16} << 20) + 1));
    DropFile(backtest, large);
    EXPECT_EQ(Note(backtest, "SummaryNote"),
              "文字太长：这里有 16777217 字节，最多 16777216 字节（16 MiB）。"
              "没有导入，文本框里的文字和原来的历史都没有改变。");
    EXPECT_EQ(HistoryText(backtest), "2024001 1 2 3\n2024002 4 5 6\n");

    struct Unreadable {
        const char* what;
        QString path;
        std::string report;
    };
    QDir(folder.path()).mkdir(QStringLiteral("历史"));
    for (const Unreadable& row : std::vector<Unreadable>{
             {"a folder", folder.filePath(QStringLiteral("历史")), "无法打开文件“历史”：这是一个文件夹。"},
             {"a file gone since it was dragged", folder.filePath(QStringLiteral("gone.txt")),
              "无法打开文件“gone.txt”：文件不存在。"},
         }) {
        ModalCloser boxes;
        DropFile(backtest, row.path);
        ASSERT_TRUE(QTest::qWaitFor([&] { return !boxes.Seen().empty(); })) << row.what << ": nothing said";
        EXPECT_EQ(boxes.Seen().front().title, "回测") << row.what;
        EXPECT_EQ(boxes.Seen().front().text, "这一步没有完成，出现了意外的错误：" + row.report) << row.what;
        EXPECT_EQ(boxes.Seen().front().icon, QMessageBox::Warning) << row.what;
        EXPECT_EQ(HistoryText(backtest), "2024001 1 2 3\n2024002 4 5 6\n") << row.what;
        EXPECT_TRUE(WaitUntilActive(backtest.Window()));
    }
}

// The open and save dialogs are Qt's own, titled and filtered as the window's file
// kind says. A file opened goes in and is kept; the export writes the kept history
// where the user says, with ".txt" added to a name given without it, and a
// cancelled export writes nothing.
TEST_F(QtBacktest, FilesAreOpenedAndTheKeptHistoryExportedThroughTheDialogs) {
    QTemporaryDir folder;
    const QString draws = folder.filePath(QStringLiteral("draws.csv"));
    WriteFile(draws, "2024003,0,0,0\n2024001,1,2,3\n2024002,4,5,6\n");
    Window window;
    QtUi& backtest = OpenBacktest(window);
    {
        FileDialogAnswerer dialogs({draws});
        Press(backtest, "OpenFileButton");
        ASSERT_EQ(dialogs.Seen().size(), 1u);
        EXPECT_EQ(dialogs.Seen()[0].title, "打开历史开奖");
        EXPECT_EQ(dialogs.Seen()[0].filters, kHistoryFilters);
        EXPECT_FALSE(dialogs.Seen()[0].saving);
    }
    EXPECT_EQ(HistoryText(backtest), "2024003,0,0,0\n2024001,1,2,3\n2024002,4,5,6\n");
    EXPECT_EQ(Note(backtest, "StoreNote"), "已保存 3 期开奖，下次启动时自动读入。");
    EXPECT_TRUE(WaitUntilActive(backtest.Window()));

    {
        FileDialogAnswerer dialogs({QString(), folder.filePath(QStringLiteral("我的开奖"))});
        Press(backtest, "ExportButton");
        EXPECT_EQ(Note(backtest, "StoreNote"), "已保存 3 期开奖，下次启动时自动读入。") << "cancelled";
        EXPECT_EQ(QDir(folder.path()).entryList(QDir::Files), QStringList{QStringLiteral("draws.csv")});
        Press(backtest, "ExportButton");
        ASSERT_EQ(dialogs.Seen().size(), 2u);
        for (const SeenFileDialog& seen : dialogs.Seen()) {
            EXPECT_EQ(seen.title, "导出历史");
            EXPECT_EQ(seen.filters, kHistoryFilters);
            EXPECT_EQ(seen.name, "开奖历史.txt");
            EXPECT_TRUE(seen.saving);
        }
    }
    EXPECT_EQ(Note(backtest, "StoreNote"), "已导出保存的历史。");
    EXPECT_EQ(FileText(folder.filePath(QStringLiteral("我的开奖.txt"))), "2024001 123\n2024002 456\n2024003 000\n");
    EXPECT_TRUE(WaitUntilActive(backtest.Window())) << "the activation came back";
}

// A kept file that does not read back is set aside, said, and can be exported as
// it was.
TEST_F(QtBacktest, ADamagedKeptFileIsSetAsideAndExportedWhole) {
    const QByteArray damaged = "DuanZu-history 1\n2024001 123\n";  // cut short: no end line
    QDir().mkpath(DataFolder());
    WriteFile(DataFolder() + QStringLiteral("/history.txt"), damaged);
    Window window;
    QtUi& backtest = OpenBacktest(window);
    EXPECT_EQ(Note(backtest, "StoreNote"),
              "保存的开奖历史已损坏（文件不完整或被改动过），没有载入。原文件已原样保留为“history.damaged-1.txt”。"
              "文件在" +
                  QDir::toNativeSeparators(DataFolder()).toStdString() + "。");
    EXPECT_EQ(HistoryText(backtest), "");
    EXPECT_FALSE(QFile::exists(DataFolder() + QStringLiteral("/history.txt")));

    QTemporaryDir folder;
    {
        FileDialogAnswerer dialogs({folder.filePath(QStringLiteral("aside.txt"))});
        Press(backtest, "ExportAsideButton");
        ASSERT_EQ(dialogs.Seen().size(), 1u);
        EXPECT_EQ(dialogs.Seen()[0].name, "history.damaged-1.txt");
    }
    EXPECT_EQ(Note(backtest, "StoreNote"), "已导出另存的“history.damaged-1.txt”。");
    EXPECT_EQ(FileText(folder.filePath(QStringLiteral("aside.txt"))), damaged.toStdString());
}

// Two copies of the program: the one that saves says what it did; the other hears
// of the change from the system and says so, without being asked.
TEST_F(QtBacktest, AnotherCopysSaveIsNoticedAndOwnSavesAreNot) {
    Window first;
    QtUi& saving = OpenBacktest(first);
    Window second;
    QtUi& watching = OpenBacktest(second);
    EXPECT_EQ(Note(watching, "StoreNote"), "");

    Named<QPlainTextEdit>(saving, "HistoryBox").setPlainText(QStringLiteral("2024001 123\n2024002 456\n"));
    Press(saving, "RunButton");
    EXPECT_EQ(Note(saving, "StoreNote"), "已保存 2 期开奖，下次启动时自动读入。");
    EXPECT_TRUE(QTest::qWaitFor([&] {
        return Note(watching, "StoreNote") == "另一个窗口或程序改动了保存的历史：现在共 2 期。";
    })) << Note(watching, "StoreNote");
    QTest::qWait(600);  // longer than the watcher waits for a save's steps to settle
    EXPECT_EQ(Note(saving, "StoreNote"), "已保存 2 期开奖，下次启动时自动读入。") << "its own save is not news";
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
    Press(backtest, "RunButton");
    QTableView& table = Named<QTableView>(backtest, "RowsTable");
    ASSERT_EQ(table.model()->rowCount(), 9999);
    EXPECT_EQ(Cell(*table.model(), 0, 0), "2009998");
    table.scrollToBottom();
    QApplication::processEvents();
    EXPECT_EQ(Cell(*table.model(), 9998, 0), "2000000");
}

std::string Str(const QRect& rect) {
    return std::to_string(rect.x()) + "," + std::to_string(rect.y()) + " " + std::to_string(rect.width()) + "x" +
           std::to_string(rect.height());
}

std::string TextOf(QtUi& ui, const char* name) {
    QWidget& control = Named<QWidget>(ui, name);
    if (auto* area = qobject_cast<QPlainTextEdit*>(&control)) return area->toPlainText().toStdString();
    if (auto* label = qobject_cast<QLabel*>(&control)) return label->text().toStdString();
    if (auto* button = qobject_cast<QAbstractButton*>(&control)) return button->text().toStdString();
    return "(no text)";
}

// Every control of the table where its twips put it (15 to a pixel), with its
// caption; the window 19200 × 9240 twips.
TEST_F(QtBacktest, WindowHasItsCaptionsAndPixelGeometry) {
    struct Row {
        const char* name;
        const char* caption;
        QRect geometry;               // a label's size is its caption's
        const char* buddy = nullptr;  // a label: the control it names
    };
    const Row rows[] = {
        {"LabelHistory", "历史开奖（每行一期）：", {8, 8, 0, 0}, "HistoryBox"},
        {"HistoryBox", "", {8, 24, 280, 128}},
        {"LabelPlan", "回测的条件（每行一个）：", {8, 160, 0, 0}, "PlanBox"},
        {"PlanBox", "断组 上期", {8, 176, 168, 48}},
        {"UseBetsPlanButton", "用投注窗口的条件", {184, 176, 104, 24}},
        {"OpenFileButton", "打开文件…", {296, 24, 104, 24}},
        {"OrderButton", "顺序：旧的在前", {296, 52, 104, 24}},
        {"RunButton", "回测", {296, 80, 104, 24}},
        {"RestoreButton", "恢复上一版", {296, 108, 104, 24}},
        {"ExportButton", "导出历史…", {296, 136, 104, 24}},
        {"ExportAsideButton", "导出另存的副本…", {296, 164, 104, 24}},
        {"ForgetButton", "忘记保存的历史", {296, 192, 104, 24}},
        {"LabelSkipped", "无法识别的行：", {408, 8, 0, 0}, "SkippedList"},
        {"SkippedList", "(no text)", {408, 24, 224, 200}},
        {"StoreNote", "", {8, 228, 624, 32}},
        {"SummaryNote", "粘贴、输入或打开历史开奖，然后按“回测”。", {8, 264, 624, 120}},
        {"LabelRows", "回测结果（新的在前）：", {8, 400, 0, 0}, "RowsTable"},
        {"RowsTable", "(no text)", {8, 416, 624, 160}},
        {"CopyButton", "复制结果", {8, 584, 104, 24}},
        {"SaveChartButton", "保存图片…", {120, 584, 104, 24}},
        {"RecordChart", "(no text)", {648, 8, 624, 224}},
        {"TrendChart", "(no text)", {648, 240, 624, 232}},
        {"ChartNote", "把焦点移到图上，用左右方向键逐期查看。", {648, 476, 624, 16}},
        {"LabelIndependent",
         "每期开奖相互独立：一个数字遗漏再久，下期开出的机会仍是 10%，没有“该出了”的数字。",
         {648, 496, 0, 0},
         "TrendTable"},
        {"TrendTable", "(no text)", {648, 512, 624, 96}},
    };
    Window window;
    QtUi& backtest = OpenBacktest(window);
    QWidget& form = backtest.Window();
    EXPECT_EQ(form.objectName().toStdString(), "Form_Backtest");
    EXPECT_EQ(Str(QRect(QPoint(), form.size())), "0,0 1280x616");
    EXPECT_EQ(form.minimumSize(), form.maximumSize());
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        QWidget& control = Named<QWidget>(backtest, row.name);
        EXPECT_FALSE(control.isHidden());
        EXPECT_EQ(TextOf(backtest, row.name), row.caption);
        if (row.geometry.width() == 0) {
            auto& label = static_cast<QLabel&>(control);
            EXPECT_EQ(label.pos(), row.geometry.topLeft());
            EXPECT_GE(label.width(), label.fontMetrics().size(Qt::TextSingleLine, label.text()).width());
            EXPECT_EQ(label.buddy(), &Named<QWidget>(backtest, row.buddy)) << "tied to the control it names";
        } else {
            EXPECT_EQ(Str(control.geometry()), Str(row.geometry));
        }
    }
    EXPECT_EQ(Named<QTableView>(backtest, "TrendTable").model()->headerData(7, Qt::Horizontal).toString().toStdString(),
              "最长遗漏的机会");
}

// Tab goes round the window's controls in the table's order, the charts among them.
TEST_F(QtBacktest, TabGoesRoundTheWindowThroughTheCharts) {
    const std::vector<std::string> forward = {
        "PlanBox",         "UseBetsPlanButton", "OpenFileButton", "OrderButton", "RunButton", "RestoreButton",
        "ExportButton",    "ExportAsideButton", "ForgetButton",   "SkippedList", "RowsTable", "CopyButton",
        "SaveChartButton", "RecordChart",       "TrendChart",     "TrendTable",  "HistoryBox"};
    Window window;
    OpenBacktest(window);
    ASSERT_EQ(FocusName(), "HistoryBox");
    EXPECT_EQ(FocusTrailOfKey(Qt::Key_Tab, Qt::NoModifier, forward.size()), forward);
    EXPECT_EQ(FocusTrailOfKey(Qt::Key_Backtab, Qt::ShiftModifier, 3),
              (std::vector<std::string>{"TrendTable", "TrendChart", "RecordChart"}));
}

// The plan box tests each row with its conditions, typed there or taken from the
// bet window with its first line as 断组 上期. 和值 10-18 beside the cut breaks the
// rows whose next draw's sum lies outside (0 0 0 and 9 9 8); a row's chance is the
// numbers with a sum of 10 to 18 that keep its cut: 489 for 36-874-01259, 495 for
// 45-063-12789 and 525 for 09-145-23678 (worked in form_backtest_test).
TEST_F(QtBacktest, APlanTypedOrTakenFromTheBetWindowIsTested) {
    const std::vector<std::string> expected = {"\t0 0 0\t09-145-23678\t9 9 8\t不成立\t52.5%\t第 2 行",
                                               "\t4 5 6\t45-063-12789\t0 0 0\t不成立\t49.5%\t第 2 行",
                                               "\t1 2 3\t36-874-01259\t4 5 6\t不成立\t48.9%\t第 1 行"};
    const auto rows_of = [](QtUi& backtest) {
        const QAbstractItemModel& rows = *Named<QTableView>(backtest, "RowsTable").model();
        std::vector<std::string> lines;
        for (int row = 0; row < rows.rowCount(); ++row) {
            std::string line;
            for (int column = 0; column < rows.columnCount(); ++column) {
                line += (column > 0 ? "\t" : "") + Cell(rows, row, column);
            }
            lines.push_back(line);
        }
        return lines;
    };
    Window window;
    QtUi& backtest = OpenBacktest(window);
    QGuiApplication::clipboard()->setText(QStringLiteral("1 2 3\n4 5 6\n0 0 0\n9 9 8\n"));
    qt_driver::Press(Qt::Key_V, Qt::ControlModifier);
    QTest::mouseClick(Named<QPlainTextEdit>(backtest, "PlanBox").viewport(), Qt::LeftButton);
    ASSERT_EQ(FocusName(), "PlanBox");
    qt_driver::Press(Qt::Key_End, Qt::ControlModifier);
    qt_driver::Press(Qt::Key_Return);
    QGuiApplication::clipboard()->setText(QStringLiteral("和值 10-18"));
    qt_driver::Press(Qt::Key_V, Qt::ControlModifier);
    Press(backtest, "RunButton");
    EXPECT_EQ(rows_of(backtest), expected);

    // A line that is no condition changes nothing, and the summary says which.
    QTest::mouseClick(Named<QPlainTextEdit>(backtest, "PlanBox").viewport(), Qt::LeftButton);
    qt_driver::Press(Qt::Key_End, Qt::ControlModifier);
    qt_driver::Press(Qt::Key_Return);
    Type("x");
    Press(backtest, "RunButton");
    EXPECT_TRUE(Note(backtest, "SummaryNote").starts_with("回测的条件第 3 行：")) << Note(backtest, "SummaryNote");
    EXPECT_EQ(rows_of(backtest), expected) << "nothing changed";

    // The bet window's plan under the line of draw 1, 2, 3.
    backtest.Window().close();
    ASSERT_TRUE(WaitUntilActive(window.ui.Window()));
    Type("123");
    qt_driver::Press(Qt::Key_Space);
    qt_driver::Press(Qt::Key_B, Qt::ControlModifier);
    QtUi* bets = window.ui.Opened(kFormBets);
    ASSERT_NE(bets, nullptr);
    ASSERT_TRUE(WaitUntilActive(bets->Window()));
    qt_driver::Press(Qt::Key_End, Qt::ControlModifier);
    qt_driver::Press(Qt::Key_Return);
    qt_driver::Press(Qt::Key_V, Qt::ControlModifier);  // 和值 10-18 still on the clipboard
    ASSERT_EQ(Named<QPlainTextEdit>(*bets, "InputBox").toPlainText().toStdString(), "36-874-01259\n和值 10-18");
    bets->Window().close();
    ASSERT_TRUE(WaitUntilActive(window.ui.Window()));
    QtUi& again = OpenBacktest(window);
    Press(again, "UseBetsPlanButton");
    EXPECT_EQ(HistoryText(again), "1 2 3\n4 5 6\n0 0 0\n9 9 8\n");
    EXPECT_EQ(TextOf(again, "PlanBox"), "断组 上期\n和值 10-18");
    Press(again, "RunButton");
    EXPECT_EQ(rows_of(again), expected);
}

// ---- The charts ----

// The charts are checked at the screen's scale, 1× here and 2× in the run that
// CTest starts with QT_SCALE_FACTOR=2, and in a rendering at a device pixel ratio
// of 2 in both.
class QtCharts : public QtBacktest {};

// The back-test window on the history 1 2 3, 4 5 6, 0 0 0, 9 9 8, tested.
QtUi& FourDrawsTested(Window& window) {
    QtUi& backtest = OpenBacktest(window);
    Named<QPlainTextEdit>(backtest, "HistoryBox").setPlainText(QStringLiteral("1 2 3\n4 5 6\n0 0 0\n9 9 8\n"));
    Press(backtest, "RunButton");
    return backtest;
}

// The chart's picture as Qt paints it on the screen, and once more at twice the
// device pixels.
std::vector<QImage> PicturesOf(QtChart& chart) {
    QImage doubled(chart.size() * 2, QImage::Format_RGB32);
    doubled.setDevicePixelRatio(2);
    chart.render(&doubled);
    return {chart.grab().toImage(), doubled};
}

// The device pixel under the point (x, y) of the chart's own pixels.
QColor At(const QImage& picture, double x, double y) {
    const double ratio = picture.devicePixelRatio();
    return picture.pixelColor(static_cast<int>(std::floor(x * ratio)), static_cast<int>(std::floor(y * ratio)));
}

// Whether `colour` is the palette's 0xRRGGBB, each channel within `slack`: the
// antialiased edge of a shape covers part of a pixel.
testing::AssertionResult Near(const QColor& colour, unsigned rgb, int slack = 0) {
    const int expected[3] = {static_cast<int>(rgb >> 16), static_cast<int>((rgb >> 8) & 0xFF),
                             static_cast<int>(rgb & 0xFF)};
    const int seen[3] = {colour.red(), colour.green(), colour.blue()};
    for (int i = 0; i < 3; ++i) {
        if (std::abs(seen[i] - expected[i]) > slack) {
            return testing::AssertionFailure()
                   << colour.name().toStdString() << " is not near " << QColor::fromRgb(rgb).name().toStdString();
        }
    }
    return testing::AssertionSuccess();
}

// The pixels within the rectangle `area` of the chart's own pixels that are not
// the paper's: where something was drawn.
int InkIn(const QImage& picture, const QRectF& area) {
    const double ratio = picture.devicePixelRatio();
    const QRect pixels(
        QPoint(static_cast<int>(std::floor(area.left() * ratio)), static_cast<int>(std::floor(area.top() * ratio))),
        QPoint(static_cast<int>(std::ceil(area.right() * ratio)) - 1,
               static_cast<int>(std::ceil(area.bottom() * ratio)) - 1));
    int inked = 0;
    for (int y = pixels.top(); y <= pixels.bottom(); ++y) {
        for (int x = pixels.left(); x <= pixels.right(); ++x) {
            inked += picture.pixelColor(x, y) != QColor::fromRgb(canvas::ColourOf(canvas::Ink::Paper)) ? 1 : 0;
        }
    }
    return inked;
}

// The rightmost column of `area` with ink in it, in the chart's pixels; -1 for none.
double RightmostInk(const QImage& picture, const QRectF& area) {
    const double ratio = picture.devicePixelRatio();
    for (double x = area.right() - 1 / ratio; x >= area.left(); x -= 1 / ratio) {
        if (InkIn(picture, QRectF(x, area.top(), 1 / ratio, area.height())) > 0) return x + 1 / ratio;
    }
    return -1;
}

// The record chart in the window, 624 × 224 pixels: its plot 564 wide (48 for the
// labels on the left, 12 on the right) holds the three rows 188 apart, their marks
// at x = 142, 330, 518 on the record's middle line y = 40 (the legend 18 high from
// y = 6, 4 below it, half the record's 24), 5 in radius, with the legend's samples
// at y = 15: a filled one at x = 53 and a hollow one after the 22 pixels of "成立"
// and 14 on each side, at x = 103. The hollow mark's ring is 1.5 wide inside the
// radius; the longest run not kept (row 1) is outlined from x = 48 to 236. The
// calls are those the window tests record; the pixels are Qt's rendering of them.
TEST_F(QtCharts, TheRecordOfFourDrawsIsDrawnAsRecordedAtEachScale) {
    history::History draws;
    for (const history::Digits& digits :
         {history::Digits{1, 2, 3}, history::Digits{4, 5, 6}, history::Digits{0, 0, 0}, history::Digits{9, 9, 8}}) {
        draws.draws.push_back({"", digits, 0});
    }
    RecordingCanvas recorded;
    charts::DrawBacktest(recorded, backtest::Run(draws), charts::Newest(3, 624), {624, 224});
    EXPECT_EQ(recorded.Calls("fill-circle kept"),
              (std::vector<std::string>{"fill-circle kept 53,15 r4", "fill-circle kept 330,40 r5",
                                        "fill-circle kept 518,40 r5"}));
    EXPECT_EQ(recorded.Calls("stroke-circle not-kept"),
              (std::vector<std::string>{"stroke-circle not-kept 103,15 r3.25 w1.5",
                                        "stroke-circle not-kept 142,40 r4.25 w1.5"}));
    EXPECT_EQ(recorded.Calls("stroke-rect not-kept 48,"),
              std::vector<std::string>{"stroke-rect not-kept 48,29 188x22 w1.5"});

    Window window;
    QtUi& backtest = FourDrawsTested(window);
    auto& chart = Named<QtChart>(backtest, "RecordChart");
    EXPECT_EQ(chart.size(), QSize(624, 224));
    if (const char* factor = std::getenv("QT_SCALE_FACTOR")) {
        EXPECT_EQ(chart.devicePixelRatio(), std::atof(factor)) << "the screen's scale";
    }
    for (const QImage& picture : PicturesOf(chart)) {
        const double ratio = picture.devicePixelRatio();
        SCOPED_TRACE("at " + std::to_string(ratio) + "×");
        EXPECT_EQ(picture.size(), QSize(624, 224) * ratio);
        for (const double x : {330.0, 518.0})
            EXPECT_TRUE(Near(At(picture, x, 40), canvas::ColourOf(canvas::Ink::Kept)));
        EXPECT_TRUE(Near(At(picture, 53, 15), canvas::ColourOf(canvas::Ink::Kept))) << "the legend's sample";
        EXPECT_TRUE(Near(At(picture, 142, 40), canvas::ColourOf(canvas::Ink::Paper))) << "hollow";
        EXPECT_TRUE(Near(At(picture, 146.25, 40.25), canvas::ColourOf(canvas::Ink::NotKept), 32)) << "on its ring";
        EXPECT_TRUE(Near(At(picture, 336.5, 40), canvas::ColourOf(canvas::Ink::Paper))) << "beside a kept mark";
        EXPECT_TRUE(Near(At(picture, 230, 120), canvas::ColourOf(canvas::Ink::Paper))) << "no row has the focus";
        // Texts of 11 pixels at their anchors: the legend's "成立" from x = 62 (its
        // sample's 14 on) with its middle at y = 15; the row names on the baseline
        // y = 218, the first from x = 48 as wide as the user-interface font makes it
        // at that size, the last ending at x = 612.
        EXPECT_GT(InkIn(picture, QRectF(62, 11, 22, 8)), 0) << "成立";
        EXPECT_EQ(InkIn(picture, QRectF(58, 0, 26, 7)), 0) << "成立 is centred on its line";
        EXPECT_EQ(InkIn(picture, QRectF(58, 22, 26, 5.5)), 0) << "成立 is centred on its line";
        EXPECT_EQ(InkIn(picture, QRectF(58.5, 8, 3, 14)), 0) << "成立 starts at its anchor";
        EXPECT_GT(InkIn(picture, QRectF(580, 206, 32, 12)), 0) << "the last row's name";
        EXPECT_EQ(InkIn(picture, QRectF(612.5, 200, 11.5, 24)), 0) << "the last row's name ends at its anchor";
        EXPECT_EQ(InkIn(picture, QRectF(30, 200, 17.5, 24)), 0) << "the first row's name starts at its anchor";
        QFont eleven = chart.font();
        eleven.setPixelSize(11);
        const double name_width = QFontMetricsF(eleven).horizontalAdvance(QStringLiteral("第 1 期"));
        EXPECT_NEAR(RightmostInk(picture, QRectF(48, 204, 100, 16)), 48 + name_width, 2) << "11 pixels";
        if (ratio >= 2) {
            // A device pixel holds half a chart pixel: the run's 1.5-pixel outline fills
            // it whole, where at 1× it covers three quarters of one.
            EXPECT_TRUE(Near(At(picture, 100, 29), canvas::ColourOf(canvas::Ink::NotKept), 8)) << "crisp";
        }
    }
}

// The keys move the focus along the rows, the pointer too, and the live note reads
// the row (worked in form_backtest_test); the focused row is drawn as a column.
// The trend chart's four draws stand 141 pixels apart from x = 48.
TEST_F(QtCharts, KeysAndThePointerMoveTheFocusAndTheNoteReadsIt) {
    Window window;
    QtUi& backtest = FourDrawsTested(window);
    auto& record = Named<QtChart>(backtest, "RecordChart");
    auto& trend = Named<QtChart>(backtest, "TrendChart");
    const auto note = [&] { return Note(backtest, "ChartNote"); };
    const std::string row1 = "第 1 期：开奖 1 2 3，断组 36-874-01259，下期 4 5 6，不成立。";
    const std::string row2 = "第 2 期：开奖 4 5 6，断组 45-063-12789，下期 0 0 0，成立。";
    const std::string row3 = "第 3 期：开奖 0 0 0，断组 09-145-23678，下期 9 9 8，成立。";

    QTest::mouseClick(&record, Qt::LeftButton);
    EXPECT_EQ(FocusName(), "RecordChart") << "a click gives the focus";
    EXPECT_EQ(note(), "把焦点移到图上，用左右方向键逐期查看。") << "and nothing else";
    const struct {
        Qt::Key key;
        std::string note;
    } steps[] = {
        {Qt::Key_Left, row2},     {Qt::Key_End, row3},   {Qt::Key_Home, row1},   {Qt::Key_Right, row2},
        {Qt::Key_PageDown, row3}, {Qt::Key_Right, row3}, {Qt::Key_PageUp, row1},
    };
    for (const auto& step : steps) {
        qt_driver::Press(step.key);
        EXPECT_EQ(note(), step.note) << QKeySequence(step.key).toString().toStdString();
    }
    EXPECT_EQ(FocusName(), "RecordChart");
    // Row 1's column, from x = 48 to 236, below the record.
    for (const QImage& picture : PicturesOf(record)) {
        EXPECT_TRUE(Near(At(picture, 230, 120), canvas::ColourOf(canvas::Ink::Focus))) << picture.devicePixelRatio();
        EXPECT_TRUE(Near(At(picture, 240, 120), canvas::ColourOf(canvas::Ink::Paper))) << picture.devicePixelRatio();
    }

    const auto point_at = [&](double x) {
        QMouseEvent move(QEvent::MouseMove, QPointF(x, 100), trend.mapToGlobal(QPointF(x, 100)), Qt::NoButton,
                         Qt::NoButton, Qt::NoModifier);
        QApplication::sendEvent(&trend, &move);
    };
    point_at(541.5);
    EXPECT_EQ(note(), "第 4 期：百位 9，十位 9，个位 8。");
    point_at(60);
    EXPECT_EQ(note(), "第 1 期：百位 1，十位 2，个位 3。");
    point_at(20);
    EXPECT_EQ(note(), "第 1 期：百位 1，十位 2，个位 3。") << "beside the plot: no row";
    QEvent leave(QEvent::Leave);
    QApplication::sendEvent(&trend, &leave);
    EXPECT_EQ(note(), "第 1 期：百位 1，十位 2，个位 3。") << "the pointer gone";
    EXPECT_EQ(FocusName(), "RecordChart") << "the pointer moves no keyboard focus";

    qt_driver::Press(Qt::Key_Tab);
    EXPECT_EQ(FocusName(), "TrendChart");
    qt_driver::Press(Qt::Key_Right);  // on from the draw the pointer chose
    EXPECT_EQ(note(), "第 2 期：百位 4，十位 5，个位 6。");
    qt_driver::Press(Qt::Key_Right, Qt::ControlModifier);
    EXPECT_EQ(note(), "第 2 期：百位 4，十位 5，个位 6。") << "a key with Ctrl is not the chart's";
}

// What a screen reader reads of the charts: the description follows the back-test,
// and the newest 100 rows are in view of a longer history (100 rows of 4 pixels
// and more fit into the plot's 564).
TEST_F(QtCharts, TheChartsDescribeWhatTheyShow) {
    std::string text;
    unsigned seed = 2024;
    for (int i = 0; i < 120; ++i) {
        seed = seed * 1103515245U + 12345U;
        const unsigned number = (seed >> 8) % 1000;
        text += std::to_string(2025001 + i) + " " + std::to_string(number / 100) + std::to_string(number / 10 % 10) +
                std::to_string(number % 10) + "\n";
    }
    Window window;
    QtUi& backtest = OpenBacktest(window);
    EXPECT_EQ(backtest.Text(BacktestControl::RecordChart), "");
    Named<QPlainTextEdit>(backtest, "HistoryBox").setPlainText(QString::fromStdString(text));
    Press(backtest, "RunButton");
    const std::string record = backtest.Text(BacktestControl::RecordChart);
    EXPECT_TRUE(record.starts_with("回测记录图：共 119 期，成立 ")) << record;
    EXPECT_NE(record.find("图中是第 20 至第 119 期（从最早一期数起）"), std::string::npos) << record;
    const std::string trend = backtest.Text(BacktestControl::TrendChart);
    EXPECT_TRUE(trend.starts_with("走势图：共 120 期开奖，")) << trend;
    EXPECT_NE(trend.find("图中是第 21 至第 120 期"), std::string::npos) << trend;

    // The window as the README shows it, the focus moved back ten rows; at 2× a
    // file of its own.
    QTest::mouseClick(&Named<QtChart>(backtest, "RecordChart"), Qt::LeftButton);
    for (int i = 0; i < 10; ++i) qt_driver::Press(Qt::Key_Left);
    EXPECT_TRUE(Note(backtest, "ChartNote").starts_with("2025109：开奖 ")) << Note(backtest, "ChartNote");
    QDir().mkpath(QStringLiteral("screenshots"));
    const QPixmap shot = backtest.Window().grab();
    EXPECT_TRUE(shot.save(shot.devicePixelRatio() == 1 ? QStringLiteral("screenshots/backtest-charts.png")
                                                       : QStringLiteral("screenshots/backtest-charts@2x.png")));
}

// 保存图片… saves both charts, every row, as SVG through Qt's own save dialog: the
// file kind's title and filter, ".svg" added to a name given without it; before a
// back-test there is nothing to save, and the note says so.
TEST_F(QtCharts, ThePictureIsSavedAsSvgThroughTheSaveDialog) {
    QTemporaryDir folder;
    Window window;
    QtUi& backtest = OpenBacktest(window);
    {
        FileDialogAnswerer dialogs({});
        Press(backtest, "SaveChartButton");
        EXPECT_TRUE(dialogs.Seen().empty());
    }
    EXPECT_EQ(Note(backtest, "ChartNote"), "还没有可以保存的图：先回测。");

    Named<QPlainTextEdit>(backtest, "HistoryBox").setPlainText(QStringLiteral("1 2 3\n4 5 6\n0 0 0\n9 9 8\n"));
    Press(backtest, "RunButton");
    {
        FileDialogAnswerer dialogs({folder.filePath(QStringLiteral("图"))});
        Press(backtest, "SaveChartButton");
        ASSERT_EQ(dialogs.Seen().size(), 1u);
        EXPECT_EQ(dialogs.Seen()[0].title, "保存图片");
        EXPECT_EQ(dialogs.Seen()[0].filters,
                  (QStringList{QStringLiteral("SVG 图片 (*.svg)"), QStringLiteral("所有文件 (*)")}));
        EXPECT_EQ(dialogs.Seen()[0].name, "回测记录和走势图.svg");
        EXPECT_TRUE(dialogs.Seen()[0].saving);
    }
    EXPECT_EQ(Note(backtest, "ChartNote"), "已保存图片。");
    const std::optional<std::string> svg = FileText(folder.filePath(QStringLiteral("图.svg")));
    ASSERT_TRUE(svg.has_value());
    EXPECT_TRUE(svg->starts_with("<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<svg ")) << svg->substr(0, 80);
    EXPECT_TRUE(svg->ends_with("</svg>\n"));
    for (const char* title :
         {"<title>第 1 期：不成立</title>", "<title>第 3 期：成立</title>", "<title>第 4 期 个位 8</title>"}) {
        EXPECT_NE(svg->find(title), std::string::npos) << title;
    }
    EXPECT_TRUE(WaitUntilActive(backtest.Window())) << "the activation came back";
}

}  // namespace
