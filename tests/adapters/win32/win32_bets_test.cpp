// End-to-end tests of the Win32 bet window "断组投注": opened from the main window by
// its context menu, its system menu and its key, laid out from its table, filled,
// copied from, typed into wrongly, closed and opened again, all driven through
// keyboard and mouse input (SendInput) and the clipboard as a user drives them.
#include <windows.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <string_view>
#include <vector>

#include "adapters/win32/wide_text.h"
#include "adapters/win32/win32_ui.h"
#include "tests/adapters/win32/win32_driver.h"
#include "tests/adapters/win32/win32_pixels.h"
#include "window/bets_layout.h"
#include "window/form_layout.h"

namespace {

using namespace win32_driver;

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

const char* NameOf(BetControl control) { return kFormBets.Row(control).name.data(); }

// The visible popup menu of the window thread (class #32768), if any.
HWND PopupMenuOf(DWORD thread_id) {
    HWND found = nullptr;
    EnumThreadWindows(
        thread_id,
        [](HWND window, LPARAM result) -> BOOL {
            if (!IsWindowVisible(window) || ClassOf(window) != L"#32768") return TRUE;
            *reinterpret_cast<HWND*>(result) = window;
            return FALSE;
        },
        reinterpret_cast<LPARAM>(&found));
    return found;
}

// The texts of a menu's entries, separators as "".
std::vector<std::wstring> EntriesOf(HMENU menu) {
    std::vector<std::wstring> entries;
    const int count = GetMenuItemCount(menu);
    for (int i = 0; i < count; ++i) {
        wchar_t text[128] = {};
        GetMenuStringW(menu, static_cast<UINT>(i), text, 128, MF_BYPOSITION);
        entries.emplace_back(text);
    }
    return entries;
}

class Win32BetsTest : public ::testing::Test {
  protected:
    void SetUp() override {
        ASSERT_NE(window_.Hwnd(), nullptr) << window_.Error();
        ASSERT_TRUE(WaitFor([&] { return GetForegroundWindow() == window_.Hwnd(); }));
        ASSERT_TRUE(WaitFor([&] { return window_.Focused() == window_[Control::Text1]; }));
    }

    // Draw 1, 2, 3 typed and "段  组" pressed by its key: Text6 shows 36-874-01259 and
    // the focus stays on Command5.
    void CutGroup123() {
        Type(L"123");
        ASSERT_TRUE(WaitFor([&] { return window_.Focused() == window_[Control::Command5]; }));
        Press(VK_SPACE);
        ASSERT_TRUE(WaitFor([&] { return TextOf(window_[Control::Text6]) == L"36-874-01259"; }));
    }

    // Waits until the bet window is shown and active with the focus in its input box.
    ::testing::AssertionResult BetsOpen() {
        if (WaitFor([&] {
                const HWND bets = window_.Bets();
                return bets != nullptr && IsWindowVisible(bets) && GetForegroundWindow() == bets &&
                       window_.Focused() == window_[BetControl::InputBox];
            })) {
            return ::testing::AssertionSuccess();
        }
        return ::testing::AssertionFailure() << "the bet window is not open and active with the focus in its input box";
    }

    // Waits until `control` of the bet window shows `text`.
    ::testing::AssertionResult Shows(BetControl control, std::string_view text) {
        const std::wstring expected = Widen(text);
        if (WaitFor([&] { return TextOf(window_[control]) == expected; })) return ::testing::AssertionSuccess();
        return ::testing::AssertionFailure() << NameOf(control) << " shows \"" << Narrow(TextOf(window_[control]))
                                             << "\" instead of \"" << text << "\"";
    }

    ::testing::AssertionResult FocusIn(BetControl control) {
        if (WaitFor([&] { return window_.Focused() == window_[control]; })) return ::testing::AssertionSuccess();
        return ::testing::AssertionFailure()
               << "the focus is not in " << NameOf(control) << " but in a " << Narrow(ClassOf(window_.Focused()))
               << " \"" << Narrow(TextOf(window_.Focused())) << "\"";
    }

