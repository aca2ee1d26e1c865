// The bet window "断组投注" of the Qt program with real widgets and real events:
// opened from the main window's menus and key, its layout and Tab cycle, its lists
// following what is typed, the copies on the clipboard, bad input, and closing and
// reopening.
#include <gtest/gtest.h>
#include <QApplication>
#include <QClipboard>
#include <QDir>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QListView>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QScreen>
#include <QTest>
#include <QWindow>
#include <algorithm>
#include <array>
#include <cstdlib>
#include <stdexcept>
#include <string>
#include <vector>

#include "adapters/qt/qt_more_windows.h"
#include "adapters/qt/qt_ui.h"
#include "tests/adapters/qt/qt_driver.h"
#include "window/bets_layout.h"

namespace {

using namespace qt_driver;

constexpr const char* kMenuEntry = "断组投注(&B)…";
constexpr const char* kAskForInput = "请输入三个开奖号（如 1 2 3）或一条断组线（如 36-874-01259）。";
// The returns of a 2 元 bet from the prize table: 直选 1040 元 at 1/1000, 组三 346 元
// at 3/1000, 组六 173 元 at 6/1000; each 1.04 元 or 1.038 元.
constexpr const char* kReturns =
    "每注 2 元的期望回报：直选 52.0%，组三 51.9%，组六 51.9%。无论加什么条件，期望回报都不变。";
// No condition: all 1000 numbers, the 90 sets {a, a, b} (270 numbers) and the 120
// sets of three different digits (720 numbers).
const std::string kKeepsAll =
    "没有条件：1000 个号码全部保留。\n直选 1000 注 2000 元，随机开奖中直选的机会 100.0%\n"
    "组三 90 注 180 元，随机开奖中组三的机会 27.0%\n组六 120 注 240 元，随机开奖中组六的机会 72.0%\n" +
    std::string(kReturns);

std::string Str(const QRect& rect) {
    return std::to_string(rect.x()) + "," + std::to_string(rect.y()) + " " + std::to_string(rect.width()) + "x" +
           std::to_string(rect.height());
}

// The bet window of `window`'s program, once it has opened and become active.
QtUi& BetWindow(const Window& window) {
    QtUi* bets = window.ui.Opened(kFormBets);
    if (bets == nullptr) throw std::runtime_error("the bet window never opened");
    if (!WaitUntilActive(bets->Window())) ADD_FAILURE() << "the bet window did not become active";
    return *bets;
}

QWidget& Named(const QtUi& ui, const char* name) {
    auto* widget = ui.Window().findChild<QWidget*>(QString::fromUtf8(name));
    if (widget == nullptr) throw std::runtime_error(std::string("no control ") + name);
    return *widget;
}

std::string TextOf(const QtUi& ui, const char* name) {
    QWidget& control = Named(ui, name);
    if (auto* box = qobject_cast<QLineEdit*>(&control)) return box->text().toStdString();
    if (auto* area = qobject_cast<QPlainTextEdit*>(&control)) return area->toPlainText().toStdString();
    if (auto* label = qobject_cast<QLabel*>(&control)) return label->text().toStdString();
    if (auto* button = qobject_cast<QAbstractButton*>(&control)) return button->text().toStdString();
    return "(no text)";
}

// What a list holds, from its model, and the item drawn at its top.
struct ListView {
    int count;
    std::string first;
    std::string at_top;
    bool operator==(const ListView&) const = default;
};

ListView ListOf(const QtUi& ui, const char* name) {
    auto& list = static_cast<QListView&>(Named(ui, name));
    const QAbstractItemModel& model = *list.model();
    const QString first = model.rowCount() > 0 ? model.index(0, 0).data().toString() : QString();
    return {model.rowCount(), first.toStdString(), list.indexAt(QPoint(2, 2)).data().toString().toStdString()};
}

std::array<int, 3> Counts(const QtUi& bets) {
    return {ListOf(bets, "StraightList").count, ListOf(bets, "Group3List").count, ListOf(bets, "Group6List").count};
}

// Draw 1, 2, 3 typed and "段  组" pressed: the line 36-874-01259, the focus on "段  组".
void CutGroup123(const Window& window) {
    Type("123");
    Press(Qt::Key_Space);
    ASSERT_EQ(window.TextOf("Text6"), "36-874-01259");
}

void PressCtrlB() { Press(Qt::Key_B, Qt::ControlModifier); }

// Empties the focused box as a user does: select all, delete.
void ClearFocusedBox() {
    Press(Qt::Key_A, Qt::ControlModifier);
    Press(Qt::Key_Delete);
}

// Keys a user types, one by one, blanks, commas and line breaks included; a
// Chinese character as an input method delivers it, a key event with its text.
void TypeText(std::string_view text) {
    const QString characters = QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size()));
    for (const QChar character : characters) {
        QWidget* focused = QApplication::focusWidget();
        ASSERT_NE(focused, nullptr);
        if (character == QLatin1Char(' ')) {
            QTest::keyClick(focused, Qt::Key_Space);
        } else if (character == QLatin1Char('\n')) {
            QTest::keyClick(focused, Qt::Key_Return);
        } else if (character.unicode() < 0x80) {
            QTest::keyClick(focused, character.toLatin1());
        } else {
            QKeyEvent press(QEvent::KeyPress, Qt::Key_unknown, Qt::NoModifier, QString(character));
            QKeyEvent release(QEvent::KeyRelease, Qt::Key_unknown, Qt::NoModifier, QString(character));
            QApplication::sendEvent(focused, &press);
            QApplication::sendEvent(focused, &release);
        }
    }
}

