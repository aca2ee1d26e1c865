// The real Qt window against the in-memory reference: hundreds of random user
// sessions replayed with real key and mouse events, compared after every step; and
// the heap after a long session.
#include <gtest/gtest.h>
#include <malloc.h>
#include <QApplication>
#include <QClipboard>
#include <QDir>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QListView>
#include <QMessageBox>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QStandardPaths>
#include <QTableView>
#include <QTest>

#include <cstdlib>
#include <string>
#include <vector>

#include "adapters/qt/qt_chart.h"
#include "tests/adapters/qt/qt_driver.h"
#include "tests/common/action_script.h"
#include "window/backtest_layout.h"
#include "window/bets_layout.h"
#include "window/form_layout.h"

namespace {

using namespace qt_driver;

// Each key goes to the focused widget. In a box the cursor goes to the end first:
// the reference types at the end, while a real box types where a click or Tab
// (which selects the whole text) left the cursor.
void KeyToFocused(Qt::Key key, Qt::KeyboardModifiers modifiers = Qt::NoModifier) {
    QWidget* focused = QApplication::focusWidget();
    if (focused == nullptr) return;
    QTest::keyClick(focused, key, modifiers);
}

void CursorToEnd() {
    if (qobject_cast<QLineEdit*>(QApplication::focusWidget()) != nullptr) KeyToFocused(Qt::Key_End);
    if (qobject_cast<QPlainTextEdit*>(QApplication::focusWidget()) != nullptr) {
        KeyToFocused(Qt::Key_End, Qt::ControlModifier);
    }
}

void TypeCharacter(const std::string& character) {
    QWidget* focused = QApplication::focusWidget();
    if (focused == nullptr) return;
    CursorToEnd();
    if (character == " ") return KeyToFocused(Qt::Key_Space);
    if (character.size() == 1) return QTest::keyClick(focused, character[0]);
    // A character no key names, as an input method delivers it: a key event with text.
    const QString text = QString::fromStdString(character);
    QKeyEvent press(QEvent::KeyPress, Qt::Key_unknown, Qt::NoModifier, text);
    QKeyEvent release(QEvent::KeyRelease, Qt::Key_unknown, Qt::NoModifier, text);
    QApplication::sendEvent(focused, &press);
    QApplication::sendEvent(focused, &release);
}

// The key a ChartKey action names.
Qt::Key ChartKey(const std::string& name) {
    if (name == "left") return Qt::Key_Left;
    if (name == "right") return Qt::Key_Right;
    if (name == "home") return Qt::Key_Home;
    return Qt::Key_End;
}

// The window the user acts in: the bet or back-test window while it shows, else
// the main one.
QtUi& Active(Window& window) {
    for (const WindowLayout* layout : {&kFormBets, &kFormBacktest}) {
        QtUi* opened = window.ui.Opened(*layout);
        if (opened != nullptr && opened->Window().isVisible()) return *opened;
    }
    return window.ui;
}

void SettleOn(Window& window) {
    QWidget& active = Active(window).Window();
    if (!WaitUntilActive(active)) ADD_FAILURE() << active.objectName().toStdString() << " did not become active";
}

// The main window in front, as the user brings it there before using its menu.
void MainToFront(Window& window) {
    QWidget& main = window.ui.Window();
    if (!main.isActiveWindow()) {
        main.activateWindow();
        if (!WaitUntilActive(main)) ADD_FAILURE() << "the main window did not come to the front";
    }
}

// The main window's menu entry by its key, where the main window's focus is.
void PressCtrlB(Window& window) {
    MainToFront(window);
    QWidget& main = window.ui.Window();
    QWidget* focused = main.focusWidget();
    QTest::keyClick(focused != nullptr ? focused : &main, Qt::Key_B, Qt::ControlModifier);
}

// A mouse click where the control shows its content: a text area's or a table's
// viewport, which takes the click, or the control itself.
void ClickOn(QWidget& control) {
    auto* scrolled = qobject_cast<QAbstractScrollArea*>(&control);
    QTest::mouseClick(scrolled != nullptr ? scrolled->viewport() : &control, Qt::LeftButton);
}

// What the back-test window shows, read from its widgets and models.
BacktestView BacktestViewOf(const QtUi& backtest) {
    BacktestView view;
    view.shown = backtest.Window().isVisible();
    view.texts.at(0) = static_cast<QPlainTextEdit&>(backtest.Widget(kBacktestTexts.at(0))).toPlainText().toStdString();
    view.texts.at(1) = static_cast<QAbstractButton&>(backtest.Widget(kBacktestTexts.at(1))).text().toStdString();
    view.texts.at(2) = static_cast<QLabel&>(backtest.Widget(kBacktestTexts.at(2))).text().toStdString();
    view.texts.at(3) = static_cast<QLabel&>(backtest.Widget(kBacktestTexts.at(3))).text().toStdString();
    view.texts.at(4) = static_cast<QPlainTextEdit&>(backtest.Widget(kBacktestTexts.at(4))).toPlainText().toStdString();
    view.texts.at(5) = static_cast<QLabel&>(backtest.Widget(kBacktestTexts.at(5))).text().toStdString();
    const QAbstractItemModel& rows = *static_cast<QTableView&>(backtest.Widget(BacktestControl::RowsTable)).model();
    view.rows = static_cast<std::size_t>(rows.rowCount());
    for (int column = 0; view.rows > 0 && column < rows.columnCount(); ++column) {
        if (column > 0) view.first_row += "\t";
        view.first_row += rows.index(0, column).data().toString().toStdString();
    }
    const QAbstractItemModel& skipped = *static_cast<QListView&>(backtest.Widget(BacktestControl::SkippedList)).model();
    view.skipped = static_cast<std::size_t>(skipped.rowCount());
    view.first_skipped = view.skipped > 0 ? skipped.index(0, 0).data().toString().toStdString() : "";
    return view;
}

// What the bet window shows, read from its widgets and its lists' models.
BetsView ViewOf(const QtUi& bets) {
    BetsView view;
    view.shown = bets.Window().isVisible();
    for (std::size_t i = 0; i < kBetsTexts.size(); ++i) {
        QWidget& control = bets.Widget(kBetsTexts.at(i));
        if (auto* area = qobject_cast<QPlainTextEdit*>(&control)) {
            view.texts.at(i) = area->toPlainText().toStdString();
        } else if (auto* label = qobject_cast<QLabel*>(&control)) {
            view.texts.at(i) = label->text().toStdString();
        } else if (auto* button = qobject_cast<QAbstractButton*>(&control)) {
            view.texts.at(i) = button->text().toStdString();
        }
    }
    for (std::size_t i = 0; i < kBetsLists.size(); ++i) {
        const QAbstractItemModel* model = static_cast<QListView&>(bets.Widget(kBetsLists.at(i))).model();
        view.counts.at(i) = static_cast<std::size_t>(model->rowCount());
        view.firsts.at(i) = model->rowCount() > 0 ? model->index(0, 0).data().toString().toStdString() : "";
    }
    const QAbstractItemModel& conditions = *static_cast<QListView&>(bets.Widget(BetControl::ConditionsList)).model();
    for (int row = 0; row < conditions.rowCount(); ++row) {
        view.conditions.push_back(conditions.index(row, 0).data().toString().toStdString());
    }
    return view;
}

std::vector<Snapshot> ReplayInQt(const std::vector<Action>& script) {
    // Every session starts without a kept history.
    QDir(DataFolder()).removeRecursively();
    Window window;
    ModalCloser modals;
    std::vector<Snapshot> snapshots;
    for (const Action& action : script) {
        const std::size_t seen = modals.Seen().size();
        QtUi& active = Active(window);
        switch (action.kind) {
            case ActionKind::Type: TypeCharacter(action.text); break;
            case ActionKind::Paste:
                QGuiApplication::clipboard()->setText(QString::fromStdString(action.text));
                CursorToEnd();
                KeyToFocused(Qt::Key_V, Qt::ControlModifier);
                break;
            case ActionKind::Backspace:
                CursorToEnd();
                KeyToFocused(Qt::Key_Backspace);
                break;
            case ActionKind::Tab: KeyToFocused(Qt::Key_Tab); break;
            case ActionKind::ShiftTab: KeyToFocused(Qt::Key_Backtab, Qt::ShiftModifier); break;
            case ActionKind::Enter:
                // In a text area the line break goes where the reference puts it: at the end.
                CursorToEnd();
                KeyToFocused(Qt::Key_Return);
                break;
            case ActionKind::Escape: KeyToFocused(Qt::Key_Escape); break;
            case ActionKind::Click: ClickOn(active.Widget(action.control)); break;
            case ActionKind::OpenBets: PressCtrlB(window); break;
            case ActionKind::OpenBacktest:
                // Chosen from the main window's context menu.
                MainToFront(window);
                window.ui.Action(Control::MenuBacktest).trigger();
                break;
            case ActionKind::ChartKey:
                // A real key, on a chart with the focus only: elsewhere the reference's
                // user presses nothing.
                if (qobject_cast<QtChart*>(QApplication::focusWidget()) != nullptr) KeyToFocused(ChartKey(action.text));
                break;
            case ActionKind::CloseBets:
            case ActionKind::CloseBacktest:
                // As the close box does: a close event, and the window hides.
                if (QtUi* opened = window.ui.Opened(action.kind == ActionKind::CloseBets ? kFormBets : kFormBacktest)) {
                    opened->Window().close();
                }
                break;
        }
        SettleOn(window);
        const QtUi& now_active = Active(window);
        Snapshot snapshot{{}, FocusName(), {}, {}, {}, {}};
        if (QApplication::focusWidget() != nullptr && QApplication::focusWidget()->window() != &now_active.Window()) {
            snapshot.focus += " (in another window)";
        }
        for (std::size_t i = 0; i < kSnapshotBoxes.size(); ++i) {
            snapshot.texts[i] = window.TextOf(std::string(LayoutOf(kSnapshotBoxes[i]).name).c_str());
        }
        for (std::size_t i = seen; i < modals.Seen().size(); ++i) {
            const SeenBox& box = modals.Seen()[i];
            switch (box.icon) {
                case QMessageBox::Warning:
                    snapshot.dialogs.push_back({box.text, box.title, Dialog::Icon::Warning});
                    break;
                case QMessageBox::NoIcon: snapshot.dialogs.push_back({box.text, box.title, Dialog::Icon::None}); break;
                case QMessageBox::Question: {
                    // As the reference notes a question: its text, then "[yes/no]".
                    const std::string& no = box.escape_button;
                    const std::string yes = box.buttons.size() == 2 ? box.buttons[box.buttons[0] == no ? 1 : 0] : "";
                    snapshot.dialogs.push_back(
                        {box.text + " [" + yes + "/" + no + "]", box.title, Dialog::Icon::Question});
                    break;
                }
                default: ADD_FAILURE() << "a box with another icon: " << box.text;
            }
        }
        if (const QtUi* bets = window.ui.Opened(kFormBets)) {
            snapshot.bets = ViewOf(*bets);
            if (action.kind == ActionKind::Click && &active == bets && IsCopyButton(action.control)) {
                snapshot.copied = QGuiApplication::clipboard()->text().toStdString();
            }
        }
        if (const QtUi* backtest = window.ui.Opened(kFormBacktest)) {
            snapshot.backtest = BacktestViewOf(*backtest);
            if (action.kind == ActionKind::Click && &active == backtest &&
                action.control == BacktestControl::CopyButton) {
                snapshot.copied = QGuiApplication::clipboard()->text().toStdString();
            }
        }
        snapshots.push_back(std::move(snapshot));
    }
    return snapshots;
}

TEST(QtSessions, RandomSessionsMatchTheReference) {
    // DUANZU_SESSIONS=N replays fewer.
    const char* wanted = std::getenv("DUANZU_SESSIONS");
    const std::uint32_t scripts = wanted != nullptr ? static_cast<std::uint32_t>(std::atoi(wanted)) : 300;
    for (std::uint32_t seed = 1; seed <= scripts; ++seed) {
        const std::vector<Action> script = GenerateScript(seed, 25);
        const std::vector<Snapshot> expected = ReplayInMemory(script, false);
        const std::vector<Snapshot> seen = ReplayInQt(script);
        for (std::size_t step = 0; step < script.size(); ++step) {
            ASSERT_EQ(seen[step], expected[step])
                << "seed " << seed << ", step " << step + 1 << "\nQt:        " << Describe(seen[step])
                << "\nreference: " << Describe(expected[step]) << "\nscript:\n"
                << Describe(script);
        }
    }
}

// Heap in use once the window's own caches have filled: after 1,000 commands and
// again after 100,000 more it must be the same, give or take the allocator's slack.
TEST(QtSessions, HeapStaysFlatOverAHundredThousandCommands) {
    if (mallinfo2().uordblks == 0) GTEST_SKIP() << "no heap statistics (a sanitizer replaces the allocator)";
    Window window;
    Type("123");
    auto& cut_group = static_cast<QPushButton&>(window.ControlNamed("Command5"));
    auto& pair_only = static_cast<QPushButton&>(window.ControlNamed("Command3"));
    const auto run = [&](int commands) {
        for (int i = 0; i < commands; ++i) {
            (i % 2 == 0 ? cut_group : pair_only).click();
            if (i % 100 == 0) QApplication::processEvents();
        }
        QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        QApplication::processEvents();
        return mallinfo2().uordblks;
    };
    const std::size_t after_thousand = run(1000);
    const std::size_t after_many = run(100000);
    EXPECT_EQ(window.TextOf("Text6"), "36-874-01245789");
    EXPECT_LT(after_many, after_thousand + 64 * 1024)
        << "heap in use grew from " << after_thousand << " to " << after_many << " bytes";
}

}  // namespace
