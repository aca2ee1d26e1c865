// The Qt window with real widgets: its start-up, layout, keyboard flow, clear button
// and modal boxes, driven by real key and mouse events under the offscreen platform.
#include <gtest/gtest.h>
#include <QApplication>
#include <QClipboard>
#include <QContextMenuEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMessageBox>
#include <QPushButton>
#include <QScreen>
#include <QTest>
#include <QTimer>
#include <algorithm>
#include <array>
#include <cstdlib>
#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

#include "adapters/qt/qt_ui.h"
#include "engine/windows_db.h"
#include "tests/adapters/qt/qt_driver.h"
#include "window/form_dz.h"

namespace {

using namespace qt_driver;

// Formats a rectangle as "x,y wxh". For example, QRect(64, 8, 33, 20) gives "64,8 33x20", so a
// failed comparison prints both geometries as readable text.
std::string Str(const QRect& rect) {
    return std::to_string(rect.x()) + "," + std::to_string(rect.y()) + " " + std::to_string(rect.width()) + "x" +
           std::to_string(rect.height());
}

// Reads a widget's visible text by trying QLabel, then QLineEdit, then QAbstractButton, which
// covers QPushButton. Any other widget yields a marker that matches no expected caption, so the
// check fails instead of passing on an empty text.
std::string Caption(QWidget& widget) {
    if (auto* label = qobject_cast<QLabel*>(&widget)) return label->text().toStdString();
    if (auto* box = qobject_cast<QLineEdit*>(&widget)) return box->text().toStdString();
    if (auto* button = qobject_cast<QAbstractButton*>(&widget)) return button->text().toStdString();
    return "(not a control)";
}

// Only A–Z and a–z count; digits, punctuation and the bytes of multi-byte UTF-8 characters (all at
// or above 0x80) do not. So Chinese text with digits returns false.
bool HasAsciiLetter(const std::string& text) {
    for (char c : text) {
        if ((c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z')) return true;
    }
    return false;
}

// ---- Start-up and layout ----

TEST(QtStartUp, WindowIsCentredFixedAndFocusedOnText1) {
    Window window;
    QWidget& form = window.ui.Window();
    EXPECT_EQ(form.objectName().toStdString(), "Form_Dz");
    EXPECT_EQ(form.windowTitle().toStdString(), "段组");
    EXPECT_TRUE(form.isVisible());
    // Only the size is compared, set at the origin, because the position depends on the screen.
    // Centring is checked against the available geometry below.
    EXPECT_EQ(Str(QRect(QPoint(), form.size())), "0,0 360x69");
    EXPECT_EQ(form.minimumSize(), form.maximumSize()) << "the client area must not be resizable";
    const QRect available = form.screen()->availableGeometry();
    // One pixel of tolerance allows for the rounding when an odd difference between screen and
    // window sizes is halved.
    EXPECT_LE(std::abs(form.geometry().center().x() - available.center().x()), 1);
    EXPECT_LE(std::abs(form.geometry().center().y() - available.center().y()), 1);
    const Qt::WindowFlags flags = form.windowFlags();
    EXPECT_TRUE(flags & Qt::WindowMinimizeButtonHint);
    EXPECT_TRUE(flags & Qt::WindowCloseButtonHint);
    EXPECT_FALSE(flags & Qt::WindowMaximizeButtonHint);
    EXPECT_EQ(FocusName(), "Text1");
    EXPECT_EQ(window.Inputs(), (std::array<std::string, 3>{"", "", ""}));
    EXPECT_EQ(window.TextOf("Text6"), "");
}

TEST(QtStartUp, ControlsHaveTheirCaptionsAndPixelGeometry) {
    struct Row {
        const char* name;
        const char* caption;
        QRect geometry;  // pixels at 96 dots per inch
    };
    // Geometry is relative to the window. Command3's x of 824 lies past the 360-pixel width, which
    // the check after the loop relies on.
    const Row rows[] = {
        {"Text1", "", {64, 8, 33, 20}},
        {"Text2", "", {104, 8, 33, 20}},
        {"Text3", "", {144, 8, 33, 20}},
        {"Command5", "段  组", {184, 8, 81, 20}},
        {"Command1", "清空", {272, 8, 81, 20}},
        {"Text6", "", {64, 40, 289, 20}},
        {"Command3", "Command3", {824, 16, 81, 33}},
    };
    Window window;
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        QWidget& control = window.ControlNamed(row.name);
        EXPECT_EQ(Caption(control), row.caption);
        EXPECT_EQ(Str(control.geometry()), Str(row.geometry));
        EXPECT_FALSE(control.isHidden());
        // Every listed control must be reachable by Tab; the focus-cycle test below walks all of
        // them.
        EXPECT_TRUE(control.focusPolicy() & Qt::TabFocus);
        EXPECT_FALSE(control.testAttribute(Qt::WA_SetFont)) << "no control sets a font";
        EXPECT_FALSE(control.testAttribute(Qt::WA_SetPalette)) << "no control sets a colour";
        // A default or auto-default button could be pressed by Enter from a line edit. The Enter
        // and Escape test below expects nothing to be pressed.
        if (auto* button = qobject_cast<QPushButton*>(&control)) {
            EXPECT_FALSE(button->isDefault());
            EXPECT_FALSE(button->autoDefault());
        }
        if (auto* box = qobject_cast<QLineEdit*>(&control)) {
            EXPECT_FALSE(box->isReadOnly());
        }
    }
    // The window's rect() is in its own client coordinates, the same ones a child's geometry uses.
    // No intersection means Command3 lies wholly outside the visible area.
    EXPECT_FALSE(window.ui.Window().rect().intersects(window.ControlNamed("Command3").geometry()))
        << "Command3 lies out of view";
}

TEST(QtStartUp, LabelsSitInPlaceAndFitTheirCaptions) {
    struct Row {
        const char* name;
        const char* caption;
        QPoint position;
    };
    const Row rows[] = {
        {"Label7", "开奖号：", {8, 16}},
        {"Label8", "断  组：", {8, 40}},
    };
    Window window;
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        auto& label = static_cast<QLabel&>(window.ControlNamed(row.name));
        EXPECT_EQ(Caption(label), row.caption);
        EXPECT_EQ(label.pos(), row.position);
        // The caption's single-line size in the label's own font is the least room it needs. The
        // upper bound allows four pixels of margin at most.
        const QSize needed = label.fontMetrics().size(Qt::TextSingleLine, label.text());
        EXPECT_GE(label.width(), needed.width());
        EXPECT_GE(label.height(), needed.height());
        EXPECT_LE(label.width(), needed.width() + 4) << "a label sized to its caption, not to the table";
        // Labels take no focus, so they stay out of the Tab cycle.
        EXPECT_EQ(label.focusPolicy(), Qt::NoFocus);
        EXPECT_FALSE(label.testAttribute(Qt::WA_SetFont));
    }
}

// Qt's own texts come in Chinese, installed as the first context menu opens.
TEST(QtStartUp, BoxContextMenuReadsInChinese) {
    Window window;
    QWidget& box = window.ControlNamed("Text1");
    // A mouse-reason context-menu event at (5,5), with the matching global point, makes the line
    // edit open its standard menu. The test then finds that menu as the active popup.
    QContextMenuEvent request(QContextMenuEvent::Mouse, QPoint(5, 5), box.mapToGlobal(QPoint(5, 5)));
    QApplication::sendEvent(&box, &request);
    auto* menu = qobject_cast<QMenu*>(QApplication::activePopupWidget());
    ASSERT_NE(menu, nullptr) << "no context menu opened";
    int entries = 0;
    for (QAction* action : menu->actions()) {
        if (action->isSeparator()) continue;
        ++entries;
        const QString text = action->text();
        // Any code unit at or above U+4E00, the start of the CJK Unified Ideographs block, counts
        // as Chinese. An entry in Latin text alone fails.
        const bool chinese = std::any_of(text.begin(), text.end(), [](QChar c) { return c.unicode() >= 0x4E00; });
        EXPECT_TRUE(chinese) << text.toStdString();
    }
    // Without this count, a menu holding only separators would pass the loop vacuously.
    EXPECT_GT(entries, 0);
    // One QApplication serves every test, so the popup is closed here rather than left active for
    // the next one.
    menu->close();
}

// ---- Keyboard flow ----

TEST(QtKeyboard, OneDigitPerBoxCarriesTheFocusToCommand5) {
    struct Step {
        char digit;
        const char* focus_after;
    };
    // Each digit fills the focused box and moves the focus on. The three digits walk Text1 → Text2
    // → Text3 → Command5.
    const Step steps[] = {{'1', "Text2"}, {'2', "Text3"}, {'3', "Command5"}};
    Window window;
    for (const Step& step : steps) {
        SCOPED_TRACE(step.focus_after);
        Type(std::string(1, step.digit));
        EXPECT_EQ(FocusName(), step.focus_after);
    }
    EXPECT_EQ(window.Inputs(), (std::array<std::string, 3>{"1", "2", "3"}));
    EXPECT_EQ(window.TextOf("Text6"), "") << "typing alone runs no command";
    EXPECT_EQ(window.state.DigitPool, "");
}

// Each row uses a fresh window. It fills the box to move the focus on, clicks the box again, and
// deletes its single character with End then Backspace. Emptying the box must move the focus to
// the same next control as filling it did.
TEST(QtKeyboard, DeletingABoxsOnlyCharacterMovesTheFocusOn) {
    struct Row {
        const char* box;
        const char* next;
    };
    const Row rows[] = {{"Text1", "Text2"}, {"Text2", "Text3"}, {"Text3", "Command5"}};
    for (const Row& row : rows) {
        SCOPED_TRACE(row.box);
        Window window;
        window.Click(row.box);
        Type("7");
        ASSERT_EQ(FocusName(), row.next);
        window.Click(row.box);
        ASSERT_EQ(FocusName(), row.box);
        Press(Qt::Key_End);
        Press(Qt::Key_Backspace);
        EXPECT_EQ(window.TextOf(row.box), "");
        EXPECT_EQ(FocusName(), row.next);
    }
}

TEST(QtKeyboard, PasteStaysWholeAndMovesTheFocusOnce) {
    struct Row {
        const char* name;
        std::string pasted;
    };
    // The second row is 1,048,576 nines, beyond QLineEdit's default maxLength of 32767, so a
    // truncated paste would show up as a size mismatch.
    const Row rows[] = {
        {"a few digits", "2024"},
        {"a megabyte, past QLineEdit's default limit", std::string(1 << 20, '9')},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        Window window;
        // Ctrl+V goes to Text1, which holds the focus from start-up. The whole clipboard must land
        // there, and the focus must move once, to Text2, not once per character.
        QGuiApplication::clipboard()->setText(QString::fromStdString(row.pasted));
        FocusTrail trail;
        Press(Qt::Key_V, Qt::ControlModifier);
        // Sizes are compared first for a short failure message. The full comparison uses
        // EXPECT_TRUE, so a megabyte string is never printed.
        EXPECT_EQ(window.TextOf("Text1").size(), row.pasted.size());
        EXPECT_TRUE(window.TextOf("Text1") == row.pasted);
        EXPECT_EQ(window.TextOf("Text2"), "");
        EXPECT_EQ(trail.Names(), std::vector<std::string>{"Text2"});
    }
}

TEST(QtKeyboard, TabAndShiftTabCycleThroughTheFocusOrder) {
    // Text6 and Command3 come before the two visible buttons. After Command1, Tab wraps to Text1,
    // and Shift+Tab walks the same cycle reversed.
    const std::vector<std::string> forward = {"Text2", "Text3", "Text6", "Command3", "Command5", "Command1", "Text1"};
    const std::vector<std::string> backward = {"Command1", "Command5", "Command3", "Text6", "Text3", "Text2", "Text1"};
    Window window;
    ASSERT_EQ(FocusName(), "Text1");
    // Each list has one entry per control in the cycle, seven in all, so the last step must land
    // on Text1 again.
    EXPECT_EQ(FocusTrailOfKey(Qt::Key_Tab, Qt::NoModifier, forward.size()), forward);
    EXPECT_EQ(FocusTrailOfKey(Qt::Key_Backtab, Qt::ShiftModifier, backward.size()), backward);
    EXPECT_EQ(window.Inputs(), (std::array<std::string, 3>{"", "", ""})) << "moving the focus changes no box";
}

// After "123" the boxes hold 1, 2 and 3. Key_Return and Key_Enter are the main and keypad keys;
// both, plus Escape, go to each box in turn.
TEST(QtKeyboard, EnterAndEscapeInABoxPressNothing) {
    Window window;
    Type("123");
    ModalCloser modals;
    for (const char* box : {"Text1", "Text2", "Text3", "Text6"}) {
        SCOPED_TRACE(box);
        window.Click(box);
        ASSERT_EQ(FocusName(), box);
        for (Qt::Key key : {Qt::Key_Return, Qt::Key_Enter, Qt::Key_Escape}) Press(key);
        EXPECT_EQ(window.Inputs(), (std::array<std::string, 3>{"1", "2", "3"})) << "Command1 was pressed";
        EXPECT_EQ(window.TextOf("Text6"), "") << "Command5 or Command3 was pressed";
    }
    // The ModalCloser was created before any key press, so any box opened by a stray press would
    // appear in Seen().
    EXPECT_TRUE(modals.Seen().empty());
}

TEST(QtKeyboard, SpacePressesTheFocusedButton) {
    struct Row {
        const char* button;
        int tabs;  // from Command5, where typing the draw leaves the focus; negative: Shift+Tab
        const char* line;
        std::array<std::string, 3> inputs;
        const char* focus_after;
    };
    // Command3 is one Shift+Tab back from Command5, and Command1 one Tab forward. Pressing
    // Command1 empties the boxes and ends with the focus on Text1.
    const Row rows[] = {
        {"Command5", 0, "36-874-01259", {"1", "2", "3"}, "Command5"},
        {"Command3", -1, "36--01245789", {"1", "2", "3"}, "Command3"},  // out of view, still pressed
        {"Command1", 1, "", {"", "", ""}, "Text1"},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.button);
        Window window;
        Type("123");
        for (int i = 0; i < row.tabs; ++i) Press(Qt::Key_Tab);
        // At most one of the two loops runs: a positive count presses Tab, a negative count
        // presses Shift+Tab, and zero leaves the focus on Command5.
        for (int i = 0; i > row.tabs; --i) Press(Qt::Key_Backtab, Qt::ShiftModifier);
        ASSERT_EQ(FocusName(), row.button);
        Press(Qt::Key_Space);
        EXPECT_EQ(window.TextOf("Text6"), row.line);
        EXPECT_EQ(window.Inputs(), row.inputs);
        EXPECT_EQ(FocusName(), row.focus_after);
    }
}