// The lines a list shows, from its model.
std::vector<std::string> ItemsOf(const QtUi& ui, const char* name) {
    const QAbstractItemModel& model = *static_cast<QListView&>(Named(ui, name)).model();
    std::vector<std::string> items;
    for (int row = 0; row < model.rowCount(); ++row)
        items.push_back(model.index(row, 0).data().toString().toStdString());
    return items;
}

// ---- Opening ----

// Every way into the bet window from the main window, from wherever its focus is;
// closing the bet window gives that control the focus again.
TEST(QtBets, OpensFromTheMenusAndByCtrlBAndClosesBackToTheFocus) {
    enum class Way { RightClickBeside, RightClickOnFocus, ShiftF10, CtrlB };
    struct Row {
        const char* name;
        Way way;
        int tabs;           // from "段  组", where the cut group leaves the focus; negative: Shift+Tab
        const char* focus;  // the main window's control that has the focus
        bool box_menu;      // the box's own menu, the entry below its standard ones
    };
    const Row rows[] = {
        {"a right click beside the controls", Way::RightClickBeside, 0, "Command5", false},
        {"Shift+F10 on a button", Way::ShiftF10, 1, "Command1", false},
        {"a right click on a box, its own menu", Way::RightClickOnFocus, -2, "Text6", true},
        {"Shift+F10 in a box, its own menu", Way::ShiftF10, -4, "Text2", true},
        {"Ctrl+B in a box", Way::CtrlB, -3, "Text3", false},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        Window window;
        CutGroup123(window);
        for (int i = 0; i < row.tabs; ++i) Press(Qt::Key_Tab);
        for (int i = 0; i > row.tabs; --i) Press(Qt::Key_Backtab, Qt::ShiftModifier);
        ASSERT_EQ(FocusName(), row.focus);
        QWindow* main = window.ui.Window().windowHandle();
        QWidget& focused = window.ControlNamed(row.focus);
        {
            MenuChooser chooser(kMenuEntry,
                                row.way == Way::ShiftF10 ? MenuChooser::By::AccessKey : MenuChooser::By::Mouse);
            switch (row.way) {
                case Way::RightClickBeside: QTest::mouseClick(main, Qt::RightButton, {}, QPoint(4, 4)); break;
                case Way::RightClickOnFocus:
                    QTest::mouseClick(main, Qt::RightButton, {}, focused.mapTo(&window.ui.Window(), QPoint(5, 5)));
                    break;
                case Way::ShiftF10: QTest::keyClick(main, Qt::Key_F10, Qt::ShiftModifier); break;
                case Way::CtrlB: PressCtrlB(); break;
            }
            const std::vector<MenuEntry>& entries = chooser.Entries();
            // The window's entries: this one, then the back-test window's.
            const std::vector<MenuEntry> window_entries = {{kMenuEntry, "Ctrl+B"}, {"回测(&H)…", ""}};
            if (row.way == Way::CtrlB) {
                EXPECT_TRUE(entries.empty());
            } else if (!row.box_menu) {
                EXPECT_EQ(entries, window_entries);
            } else {
                ASSERT_GE(entries.size(), 4u);
                EXPECT_EQ(std::vector<MenuEntry>(entries.end() - 2, entries.end()), window_entries)
                    << "the window's entries come last";
                EXPECT_EQ(entries.at(entries.size() - 3).text, "-");
                for (std::size_t i = 0; i + 3 < entries.size(); ++i) {
                    const QString text = QString::fromStdString(entries[i].text);
                    const bool chinese = entries[i].text == "-" || std::any_of(text.begin(), text.end(), [](QChar c) {
                                             return c.unicode() >= 0x4E00;
                                         });
                    EXPECT_TRUE(chinese) << "the box's standard entries, in Chinese, first: " << entries[i].text;
                }
            }
        }
        QtUi& bets = BetWindow(window);
        EXPECT_TRUE(bets.Window().isVisible());
        EXPECT_EQ(FocusName(), "InputBox");
        EXPECT_EQ(TextOf(bets, "InputBox"), "36-874-01259");
        EXPECT_EQ(Counts(bets), (std::array<int, 3>{820, 90, 90}));

        bets.Window().close();  // as its close box does
        EXPECT_TRUE(WaitUntilActive(window.ui.Window())) << "the main window is active again";
        EXPECT_FALSE(bets.Window().isVisible());
        EXPECT_EQ(FocusName(), row.focus);
        EXPECT_EQ(window.TextOf("Text6"), "36-874-01259");
    }
}

