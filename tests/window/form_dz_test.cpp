// Form_Dz's handlers driven as a user would, through the in-memory window.
#include "window/form_dz.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <string>
#include <vector>

#include "adapters/memory/memory_ui.h"
#include "tests/common/action_script.h"
#include "tests/common/worked_runs.h"

namespace {

using Dialog = MemoryUi::Dialog;
using SameText = MemoryUi::SameText;

const Dialog kNoGroup = {"无法段组！", "系统提示", Dialog::Icon::None};

// The texts of the error reports `ui` showed, each checked to be one: titled as
// the window, with the warning icon.
std::vector<std::string> Reports(const MemoryUi& ui) {
    std::vector<std::string> texts;
    for (const Dialog& dialog : ui.Dialogs()) {
        if (dialog.icon != Dialog::Icon::Warning) continue;
        EXPECT_EQ(dialog.title, "段组");
        texts.push_back(dialog.text);
    }
    return texts;
}

// The message boxes without an icon that `ui` showed.
std::vector<Dialog> Messages(const MemoryUi& ui) {
    std::vector<Dialog> messages;
    for (const Dialog& dialog : ui.Dialogs()) {
        if (dialog.icon == Dialog::Icon::None) messages.push_back(dialog);
    }
    return messages;
}

// Puts each draw text into its box as a user would: click into the box, paste.
void EnterDraw(MemoryUi& ui, const std::array<std::string, 3>& draw) {
    const std::array<Control, 3> boxes = {Control::Text1, Control::Text2, Control::Text3};
    for (std::size_t i = 0; i < boxes.size(); ++i) {
        ui.Click(boxes.at(i));
        ui.Paste(draw.at(i));
    }
}

// A window over a fresh grouping state.
struct Window {
    explicit Window(SameText same_text = SameText::Silent) : ui(same_text), form(ui, state, LinkedMoreWindows) {
        ui.Connect(form);
    }

    void Enter(const std::array<std::string, 3>& draw) { EnterDraw(ui, draw); }
    // Clicks into `box`, deletes what it holds and pastes `text` there.
    void Retype(Control box, std::string_view text) {
        ui.Click(box);
        while (!ui.Text(box).empty()) ui.Backspace();
        ui.Paste(text);
    }
    std::array<std::string, 3> Boxes() const {
        return {ui.Text(Control::Text1), ui.Text(Control::Text2), ui.Text(Control::Text3)};
    }

    WindowsDB::State state;
    MemoryUi ui;
    Form_Dz form;
};

// A window that notes the draw group whenever a message box opens.
class WatchedUi : public MemoryUi {
  public:
    explicit WatchedUi(const WindowsDB::State& state) : state_(state) {}

  protected:
    void ShowBox(std::string_view text, std::string_view title, BoxIcon icon) override {
        if (icon == BoxIcon::None) groups_at_message_.push_back(state_.DrawGroup);
        MemoryUi::ShowBox(text, title, icon);
    }

  public:
    const std::vector<std::string>& GroupsAtMessage() const { return groups_at_message_; }