// In a fresh window, Command3 gives "36--01245789" with an empty middle field. Here Command5 ran
// first, and Command3's line carries that run's middle field "874".
TEST(QtKeyboard, PairOnlyCommandKeepsTheLastDrawGroup) {
    Window window;
    Type("123");
    Press(Qt::Key_Space);
    ASSERT_EQ(window.TextOf("Text6"), "36-874-01259");
    Press(Qt::Key_Backtab, Qt::ShiftModifier);
    ASSERT_EQ(FocusName(), "Command3");
    Press(Qt::Key_Space);
    EXPECT_EQ(window.TextOf("Text6"), "36-874-01245789");
}

// ---- Clear button ----

TEST(QtClear, EmptiesTheBoxesAndEndsInText1) {
    struct Row {
        const char* name;
        const char* typed;
        std::vector<std::string> trail;  // focus moves from the click on Command1 on
    };
    // With filled boxes, the trail passes Text2, Text3 and Command5 as the clear empties each box,
    // as deleting a box's only character did. With empty boxes, the focus goes from Command1
    // straight to Text1.
    const Row rows[] = {
        {"all boxes filled", "123", {"Command1", "Text2", "Text3", "Command5", "Text1"}},
        {"all boxes empty", "", {"Command1", "Text1"}},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        Window window;
        ModalCloser modals;  // empty boxes make Command5 report an error
        Type(row.typed);
        window.Click("Command5");  // a result line that clearing must leave on show
        const std::string line = window.TextOf("Text6");
        // The state is copied before the clear, so that DigitPool and DrawGroup can be checked as
        // unchanged afterwards.
        const WindowsDB::State state = window.state;
        // The count so far is kept rather than expecting zero, so the empty row's error report
        // from Command5 can stand while Command1 may add none.
        const std::size_t boxes_before = modals.Seen().size();
        FocusTrail trail;
        window.Click("Command1");
        EXPECT_EQ(window.Inputs(), (std::array<std::string, 3>{"", "", ""}));
        EXPECT_EQ(trail.Names(), row.trail);
        EXPECT_EQ(window.TextOf("Text6"), line);
        EXPECT_EQ(window.state.DigitPool, state.DigitPool);
        EXPECT_EQ(window.state.DrawGroup, state.DrawGroup);
        EXPECT_EQ(modals.Seen().size(), boxes_before);
    }
}