// ---- Layout ----

TEST(QtBets, WindowHasItsCaptionsAndPixelGeometryAndOpensOverTheMainWindow) {
    struct Row {
        const char* name;
        const char* caption;
        QRect geometry;               // pixels at 96 dots per inch, 15 twips each; a label's size is its caption's
        const char* buddy = nullptr;  // a label: the control it names
    };
    const Row rows[] = {
        {"LabelInput", "断组或条件（每行一个）：", {8, 8, 0, 0}, "InputBox"},
        {"InputBox", "36-874-01259", {8, 24, 288, 80}},
        {"LabelConditions", "每个条件：", {304, 8, 0, 0}, "ConditionsList"},
        {"ConditionsList", "", {304, 24, 288, 80}},
        {"SeparatorButton", "分隔：换行", {8, 112, 164, 20}},
        {"GroupsNote", "第一组 36，第二组 874，第三组 01259", {180, 114, 412, 18}},
        {"StatusNote",
         "直选 820 注 1640 元，组三 90 注 180 元，组六 90 注 180 元，组选共 180 注 360 元\n随机开奖断组成立的机会 "
         "82.0%",
         {8, 140, 584, 60}},
        {"LabelStraight", "直选", {8, 208, 0, 0}, "StraightList"},
        {"StraightList", "", {8, 224, 188, 220}},
        {"CopyStraight", "复制直选", {8, 452, 188, 24}},
        {"LabelGroup3", "组三", {206, 208, 0, 0}, "Group3List"},
        {"Group3List", "", {206, 224, 188, 220}},
        {"CopyGroup3", "复制组三", {206, 452, 188, 24}},
        {"LabelGroup6", "组六", {404, 208, 0, 0}, "Group6List"},
        {"Group6List", "", {404, 224, 188, 220}},
        {"CopyGroup6", "复制组六", {404, 452, 188, 24}},
        {"CopyNote", "", {8, 484, 584, 18}},
    };
    Window window;
    CutGroup123(window);
    PressCtrlB();
    QtUi& bets = BetWindow(window);
    QWidget& form = bets.Window();
    EXPECT_EQ(form.objectName().toStdString(), "Form_Bets");
    EXPECT_EQ(form.windowTitle().toStdString(), "断组投注");
    EXPECT_TRUE(form.isWindow());
    EXPECT_EQ(form.windowModality(), Qt::NonModal) << "the main window goes on answering";
    EXPECT_EQ(form.windowHandle()->transientParent(), window.ui.Window().windowHandle()) << "it stays in front";
    EXPECT_EQ(Str(QRect(QPoint(), form.size())), "0,0 600x510");
    EXPECT_EQ(form.minimumSize(), form.maximumSize());
    const QPoint centre = window.ui.Window().frameGeometry().center();
    EXPECT_LE(std::abs(form.geometry().center().x() - centre.x()), 1);
    EXPECT_LE(std::abs(form.geometry().center().y() - centre.y()), 1);
    EXPECT_EQ(window.ui.Window().geometry().size(), QSize(360, 69)) << "the main window stays as it is";

    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        QWidget& control = Named(bets, row.name);
        EXPECT_FALSE(control.isHidden());
        EXPECT_FALSE(control.testAttribute(Qt::WA_SetFont)) << "no control sets a font";
        if (qobject_cast<QListView*>(&control) == nullptr) {
            EXPECT_EQ(TextOf(bets, row.name), row.caption);
        }
        if (row.geometry.width() == 0) {
            auto& label = static_cast<QLabel&>(control);
            EXPECT_EQ(label.pos(), row.geometry.topLeft());
            EXPECT_GE(label.width(), label.fontMetrics().size(Qt::TextSingleLine, label.text()).width());
            EXPECT_EQ(label.focusPolicy(), Qt::NoFocus);
            EXPECT_EQ(label.buddy(), &Named(bets, row.buddy)) << "tied to the control it names";
        } else {
            EXPECT_EQ(Str(control.geometry()), Str(row.geometry));
        }
        if (auto* button = qobject_cast<QPushButton*>(&control)) {
            EXPECT_FALSE(button->isDefault());
            EXPECT_FALSE(button->autoDefault());
        }
    }

    // Opened beside a main window in the screen's corner, it stays on the screen.
    form.close();
    ASSERT_TRUE(WaitUntilActive(window.ui.Window()));
    window.ui.Window().move(window.ui.Window().screen()->availableGeometry().topLeft());
    PressCtrlB();
    BetWindow(window);
    const QRect available = form.screen()->availableGeometry();
    EXPECT_TRUE(available.contains(form.frameGeometry())) << Str(form.frameGeometry());
    EXPECT_EQ(form.frameGeometry().topLeft(), available.topLeft());
}

