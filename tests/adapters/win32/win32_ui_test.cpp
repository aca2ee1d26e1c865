// End-to-end tests of the Win32 window: the real window, handlers and message loop
// run on a thread of their own and are driven through keyboard and mouse input
// (SendInput) and the clipboard, as a user drives them; DuanZu.exe itself is
// started as a child process for its start-up and shut-down.
#include <windows.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cstdlib>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "adapters/win32/wide_text.h"
#include "adapters/win32/win32_ui.h"
#include "tests/adapters/win32/win32_driver.h"
#include "tests/common/worked_runs.h"
#include "window/drawn_characters.h"
#include "window/form_layout.h"

namespace {

using namespace win32_driver;

class Win32WindowTest : public ::testing::Test {
  protected:
    void SetUp() override {
        ASSERT_NE(window_.Hwnd(), nullptr) << window_.Error();
        // Keys go to the foreground window's thread.
        ASSERT_TRUE(WaitFor([&] { return GetForegroundWindow() == window_.Hwnd(); }));
        ASSERT_TRUE(WaitFor([&] { return window_.Focused() == window_[Control::Text1]; }));
    }

    // Waits until `control` has the focus.
    ::testing::AssertionResult FocusIn(Control control) {
        if (WaitFor([&] { return window_.Focused() == window_[control]; })) return ::testing::AssertionSuccess();
        const HWND focused = window_.Focused();
        return ::testing::AssertionFailure()
               << "the focus is not in " << NameOf(control) << " but in a " << Narrow(ClassOf(focused)) << " \""
               << Narrow(TextOf(focused)) << "\"; the window is "
               << (GetForegroundWindow() == window_.Hwnd() ? "" : "not ") << "the foreground window";
    }

    // Waits until `box` shows `text`.
    ::testing::AssertionResult Shows(Control box, std::string_view text) {
        const std::wstring expected = Widen(text);
        if (WaitFor([&] { return TextOf(window_[box]) == expected; })) return ::testing::AssertionSuccess();
        return ::testing::AssertionFailure()
               << NameOf(box) << " shows \"" << Narrow(TextOf(window_[box])) << "\" instead of \"" << text << "\"";
    }

    std::string TextIn(Control box) { return Narrow(TextOf(window_[box])); }

    MessageBoxSeen CloseMessageBox() { return win32_driver::CloseMessageBox(window_); }

    // Enters a draw digit into the focused box: typed when it is one character,
    // pasted with Ctrl+V otherwise (typing would move the focus on after the first).
    void Enter(std::string_view draw) {
        if (draw.size() == 1) return Type(Widen(draw));
        CopyToClipboard(window_.Hwnd(), Widen(draw));
        Send({Key(VK_CONTROL, false), Key('V', false), Key('V', true), Key(VK_CONTROL, true)});
    }

    void EnterDraw(const std::array<std::string_view, 3>& draw) {
        ASSERT_TRUE(FocusIn(Control::Text1));
        Enter(draw[0]);
        ASSERT_TRUE(FocusIn(Control::Text2));
        Enter(draw[1]);
        ASSERT_TRUE(FocusIn(Control::Text3));
        Enter(draw[2]);
        ASSERT_TRUE(FocusIn(Control::Command5));
    }