  private:
    const WindowsDB::State& state_;
    std::vector<std::string> groups_at_message_;
};

TEST(CutGroupCommand, WorkedRuns) {
    for (const WorkedRun& row : kWorkedRuns) {
        SCOPED_TRACE(row.name);
        WindowsDB::State state;
        WatchedUi ui(state);
        Form_Dz form(ui, state, LinkedMoreWindows);
        ui.Connect(form);
        EnterDraw(ui, row.draw);
        ui.Click(Control::Command5);
        EXPECT_EQ(ui.Text(Control::Text6), row.line);
        EXPECT_EQ(state.SumTail, row.tail);
        EXPECT_EQ(state.PairText, row.pair);
        EXPECT_EQ(state.DrawGroup, row.draw_group);
        EXPECT_EQ(state.DigitPool, row.pool);
        if (row.group_at_message.empty()) {
            EXPECT_TRUE(ui.Dialogs().empty());
        } else {
            EXPECT_EQ(ui.Dialogs(), std::vector<Dialog>{kNoGroup});
            EXPECT_EQ(ui.GroupsAtMessage(), std::vector<std::string>{row.group_at_message});
        }
        EXPECT_EQ(ui.Text(Control::Text1), row.draw[0]);  // commands only read the boxes
        EXPECT_EQ(ui.Text(Control::Text2), row.draw[1]);
        EXPECT_EQ(ui.Text(Control::Text3), row.draw[2]);
    }
}

// Every draw of three single digits, typed key by key: the focus carries each key
// into the next box and on to "段  组", which space presses; "清空" starts the next.
TEST(CutGroupCommand, EverySingleDigitDrawSplitsTheTenDigits) {
    const std::vector<std::string> short_draws = {"222", "232", "322"};
    Window window;
    for (int number = 0; number < 1000; ++number) {
        std::string draw = std::to_string(number);
        draw.insert(0, 3 - draw.size(), '0');
        SCOPED_TRACE(draw);
        const std::size_t messages_before = window.ui.Dialogs().size();
        window.ui.Type(draw);
        ASSERT_EQ(window.ui.Focused(), Control::Command5);
        window.ui.PressFocused();

        const std::string line = window.ui.Text(Control::Text6);
        ASSERT_EQ(std::count(line.begin(), line.end(), '-'), 2) << line;
        std::string digits = line;
        std::erase(digits, '-');
        std::sort(digits.begin(), digits.end());
        const bool is_short = std::find(short_draws.begin(), short_draws.end(), draw) != short_draws.end();
        if (is_short) {
            EXPECT_EQ(window.ui.Dialogs().size(), messages_before + 1);
            EXPECT_EQ(window.state.DrawGroup.size(), 2u);
        } else {
            EXPECT_EQ(window.ui.Dialogs().size(), messages_before);
            EXPECT_EQ(digits, "0123456789") << line;
        }
        window.ui.Click(Control::Command1);
    }
    EXPECT_TRUE(Reports(window.ui).empty());
}

struct FailureRow {
    const char* name;
    std::array<std::string, 3> draw;
    std::string report;
    std::string pair;  // as left by the failing run
    int tail;
    std::string pool;
};

// Each failure follows a good run of 1, 2, 3, whose pair, tail and line it may keep.
const FailureRow kFailureRows[] = {
    {"empty box", {"1", "", "3"}, "第二个开奖号是空的。请输入 -32768 到 32767 之间的整数。", "36", 6, "0123456789"},
    {"no number",
     {"x", "2", "3"},
     "第一个开奖号“x”不是整数。请输入 -32768 到 32767 之间的整数。",
     "36",
     6,
     "0123456789"},
    {"Text2 is converted before Text1",
     {"x", "y", "3"},
     "第二个开奖号“y”不是整数。请输入 -32768 到 32767 之间的整数。",
     "36",
     6,
     "0123456789"},
    {"first sum overflows before Text3 is converted",
     {"32767", "1", "x"},
     "开奖号之和“1 + 32767”超出了 -32768 到 32767 的范围。",
     "36",
     6,
     "0123456789"},
    {"overflow inside the assignment, after the pair",
     {"-32768", "0", "0"},
     "第一个开奖号“-32768”太小：9 - (-32768) 超出了 -32768 到 32767 的范围。",
     "18",
     8,
     "02345679"},
};

TEST(CutGroupCommand, FailureStopsAtTheFailingStepAndKeepsEarlierChanges) {
    for (const FailureRow& row : kFailureRows) {
        SCOPED_TRACE(row.name);
        Window window;
        window.Enter({"1", "2", "3"});
        window.ui.Click(Control::Command5);
        window.ui.Click(Control::Command1);
        window.Enter(row.draw);
        window.ui.Click(Control::Command5);

        EXPECT_EQ(Reports(window.ui), std::vector<std::string>{row.report});
        EXPECT_EQ(window.state.DigitPool, row.pool);
        EXPECT_EQ(window.state.DrawGroup, "");
        EXPECT_EQ(window.state.PairText, row.pair);
        EXPECT_EQ(window.state.SumTail, row.tail);
        EXPECT_EQ(window.ui.Text(Control::Text6), "36-874-01259");
        EXPECT_EQ(window.Boxes(), row.draw);
        EXPECT_TRUE(Messages(window.ui).empty());

        // The window goes on answering.
        window.ui.Click(Control::Command1);
        window.Enter({"5", "5", "5"});
        window.ui.Click(Control::Command5);
        EXPECT_EQ(window.ui.Text(Control::Text6), "45-618-02379");
    }
}

// A megabyte pasted into any box ends in a short report; the box keeps every byte
// and the window goes on.
TEST(CutGroupCommand, MegabytePasteGetsAReportAndLosesNothing) {
    const std::string digits(1 << 20, '9');
    const std::string letters(1 << 20, 'x');
    const struct {
        const char* name;
        std::array<std::string, 3> draw;
        std::string report;
    } rows[] = {
        {"digits in Text1",
         {digits, "2", "3"},
         "第一个开奖号“" + std::string(24, '9') + "…”超出了 -32768 到 32767 的范围。"},
        {"letters in Text2",
         {"1", letters, "3"},
         "第二个开奖号“" + std::string(24, 'x') + "…”不是整数。请输入 -32768 到 32767 之间的整数。"},
        {"digits in Text3",
         {"1", "2", digits},
         "第三个开奖号“" + std::string(24, '9') + "…”超出了 -32768 到 32767 的范围。"},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        Window window;
        window.Enter(row.draw);
        window.ui.Click(Control::Command5);
        window.ui.Click(Control::Command3);
        EXPECT_EQ(Reports(window.ui), (std::vector<std::string>{row.report, row.report}));
        EXPECT_TRUE(window.Boxes() == row.draw);
        window.ui.Click(Control::Command1);
        window.Enter({"1", "2", "3"});
        window.ui.Click(Control::Command5);
        EXPECT_EQ(window.ui.Text(Control::Text6), "36-874-01259");
    }
}

struct PairRow {
    const char* name;
    std::array<std::string, 3> draw;
    std::string line;
};

const PairRow kPairRows[] = {
    {"tail 6", {"1", "2", "3"}, "36--01245789"},
    {"tail 7", {"9", "9", "9"}, "27--01345689"},
    {"tail 0", {"0", "0", "0"}, "09--12345678"},
    {"negative sum", {"-5", "0", "0"}, "45--01236789"},
};

TEST(PairOnlyCommand, ShowsThePairAndTheRestWithoutADrawGroup) {
    for (const PairRow& row : kPairRows) {
        SCOPED_TRACE(row.name);
        Window window;
        window.Enter(row.draw);
        window.ui.Click(Control::Command3);
        EXPECT_EQ(window.ui.Text(Control::Text6), row.line);
        EXPECT_EQ(window.state.DrawGroup, "");
    }
}

TEST(PairOnlyCommand, KeepsTheDrawGroupOfTheLastCutGroupRun) {
    Window window;
    window.Enter({"1", "2", "3"});
    window.ui.Click(Control::Command5);
    EXPECT_EQ(window.ui.Text(Control::Text6), "36-874-01259");
    window.ui.Click(Control::Command3);
    EXPECT_EQ(window.ui.Text(Control::Text6), "36-874-01245789");
    window.ui.Click(Control::Command3);
    EXPECT_EQ(window.ui.Text(Control::Text6), "36-874-01245789");
    window.ui.Click(Control::Command5);
    EXPECT_EQ(window.ui.Text(Control::Text6), "36-874-01259");
}

// A cut-group run that fails after its first steps has still emptied the draw
// group, and the next pair-only line shows it.
TEST(PairOnlyCommand, ShowsTheDrawGroupAFailedCutGroupEmptied) {
    Window window;
    window.Enter({"5", "5", "5"});
    window.ui.Click(Control::Command5);
    ASSERT_EQ(window.ui.Text(Control::Text6), "45-618-02379");
    window.Retype(Control::Text3, "x");
    window.ui.Click(Control::Command5);
    ASSERT_EQ(Reports(window.ui).size(), 1u);
    window.Retype(Control::Text3, "5");
    window.ui.Click(Control::Command3);
    EXPECT_EQ(window.ui.Text(Control::Text6), "45--01236789");
}

TEST(PairOnlyCommand, FailureRefillsThePoolOnly) {
    Window window;
    window.Enter({"1", "2", "3"});
    window.ui.Click(Control::Command5);
    window.Retype(Control::Text1, "");
    window.ui.Click(Control::Command3);
    EXPECT_EQ(Reports(window.ui), std::vector<std::string>{"第一个开奖号是空的。请输入 -32768 到 32767 之间的整数。"});
    EXPECT_EQ(window.state.DigitPool, "0123456789");
    EXPECT_EQ(window.state.DrawGroup, "874");
    EXPECT_EQ(window.state.PairText, "36");
    EXPECT_EQ(window.state.SumTail, 6);
    EXPECT_EQ(window.ui.Text(Control::Text6), "36-874-01259");
}

TEST(DigitEntry, EachChangeCarriesTheFocusOn) {
    Window window;
    window.ui.Type("1");
    EXPECT_EQ(window.ui.Focused(), Control::Text2);
    window.ui.Type("2");
    EXPECT_EQ(window.ui.Focused(), Control::Text3);
    window.ui.Type("3");
    EXPECT_EQ(window.ui.Focused(), Control::Command5);
    EXPECT_EQ(window.ui.Text(Control::Text6), "");  // nothing runs until the button
    EXPECT_EQ(window.state.DigitPool, "");

    window.ui.Click(Control::Text2);
    window.ui.Backspace();  // deleting counts like typing
    EXPECT_EQ(window.ui.Text(Control::Text2), "");
    EXPECT_EQ(window.ui.Focused(), Control::Text3);
}

TEST(DigitEntry, APasteStaysWholeAndMovesTheFocusOnce) {
    Window window;
    window.ui.Paste("123");
    EXPECT_EQ(window.ui.Text(Control::Text1), "123");
    EXPECT_EQ(window.ui.Text(Control::Text2), "");
    EXPECT_EQ(window.ui.FocusTrail(), std::vector<ControlId>{Control::Text2});
}

// Whether a box that is already empty reports its clearing is the toolkit's affair
// (Win32 does, Qt does not); the outcome is the same.
TEST(ClearButton, EmptiesTheBoxesAndEndsInText1) {
    for (const SameText same_text : {SameText::Silent, SameText::Notifies}) {
        SCOPED_TRACE(same_text == SameText::Silent ? "unchanged text is silent" : "unchanged text notifies");
        Window window(same_text);
        window.Enter({"1", "2", "3"});
        window.ui.Click(Control::Command5);
        const WindowsDB::State before = window.state;

        window.ui.Click(Control::Command1);
        EXPECT_EQ(window.Boxes(), (std::array<std::string, 3>{"", "", ""}));
        const std::vector<ControlId> passed(window.ui.FocusTrail().end() - 4, window.ui.FocusTrail().end());
        EXPECT_EQ(passed, (std::vector<ControlId>{Control::Text2, Control::Text3, Control::Command5, Control::Text1}));
        EXPECT_EQ(window.ui.Text(Control::Text6), "36-874-01259");
        EXPECT_EQ(window.state.DigitPool, before.DigitPool);
        EXPECT_EQ(window.state.DrawGroup, before.DrawGroup);
        EXPECT_EQ(window.state.PairText, before.PairText);
        EXPECT_EQ(window.state.SumTail, before.SumTail);

        window.ui.Click(Control::Command1);  // all three already empty
        EXPECT_EQ(window.Boxes(), (std::array<std::string, 3>{"", "", ""}));
        EXPECT_EQ(window.ui.Focused(), Control::Text1);
        EXPECT_EQ(window.ui.Text(Control::Text6), "36-874-01259");
        EXPECT_TRUE(window.ui.Dialogs().empty());
    }
}

// A window whose button "段  组" cannot take the focus, to show how a failing
// nested change handler ends the step that set the text.
class FocusFailsAtCommand5 : public MemoryUi {
  protected:
    void MoveFocus(ControlId control) override {
        if (control == Control::Command5) throw std::runtime_error("Command5 cannot take the focus");
        MemoryUi::MoveFocus(control);
    }
};

TEST(Dispatch, ANestedChangeHandlerErrorStopsTheOuterHandler) {
    WindowsDB::State state;
    FocusFailsAtCommand5 ui;
    Form_Dz form(ui, state, LinkedMoreWindows);
    ui.Connect(form);
    ui.Type("123");  // the change of Text3 fails: reported, Text3 keeps the digit
    EXPECT_EQ(ui.Text(Control::Text3), "3");
    ASSERT_EQ(Reports(ui).size(), 1u);

    ui.Click(Control::Command1);
    ASSERT_EQ(Reports(ui).size(), 2u);
    EXPECT_EQ(Reports(ui).back(), "这一步没有完成，出现了意外的错误：Command5 cannot take the focus");
    EXPECT_EQ(ui.Text(Control::Text3), "");
    EXPECT_EQ(ui.Focused(), Control::Text3);  // the clear stopped before its last step
}

// A window in whose message box the user edits Text1, as a toolkit's modal loop may
// deliver such an event, and Text2 refuses the focus meanwhile: that failure is
// reported there and then, and stops nothing that comes after the box.
class FailureInsideTheMessageBox : public MemoryUi {
  protected:
    void ShowBox(std::string_view text, std::string_view title, BoxIcon icon) override {
        MemoryUi::ShowBox(text, title, icon);
        if (icon != BoxIcon::None) return;
        refuse_text2_ = true;
        Focus(Control::Text1);
        Paste("x");
        refuse_text2_ = false;
    }