TEST(QtBets, TabAndShiftTabCycleThroughTheBetWindowOnly) {
    const std::vector<std::string> forward = {"ConditionsList", "SeparatorButton", "StraightList",
                                              "CopyStraight",   "Group3List",      "CopyGroup3",
                                              "Group6List",     "CopyGroup6",      "InputBox"};
    const std::vector<std::string> backward = {"CopyGroup6",      "Group6List",     "CopyGroup3",
                                               "Group3List",      "CopyStraight",   "StraightList",
                                               "SeparatorButton", "ConditionsList", "InputBox"};
    Window window;
    CutGroup123(window);
    PressCtrlB();
    QtUi& bets = BetWindow(window);
    ASSERT_EQ(FocusName(), "InputBox");
    EXPECT_EQ(FocusTrailOfKey(Qt::Key_Tab, Qt::NoModifier, forward.size()), forward);
    EXPECT_EQ(FocusTrailOfKey(Qt::Key_Backtab, Qt::ShiftModifier, backward.size()), backward);
    EXPECT_EQ(TextOf(bets, "InputBox"), "36-874-01259") << "moving the focus changes nothing";
    EXPECT_EQ(window.ui.Window().focusWidget()->objectName().toStdString(), "Command5")
        << "the main window keeps its focus";
}