    WindowThread window_;
};

struct ControlRow {
    Control control;
    const wchar_t* window_class;
    const char* caption;
    RECT at_96_dpi;  // left, top, right, bottom in pixels; a label's size is its caption's
    bool tab_stop;
};

// The window as the user sees it at 96 dots per inch, worked out from the twips of
// its design (15 twips a pixel).
const ControlRow kControlRows[] = {
    {Control::Label7, L"Static", "开奖号：", {8, 16, 0, 0}, false},
    {Control::Text1, L"Edit", "", {64, 8, 97, 28}, true},
    {Control::Text2, L"Edit", "", {104, 8, 137, 28}, true},
    {Control::Text3, L"Edit", "", {144, 8, 177, 28}, true},
    {Control::Command5, L"Button", "段  组", {184, 8, 265, 28}, true},
    {Control::Command1, L"Button", "清空", {272, 8, 353, 28}, true},
    {Control::Label8, L"Static", "断  组：", {8, 40, 0, 0}, false},
    {Control::Text6, L"Edit", "", {64, 40, 353, 60}, true},
    {Control::Command3, L"Button", "Command3", {824, 16, 905, 49}, true},
};

// The size of `control`'s caption in its own font.
SIZE CaptionSize(HWND control) {
    const HDC dc = GetDC(control);
    const HGDIOBJ old = SelectObject(dc, reinterpret_cast<HFONT>(SendMessageW(control, WM_GETFONT, 0, 0)));
    const std::wstring caption = TextOf(control);
    SIZE size{};
    GetTextExtentPoint32W(dc, caption.c_str(), static_cast<int>(caption.size()), &size);
    SelectObject(dc, old);
    ReleaseDC(control, dc);
    return size;
}

// Also run on a display of 144 dots per inch (see CMakeLists.txt).
TEST_F(Win32WindowTest, StartsCentredWithItsLayoutScaledToItsDpi) {
    const HWND hwnd = window_.Hwnd();
    const UINT dpi = GetDpiForWindow(hwnd);
    if (const char* expected_dpi = std::getenv("DUANZU_EXPECTED_DPI")) {
        ASSERT_EQ(dpi, static_cast<UINT>(std::atoi(expected_dpi))) << "the display's DPI was not set";
    }
    EXPECT_EQ(Narrow(TextOf(hwnd)), "段组");

    RECT client;
    GetClientRect(hwnd, &client);
    ExpectRect(client, ScaledFrom96({0, 0, 360, 69}, dpi), "client area");

    // Not resizable; minimise and close allowed.
    const LONG style = GetWindowLongW(hwnd, GWL_STYLE);
    EXPECT_EQ(style & (WS_THICKFRAME | WS_MAXIMIZEBOX), 0);
    EXPECT_EQ(style & (WS_MINIMIZEBOX | WS_SYSMENU), WS_MINIMIZEBOX | WS_SYSMENU);

    MONITORINFO monitor{};
    monitor.cbSize = sizeof monitor;
    GetMonitorInfoW(MonitorFromPoint(POINT{0, 0}, MONITOR_DEFAULTTOPRIMARY), &monitor);
    RECT frame;
    GetWindowRect(hwnd, &frame);
    EXPECT_LE(std::abs((frame.left - monitor.rcWork.left) - (monitor.rcWork.right - frame.right)), 1);
    EXPECT_LE(std::abs((frame.top - monitor.rcWork.top) - (monitor.rcWork.bottom - frame.bottom)), 1);

    // The title bar's and task bar's icons, each of the size the system asks for.
    for (const auto& [which, metric] : {std::pair{ICON_BIG, SM_CXICON}, std::pair{ICON_SMALL, SM_CXSMICON}}) {
        const auto icon = reinterpret_cast<HICON>(SendMessageW(hwnd, WM_GETICON, which, 0));
        ICONINFO info{};
        ASSERT_TRUE(icon != nullptr && GetIconInfo(icon, &info)) << "icon " << which;
        BITMAP bitmap{};
        GetObjectW(info.hbmColor != nullptr ? info.hbmColor : info.hbmMask, sizeof bitmap, &bitmap);
        EXPECT_EQ(bitmap.bmWidth, GetSystemMetricsForDpi(metric, dpi)) << "icon " << which;
        DeleteObject(info.hbmColor);
        DeleteObject(info.hbmMask);
    }

    for (const ControlRow& row : kControlRows) {
        const HWND control = window_[row.control];
        SCOPED_TRACE(NameOf(row.control));
        EXPECT_EQ(ClassOf(control), row.window_class);
        EXPECT_EQ(Narrow(TextOf(control)), row.caption);
        EXPECT_TRUE(IsWindowVisible(control));  // Command3 too: out of sight, not hidden
        EXPECT_EQ((GetWindowLongW(control, GWL_STYLE) & WS_TABSTOP) != 0, row.tab_stop);
        RECT expected = ScaledFrom96(row.at_96_dpi, dpi);
        if (std::wstring_view(row.window_class) == L"Static") {
            // Sized to the caption in the label's font, wherever the design's figures
            // came from.
            const SIZE size = CaptionSize(control);
            EXPECT_GT(size.cx, 0);
            expected.right = expected.left + size.cx;
            expected.bottom = expected.top + size.cy;
        }
        ExpectRect(RectInParent(control), expected, NameOf(row.control));
    }
    EXPECT_GE(RectInParent(window_[Control::Command3]).left, client.right);
    EXPECT_EQ(window_.Focused(), window_[Control::Text1]);
}

// The message font's size, in the message font's own face where that has every
// glyph the windows draw (Chinese Windows), else in a Chinese face that has them
// all: under Wine the message font ("MS Shell Dlg") has no Chinese, and the face
// the font mapper gives it for the Chinese character set no Latin letters or
// digits. Also run at 144 dots per inch.
TEST_F(Win32WindowTest, CaptionsUseTheMessageFontSizeInAFaceWithEveryGlyph) {
    NONCLIENTMETRICSW metrics{};
    metrics.cbSize = sizeof metrics;
    ASSERT_TRUE(SystemParametersInfoForDpi(SPI_GETNONCLIENTMETRICS, sizeof metrics, &metrics, 0,
                                           GetDpiForWindow(window_.Hwnd())));
    const std::wstring drawn = Widen(kDrawnCharacters);
    for (const ControlLayout& layout : kFormDzControls) {
        if (layout.kind == ControlKind::MenuItem) continue;  // drawn by the system's menus
        SCOPED_TRACE(layout.name.data());
        const HWND control = window_[layout.id.As<Control>()];
        const auto font = reinterpret_cast<HFONT>(SendMessageW(control, WM_GETFONT, 0, 0));
        ASSERT_NE(font, nullptr);
        LOGFONTW asked{};
        ASSERT_EQ(GetObjectW(font, sizeof asked, &asked), static_cast<int>(sizeof asked));
        EXPECT_EQ(asked.lfHeight, metrics.lfMessageFont.lfHeight);
        EXPECT_EQ(asked.lfWeight, metrics.lfMessageFont.lfWeight);

        // The face drawn has a glyph of its own for every character the windows'
        // words hold, the captions' among them.
        const HDC dc = GetDC(control);
        const HGDIOBJ old = SelectObject(dc, font);
        std::vector<WORD> glyphs(drawn.size());
        GetGlyphIndicesW(dc, drawn.c_str(), static_cast<int>(drawn.size()), glyphs.data(), GGI_MARK_NONEXISTING_GLYPHS);
        wchar_t face[LF_FACESIZE] = {};
        GetTextFaceW(dc, LF_FACESIZE, face);
        SelectObject(dc, old);
        ReleaseDC(control, dc);
        for (std::size_t i = 0; i < drawn.size(); ++i) {
            EXPECT_NE(glyphs[i], 0xFFFF) << "no glyph for U+" << std::hex << static_cast<int>(drawn[i]) << " in "
                                         << Narrow(face);
        }
        if (std::wstring_view(asked.lfFaceName) != metrics.lfMessageFont.lfFaceName) {
            // Another face only because the message font's lacks some.
            LOGFONTW message = metrics.lfMessageFont;
            const HFONT message_font = CreateFontIndirectW(&message);
            const HDC message_dc = GetDC(control);
            const HGDIOBJ previous = SelectObject(message_dc, message_font);
            std::vector<WORD> message_glyphs(drawn.size());
            GetGlyphIndicesW(message_dc, drawn.c_str(), static_cast<int>(drawn.size()), message_glyphs.data(),
                             GGI_MARK_NONEXISTING_GLYPHS);
            SelectObject(message_dc, previous);
            ReleaseDC(control, message_dc);
            DeleteObject(message_font);
            EXPECT_NE(std::find(message_glyphs.begin(), message_glyphs.end(), WORD{0xFFFF}), message_glyphs.end())
                << "the message font has every glyph, yet " << Narrow(asked.lfFaceName) << " was chosen";
        }
    }
}

TEST_F(Win32WindowTest, OneDigitPerBoxCarriesTheFocusToCommand5) {
    Type(L"1");
    EXPECT_TRUE(FocusIn(Control::Text2));
    // Deleting is a change too: back in Text1 (Shift+Tab selects its text), Backspace
    // empties it and the focus moves on again.
    PressShifted(VK_TAB);
    ASSERT_TRUE(FocusIn(Control::Text1));
    Press(VK_BACK);
    EXPECT_TRUE(Shows(Control::Text1, ""));
    EXPECT_TRUE(FocusIn(Control::Text2));
    PressShifted(VK_TAB);
    ASSERT_TRUE(FocusIn(Control::Text1));

    Type(L"1");
    EXPECT_TRUE(FocusIn(Control::Text2));
    Type(L"2");
    EXPECT_TRUE(FocusIn(Control::Text3));
    Type(L"3");
    EXPECT_TRUE(FocusIn(Control::Command5));
    EXPECT_EQ(TextIn(Control::Text1), "1");
    EXPECT_EQ(TextIn(Control::Text2), "2");
    EXPECT_EQ(TextIn(Control::Text3), "3");
    EXPECT_EQ(TextIn(Control::Text6), "") << "typing runs no command";

    Press(VK_SPACE);  // the key that presses a focused button
    EXPECT_TRUE(Shows(Control::Text6, "36-874-01259"));
    EXPECT_TRUE(FocusIn(Control::Command5));
}

// The focus order of the design, from Text1 round to Text1.
const std::array<Control, 7> kTabOrder = {Control::Text1,    Control::Text2,    Control::Text3,   Control::Text6,
                                          Control::Command3, Control::Command5, Control::Command1};

TEST_F(Win32WindowTest, TabAndShiftTabCycleThroughTheFocusOrder) {
    const auto& cycle = kTabOrder;
    for (std::size_t step = 1; step <= cycle.size(); ++step) {
        Press(VK_TAB);
        ASSERT_TRUE(FocusIn(cycle[step % cycle.size()]));
    }
    for (std::size_t step = cycle.size(); step-- > 0;) {
        PressShifted(VK_TAB);
        ASSERT_TRUE(FocusIn(cycle[step]));
    }
}

TEST_F(Win32WindowTest, EnterAndEscPressNoButtonWhereverTheFocusIs) {
    ASSERT_NO_FATAL_FAILURE(EnterDraw({"1", "2", "3"}));
    // Round the whole cycle from Command5; a button pressed by Enter or Esc would
    // show a line in Text6, empty the boxes or open a message box that stops the Tab.
    const auto& cycle = kTabOrder;
    std::size_t at = std::find(cycle.begin(), cycle.end(), Control::Command5) - cycle.begin();
    for (std::size_t step = 0; step < cycle.size(); ++step) {
        SCOPED_TRACE(NameOf(cycle[at]));
        Press(VK_RETURN);
        Press(VK_ESCAPE);
        Press(VK_TAB);
        at = (at + 1) % cycle.size();
        ASSERT_TRUE(FocusIn(cycle[at]));
    }
    EXPECT_EQ(window_.MessageBoxWindow(), nullptr);
    EXPECT_EQ(TextIn(Control::Text6), "");
    EXPECT_EQ(TextIn(Control::Text1), "1");
    EXPECT_EQ(TextIn(Control::Text2), "2");
    EXPECT_EQ(TextIn(Control::Text3), "3");
}

TEST_F(Win32WindowTest, ClearEmptiesTheBoxesAndReturnsTheFocusToText1) {
    ASSERT_NO_FATAL_FAILURE(EnterDraw({"1", "2", "3"}));
    Press(VK_SPACE);
    ASSERT_TRUE(Shows(Control::Text6, "36-874-01259"));
    for (const char* boxes : {"filled", "already empty"}) {
        SCOPED_TRACE(boxes);
        Click(window_[Control::Command1]);
        EXPECT_TRUE(Shows(Control::Text1, ""));
        EXPECT_TRUE(Shows(Control::Text2, ""));
        EXPECT_TRUE(Shows(Control::Text3, ""));
        EXPECT_TRUE(FocusIn(Control::Text1));
        EXPECT_EQ(TextIn(Control::Text6), "36-874-01259") << "the last line stays";
    }
}

TEST_F(Win32WindowTest, DrawWithoutACandidateShowsTheOwnedMessageBoxThenTheLine) {
    ASSERT_NO_FATAL_FAILURE(EnterDraw({"2", "2", "2"}));
    Press(VK_SPACE);
    const MessageBoxSeen seen = CloseMessageBox();
    EXPECT_EQ(seen.title, "系统提示");
    EXPECT_EQ(seen.text, "无法段组！");
    EXPECT_EQ(seen.owner, window_.Hwnd());
    EXPECT_TRUE(seen.window_disabled);
    EXPECT_FALSE(seen.has_icon);
    EXPECT_TRUE(Shows(Control::Text6, "36-72-014589"));
    EXPECT_EQ(window_.MessageBoxWindow(), nullptr) << "a second message box";
    EXPECT_TRUE(FocusIn(Control::Command5)) << "the focus comes back where it was";
}

TEST_F(Win32WindowTest, AnErrorIsReportedAndTheWindowGoesOn) {
    // Empty boxes: the conversion of Text2, the first one made, fails.
    Click(window_[Control::Command5]);
    const MessageBoxSeen seen = CloseMessageBox();
    EXPECT_EQ(seen.title, "段组");
    EXPECT_EQ(seen.text, "第二个开奖号是空的。请输入 -32768 到 32767 之间的整数。");
    EXPECT_EQ(seen.owner, window_.Hwnd());
    EXPECT_TRUE(seen.window_disabled);
    EXPECT_TRUE(seen.warning_icon);
    EXPECT_TRUE(FocusIn(Control::Command5));
    EXPECT_EQ(TextIn(Control::Text6), "");

    Click(window_[Control::Text1]);
    ASSERT_NO_FATAL_FAILURE(EnterDraw({"1", "2", "3"}));
    Press(VK_SPACE);
    EXPECT_TRUE(Shows(Control::Text6, "36-874-01259"));
}

TEST_F(Win32WindowTest, TheFocusComesBackToItsControlWhenTheWindowIsActivatedAgain) {
    Type(L"1");
    Type(L"2");
    ASSERT_TRUE(FocusIn(Control::Text3));

    // Another program's window takes over, then the user comes back.
    const HWND other = CreateWindowExW(0, L"Static", L"other", WS_OVERLAPPEDWINDOW | WS_VISIBLE, 0, 0, 200, 100,
                                       nullptr, nullptr, GetModuleHandleW(nullptr), nullptr);
    ASSERT_NE(other, nullptr);
    SetForegroundWindow(other);
    EXPECT_TRUE(WaitFor([&] { return GetForegroundWindow() == other; }));
    SetForegroundWindow(window_.Hwnd());
    EXPECT_TRUE(WaitFor([&] { return GetForegroundWindow() == window_.Hwnd(); }));
    EXPECT_TRUE(FocusIn(Control::Text3));
    DestroyWindow(other);

    Type(L"3");
    EXPECT_TRUE(FocusIn(Control::Command5));
}

TEST_F(Win32WindowTest, CutGroupLinesOfWorkedDraws) {
    for (const WorkedRun& row : kWorkedRuns) {
        SCOPED_TRACE(row.name);
        Click(window_[Control::Command1]);
        ASSERT_NO_FATAL_FAILURE(EnterDraw({row.draw[0], row.draw[1], row.draw[2]}));
        Press(VK_SPACE);
        if (!row.group_at_message.empty()) {
            const MessageBoxSeen seen = CloseMessageBox();
            EXPECT_EQ(seen.text, "无法段组！");
            EXPECT_FALSE(seen.has_icon);
        }
        EXPECT_TRUE(Shows(Control::Text6, row.line));
        EXPECT_EQ(window_.MessageBoxWindow(), nullptr) << "a second message box";
    }
}

// Closed from outside (End task, another program's WM_CLOSE) while "无法段组！" is
// open: the window and its thread end, and no box appears after it.
TEST_F(Win32WindowTest, ClosingWhileAMessageBoxIsOpenEndsCleanly) {
    // Counts the dialog boxes the window thread makes from now on.
    static int boxes_made = 0;
    boxes_made = 0;
    const HHOOK hook = SetWindowsHookExW(
        WH_CBT,
        [](int code, WPARAM wparam, LPARAM lparam) -> LRESULT {
            if (code == HCBT_CREATEWND && ClassOf(reinterpret_cast<HWND>(wparam)) == L"#32770") ++boxes_made;
            return CallNextHookEx(nullptr, code, wparam, lparam);
        },
        nullptr, window_.ThreadId());
    ASSERT_NE(hook, nullptr);
    ASSERT_NO_FATAL_FAILURE(EnterDraw({"2", "2", "2"}));
    Press(VK_SPACE);
    HWND box = nullptr;
    ASSERT_TRUE(WaitFor([&] { return (box = window_.MessageBoxWindow()) != nullptr; }));
    PostMessageW(window_.Hwnd(), WM_CLOSE, 0, 0);
    EXPECT_TRUE(window_.Ended()) << "the window thread is still in its message loop";
    EXPECT_FALSE(IsWindow(window_.Hwnd()));
    EXPECT_EQ(boxes_made, 1) << "a box appeared after the close";
    UnhookWindowsHookEx(hook);
}

// A focus move that Windows refuses is reported, not ignored: a disabled Text2 cannot
// take the focus that a change of Text1 moves on to it.
TEST_F(Win32WindowTest, AFocusMoveWindowsRefusesIsReported) {
    EnableWindow(window_[Control::Text2], FALSE);
    Type(L"1");
    const MessageBoxSeen seen = CloseMessageBox();
    EXPECT_EQ(seen.title, "段组");
    EXPECT_EQ(seen.text.rfind("这一步没有完成，出现了意外的错误：SetFocus", 0), 0u) << seen.text;
    EXPECT_TRUE(seen.warning_icon);
    EXPECT_TRUE(Shows(Control::Text1, "1"));
    EnableWindow(window_[Control::Text2], TRUE);
}

// Texts that are no UTF-8 reach Windows with U+FFFD in place of the bad bytes: a
// report quoting a bad paste is shown, never lost.
TEST(WideText, ConvertsLenientlyBothWays) {
    EXPECT_EQ(Widen("\xFF"
                    "1\xE6\xAE\xB5"),
              L"\uFFFD"
              L"1\u6BB5");
    EXPECT_EQ(Narrow(std::wstring(L"1") + wchar_t(0xD800)), "1\uFFFD");
    EXPECT_EQ(Narrow(Widen("开奖号：")), "开奖号：");
}

TEST_F(Win32WindowTest, Command3ReachedByTabShowsThePairAndTheRest) {
    ASSERT_NO_FATAL_FAILURE(EnterDraw({"1", "2", "3"}));
    Press(VK_SPACE);
    ASSERT_TRUE(Shows(Control::Text6, "36-874-01259"));
    Click(window_[Control::Text6]);
    ASSERT_TRUE(FocusIn(Control::Text6));
    // The result box is editable and nothing reacts to its edits.
    Type(L"x");
    EXPECT_TRUE(WaitFor([&] { return TextIn(Control::Text6).find('x') != std::string::npos; }));
    EXPECT_EQ(window_.Focused(), window_[Control::Text6]);
    Press(VK_TAB);
    ASSERT_TRUE(FocusIn(Control::Command3));
    Press(VK_SPACE);
    EXPECT_TRUE(Shows(Control::Text6, "36-874-01245789"));
    EXPECT_TRUE(FocusIn(Control::Command3)) << "a command never moves the focus";
}

// DuanZu.exe itself: it starts with its window centred and the focus in Text1, and
// closing the window ends the process.
TEST(DuanZuExe, StartsItsWindowAndEndsWhenItIsClosed) {
    std::wstring command = L"\"" + Widen(DUANZU_EXE) + L"\"";
    STARTUPINFOW startup{};
    startup.cb = sizeof startup;
    PROCESS_INFORMATION process{};
    ASSERT_TRUE(
        CreateProcessW(nullptr, command.data(), nullptr, nullptr, FALSE, 0, nullptr, nullptr, &startup, &process))
        << "cannot start " << DUANZU_EXE;
    HWND hwnd = nullptr;
    EXPECT_TRUE(WaitFor([&] {
        hwnd = FindWindowW(Win32Ui::ClassNameOf(kFormDz).c_str(), L"段组");
        if (hwnd == nullptr || !IsWindowVisible(hwnd)) return false;
        DWORD owner_process = 0;
        GetWindowThreadProcessId(hwnd, &owner_process);
        return owner_process == process.dwProcessId;
    }));
    if (hwnd != nullptr) {
        const HWND text1 = GetDlgItem(hwnd, Win32Ui::ChildId(Control::Text1));
        EXPECT_TRUE(WaitFor([&] {
            GUITHREADINFO info{};
            info.cbSize = sizeof info;
            return GetGUIThreadInfo(process.dwThreadId, &info) && info.hwndFocus == text1;
        })) << "the focus is not in Text1";
        // (Its icons are checked in-process above: Wine answers WM_GETICON from
        // another process with 0 whatever the window holds.)
        RECT client;
        GetClientRect(hwnd, &client);
        EXPECT_EQ(client.right, ScaledFrom96({0, 0, 360, 69}, GetDpiForWindow(hwnd)).right);
        PostMessageW(hwnd, WM_CLOSE, 0, 0);
    }
    const bool ended = WaitForSingleObject(process.hProcess, kPatienceMs) == WAIT_OBJECT_0;
    EXPECT_TRUE(ended) << "closing the window does not end the process";
    DWORD exit_code = 1;
    GetExitCodeProcess(process.hProcess, &exit_code);
    EXPECT_EQ(exit_code, 0u);
    if (!ended) TerminateProcess(process.hProcess, 1);
    CloseHandle(process.hThread);
    CloseHandle(process.hProcess);
}

}  // namespace