// ---- Modal boxes ----

TEST(QtModal, DrawWithoutCandidateShowsTheMessageBoxOnce) {
    Window window;
    ModalCloser modals;
    // With the draw "222", the message box is shown and a result line is still written.
    Type("222");
    Press(Qt::Key_Space);
    window.Settle();
    // Exactly one box is expected, so showing it twice in the run fails.
    ASSERT_EQ(modals.Seen().size(), 1u);
    const SeenBox& box = modals.Seen().front();
    EXPECT_EQ(box.title, "系统提示");
    EXPECT_EQ(box.text, "无法段组！");
    EXPECT_EQ(box.icon, QMessageBox::NoIcon);
    EXPECT_EQ(box.buttons, std::vector<std::string>{"确定"});
    EXPECT_EQ(window.TextOf("Text6"), "36-72-014589");
    // Once the box is closed, the focus is back on Command5, where Space pressed it.
    EXPECT_EQ(FocusName(), "Command5");
}

TEST(QtModal, ErrorReportNamesTheEmptyBoxAndTheWindowGoesOn) {
    struct Row {
        const char* empty_box;
        const char* digit;  // typed into it afterwards
        const char* field;  // how the report names the box
    };
    const Row rows[] = {
        {"Text1", "1", "第一个开奖号"},
        {"Text2", "2", "第二个开奖号"},
        {"Text3", "3", "第三个开奖号"},
    };
    // Each box is clicked before its digit is typed, because skipping the empty box breaks the
    // automatic focus flow.
    const std::array<std::pair<const char*, const char*>, 3> draw = {{{"Text1", "1"}, {"Text2", "2"}, {"Text3", "3"}}};
    for (const Row& row : rows) {
        SCOPED_TRACE(row.empty_box);
        Window window;
        for (const auto& [box, digit] : draw) {
            if (std::string_view(box) == row.empty_box) continue;
            window.Click(box);
            Type(digit);
        }
        // The closer is created after typing, so Seen() holds only boxes from the Command5 clicks.
        ModalCloser modals;
        window.Click("Command5");
        ASSERT_EQ(modals.Seen().size(), 1u);
        const SeenBox& report = modals.Seen().front();
        EXPECT_EQ(report.title, "段组");
        EXPECT_EQ(report.icon, QMessageBox::Warning);
        EXPECT_NE(report.text.find(row.field), std::string::npos) << report.text;
        // Beyond naming the box in Chinese, the report must hold no ASCII letter at all.
        EXPECT_FALSE(HasAsciiLetter(report.text)) << report.text;
        EXPECT_EQ(report.buttons, std::vector<std::string>{"确定"});
        EXPECT_EQ(window.TextOf("Text6"), "");

        // Filling the empty box and pressing Command5 again must give the same line as a plain
        // "123" entry, with no new box.
        window.Click(row.empty_box);
        Type(row.digit);
        window.Click("Command5");
        EXPECT_EQ(modals.Seen().size(), 1u) << "no further report";
        EXPECT_EQ(window.TextOf("Text6"), "36-874-01259");
    }
}

}  // namespace
