// The Win32 windows as assistive technology reads them: each control's MSAA object
// with name, description and role, the labels tied to their boxes and lists, the
// bet lists with their items, and the events a screen reader speaks from (the new
// result line, the new counts, the alert of a message box).
//
// Wine 8 lacks pieces of this that Windows has: Dynamic Annotation (IAccPropServices
// answers E_NOTIMPL, so the boxes keep the names their labels give them) and the
// roles of static and button controls (published as ROLE_SYSTEM_CLIENT). The test
// checks those where the system has them and says so where it has not.
#include <windows.h>

#include <oleacc.h>

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "adapters/win32/wide_text.h"
#include "tests/adapters/win32/win32_driver.h"
#include "window/backtest_layout.h"
#include "window/bets_layout.h"
#include "window/form_layout.h"

namespace {

using namespace win32_driver;

struct Accessible {
    std::string name;
    std::string description;
    LONG role = 0;
    long children = 0;
    std::vector<std::string> first_children;  // the names of the first three
};

// What a screen reader reads of `window`'s client object.
Accessible Read(HWND window) {
    IAccessible* object = nullptr;
    Accessible read;
    if (FAILED(AccessibleObjectFromWindow(window, static_cast<DWORD>(OBJID_CLIENT), IID_IAccessible,
                                          reinterpret_cast<void**>(&object)))) {
        ADD_FAILURE() << "no accessible object";
        return read;
    }
    VARIANT self{};
    self.vt = VT_I4;
    self.lVal = CHILDID_SELF;
    BSTR text = nullptr;
    if (object->get_accName(self, &text) == S_OK && text != nullptr) read.name = Narrow(text);
    SysFreeString(text);
    text = nullptr;
    if (object->get_accDescription(self, &text) == S_OK && text != nullptr) read.description = Narrow(text);
    SysFreeString(text);
    VARIANT role{};
    if (SUCCEEDED(object->get_accRole(self, &role)) && role.vt == VT_I4) read.role = role.lVal;
    if (FAILED(object->get_accChildCount(&read.children))) read.children = 0;
    for (LONG child = 1; child <= 3 && child <= read.children; ++child) {
        VARIANT which{};
        which.vt = VT_I4;
        which.lVal = child;
        if (object->get_accName(which, &text) == S_OK && text != nullptr) read.first_children.push_back(Narrow(text));
        SysFreeString(text);
        text = nullptr;
    }
    object->Release();
    return read;
}

// Whether the system takes Dynamic Annotation: Windows does, Wine 8 does not.
bool AnnotationWorks(HWND window) {
    IAccPropServices* services = nullptr;
    if (FAILED(CoCreateInstance(CLSID_AccPropServices, nullptr, CLSCTX_INPROC_SERVER, IID_IAccPropServices,
                                reinterpret_cast<void**>(&services)))) {
        return false;
    }
    const bool works = SUCCEEDED(
        services->SetHwndPropStr(window, static_cast<DWORD>(OBJID_CLIENT), CHILDID_SELF, PROPID_ACC_HELP, L"?"));
    MSAAPROPID help = PROPID_ACC_HELP;
    services->ClearHwndProps(window, static_cast<DWORD>(OBJID_CLIENT), CHILDID_SELF, &help, 1);
    services->Release();
    return works;
}

bool OnWine() { return GetProcAddress(GetModuleHandleW(L"ntdll.dll"), "wine_get_version") != nullptr; }

struct ControlRow {
    Control control;
    const char* name;           // as Windows publishes it with the window's annotations
    const char* name_by_label;  // without them: the name the label before it gives, or null
    const char* description;
    LONG role;
};

const ControlRow kControlRows[] = {
    {Control::Label7, "开奖号：", "开奖号：", "", ROLE_SYSTEM_STATICTEXT},
    {Control::Text1, "第一个开奖号", "开奖号：", "输入后焦点移到第二个开奖号", ROLE_SYSTEM_TEXT},
    {Control::Text2, "第二个开奖号", nullptr, "输入后焦点移到第三个开奖号", ROLE_SYSTEM_TEXT},
    {Control::Text3, "第三个开奖号", nullptr, "输入后焦点移到“段  组”按钮", ROLE_SYSTEM_TEXT},
    {Control::Command5, "段  组", "段  组", "按三个开奖号算出断组，写入断组结果", ROLE_SYSTEM_PUSHBUTTON},
    {Control::Command1, "清空", "清空", "清空三个开奖号", ROLE_SYSTEM_PUSHBUTTON},
    {Control::Label8, "断  组：", "断  组：", "", ROLE_SYSTEM_STATICTEXT},
    {Control::Text6, "断组结果", "断  组：", "补数对-开奖组-其余数字", ROLE_SYSTEM_TEXT},
    {Control::Command3, "Command3", "Command3", "重算补数对和其余数字，保留上次的开奖组", ROLE_SYSTEM_PUSHBUTTON},
};

// The WinEvents heard on this thread: event and window.
std::vector<std::pair<DWORD, HWND>> g_heard;

void CALLBACK Hear(HWINEVENTHOOK, DWORD event, HWND window, LONG, LONG, DWORD, DWORD) {
    g_heard.emplace_back(event, window);
}

// Waits for `condition`, handing this thread's messages on meanwhile: the events of
// an out-of-context hook arrive as messages.
template <class Condition>
bool PumpUntil(Condition condition) {
    const ULONGLONG deadline = GetTickCount64() + kPatienceMs;
    while (!condition()) {
        if (GetTickCount64() > deadline) return false;
        MSG message;
        while (PeekMessageW(&message, nullptr, 0, 0, PM_REMOVE)) DispatchMessageW(&message);
        Sleep(5);
    }
    return true;
}

bool Heard(DWORD event, HWND window) {
    for (const auto& [heard_event, heard_window] : g_heard) {
        if (heard_event == event && heard_window == window) return true;
    }
    return false;
}

class Win32AccessibilityTest : public ::testing::Test {
  protected:
    void SetUp() override {
        ASSERT_TRUE(SUCCEEDED(CoInitializeEx(nullptr, COINIT_APARTMENTTHREADED)));
        ASSERT_NE(window_.Hwnd(), nullptr) << window_.Error();
        ASSERT_TRUE(WaitFor([&] { return GetForegroundWindow() == window_.Hwnd(); }));
        ASSERT_TRUE(WaitFor([&] { return window_.Focused() == window_[Control::Text1]; }));
    }
    void TearDown() override { CoUninitialize(); }