    // A free spot of the main window's client area, between the two rows of controls.
    POINT FreeSpotOfTheMainWindow() const {
        POINT at{ScaledFrom96({200, 34, 200, 34}, GetDpiForWindow(window_.Hwnd())).left,
                 ScaledFrom96({200, 34, 200, 34}, GetDpiForWindow(window_.Hwnd())).top};
        ClientToScreen(window_.Hwnd(), &at);
        return at;
    }

    // Chooses the open popup menu's entry "断组投注" by its access key, after checking
    // what the menu shows.
    void ChooseBetsFromThePopupMenu() {
        HWND popup = nullptr;
        ASSERT_TRUE(WaitFor([&] { return (popup = PopupMenuOf(window_.ThreadId())) != nullptr; })) << "no menu opens";
        const auto menu = reinterpret_cast<HMENU>(SendMessageW(popup, MN_GETHMENU, 0, 0));
        const std::vector<std::wstring> entries = EntriesOf(menu);
        EXPECT_NE(std::find(entries.begin(), entries.end(), L"断组投注(&B)…\tCtrl+B"), entries.end());
        Type(L"b");
        EXPECT_TRUE(WaitFor([&] { return !IsWindowVisible(popup); })) << "the menu stays open";
    }

    WindowThread window_;
};

TEST_F(Win32BetsTest, OpensFromTheContextMenuOfTheMainWindow) {
    ASSERT_NO_FATAL_FAILURE(CutGroup123());
    EXPECT_EQ(window_.Bets(), nullptr) << "the bet window is built on its first open only";
    ClickAt(window_.Hwnd(), FreeSpotOfTheMainWindow(), true);
    ASSERT_NO_FATAL_FAILURE(ChooseBetsFromThePopupMenu());
    ASSERT_TRUE(BetsOpen());
    EXPECT_EQ(Narrow(TextOf(window_.Bets())), "断组投注");
    EXPECT_EQ(GetWindow(window_.Bets(), GW_OWNER), window_.Hwnd());
    EXPECT_TRUE(Shows(BetControl::InputBox, "36-874-01259"));
}

// Where no box has the focus (a box has its own context menu); the menu opens at
// the focused control.
TEST_F(Win32BetsTest, OpensFromTheContextMenuByShiftF10AndTheMenuKey) {
    ASSERT_NO_FATAL_FAILURE(CutGroup123());
    for (const bool menu_key : {false, true}) {
        SCOPED_TRACE(menu_key ? "the menu key" : "Shift+F10");
        ASSERT_EQ(window_.Focused(), window_[Control::Command5]);
        if (menu_key) {
            Press(VK_APPS);
        } else {
            PressShifted(VK_F10);
        }
        ASSERT_NO_FATAL_FAILURE(ChooseBetsFromThePopupMenu());
        ASSERT_TRUE(BetsOpen());
        EXPECT_TRUE(Shows(BetControl::InputBox, "36-874-01259"));
        Send({Key(VK_MENU, false), Key(VK_F4, false), Key(VK_F4, true), Key(VK_MENU, true)});
        ASSERT_TRUE(WaitFor([&] { return !IsWindowVisible(window_.Bets()); }));
        ASSERT_TRUE(WaitFor([&] { return window_.Focused() == window_[Control::Command5]; }));
    }
}

TEST_F(Win32BetsTest, OpensFromTheSystemMenu) {
    const std::vector<std::wstring> entries = EntriesOf(GetSystemMenu(window_.Hwnd(), FALSE));
    ASSERT_GE(entries.size(), 3u);
    EXPECT_EQ(entries[entries.size() - 3], L"") << "a separator before the window's entries";
    EXPECT_EQ(entries[entries.size() - 2], L"断组投注(&B)…\tCtrl+B");
    EXPECT_EQ(entries.back(), L"回测(&H)…");
    ASSERT_NO_FATAL_FAILURE(CutGroup123());
    Send({Key(VK_MENU, false), Key(VK_SPACE, false), Key(VK_SPACE, true), Key(VK_MENU, true)});
    ASSERT_NO_FATAL_FAILURE(ChooseBetsFromThePopupMenu());
    ASSERT_TRUE(BetsOpen());
    EXPECT_TRUE(Shows(BetControl::InputBox, "36-874-01259"));
}

TEST_F(Win32BetsTest, OpensByItsKeyWhereverTheFocusIsInTheMainWindow) {
    PressWithControl('B');  // from Text1, an empty result box
    ASSERT_TRUE(BetsOpen());
    EXPECT_TRUE(Shows(BetControl::InputBox, ""));
    EXPECT_EQ(TextOf(window_[Control::Text1]), L"") << "the key types nothing into the box";
}

// The height `control`'s text takes in its font, wrapped at its width as a static
// text wraps it.
int WrappedHeight(HWND control) {
    RECT box{};
    GetClientRect(control, &box);
    const std::wstring text = TextOf(control);
    const HDC dc = GetDC(control);
    const HGDIOBJ old = SelectObject(dc, reinterpret_cast<HGDIOBJ>(SendMessageW(control, WM_GETFONT, 0, 0)));
    DrawTextW(dc, text.c_str(), -1, &box, DT_CALCRECT | DT_WORDBREAK | DT_EXPANDTABS | DT_NOPREFIX);
    SelectObject(dc, old);
    ReleaseDC(control, dc);
    return box.bottom - box.top;
}

}  // namespace