// ---- The lists ----

// Worked by hand from the rules. 000 and 001 keep every cut (one or two digits
// cannot touch three groups), so the 直选 and 组三 lists start there; the 组六 list
// starts at the first set of three digits that misses a group.
TEST(QtBets, TypingADrawOrLineFillsTheLists) {
    struct Row {
        const char* name;
        const char* typed;
        const char* groups;
        std::array<int, 3> counts;
        const char* first_group6;
        const char* chance;
    };
    const Row rows[] = {
        // Sizes 2, 3, 5: 180 ordered numbers touch all three groups, 30 sets of three.
        {"a draw with blanks",
         "1 2 3",
         "第一组 36，第二组 874，第三组 01259",
         {820, 90, 90},
         "012",
         "随机开奖断组成立的机会 82.0%"},
        // 36-72-014589, sizes 2, 2, 6: 144 and 24.
        {"a draw with commas whose third digit finds no candidate",
         "2,2,2",
         "第一组 36，第二组 72，第三组 014589",
         {856, 90, 96},
         "012",
         "随机开奖断组成立的机会 85.6%"},
        // Draw 0, 0, 0: 0 from the pair, 1 from the draw group and 2 from the rest
        // touch all three, and so do 013; 014 takes two from the draw group.
        {"the line of draw 0, 0, 0",
         "09-145-23678",
         "第一组 09，第二组 145，第三组 23678",
         {820, 90, 90},
         "014",
         "随机开奖断组成立的机会 82.0%"},
        // No draw group: nothing touches three groups.
        {"a line with an empty draw group",
         "09--12345678",
         "第一组 09，第二组（空），第三组 12345678",
         {1000, 90, 120},
         "012",
         "随机开奖断组成立的机会 100.0%"},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        Window window;
        PressCtrlB();
        QtUi& bets = BetWindow(window);
        ASSERT_EQ(FocusName(), "InputBox");
        TypeText(row.typed);
        EXPECT_EQ(TextOf(bets, "InputBox"), row.typed);
        EXPECT_EQ(TextOf(bets, "GroupsNote"), row.groups);
        const std::string status = TextOf(bets, "StatusNote");
        EXPECT_EQ(status.substr(status.rfind('\n') + 1), row.chance);
        EXPECT_EQ(Counts(bets), row.counts);
        EXPECT_EQ(ListOf(bets, "StraightList"), (ListView{row.counts[0], "000", "000"}));
        EXPECT_EQ(ListOf(bets, "Group3List"), (ListView{row.counts[1], "001", "001"}));
        EXPECT_EQ(ListOf(bets, "Group6List"), (ListView{row.counts[2], row.first_group6, row.first_group6}));
        EXPECT_EQ(window.TextOf("Text6"), "") << "the main window is untouched";
    }
}