    WindowThread window_;
};

TEST_F(Win32AccessibilityTest, EveryControlHasItsNameRoleAndDescription) {
    const bool annotated = AnnotationWorks(window_.Hwnd());
    const bool wine = OnWine();
    if (!annotated) std::printf("No Dynamic Annotation here: the boxes are named by their labels.\n");
    if (wine) std::printf("Wine publishes labels and buttons as ROLE_SYSTEM_CLIENT: their roles are not checked.\n");

    EXPECT_EQ(Read(window_.Hwnd()).name, "段组");
    for (const ControlRow& row : kControlRows) {
        SCOPED_TRACE(NameOf(row.control));
        const Accessible read = Read(window_[row.control]);
        if (annotated) {
            EXPECT_EQ(read.name, row.name);
            EXPECT_EQ(read.description, row.description);
        } else if (row.name_by_label != nullptr) {
            EXPECT_EQ(read.name, row.name_by_label);
        }
        if (row.role == ROLE_SYSTEM_TEXT || !wine) {
            EXPECT_EQ(read.role, row.role);
        }
    }
}

// Windows names a box after the label just before it in the z-order.
TEST_F(Win32AccessibilityTest, EachLabelComesJustBeforeItsBox) {
    EXPECT_EQ(GetWindow(window_[Control::Text1], GW_HWNDPREV), window_[Control::Label7]);
    EXPECT_EQ(GetWindow(window_[Control::Text6], GW_HWNDPREV), window_[Control::Label8]);
}

TEST_F(Win32AccessibilityTest, TheNewLineAndTheMessageBoxAreAnnounced) {
    g_heard.clear();
    const HWINEVENTHOOK hook = SetWinEventHook(EVENT_SYSTEM_ALERT, EVENT_OBJECT_LIVEREGIONCHANGED, nullptr, Hear,
                                               GetCurrentProcessId(), 0, WINEVENT_OUTOFCONTEXT);
    ASSERT_NE(hook, nullptr);
    Type(L"123");
    ASSERT_TRUE(WaitFor([&] { return window_.Focused() == window_[Control::Command5]; }));
    Press(VK_SPACE);
    EXPECT_TRUE(PumpUntil([&] { return Heard(EVENT_OBJECT_LIVEREGIONCHANGED, window_[Control::Text6]); }))
        << "no live-region event for the result box";
    EXPECT_EQ(Narrow(TextOf(window_[Control::Text6])), "36-874-01259");

    Click(window_[Control::Command1]);
    ASSERT_TRUE(WaitFor([&] { return window_.Focused() == window_[Control::Text1]; }));
    Type(L"222");
    ASSERT_TRUE(WaitFor([&] { return window_.Focused() == window_[Control::Command5]; }));
    Press(VK_SPACE);
    HWND box = nullptr;
    ASSERT_TRUE(WaitFor([&] { return (box = window_.MessageBoxWindow()) != nullptr; }));
    EXPECT_TRUE(PumpUntil([&] { return Heard(EVENT_SYSTEM_ALERT, box); })) << "the message box is no alert";
    const MessageBoxSeen seen = CloseMessageBox(window_);
    EXPECT_EQ(seen.text, "无法段组！");
    UnhookWinEvent(hook);
}

}  // namespace