    void MoveFocus(ControlId control) override {
        if (refuse_text2_ && control == Control::Text2) throw std::runtime_error("Text2 refuses the focus");
        MemoryUi::MoveFocus(control);
    }

  private:
    bool refuse_text2_ = false;
};

TEST(Dispatch, AFailureInsideAMessageBoxIsReportedThereAndStopsNothingLater) {
    WindowsDB::State state;
    FailureInsideTheMessageBox ui;
    Form_Dz form(ui, state, LinkedMoreWindows);
    ui.Connect(form);
    ui.Type("222");
    ui.PressFocused();  // "无法段组！" for the third digit
    ASSERT_EQ(ui.Dialogs().size(), 2u);
    EXPECT_EQ(ui.Dialogs()[0], kNoGroup);
    EXPECT_EQ(ui.Dialogs()[1].text, "这一步没有完成，出现了意外的错误：Text2 refuses the focus");
    EXPECT_EQ(ui.Text(Control::Text6), "36-72-014589") << "the cut-group command ran to its end";

    ui.Click(Control::Command1);  // its steps meet no failure left over
    EXPECT_EQ(ui.Dialogs().size(), 2u);
    EXPECT_EQ(ui.Text(Control::Text1), "");
    EXPECT_EQ(ui.Focused(), Control::Text1);
}

// The port lets handlers read and write the texts of boxes, notes and buttons only,
// and move the focus only to the controls of the focus order, whatever the adapter.
TEST(Port, RefusesAControlOfTheWrongKind) {
    MemoryUi ui;
    EXPECT_THROW(static_cast<void>(ui.Text(Control::Label7)), std::logic_error);
    EXPECT_THROW(static_cast<void>(ui.Text(Control::MenuBets)), std::logic_error);
    EXPECT_THROW(ui.SetItems(Control::Text1, {}), std::logic_error);
    EXPECT_THROW(ui.Focus(Control::MenuBets), std::logic_error);
    EXPECT_THROW(ui.SetText(Control::Label8, "x"), std::logic_error);
    EXPECT_THROW(ui.Focus(Control::Label8), std::logic_error);
    EXPECT_EQ(ui.Text(Control::Text6), "");
    ui.Focus(Control::Command3);
    EXPECT_EQ(ui.Focused(), Control::Command3);
}

// Qt reports no change when a box is set to the text it holds, Win32 does; over
// hundreds of random sessions the user must see the same either way.
TEST(Dispatch, SameSessionsWhetherAnUnchangedTextNotifiesOrNot) {
    for (std::uint32_t seed = 1; seed <= 400; ++seed) {
        const std::vector<Action> script = GenerateScript(seed, 30);
        const std::vector<Snapshot> silent = ReplayInMemory(script, false);
        const std::vector<Snapshot> notifying = ReplayInMemory(script, true);
        for (std::size_t step = 0; step < script.size(); ++step) {
            ASSERT_EQ(silent[step], notifying[step]) << "seed " << seed << ", step " << step + 1 << "\n"
                                                     << Describe(silent[step]) << "\n"
                                                     << Describe(notifying[step]) << "\n"
                                                     << Describe(script);
        }
    }
}

}  // namespace