// A plan typed under the main window's line, a condition a line, worked by hand
// over the 1000 numbers: the cuts 36-874-01259 and 019-456-2378 keep 820 and 784
// numbers alone and 658 together (without the first the plan keeps 784, 126 more;
// without the second 820, 162 more). 和值 10-18 keeps 615 alone (1000 less the 385
// whose sum is 0-9 or 19-27); with both cuts 405 are left: 658 - 405 = 253 more
// without it, 501 - 405 = 96 and 489 - 405 = 84 more without each cut. Of the 405,
// 126 numbers have two equal digits (42 sets {a, a, b}, 3 numbers each) and 276
// three different ones (46 sets, 6 each); the first kept are 019 and 055.
TEST(QtBets, APlanOfThreeLinesGivesItsListsAndEachConditionsFigures) {
    Window window;
    CutGroup123(window);
    PressCtrlB();
    QtUi& bets = BetWindow(window);
    ASSERT_EQ(FocusName(), "InputBox");
    Press(Qt::Key_End, Qt::ControlModifier);
    TypeText("\n019-456-2378");
    EXPECT_EQ(Counts(bets)[0], 658);
    EXPECT_EQ(ItemsOf(bets, "ConditionsList"),
              (std::vector<std::string>{"第 1 行 断组 36-874-01259：单独保留 820 个号码，去掉它多保留 126 个",
                                        "第 2 行 断组 019-456-2378：单独保留 784 个号码，去掉它多保留 162 个"}));

    TypeText("\n和值 10-18");
    EXPECT_EQ(TextOf(bets, "InputBox"), "36-874-01259\n019-456-2378\n和值 10-18");
    EXPECT_EQ(ItemsOf(bets, "ConditionsList"),
              (std::vector<std::string>{"第 1 行 断组 36-874-01259：单独保留 820 个号码，去掉它多保留 96 个",
                                        "第 2 行 断组 019-456-2378：单独保留 784 个号码，去掉它多保留 84 个",
                                        "第 3 行 和值 10-18：单独保留 615 个号码，去掉它多保留 253 个"}));
    EXPECT_EQ(TextOf(bets, "GroupsNote"), "3 个条件，号码要满足每一个。");
    EXPECT_EQ(TextOf(bets, "StatusNote"),
              "直选 405 注 810 元，随机开奖中直选的机会 40.5%\n组三 42 注 84 元，随机开奖中组三的机会 12.6%\n"
              "组六 46 注 92 元，随机开奖中组六的机会 27.6%\n" +
                  std::string(kReturns));
    const QWidget& note = Named(bets, "StatusNote");
    EXPECT_LE(note.heightForWidth(note.width()), note.height()) << "the four lines fit, none cut off";
    EXPECT_EQ(ListOf(bets, "StraightList"), (ListView{405, "019", "019"}));
    EXPECT_EQ(ListOf(bets, "Group3List"), (ListView{42, "055", "055"}));
    EXPECT_EQ(ListOf(bets, "Group6List"), (ListView{46, "019", "019"}));
    EXPECT_EQ(FocusName(), "InputBox");
    // The window as the README shows it.
    QDir().mkpath(QStringLiteral("screenshots"));
    EXPECT_TRUE(bets.Window().grab().save(QStringLiteral("screenshots/bets-plan.png")));

    QTest::mouseClick(&Named(bets, "CopyStraight"), Qt::LeftButton);
    EXPECT_EQ(TextOf(bets, "CopyNote"), "已复制直选 405 注，每行一注。");
    EXPECT_EQ(QGuiApplication::clipboard()->text().left(12).toStdString(), "019\n028\n029\n");

    // 和值 10-18 alone.
    QTest::mouseClick(static_cast<QPlainTextEdit&>(Named(bets, "InputBox")).viewport(), Qt::LeftButton);
    ClearFocusedBox();
    TypeText("和值 10-18");
    EXPECT_EQ(ItemsOf(bets, "ConditionsList"),
              std::vector<std::string>{"第 1 行 和值 10-18：单独保留 615 个号码，去掉它多保留 385 个"});
    EXPECT_EQ(Counts(bets)[0], 615);
    const std::string status = TextOf(bets, "StatusNote");
    EXPECT_EQ(status.substr(0, status.find('\n')), "直选 615 注 1230 元，随机开奖中直选的机会 61.5%");
}