namespace bet_window {

struct ControlRow {
    BetControl control;
    const char* name;           // as Windows publishes it with the window's annotations
    const char* name_by_label;  // without them: the name the label before it gives, or null
    const char* description;
    LONG role;
};

const ControlRow kControlRows[] = {
    {BetControl::InputBox, "断组或条件", "断组或条件（每行一个）：",
     "每行一个条件：断组（如 36-874-01259）、开奖号（如 1 2 3），或和值、跨度、胆、杀等，投注随之更新",
     ROLE_SYSTEM_TEXT},
    {BetControl::ConditionsList, "每个条件：", "每个条件：", "每个条件单独保留多少个号码，去掉它又多保留多少个",
     ROLE_SYSTEM_LIST},
    {BetControl::SeparatorButton, "分隔：换行", "分隔：换行", "复制时投注之间的分隔：换行、空格或逗号，按一下换一种",
     ROLE_SYSTEM_PUSHBUTTON},
    {BetControl::GroupsNote, "三组数字", nullptr, "", ROLE_SYSTEM_STATICTEXT},
    {BetControl::StatusNote, "注数和机会", nullptr, "", ROLE_SYSTEM_STATICTEXT},
    {BetControl::StraightList, "直选", "直选", "条件保留的直选投注，从小到大", ROLE_SYSTEM_LIST},
    {BetControl::CopyStraight, "复制直选", "复制直选", "把直选投注复制到剪贴板", ROLE_SYSTEM_PUSHBUTTON},
    {BetControl::Group3List, "组三", "组三", "条件保留的组三投注，从小到大", ROLE_SYSTEM_LIST},
    {BetControl::CopyGroup3, "复制组三", "复制组三", "把组三投注复制到剪贴板", ROLE_SYSTEM_PUSHBUTTON},
    {BetControl::Group6List, "组六", "组六", "条件保留的组六投注，从小到大", ROLE_SYSTEM_LIST},
    {BetControl::CopyGroup6, "复制组六", "复制组六", "把组六投注复制到剪贴板", ROLE_SYSTEM_PUSHBUTTON},
    {BetControl::CopyNote, "复制结果", nullptr, "", ROLE_SYSTEM_STATICTEXT},
};

}  // namespace bet_window

// The bet window opened on the line of draw 1, 2, 3.
class Win32BetsAccessibilityTest : public Win32AccessibilityTest {
  protected:
    void SetUp() override {
        Win32AccessibilityTest::SetUp();
        Type(L"123");
        ASSERT_TRUE(WaitFor([&] { return window_.Focused() == window_[Control::Command5]; }));
        Press(VK_SPACE);
        ASSERT_TRUE(WaitFor([&] { return TextOf(window_[Control::Text6]) == L"36-874-01259"; }));
        Send({Key(VK_CONTROL, false), Key('B', false), Key('B', true), Key(VK_CONTROL, true)});
        ASSERT_TRUE(WaitFor([&] {
            return window_.Bets() != nullptr && window_.Focused() == window_[BetControl::InputBox] &&
                   SendMessageW(window_[BetControl::StraightList], LB_GETCOUNT, 0, 0) == 820;
        }));
    }
};