namespace bets_layout {

struct ControlRow {
    BetControl control;
    const wchar_t* window_class;
    const char* caption;
    RECT at_96_dpi;  // left, top, right, bottom in pixels; a label's size is its caption's
    bool tab_stop;
};

// The bet window at 96 dots per inch, worked out from the twips of its table (15
// twips a pixel): a client area of 600 x 510, the plan and each condition's figures
// side by side at the top, the separator button beside the groups, the status note,
// three lists of 188 x 220 side by side with their labels above and copy buttons
// below, and the copy note at the bottom.
const ControlRow kControlRows[] = {
    {BetControl::LabelInput, L"Static", "断组或条件（每行一个）：", {8, 8, 0, 0}, false},
    {BetControl::InputBox, L"Edit", "", {8, 24, 296, 104}, true},
    {BetControl::LabelConditions, L"Static", "每个条件：", {304, 8, 0, 0}, false},
    {BetControl::ConditionsList, L"ListBox", nullptr, {304, 24, 592, 104}, true},
    {BetControl::SeparatorButton, L"Button", "分隔：换行", {8, 112, 172, 132}, true},
    {BetControl::GroupsNote, L"Static", nullptr, {180, 114, 592, 132}, false},
    {BetControl::StatusNote, L"Static", nullptr, {8, 140, 592, 200}, false},
    {BetControl::LabelStraight, L"Static", "直选", {8, 208, 0, 0}, false},
    {BetControl::StraightList, L"ListBox", nullptr, {8, 224, 196, 444}, true},
    {BetControl::CopyStraight, L"Button", "复制直选", {8, 452, 196, 476}, true},
    {BetControl::LabelGroup3, L"Static", "组三", {206, 208, 0, 0}, false},
    {BetControl::Group3List, L"ListBox", nullptr, {206, 224, 394, 444}, true},
    {BetControl::CopyGroup3, L"Button", "复制组三", {206, 452, 394, 476}, true},
    {BetControl::LabelGroup6, L"Static", "组六", {404, 208, 0, 0}, false},
    {BetControl::Group6List, L"ListBox", nullptr, {404, 224, 592, 444}, true},
    {BetControl::CopyGroup6, L"Button", "复制组六", {404, 452, 592, 476}, true},
    {BetControl::CopyNote, L"Static", "", {8, 484, 592, 502}, false},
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

}  // namespace bets_layout

// Also run on a display of 144 dots per inch (see CMakeLists.txt).
TEST_F(Win32BetsTest, ControlsAtTheirPlacesScaledToTheDpiOverTheMainWindow) {
    PressWithControl('B');
    ASSERT_TRUE(BetsOpen());
    const HWND bets = window_.Bets();
    const UINT dpi = GetDpiForWindow(bets);
    EXPECT_EQ(dpi, GetDpiForWindow(window_.Hwnd()));

    RECT client;
    GetClientRect(bets, &client);
    ExpectRect(client, ScaledFrom96({0, 0, 600, 510}, dpi), "client area");
    // Not resizable, and no minimise box: it goes with its owner.
    const LONG style = GetWindowLongW(bets, GWL_STYLE);
    EXPECT_EQ(style & (WS_THICKFRAME | WS_MAXIMIZEBOX | WS_MINIMIZEBOX), 0);
    EXPECT_EQ(style & (WS_CAPTION | WS_SYSMENU), WS_CAPTION | WS_SYSMENU);
    EXPECT_NE(SendMessageW(bets, WM_GETICON, ICON_SMALL, 0), 0);

    // Centred over the main window, and on the work area.
    RECT frame;
    RECT owner;
    GetWindowRect(bets, &frame);
    GetWindowRect(window_.Hwnd(), &owner);
    EXPECT_LE(std::abs((frame.left - owner.left) - (owner.right - frame.right)), 1);
    EXPECT_LE(std::abs((frame.top - owner.top) - (owner.bottom - frame.bottom)), 1);
    MONITORINFO monitor{};
    monitor.cbSize = sizeof monitor;
    GetMonitorInfoW(MonitorFromWindow(bets, MONITOR_DEFAULTTONEAREST), &monitor);
    EXPECT_GE(frame.left, monitor.rcWork.left);
    EXPECT_GE(frame.top, monitor.rcWork.top);
    EXPECT_LE(frame.right, monitor.rcWork.right);
    EXPECT_LE(frame.bottom, monitor.rcWork.bottom);

    NONCLIENTMETRICSW metrics{};
    metrics.cbSize = sizeof metrics;
    ASSERT_TRUE(SystemParametersInfoForDpi(SPI_GETNONCLIENTMETRICS, sizeof metrics, &metrics, 0, dpi));
    for (const bets_layout::ControlRow& row : bets_layout::kControlRows) {
        const HWND control = window_[row.control];
        SCOPED_TRACE(NameOf(row.control));
        ASSERT_NE(control, nullptr);
        EXPECT_EQ(ClassOf(control), row.window_class);
        if (row.caption != nullptr) {
            EXPECT_EQ(Narrow(TextOf(control)), row.caption);
        }
        EXPECT_TRUE(IsWindowVisible(control));
        EXPECT_EQ((GetWindowLongW(control, GWL_STYLE) & WS_TABSTOP) != 0, row.tab_stop);
        RECT expected = ScaledFrom96(row.at_96_dpi, dpi);
        if (row.at_96_dpi.right == 0) {
            // A label: sized to its caption in its font.
            const SIZE size = bets_layout::CaptionSize(control);
            EXPECT_GT(size.cx, 0);
            expected.right = expected.left + size.cx;
            expected.bottom = expected.top + size.cy;
        }
        ExpectRect(RectInParent(control), expected, NameOf(row.control));
        // The window's font, in a face with the Chinese glyphs.
        LOGFONTW asked{};
        ASSERT_EQ(GetObjectW(reinterpret_cast<HFONT>(SendMessageW(control, WM_GETFONT, 0, 0)), sizeof asked, &asked),
                  static_cast<int>(sizeof asked));
        EXPECT_EQ(asked.lfCharSet, GB2312_CHARSET);
        EXPECT_EQ(asked.lfHeight, metrics.lfMessageFont.lfHeight);
    }
}

TEST_F(Win32BetsTest, TabAndShiftTabGoRoundTheBetWindowOnly) {
    PressWithControl('B');
    ASSERT_TRUE(BetsOpen());
    const BetControl cycle[] = {BetControl::InputBox,     BetControl::ConditionsList, BetControl::SeparatorButton,
                                BetControl::StraightList, BetControl::CopyStraight,   BetControl::Group3List,
                                BetControl::CopyGroup3,   BetControl::Group6List,     BetControl::CopyGroup6};
    constexpr std::size_t kCount = std::size(cycle);
    for (std::size_t step = 1; step <= kCount; ++step) {
        Press(VK_TAB);
        ASSERT_TRUE(FocusIn(cycle[step % kCount]));
    }
    for (std::size_t step = kCount; step-- > 0;) {
        PressShifted(VK_TAB);
        ASSERT_TRUE(FocusIn(cycle[step]));
    }
}

// Worked by hand for 36-874-01259 (group sizes 2, 3, 5): 6·2·3·5 = 180 numbers
// touch all three groups, so 1000 − 180 = 820 直选 from 000 to 999 (034 touches
// them: 3 the pair, 4 the draw group, 0 the rest); no two digits reach three
// groups, so all 90 组三 keep the cut, 001 to 899; of the 120 sets of three
// different digits 2·3·5 = 30 touch, so 90 组六, from 012 to 789.
TEST_F(Win32BetsTest, ShowsTheListsCountsAndChanceOfTheMainWindowsLine) {
    ASSERT_NO_FATAL_FAILURE(CutGroup123());
    PressWithControl('B');
    ASSERT_TRUE(BetsOpen());
    EXPECT_TRUE(Shows(BetControl::InputBox, "36-874-01259"));
    EXPECT_TRUE(Shows(BetControl::GroupsNote, "第一组 36，第二组 874，第三组 01259"));
    EXPECT_TRUE(Shows(BetControl::StatusNote,
                      "直选 820 注 1640 元，组三 90 注 180 元，组六 90 注 180 元，组选共 180 注 360 元\n"
                      "随机开奖断组成立的机会 82.0%"));
    struct ListRow {
        BetControl list;
        std::size_t count;
        const wchar_t* first;
        const wchar_t* last;
    };
    const ListRow kLists[] = {
        {BetControl::StraightList, 820, L"000", L"999"},
        {BetControl::Group3List, 90, L"001", L"899"},
        {BetControl::Group6List, 90, L"012", L"789"},
    };
    for (const ListRow& row : kLists) {
        SCOPED_TRACE(NameOf(row.list));
        const HWND list = window_[row.list];
        ASSERT_EQ(ItemCount(list), row.count);
        EXPECT_EQ(ItemText(list, 0), row.first);
        EXPECT_EQ(ItemText(list, row.count - 1), row.last);
        EXPECT_EQ(SendMessageW(list, LB_GETTOPINDEX, 0, 0), 0) << "scrolled to the first";
    }
    std::vector<std::wstring> straight;
    for (std::size_t i = 0; i < 820; ++i) straight.push_back(ItemText(window_[BetControl::StraightList], i));
    EXPECT_TRUE(std::is_sorted(straight.begin(), straight.end()));
    EXPECT_FALSE(std::binary_search(straight.begin(), straight.end(), L"034"));
    EXPECT_TRUE(std::binary_search(straight.begin(), straight.end(), L"123"));
    EXPECT_EQ(TextOf(window_[Control::Text6]), L"36-874-01259") << "the main window is untouched";
    EXPECT_EQ(window_.MessageBoxWindow(), nullptr);
}

// Lines typed as the keyboard types them: Enter between them.
void TypeLines(std::wstring_view text) {
    for (std::size_t start = 0;;) {
        const std::size_t end = text.find(L'\n', start);
        Type(text.substr(start, end - start));
        if (end == std::wstring_view::npos) return;
        Press(VK_RETURN);
        start = end + 1;
    }
}

// The lines a list box shows.
std::vector<std::string> LinesOf(HWND list) {
    std::vector<std::string> lines;
    for (std::size_t i = 0; i < ItemCount(list); ++i) lines.push_back(Narrow(ItemText(list, i)));
    return lines;
}

// A plan typed under the main window's line, a condition a line, worked by hand
// over the 1000 numbers: the cuts 36-874-01259 and 019-456-2378 keep 820 and 784
// numbers alone and 658 together (without the first the plan keeps 784, 126 more;
// without the second 820, 162 more). 和值 10-18 keeps 615 alone (1000 less the 385
// whose sum is 0-9 or 19-27); with both cuts 405 are left: 658 - 405 = 253 more
// without it, 501 - 405 = 96 and 489 - 405 = 84 more without each cut. Of the 405,
// 126 numbers have two equal digits (42 sets {a, a, b}, 3 numbers each) and 276
// three different ones (46 sets, 6 each); the first kept are 019 and 055.
TEST_F(Win32BetsTest, APlanOfThreeLinesGivesItsListsAndEachConditionsFigures) {
    ASSERT_NO_FATAL_FAILURE(CutGroup123());
    PressWithControl('B');
    ASSERT_TRUE(BetsOpen());
    ASSERT_TRUE(Shows(BetControl::InputBox, "36-874-01259"));
    PressWithControl(VK_END);
    TypeLines(L"\n019-456-2378");
    EXPECT_TRUE(WaitFor([&] { return ItemCount(window_[BetControl::StraightList]) == 658; }))
        << ItemCount(window_[BetControl::StraightList]);
    EXPECT_EQ(LinesOf(window_[BetControl::ConditionsList]),
              (std::vector<std::string>{"第 1 行 断组 36-874-01259：单独保留 820 个号码，去掉它多保留 126 个",
                                        "第 2 行 断组 019-456-2378：单独保留 784 个号码，去掉它多保留 162 个"}));

    TypeLines(L"\n和值 10-18");
    EXPECT_TRUE(Shows(BetControl::InputBox, "36-874-01259\r\n019-456-2378\r\n和值 10-18"));
    EXPECT_TRUE(Shows(BetControl::GroupsNote, "3 个条件，号码要满足每一个。"));
    EXPECT_TRUE(Shows(BetControl::StatusNote,
                      "直选 405 注 810 元，随机开奖中直选的机会 40.5%\n组三 42 注 84 元，随机开奖中组三的机会 12.6%\n"
                      "组六 46 注 92 元，随机开奖中组六的机会 27.6%\n" +
                          std::string(kReturns)));
    RECT note{};
    GetClientRect(window_[BetControl::StatusNote], &note);
    EXPECT_LE(WrappedHeight(window_[BetControl::StatusNote]), note.bottom) << "the four lines fit, none cut off";
    EXPECT_EQ(LinesOf(window_[BetControl::ConditionsList]),
              (std::vector<std::string>{"第 1 行 断组 36-874-01259：单独保留 820 个号码，去掉它多保留 96 个",
                                        "第 2 行 断组 019-456-2378：单独保留 784 个号码，去掉它多保留 84 个",
                                        "第 3 行 和值 10-18：单独保留 615 个号码，去掉它多保留 253 个"}));
    struct ListRow {
        BetControl list;
        std::size_t count;
        const wchar_t* first;
    };
    for (const ListRow& row :
         {ListRow{BetControl::StraightList, 405, L"019"}, ListRow{BetControl::Group3List, 42, L"055"},
          ListRow{BetControl::Group6List, 46, L"019"}}) {
        SCOPED_TRACE(NameOf(row.list));
        EXPECT_EQ(ItemCount(window_[row.list]), row.count);
        EXPECT_EQ(ItemText(window_[row.list], 0), row.first);
    }
    EXPECT_TRUE(FocusIn(BetControl::InputBox));
    // The window as the README shows it.
    CreateDirectoryW(Widen(DUANZU_SCREENSHOTS).c_str(), nullptr);
    EXPECT_TRUE(WritePng(SettledPixels(window_.Bets()), Widen(DUANZU_SCREENSHOTS) + L"\\win32-bets-plan.png"));

    Click(window_[BetControl::CopyStraight]);
    ASSERT_TRUE(Shows(BetControl::CopyNote, "已复制直选 405 注，每行一注。"));
    EXPECT_EQ(ClipboardText().substr(0, 15), L"019\r\n028\r\n029\r\n");

    // 和值 10-18 alone, typed over the whole plan.
    Click(window_[BetControl::InputBox]);
    ASSERT_TRUE(FocusIn(BetControl::InputBox));
    SendMessageW(window_[BetControl::InputBox], EM_SETSEL, 0, -1);
    Type(L"和值 10-18");
    EXPECT_TRUE(WaitFor([&] { return ItemCount(window_[BetControl::StraightList]) == 615; }));
    EXPECT_EQ(LinesOf(window_[BetControl::ConditionsList]),
              std::vector<std::string>{"第 1 行 和值 10-18：单独保留 615 个号码，去掉它多保留 385 个"});
    const std::string status = Narrow(TextOf(window_[BetControl::StatusNote]));
    EXPECT_EQ(status.substr(0, status.find('\n')), "直选 615 注 1230 元，随机开奖中直选的机会 61.5%");
}

// Each copy button puts its list on the clipboard as Unicode text, one bet a line
// (Windows line ends), or with the blank or the comma the separator button chose.
TEST_F(Win32BetsTest, CopyButtonsPutTheirListsOnTheClipboard) {
    ASSERT_NO_FATAL_FAILURE(CutGroup123());
    PressWithControl('B');
    ASSERT_TRUE(BetsOpen());
    ASSERT_TRUE(WaitFor([&] { return ItemCount(window_[BetControl::Group6List]) == 90; }));

    Click(window_[BetControl::CopyGroup6]);
    ASSERT_TRUE(Shows(BetControl::CopyNote, "已复制组六 90 注，每行一注。"));
    std::wstring copied = ClipboardText();
    EXPECT_EQ(copied.substr(0, 15), L"012\r\n013\r\n014\r\n");
    EXPECT_EQ(copied.size(), 90u * 5);
    EXPECT_EQ(copied.substr(copied.size() - 5), L"789\r\n");

    Click(window_[BetControl::SeparatorButton]);
    ASSERT_TRUE(Shows(BetControl::SeparatorButton, "分隔：空格"));
    Click(window_[BetControl::CopyGroup3]);
    ASSERT_TRUE(Shows(BetControl::CopyNote, "已复制组三 90 注，以空格分隔。"));
    copied = ClipboardText();
    EXPECT_EQ(copied.substr(0, 12), L"001 002 003 ");
    EXPECT_EQ(copied.size(), 90u * 4 - 1);

    Click(window_[BetControl::SeparatorButton]);
    ASSERT_TRUE(Shows(BetControl::SeparatorButton, "分隔：逗号"));
    Press(VK_TAB);  // to the straight list
    Press(VK_TAB);  // to its copy button
    ASSERT_TRUE(FocusIn(BetControl::CopyStraight));
    Press(VK_SPACE);
    ASSERT_TRUE(Shows(BetControl::CopyNote, "已复制直选 820 注，以逗号分隔。"));
    copied = ClipboardText();
    EXPECT_EQ(copied.substr(0, 8), L"000,001,");
    EXPECT_EQ(copied.size(), 820u * 4 - 1);
    EXPECT_EQ(copied.substr(copied.size() - 4), L",999");
}

// What is typed stays as it is; the status note names what is wrong and the lists
// stay empty until the input is a line or a draw again; no box opens.
TEST_F(Win32BetsTest, BadInputIsKeptAndTheSentenceSaysWhatIsWrong) {
    PressWithControl('B');
    ASSERT_TRUE(BetsOpen());
    const std::string ask = "请输入三个开奖号（如 1 2 3）或一条断组线（如 36-874-01259）。";
    EXPECT_TRUE(Shows(BetControl::InputBox, "")) << "opened on an empty result box";
    EXPECT_TRUE(Shows(BetControl::StatusNote, kKeepsAll)) << "no condition keeps every number";
    EXPECT_TRUE(WaitFor([&] { return ItemCount(window_[BetControl::Group6List]) == 120; }));

    Type(L"1 2");
    EXPECT_TRUE(Shows(BetControl::StatusNote, "“1 2”里有 2 个数字，开奖号要三个数字。" + ask));
    EXPECT_TRUE(Shows(BetControl::GroupsNote, ""));
    EXPECT_EQ(ItemCount(window_[BetControl::StraightList]), 0u);
    Type(L" 3");
    EXPECT_TRUE(Shows(BetControl::GroupsNote, "第一组 36，第二组 874，第三组 01259"));
    EXPECT_TRUE(WaitFor([&] { return ItemCount(window_[BetControl::StraightList]) == 820; }));
    Type(L"x");
    EXPECT_TRUE(Shows(BetControl::StatusNote, "开奖号里的“x”不是数字。" + ask));
    EXPECT_TRUE(Shows(BetControl::InputBox, "1 2 3x"));
    EXPECT_TRUE(WaitFor([&] { return ItemCount(window_[BetControl::Group6List]) == 0; }));

    // A line with a digit twice: 8 in the draw group and in the rest.
    SendMessageW(window_[BetControl::InputBox], EM_SETSEL, 0, -1);
    CopyToClipboard(window_.Hwnd(), L"36-874-01245789");
    PressWithControl('V');
    EXPECT_TRUE(Shows(BetControl::StatusNote, "数字 8 在断组线里出现了 2 次，0 到 9 每个数字只能出现一次。"));

    // A long paste over it: the sentence quotes its start, the box keeps it all. (16
    // KiB: Wine's EDIT takes about a second for that, 5 to 15 s for 64 KiB and minutes
    // for a megabyte, in a box of the main window without any handler too; the
    // handlers' megabyte is tested in memory.)
    SendMessageW(window_[BetControl::InputBox], EM_SETSEL, 0, -1);
    CopyToClipboard(window_.Hwnd(), std::wstring(1 << 14, L'7'));
    PressWithControl('V');
    EXPECT_TRUE(
        WaitFor([&] { return SendMessageW(window_[BetControl::InputBox], WM_GETTEXTLENGTH, 0, 0) == (1 << 14); }));
    EXPECT_TRUE(
        Shows(BetControl::StatusNote, "“777777777777777777777777…”里有 16384 个数字，开奖号要三个数字。" + ask));
    EXPECT_EQ(window_.MessageBoxWindow(), nullptr);
    EXPECT_TRUE(FocusIn(BetControl::InputBox));
}

// Closing hides the window and gives the main window the activation back, the
// focus where it was; the next open shows the same window on the main window's new
// line. Enter and Esc press nothing and close nothing.
TEST_F(Win32BetsTest, ClosesAndOpensAgainOnTheNewLine) {
    ASSERT_NO_FATAL_FAILURE(CutGroup123());
    PressWithControl('B');
    ASSERT_TRUE(BetsOpen());
    const HWND bets = window_.Bets();
    // In the plan Enter breaks the line (APlanOfThreeLines...): Tab leaves it first.
    Press(VK_TAB);
    for (const BetControl control :
         {BetControl::ConditionsList, BetControl::SeparatorButton, BetControl::StraightList}) {
        SCOPED_TRACE(NameOf(control));
        ASSERT_TRUE(FocusIn(control));
        Press(VK_RETURN);
        Press(VK_ESCAPE);
        Press(VK_TAB);
    }
    ASSERT_TRUE(FocusIn(BetControl::CopyStraight)) << "the window still takes keys";
    EXPECT_TRUE(IsWindowVisible(bets));
    EXPECT_TRUE(Shows(BetControl::SeparatorButton, "分隔：换行"));
    EXPECT_TRUE(Shows(BetControl::CopyNote, ""));
    EXPECT_TRUE(Shows(BetControl::InputBox, "36-874-01259"));

    Send({Key(VK_MENU, false), Key(VK_F4, false), Key(VK_F4, true), Key(VK_MENU, true)});
    ASSERT_TRUE(WaitFor([&] { return !IsWindowVisible(bets); }));
    EXPECT_TRUE(WaitFor([&] { return GetForegroundWindow() == window_.Hwnd(); }));
    EXPECT_TRUE(WaitFor([&] { return window_.Focused() == window_[Control::Command5]; }));

    Click(window_[Control::Command1]);
    ASSERT_TRUE(WaitFor([&] { return window_.Focused() == window_[Control::Text1]; }));
    Type(L"000");
    ASSERT_TRUE(WaitFor([&] { return window_.Focused() == window_[Control::Command5]; }));
    Press(VK_SPACE);
    ASSERT_TRUE(WaitFor([&] { return TextOf(window_[Control::Text6]) == L"09-145-23678"; }));
    PressWithControl('B');
    ASSERT_TRUE(BetsOpen());
    EXPECT_EQ(window_.Bets(), bets) << "the same window, built once";
    EXPECT_TRUE(Shows(BetControl::InputBox, "09-145-23678"));
    EXPECT_TRUE(Shows(BetControl::GroupsNote, "第一组 09，第二组 145，第三组 23678"));

    // The close box's command does the same.
    PostMessageW(bets, WM_SYSCOMMAND, SC_CLOSE, 0);
    ASSERT_TRUE(WaitFor([&] { return !IsWindowVisible(bets); }));
    EXPECT_TRUE(WaitFor([&] { return window_.Focused() == window_[Control::Command5]; }));
    EXPECT_TRUE(IsWindow(window_.Hwnd()));
}