TEST(QtBets, CopyButtonsPutTheListOnTheClipboard) {
    struct Row {
        const char* name;
        int separator_clicks;
        const char* button;
        std::string begins;
        std::string ends;
        std::size_t size;  // bytes
        const char* separator;
        const char* note;
    };
    const Row rows[] = {
        // 90 bets of three digits, each followed by a line break.
        {"组六, one bet a line", 0, "CopyGroup6", "012\n013\n014\n", "789\n", 90 * 4, "分隔：换行",
         "已复制组六 90 注，每行一注。"},
        {"组三, blanks between", 1, "CopyGroup3", "001 002 003 ", " 889 899", 90 * 4 - 1, "分隔：空格",
         "已复制组三 90 注，以空格分隔。"},
        {"直选, commas between", 2, "CopyStraight", "000,001,002,", ",998,999", 820 * 4 - 1, "分隔：逗号",
         "已复制直选 820 注，以逗号分隔。"},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        Window window;
        CutGroup123(window);
        PressCtrlB();
        QtUi& bets = BetWindow(window);
        QGuiApplication::clipboard()->setText(QStringLiteral("before"));
        for (int i = 0; i < row.separator_clicks; ++i)
            QTest::mouseClick(&Named(bets, "SeparatorButton"), Qt::LeftButton);
        EXPECT_EQ(TextOf(bets, "SeparatorButton"), row.separator);
        QTest::mouseClick(&Named(bets, row.button), Qt::LeftButton);
        const std::string copied = QGuiApplication::clipboard()->text().toStdString();
        EXPECT_EQ(copied.size(), row.size);
        EXPECT_EQ(copied.substr(0, row.begins.size()), row.begins);
        EXPECT_EQ(copied.substr(copied.size() - std::min(copied.size(), row.ends.size())), row.ends);
        EXPECT_EQ(TextOf(bets, "CopyNote"), row.note);
        EXPECT_EQ(FocusName(), row.button);
    }
}

// What is typed stays as typed; the status note says what is wrong, no box opens,
// and the lists come back as soon as the input reads again.
TEST(QtBets, BadInputKeepsTheTextAndSaysWhy) {
    Window window;
    ModalCloser modals;
    PressCtrlB();
    QtUi& bets = BetWindow(window);
    EXPECT_EQ(TextOf(bets, "InputBox"), "") << "opened on an empty result box";
    EXPECT_EQ(TextOf(bets, "StatusNote"), kKeepsAll) << "no condition keeps every number";
    EXPECT_EQ(Counts(bets), (std::array<int, 3>{1000, 90, 120}));

    struct Step {
        const char* typed;
        const char* box;
        std::string status;  // the whole note, or "" where the lists are full
        std::array<int, 3> counts;
    };
    const Step steps[] = {
        {"1 2", "1 2", "“1 2”里有 2 个数字，开奖号要三个数字。" + std::string(kAskForInput), {0, 0, 0}},
        {" 3", "1 2 3", "", {820, 90, 90}},
        {"x", "1 2 3x", "开奖号里的“x”不是数字。" + std::string(kAskForInput), {0, 0, 0}},
    };
    for (const Step& step : steps) {
        SCOPED_TRACE(step.box);
        TypeText(step.typed);
        EXPECT_EQ(TextOf(bets, "InputBox"), step.box);
        if (!step.status.empty()) {
            EXPECT_EQ(TextOf(bets, "StatusNote"), step.status);
            EXPECT_EQ(TextOf(bets, "GroupsNote"), "");
        }
        EXPECT_EQ(Counts(bets), step.counts);
    }
    Press(Qt::Key_Backspace);
    EXPECT_EQ(Counts(bets), (std::array<int, 3>{820, 90, 90})) << "nothing lost";

    // A megabyte pasted after the draw: kept whole, named in a short sentence.
    QGuiApplication::clipboard()->setText(QString(1 << 20, QLatin1Char('7')));
    Press(Qt::Key_End);
    Press(Qt::Key_V, Qt::ControlModifier);
    EXPECT_EQ(TextOf(bets, "InputBox").size(), 5u + (1 << 20));
    EXPECT_EQ(TextOf(bets, "StatusNote"),
              "“1 2 3" + std::string(19, '7') + "…”里有 1048579 个数字，开奖号要三个数字。" + kAskForInput);
    EXPECT_EQ(Counts(bets), (std::array<int, 3>{0, 0, 0}));
    EXPECT_TRUE(modals.Seen().empty());
    EXPECT_EQ(FocusName(), "InputBox");
}