TEST_F(Win32BetsAccessibilityTest, EveryControlHasItsNameRoleAndDescription) {
    const bool annotated = AnnotationWorks(window_.Bets());
    const bool wine = OnWine();
    if (wine) std::printf("Wine publishes list boxes as ROLE_SYSTEM_CLIENT, unnamed: their names are not checked.\n");
    EXPECT_EQ(Read(window_.Bets()).name, "断组投注");
    for (const bet_window::ControlRow& row : bet_window::kControlRows) {
        SCOPED_TRACE(kFormBets.Row(row.control).name.data());
        const Accessible read = Read(window_[row.control]);
        if (annotated) {
            EXPECT_EQ(read.name, row.name);
            EXPECT_EQ(read.description, row.description);
        } else if (row.name_by_label != nullptr && !(wine && row.role == ROLE_SYSTEM_LIST)) {
            EXPECT_EQ(read.name, row.name_by_label);
        }
        if (row.role == ROLE_SYSTEM_TEXT || !wine) {
            EXPECT_EQ(read.role, row.role);
        }
    }
}

// A list reads as a list of its bets, one item each, named by its text.
TEST_F(Win32BetsAccessibilityTest, TheListsReadAsListsOfTheirBets) {
    if (OnWine() && Read(window_[BetControl::StraightList]).role == ROLE_SYSTEM_CLIENT) {
        GTEST_SKIP() << "Wine 8 publishes a list box as a plain client object without items; Windows' list box "
                        "proxy gives the list role and an item per line";
    }
    struct ListRow {
        BetControl list;
        long count;
        std::vector<std::string> first;
    };
    const ListRow kLists[] = {
        {BetControl::StraightList, 820, {"000", "001", "002"}},
        {BetControl::Group3List, 90, {"001", "002", "003"}},
        {BetControl::Group6List, 90, {"012", "013", "014"}},
    };
    for (const ListRow& row : kLists) {
        SCOPED_TRACE(kFormBets.Row(row.list).name.data());
        const Accessible read = Read(window_[row.list]);
        EXPECT_EQ(read.role, ROLE_SYSTEM_LIST);
        EXPECT_EQ(read.children, row.count);
        EXPECT_EQ(read.first_children, row.first);
    }
}

TEST_F(Win32BetsAccessibilityTest, EachLabelComesJustBeforeItsControl) {
    EXPECT_EQ(GetWindow(window_[BetControl::InputBox], GW_HWNDPREV), window_[BetControl::LabelInput]);
    EXPECT_EQ(GetWindow(window_[BetControl::ConditionsList], GW_HWNDPREV), window_[BetControl::LabelConditions]);
    EXPECT_EQ(GetWindow(window_[BetControl::StraightList], GW_HWNDPREV), window_[BetControl::LabelStraight]);
    EXPECT_EQ(GetWindow(window_[BetControl::Group3List], GW_HWNDPREV), window_[BetControl::LabelGroup3]);
    EXPECT_EQ(GetWindow(window_[BetControl::Group6List], GW_HWNDPREV), window_[BetControl::LabelGroup6]);
}

// The new counts and what a copy did are spoken as they change.
TEST_F(Win32BetsAccessibilityTest, TheCountsAndTheCopyAreAnnounced) {
    g_heard.clear();
    const HWINEVENTHOOK hook = SetWinEventHook(EVENT_OBJECT_LIVEREGIONCHANGED, EVENT_OBJECT_LIVEREGIONCHANGED, nullptr,
                                               Hear, GetCurrentProcessId(), 0, WINEVENT_OUTOFCONTEXT);
    ASSERT_NE(hook, nullptr);
    Press(VK_END);
    Press(VK_BACK);
    EXPECT_TRUE(PumpUntil([&] { return Heard(EVENT_OBJECT_LIVEREGIONCHANGED, window_[BetControl::StatusNote]); }))
        << "no live-region event for the counts";
    Type(L"9");
    ASSERT_TRUE(WaitFor([&] { return SendMessageW(window_[BetControl::Group6List], LB_GETCOUNT, 0, 0) == 90; }));
    PumpUntil([] { return true; });
    g_heard.clear();
    Click(window_[BetControl::CopyGroup6]);
    ASSERT_TRUE(WaitFor([&] { return TextOf(window_[BetControl::CopyNote]) == L"已复制组六 90 注，每行一注。"; }));
    EXPECT_TRUE(PumpUntil([&] { return Heard(EVENT_OBJECT_LIVEREGIONCHANGED, window_[BetControl::CopyNote]); }))
        << "no live-region event for the copy note";
    UnhookWinEvent(hook);
}