// Each opening shows the main window's result line as it is then, whatever was
// typed in the bet window before it closed.
TEST(QtBets, ReopeningFollowsTheResultLine) {
    Window window;
    CutGroup123(window);
    PressCtrlB();
    QtUi& bets = BetWindow(window);
    QTest::mouseClick(&Named(bets, "CopyStraight"), Qt::LeftButton);
    ASSERT_EQ(TextOf(bets, "CopyNote"), "已复制直选 820 注，每行一注。");
    bets.Window().close();
    ASSERT_TRUE(WaitUntilActive(window.ui.Window()));
    ASSERT_EQ(FocusName(), "Command5");

    // The same line again: worked out afresh, the old copy note gone.
    PressCtrlB();
    BetWindow(window);
    EXPECT_EQ(FocusName(), "InputBox");
    EXPECT_EQ(TextOf(bets, "InputBox"), "36-874-01259");
    EXPECT_EQ(TextOf(bets, "CopyNote"), "");
    EXPECT_EQ(Counts(bets), (std::array<int, 3>{820, 90, 90}));

    // Typed over, closed; the main window cuts draw 0, 0, 0 and opens it again.
    TypeText("x");
    ASSERT_EQ(Counts(bets), (std::array<int, 3>{0, 0, 0}));
    bets.Window().close();
    ASSERT_TRUE(WaitUntilActive(window.ui.Window()));
    window.Click("Command1");
    Type("000");
    Press(Qt::Key_Space);
    ASSERT_EQ(window.TextOf("Text6"), "09-145-23678");
    PressCtrlB();
    BetWindow(window);
    EXPECT_EQ(TextOf(bets, "InputBox"), "09-145-23678");
    EXPECT_EQ(TextOf(bets, "GroupsNote"), "第一组 09，第二组 145，第三组 23678");
    EXPECT_EQ(ListOf(bets, "Group6List"), (ListView{90, "014", "014"}));

    // The result box emptied by hand: the bet window opens empty, keeping every number.
    bets.Window().close();
    ASSERT_TRUE(WaitUntilActive(window.ui.Window()));
    window.Click("Text6");
    ClearFocusedBox();
    PressCtrlB();
    BetWindow(window);
    EXPECT_EQ(TextOf(bets, "InputBox"), "");
    EXPECT_EQ(TextOf(bets, "StatusNote"), kKeepsAll);
    EXPECT_EQ(Counts(bets), (std::array<int, 3>{1000, 90, 120}));
}

// The program's bet and back-test windows come from their own library: loaded, it
// opens the bet window with its lists; a library that is not there says so, names
// the file, and the main window goes on.
TEST(QtBets, TheWindowsLibraryOpensTheBetWindowAndAMissingOneIsSaid) {
    QtUi ui(kFormDz);
    std::unique_ptr<MoreWindows> more = LoadMoreWindows(QStringLiteral(DUANZU_MORE_WINDOWS_LIBRARY), ui);
    more->OpenBets("36-874-01259");
    QtUi* bets = ui.Opened(kFormBets);
    ASSERT_NE(bets, nullptr);
    EXPECT_EQ(TextOf(*bets, "InputBox"), "36-874-01259");
    EXPECT_EQ(Counts(*bets), (std::array<int, 3>{820, 90, 90}));

    const QString missing = QDir::temp().filePath(QStringLiteral("duanzu-no-such-library.so"));
    try {
        LoadMoreWindows(missing, ui);
        ADD_FAILURE() << "a missing library loaded";
    } catch (const std::runtime_error& error) {
        const std::string sentence = error.what();
        EXPECT_EQ(sentence.rfind("无法打开投注和回测窗口：程序的文件“" + missing.toStdString() + "”无法加载（", 0), 0U)
            << sentence;
        EXPECT_TRUE(sentence.ends_with("）。")) << sentence;
    }
}

}  // namespace