// The back-test window's charts: named by the table, a diagram described by the text
// its form writes (what it shows), and the description's change and the chart
// note's new text announced as a screen reader hears them.
TEST_F(Win32AccessibilityTest, TheChartsAreNamedDescribedAndTheirNoteAnnounced) {
    g_heard.clear();
    const HWINEVENTHOOK hook = SetWinEventHook(EVENT_OBJECT_DESCRIPTIONCHANGE, EVENT_OBJECT_LIVEREGIONCHANGED, nullptr,
                                               Hear, GetCurrentProcessId(), 0, WINEVENT_OUTOFCONTEXT);
    ASSERT_NE(hook, nullptr);
    PostMessageW(window_.Hwnd(), WM_COMMAND, MAKEWPARAM(Win32Ui::ChildId(Control::MenuBacktest), 0), 0);
    ASSERT_TRUE(WaitFor([&] {
        return window_.Backtest() != nullptr && GetForegroundWindow() == window_.Backtest() &&
               window_.Focused() == window_[BacktestControl::HistoryBox];
    }));
    CopyToClipboard(window_.Hwnd(), L"1 2 3\r\n4 5 6\r\n0 0 0\r\n9 9 8\r\n");
    PressWithControl('V');
    ASSERT_TRUE(WaitFor([&] { return !TextOf(window_[BacktestControl::HistoryBox]).empty(); }));
    Click(window_[BacktestControl::RunButton]);
    ASSERT_TRUE(WaitFor([&] { return RowCount(window_[BacktestControl::RowsTable]) == 3; }));
    for (const BacktestControl chart : {BacktestControl::RecordChart, BacktestControl::TrendChart}) {
        EXPECT_TRUE(PumpUntil([&] { return Heard(EVENT_OBJECT_DESCRIPTIONCHANGE, window_[chart]); }))
            << kFormBacktest.Row(chart).name << ": no description-change event";
    }
    const struct {
        BacktestControl chart;
        const char* name;
        const char* description_start;
    } kCharts[] = {
        {BacktestControl::RecordChart, "回测记录图", "回测记录图：共 3 期，成立 "},
        {BacktestControl::TrendChart, "走势图", "走势图：共 4 期开奖，"},
    };
    const bool annotated = AnnotationWorks(window_.Backtest());
    if (!annotated) std::printf("No Dynamic Annotation here: the charts' descriptions and role are not checked.\n");
    for (const auto& row : kCharts) {
        SCOPED_TRACE(row.name);
        const Accessible read = Read(window_[row.chart]);
        EXPECT_EQ(read.name, row.name);
        if (annotated) {
            EXPECT_EQ(read.description.rfind(row.description_start, 0), 0U) << read.description;
            EXPECT_EQ(read.role, ROLE_SYSTEM_DIAGRAM);
        }
    }

    // A key on the focused chart: the note says the row, announced as the live
    // notes are.
    PumpUntil([] { return true; });
    g_heard.clear();
    const HWND record = window_[BacktestControl::RecordChart];
    // A click beside the plot, where no row is: the focus and nothing else.
    RECT chart_rect{};
    GetWindowRect(record, &chart_rect);
    ClickAt(record, POINT{chart_rect.left + 4, (chart_rect.top + chart_rect.bottom) / 2});
    ASSERT_TRUE(WaitFor([&] { return window_.Focused() == record; }));
    Press(VK_HOME);
    EXPECT_TRUE(
        WaitFor([&] { return TextOf(window_[BacktestControl::ChartNote]).starts_with(L"第 1 期：开奖 1 2 3"); }));
    EXPECT_TRUE(PumpUntil([&] { return Heard(EVENT_OBJECT_LIVEREGIONCHANGED, window_[BacktestControl::ChartNote]); }))
        << "no live-region event for the chart note";
    UnhookWinEvent(hook);
    PostMessageW(window_.Backtest(), WM_SYSCOMMAND, SC_CLOSE, 0);
    EXPECT_TRUE(WaitFor([&] { return !IsWindowVisible(window_.Backtest()); }));
}
