// The back-test window's charts and plan on Win32 as a user meets them: the window
// laid out from its table, Tab through the charts, the record of four draws drawn
// with GDI at the window's DPI, the keys and the pointer moving the focus along the
// rows with the live note reading it, a plan typed or taken from the bet window,
// and 保存图片… writing the SVG through the save dialog.
#include <windows.h>

#include <commctrl.h>
#include <dlgs.h>
#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <cstdio>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "adapters/win32/wide_text.h"
#include "adapters/win32/win32_ui.h"
#include "tests/adapters/win32/win32_driver.h"
#include "tests/adapters/win32/win32_pixels.h"
#include "window/backtest_layout.h"
#include "window/canvas.h"

namespace {

using namespace win32_driver;

const char* NameOf(BacktestControl control) { return kFormBacktest.Row(control).name.data(); }

// The back-test window opened from the main window's menu entry, active with the
// focus in its history box.
::testing::AssertionResult OpenBacktest(const WindowThread& window) {
    if (window.Hwnd() == nullptr) return ::testing::AssertionFailure() << window.Error();
    if (!WaitFor([&] { return GetForegroundWindow() == window.Hwnd(); })) {
        return ::testing::AssertionFailure() << "the main window is not active";
    }
    PostMessageW(window.Hwnd(), WM_COMMAND, MAKEWPARAM(Win32Ui::ChildId(Control::MenuBacktest), 0), 0);
    if (!WaitFor([&] {
            return window.Backtest() != nullptr && GetForegroundWindow() == window.Backtest() &&
                   window.Focused() == window[BacktestControl::HistoryBox];
        })) {
        return ::testing::AssertionFailure() << "it does not open active with the focus in its history box";
    }
    return ::testing::AssertionSuccess();
}

// Waits until `control` shows `text`.
::testing::AssertionResult Shows(const WindowThread& window, BacktestControl control, std::string_view text) {
    const std::wstring expected = Widen(text);
    if (WaitFor([&] { return TextOf(window[control]) == expected; })) return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure() << NameOf(control) << " shows \"" << Narrow(TextOf(window[control]))
                                         << "\" instead of \"" << text << "\"";
}

::testing::AssertionResult FocusIn(const WindowThread& window, BacktestControl control) {
    if (WaitFor([&] { return window.Focused() == window[control]; })) return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure() << "the focus is not in " << NameOf(control) << " but in a "
                                         << Narrow(ClassOf(window.Focused()));
}

// A click on `button` once the back-test window is active (a dialog that just
// closed gives the activation back a moment later, and a click before that is lost).
void PressButton(const WindowThread& window, BacktestControl button) {
    ASSERT_TRUE(WaitFor([&] {
        return GetForegroundWindow() == window.Backtest() && IsWindowEnabled(window.Backtest()) != FALSE;
    })) << "the back-test window is not active";
    Click(window[button]);
}

// The history box's text replaced by `text`, pasted, and the back-test run until
// the table holds `rows` rows.
void TestHistory(const WindowThread& window, std::wstring_view text, std::size_t rows) {
    const HWND box = window[BacktestControl::HistoryBox];
    if (window.Focused() != box) Click(box);
    ASSERT_TRUE(WaitFor([&] { return window.Focused() == box; }));
    SendMessageW(box, EM_SETSEL, 0, -1);
    CopyToClipboard(window.Hwnd(), text);
    PressWithControl('V');
    ASSERT_TRUE(WaitFor([&] { return TextOf(box) == text; })) << Narrow(TextOf(box));
    PressButton(window, BacktestControl::RunButton);
    const HWND table = window[BacktestControl::RowsTable];
    ASSERT_TRUE(WaitFor([&] { return RowCount(table) == rows; })) << RowCount(table) << " rows";
}

constexpr std::wstring_view kFourDraws = L"1 2 3\r\n4 5 6\r\n0 0 0\r\n9 9 8\r\n";

// The pointer moved to `at` on the screen, without a button.
void MovePointer(POINT at) {
    INPUT move{};
    move.type = INPUT_MOUSE;
    move.mi.dx = MulDiv(at.x, 65535, GetSystemMetrics(SM_CXSCREEN) - 1);
    move.mi.dy = MulDiv(at.y, 65535, GetSystemMetrics(SM_CYSCREEN) - 1);
    move.mi.dwFlags = MOUSEEVENTF_MOVE | MOUSEEVENTF_ABSOLUTE;
    Send({move});
    EXPECT_TRUE(WaitFor([&] {
        POINT now{};
        return GetCursorPos(&now) && now.x == at.x && now.y == at.y;
    })) << "the pointer does not get there";
}

// The device pixel that holds the point (x, y) of a chart's own pixels (96 to the
// inch) at `dpi`.
POINT DevicePixel(double x, double y, UINT dpi) {
    const double scale = dpi / 96.0;
    return {static_cast<LONG>(std::floor(x * scale)), static_cast<LONG>(std::floor(y * scale))};
}

// The pointer over the point (x, y) of `chart`'s own pixels, as the chart hears
// it. Posted, not sent through the pointer: under Wine a real move comes back
// once more from the X server, and on a loaded machine that echo can land after
// the next move and undo it.
void HoverAt(HWND chart, double x, double y) {
    const POINT at = DevicePixel(x, y, GetDpiForWindow(chart));
    PostMessageW(chart, WM_MOUSEMOVE, 0, MAKELPARAM(at.x, at.y));
}

// The point (x, y) of `chart`'s own pixels on the screen.
POINT OnScreen(HWND chart, double x, double y) {
    POINT at = DevicePixel(x, y, GetDpiForWindow(chart));
    ClientToScreen(chart, &at);
    return at;
}

unsigned PixelAt(const Pixels& picture, double x, double y, UINT dpi) {
    const POINT at = DevicePixel(x, y, dpi);
    return ColourAt(picture, at.x, at.y);
}

// The pixels within the rectangle (x, y, width, height) of the chart's own pixels
// that are not the paper's: where something was drawn.
int InkIn(const Pixels& picture, UINT dpi, double x, double y, double width, double height) {
    const double scale = dpi / 96.0;
    int inked = 0;
    for (auto row = static_cast<int>(std::floor(y * scale)); row < static_cast<int>(std::ceil((y + height) * scale));
         ++row) {
        for (auto column = static_cast<int>(std::floor(x * scale));
             column < static_cast<int>(std::ceil((x + width) * scale)); ++column) {
            inked += ColourAt(picture, column, row) != canvas::ColourOf(canvas::Ink::Paper) ? 1 : 0;
        }
    }
    return inked;
}

std::string Hex(unsigned rgb) {
    char text[16];
    std::snprintf(text, sizeof text, "#%06X", rgb);
    return text;
}

// Whether `seen` is the palette's colour of `ink`.
::testing::AssertionResult Is(unsigned seen, canvas::Ink ink) {
    if (seen == canvas::ColourOf(ink)) return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure() << Hex(seen) << " is not " << Hex(canvas::ColourOf(ink));
}

// The width of `text` in the chart's face at `pixels` pixels a character (the em).
int TextWidth(HWND chart, std::wstring_view text, int pixels) {
    LOGFONTW face{};
    GetObjectW(reinterpret_cast<HFONT>(SendMessageW(chart, WM_GETFONT, 0, 0)), sizeof face, &face);
    face.lfHeight = -pixels;
    face.lfWidth = 0;
    const HFONT font = CreateFontIndirectW(&face);
    const HDC dc = GetDC(chart);
    const HGDIOBJ old = SelectObject(dc, font);
    SIZE size{};
    GetTextExtentPoint32W(dc, text.data(), static_cast<int>(text.size()), &size);
    SelectObject(dc, old);
    ReleaseDC(chart, dc);
    DeleteObject(font);
    return size.cx;
}

class Win32Charts : public ::testing::Test {
  protected:
    void SetUp() override {
        ForgetKeptFiles();
        window_.emplace();
        ASSERT_TRUE(OpenBacktest(*window_));
    }
    void TearDown() override {
        window_.reset();
        ForgetKeptFiles();
    }

    const WindowThread& Window() const { return *window_; }
    HWND operator[](BacktestControl control) const { return (*window_)[control]; }

    // The pointer out of the charts' way, over the summary note: a chart marks the
    // row under the pointer.
    void PointerAside() {
        RECT note{};
        GetWindowRect((*this)[BacktestControl::SummaryNote], &note);
        MovePointer({(note.left + note.right) / 2, (note.top + note.bottom) / 2});
    }

    std::optional<WindowThread> window_;
};

}  // namespace

namespace backtest_layout {

struct ControlRow {
    BacktestControl control;
    const wchar_t* window_class;
    RECT at_96_dpi;  // left, top, right, bottom in pixels; a label's size is its caption's
};

// The back-test window at 96 dots per inch, worked out from the twips of its table
// (15 twips a pixel): a client area of 1280 x 616; the history, the plan and the
// buttons on the left with the unread lines, the notes and the table of rows below
// them; on the right the two charts, their note and the table of misses.
const ControlRow kControlRows[] = {
    {BacktestControl::LabelHistory, L"Static", {8, 8, 0, 0}},
    {BacktestControl::HistoryBox, L"Edit", {8, 24, 288, 152}},
    {BacktestControl::LabelPlan, L"Static", {8, 160, 0, 0}},
    {BacktestControl::PlanBox, L"Edit", {8, 176, 176, 224}},
    {BacktestControl::UseBetsPlanButton, L"Button", {184, 176, 288, 200}},
    {BacktestControl::OpenFileButton, L"Button", {296, 24, 400, 48}},
    {BacktestControl::OrderButton, L"Button", {296, 52, 400, 76}},
    {BacktestControl::RunButton, L"Button", {296, 80, 400, 104}},
    {BacktestControl::RestoreButton, L"Button", {296, 108, 400, 132}},
    {BacktestControl::ExportButton, L"Button", {296, 136, 400, 160}},
    {BacktestControl::ExportAsideButton, L"Button", {296, 164, 400, 188}},
    {BacktestControl::ForgetButton, L"Button", {296, 192, 400, 216}},
    {BacktestControl::LabelSkipped, L"Static", {408, 8, 0, 0}},
    {BacktestControl::SkippedList, L"ListBox", {408, 24, 632, 224}},
    {BacktestControl::StoreNote, L"Static", {8, 228, 632, 260}},
    {BacktestControl::SummaryNote, L"Static", {8, 264, 632, 384}},
    {BacktestControl::LabelRows, L"Static", {8, 400, 0, 0}},
    {BacktestControl::RowsTable, WC_LISTVIEWW, {8, 416, 632, 576}},
    {BacktestControl::CopyButton, L"Button", {8, 584, 112, 608}},
    {BacktestControl::SaveChartButton, L"Button", {120, 584, 224, 608}},
    {BacktestControl::RecordChart, kChartClass, {648, 8, 1272, 232}},
    {BacktestControl::TrendChart, kChartClass, {648, 240, 1272, 472}},
    {BacktestControl::ChartNote, L"Static", {648, 476, 1272, 492}},
    {BacktestControl::LabelIndependent, L"Static", {648, 496, 0, 0}},
    {BacktestControl::TrendTable, WC_LISTVIEWW, {648, 512, 1272, 608}},
};

}  // namespace backtest_layout

// Also run on a display of 144 dots per inch (see CMakeLists.txt).
TEST_F(Win32Charts, TheWindowIsLaidOutFromItsTableScaledToTheDpi) {
    const HWND backtest = Window().Backtest();
    const UINT dpi = GetDpiForWindow(backtest);
    RECT client;
    GetClientRect(backtest, &client);
    ExpectRect(client, ScaledFrom96({0, 0, 1280, 616}, dpi), "client area");
    for (const backtest_layout::ControlRow& row : backtest_layout::kControlRows) {
        const HWND control = (*this)[row.control];
        SCOPED_TRACE(NameOf(row.control));
        ASSERT_NE(control, nullptr);
        EXPECT_EQ(ClassOf(control), row.window_class);
        EXPECT_TRUE(IsWindowVisible(control));
        RECT expected = ScaledFrom96(row.at_96_dpi, dpi);
        if (row.at_96_dpi.right == 0) {
            // A label: at its place, as wide as its caption at least.
            RECT placed = RectInParent(control);
            EXPECT_EQ(placed.left, expected.left);
            EXPECT_EQ(placed.top, expected.top);
            EXPECT_GT(placed.right, placed.left);
            continue;
        }
        ExpectRect(RectInParent(control), expected, NameOf(row.control));
    }
    // A chart is named by its window text where no annotation names it, and draws
    // its texts in the window's face.
    EXPECT_EQ(Narrow(TextOf((*this)[BacktestControl::RecordChart])), "回测记录图");
    EXPECT_EQ(Narrow(TextOf((*this)[BacktestControl::TrendChart])), "走势图");
    EXPECT_EQ(SendMessageW((*this)[BacktestControl::RecordChart], WM_GETFONT, 0, 0),
              SendMessageW((*this)[BacktestControl::HistoryBox], WM_GETFONT, 0, 0));
    EXPECT_TRUE(Shows(Window(), BacktestControl::PlanBox, "断组 上期"));
    EXPECT_TRUE(Shows(Window(), BacktestControl::SaveChartButton, "保存图片…"));
    EXPECT_TRUE(Shows(Window(), BacktestControl::ChartNote, "把焦点移到图上，用左右方向键逐期查看。"));
}

// Tab goes round the window's controls in the table's order, the charts among them.
TEST_F(Win32Charts, TabGoesRoundTheWindowThroughTheCharts) {
    const BacktestControl forward[] = {
        BacktestControl::PlanBox,         BacktestControl::UseBetsPlanButton, BacktestControl::OpenFileButton,
        BacktestControl::OrderButton,     BacktestControl::RunButton,         BacktestControl::RestoreButton,
        BacktestControl::ExportButton,    BacktestControl::ExportAsideButton, BacktestControl::ForgetButton,
        BacktestControl::SkippedList,     BacktestControl::RowsTable,         BacktestControl::CopyButton,
        BacktestControl::SaveChartButton, BacktestControl::RecordChart,       BacktestControl::TrendChart,
        BacktestControl::TrendTable,      BacktestControl::HistoryBox};
    for (const BacktestControl control : forward) {
        Press(VK_TAB);
        ASSERT_TRUE(FocusIn(Window(), control));
    }
    for (const BacktestControl control :
         {BacktestControl::TrendTable, BacktestControl::TrendChart, BacktestControl::RecordChart}) {
        PressShifted(VK_TAB);
        ASSERT_TRUE(FocusIn(Window(), control));
    }
}

// The record chart of the history 1 2 3, 4 5 6, 0 0 0, 9 9 8, 624 × 224 of its own
// pixels: its plot 564 wide (48 for the labels on the left, 12 on the right) holds
// the three rows 188 apart, their marks at x = 142, 330, 518 on the record's middle
// line y = 40, 5 in radius, row 1 not kept (a hollow mark, its ring 1.5 wide inside
// the radius) and rows 2 and 3 kept (filled); the legend's filled sample at
// (53, 15) and its "成立" of 11 pixels from x = 62, centred on y = 15; the row names
// on the baseline y = 218, the first from x = 48, the last ending at x = 612. The
// calls are those the window tests record; here GDI draws them at the window's DPI
// (96 here, 144 in the run at 144 dots per inch), each device pixel where the
// scaled point falls.
TEST_F(Win32Charts, TheRecordOfFourDrawsIsDrawnAtTheWindowsDpi) {
    ASSERT_NO_FATAL_FAILURE(TestHistory(Window(), kFourDraws, 3));
    PointerAside();
    const HWND chart = (*this)[BacktestControl::RecordChart];
    const UINT dpi = GetDpiForWindow(chart);
    RECT client{};
    GetClientRect(chart, &client);
    ExpectRect(client, ScaledFrom96({0, 0, 624, 224}, dpi), "the chart's client area");
    const Pixels picture = SettledPixels(chart);
    using canvas::Ink;
    EXPECT_TRUE(Is(PixelAt(picture, 330, 40, dpi), Ink::Kept)) << "row 2";
    EXPECT_TRUE(Is(PixelAt(picture, 518, 40, dpi), Ink::Kept)) << "row 3";
    EXPECT_TRUE(Is(PixelAt(picture, 53, 15, dpi), Ink::Kept)) << "the legend's sample";
    EXPECT_TRUE(Is(PixelAt(picture, 142, 40, dpi), Ink::Paper)) << "row 1: hollow";
    EXPECT_TRUE(Is(PixelAt(picture, 146.25, 40.25, dpi), Ink::NotKept)) << "row 1: on its ring";
    EXPECT_TRUE(Is(PixelAt(picture, 336.5, 40, dpi), Ink::Paper)) << "beside a kept mark";
    EXPECT_TRUE(Is(PixelAt(picture, 230, 120, dpi), Ink::Paper)) << "no row has the focus";
    EXPECT_GT(InkIn(picture, dpi, 62, 11, 22, 8), 0) << "成立";
    EXPECT_EQ(InkIn(picture, dpi, 58, 0, 26, 6), 0) << "成立 is centred on its line";
    EXPECT_EQ(InkIn(picture, dpi, 58.5, 8, 3, 14), 0) << "成立 starts at its anchor";
    EXPECT_GT(InkIn(picture, dpi, 580, 206, 32, 12), 0) << "the last row's name";
    EXPECT_EQ(InkIn(picture, dpi, 613, 200, 11, 24), 0) << "the last row's name ends at its anchor";
    EXPECT_EQ(InkIn(picture, dpi, 30, 200, 17.5, 24), 0) << "the first row's name starts at its anchor";
    // "第 1 期" as wide as the window's face makes it at 11 pixels.
    const double scale = dpi / 96.0;
    const int name_width = TextWidth(chart, L"第 1 期", static_cast<int>(std::lround(11 * scale)));
    int rightmost = -1;
    const POINT from = DevicePixel(48, 204, dpi);
    const POINT to = DevicePixel(148, 220, dpi);
    for (int x = from.x; x < to.x; ++x) {
        for (int y = from.y; y < to.y; ++y) {
            if (ColourAt(picture, x, y) != canvas::ColourOf(Ink::Paper)) rightmost = x;
        }
    }
    EXPECT_NEAR(rightmost + 1, from.x + name_width, 2 * scale) << "11 pixels, scaled";
    CreateDirectoryW(Widen(DUANZU_SCREENSHOTS).c_str(), nullptr);
    EXPECT_TRUE(WritePng(picture, Widen(DUANZU_SCREENSHOTS) + L"\\win32-record-" + std::to_wstring(dpi) + L".png"));
}

// The keys move the focus along the rows, the pointer too, and the live note reads
// the row (worked in form_backtest_test); the focused row is drawn as a column. The
// trend chart's four draws stand 141 pixels apart from x = 48.
TEST_F(Win32Charts, KeysAndThePointerMoveTheFocusAndTheNoteReadsIt) {
    ASSERT_NO_FATAL_FAILURE(TestHistory(Window(), kFourDraws, 3));
    const HWND record = (*this)[BacktestControl::RecordChart];
    const HWND trend = (*this)[BacktestControl::TrendChart];
    const std::string row1 = "第 1 期：开奖 1 2 3，断组 36-874-01259，下期 4 5 6，不成立。";
    const std::string row2 = "第 2 期：开奖 4 5 6，断组 45-063-12789，下期 0 0 0，成立。";
    const std::string row3 = "第 3 期：开奖 0 0 0，断组 09-145-23678，下期 9 9 8，成立。";

    // A click beside the plot, where no row is: the focus and nothing else.
    ClickAt(record, OnScreen(record, 20, 100));
    ASSERT_TRUE(FocusIn(Window(), BacktestControl::RecordChart)) << "a click gives the focus";
    EXPECT_TRUE(Shows(Window(), BacktestControl::ChartNote, "把焦点移到图上，用左右方向键逐期查看。"));
    PointerAside();
    const struct {
        WORD key;
        const char* name;
        const std::string& note;
    } steps[] = {
        {VK_LEFT, "Left", row2},      {VK_END, "End", row3},     {VK_HOME, "Home", row1},     {VK_RIGHT, "Right", row2},
        {VK_NEXT, "Page Down", row3}, {VK_RIGHT, "Right", row3}, {VK_PRIOR, "Page Up", row1},
    };
    for (const auto& step : steps) {
        Press(step.key);
        EXPECT_TRUE(Shows(Window(), BacktestControl::ChartNote, step.note)) << step.name;
    }
    EXPECT_TRUE(FocusIn(Window(), BacktestControl::RecordChart));
    // Row 1's column, from x = 48 to 236, below the record; the focus rectangle
    // round the chart's edge.
    const UINT dpi = GetDpiForWindow(record);
    const Pixels picture = SettledPixels(record);
    EXPECT_TRUE(Is(PixelAt(picture, 230, 120, dpi), canvas::Ink::Focus));
    EXPECT_TRUE(Is(PixelAt(picture, 240, 120, dpi), canvas::Ink::Paper));
    EXPECT_FALSE(Is(ColourAt(picture, 1, picture.height / 2), canvas::Ink::Paper)) << "the focus rectangle";

    HoverAt(trend, 541.5, 100);
    EXPECT_TRUE(Shows(Window(), BacktestControl::ChartNote, "第 4 期：百位 9，十位 9，个位 8。"));
    HoverAt(trend, 60, 100);
    EXPECT_TRUE(Shows(Window(), BacktestControl::ChartNote, "第 1 期：百位 1，十位 2，个位 3。"));
    HoverAt(trend, 20, 100);
    PostMessageW(trend, WM_MOUSELEAVE, 0, 0);
    EXPECT_TRUE(Shows(Window(), BacktestControl::ChartNote, "第 1 期：百位 1，十位 2，个位 3。"))
        << "beside the plot and gone: no row";
    EXPECT_TRUE(FocusIn(Window(), BacktestControl::RecordChart)) << "the pointer moves no keyboard focus";

    Press(VK_TAB);
    ASSERT_TRUE(FocusIn(Window(), BacktestControl::TrendChart));
    Press(VK_RIGHT);  // on from the draw the pointer chose
    EXPECT_TRUE(Shows(Window(), BacktestControl::ChartNote, "第 2 期：百位 4，十位 5，个位 6。"));
    PressWithControl(VK_RIGHT);
    Press(VK_LEFT);
    EXPECT_TRUE(Shows(Window(), BacktestControl::ChartNote, "第 1 期：百位 1，十位 2，个位 3。"))
        << "a key with Ctrl is not the chart's";
}

// A longer history: the newest 100 rows in view, and the focus moved back ten
// rows from the newest; the window as the README shows it.
TEST_F(Win32Charts, AHistoryOf120DrawsShowsTheNewestHundred) {
    std::wstring text;
    unsigned seed = 2024;
    for (int i = 0; i < 120; ++i) {
        seed = seed * 1103515245U + 12345U;
        const unsigned number = (seed >> 8) % 1000;
        text += std::to_wstring(2025001 + i) + L" " + std::to_wstring(number / 100) +
                std::to_wstring(number / 10 % 10) + std::to_wstring(number % 10) + L"\r\n";
    }
    ASSERT_NO_FATAL_FAILURE(TestHistory(Window(), text, 119));
    const HWND record = (*this)[BacktestControl::RecordChart];
    ClickAt(record, OnScreen(record, 20, 100));  // beside the plot: no row chosen
    ASSERT_TRUE(FocusIn(Window(), BacktestControl::RecordChart));
    PointerAside();
    for (int i = 0; i < 10; ++i) Press(VK_LEFT);
    EXPECT_TRUE(WaitFor([&] { return TextOf((*this)[BacktestControl::ChartNote]).starts_with(L"2025109：开奖 "); }))
        << Narrow(TextOf((*this)[BacktestControl::ChartNote]));
    CreateDirectoryW(Widen(DUANZU_SCREENSHOTS).c_str(), nullptr);
    EXPECT_TRUE(WritePng(SettledPixels(Window().Backtest()), Widen(DUANZU_SCREENSHOTS) + L"\\win32-backtest.png"));
}

// The plan box tests each row with its conditions, typed there or taken from the
// bet window with its first line as 断组 上期. 和值 10-18 beside the cut breaks the
// rows whose next draw's sum lies outside (0 0 0 and 9 9 8); a row's chance is the
// numbers with a sum of 10 to 18 that keep its cut: 489 for 36-874-01259, 495 for
// 45-063-12789 and 525 for 09-145-23678 (worked in form_backtest_test).
TEST_F(Win32Charts, APlanTypedOrTakenFromTheBetWindowIsTested) {
    const std::vector<std::wstring> expected = {L"\t0 0 0\t09-145-23678\t9 9 8\t不成立\t52.5%\t第 2 行",
                                                L"\t4 5 6\t45-063-12789\t0 0 0\t不成立\t49.5%\t第 2 行",
                                                L"\t1 2 3\t36-874-01259\t4 5 6\t不成立\t48.9%\t第 1 行"};
    const auto rows = [&] {
        std::vector<std::wstring> lines;
        const HWND table = (*this)[BacktestControl::RowsTable];
        for (std::size_t row = 0; row < RowCount(table); ++row) lines.push_back(RowText(table, row));
        return lines;
    };
    ASSERT_NO_FATAL_FAILURE(TestHistory(Window(), kFourDraws, 3));
    const HWND plan = (*this)[BacktestControl::PlanBox];
    Click(plan);
    ASSERT_TRUE(FocusIn(Window(), BacktestControl::PlanBox));
    PressWithControl(VK_END);
    Press(VK_RETURN);
    Type(L"和值 10-18");
    EXPECT_TRUE(Shows(Window(), BacktestControl::PlanBox, "断组 上期\r\n和值 10-18"));
    PressButton(Window(), BacktestControl::RunButton);
    EXPECT_TRUE(WaitFor([&] { return rows() == expected; })) << Narrow(RowText((*this)[BacktestControl::RowsTable], 0));

    // A line that is no condition changes nothing, and the summary says which.
    Click(plan);
    ASSERT_TRUE(FocusIn(Window(), BacktestControl::PlanBox));
    PressWithControl(VK_END);
    Press(VK_RETURN);
    Type(L"x");
    PressButton(Window(), BacktestControl::RunButton);
    EXPECT_TRUE(WaitFor([&] {
        return TextOf((*this)[BacktestControl::SummaryNote]).starts_with(L"回测的条件第 3 行：");
    })) << Narrow(TextOf((*this)[BacktestControl::SummaryNote]));
    EXPECT_EQ(rows(), expected) << "nothing changed";

    // The bet window's plan under the line of draw 1, 2, 3.
    PostMessageW(Window().Backtest(), WM_SYSCOMMAND, SC_CLOSE, 0);
    ASSERT_TRUE(WaitFor([&] { return GetForegroundWindow() == Window().Hwnd(); }));
    Click(Window()[Control::Text1]);
    ASSERT_TRUE(WaitFor([&] { return Window().Focused() == Window()[Control::Text1]; }));
    Type(L"123");
    ASSERT_TRUE(WaitFor([&] { return Window().Focused() == Window()[Control::Command5]; }));
    Press(VK_SPACE);
    ASSERT_TRUE(WaitFor([&] { return TextOf(Window()[Control::Text6]) == L"36-874-01259"; }));
    PressWithControl('B');
    ASSERT_TRUE(WaitFor([&] {
        return Window().Bets() != nullptr && GetForegroundWindow() == Window().Bets() &&
               Window().Focused() == Window()[BetControl::InputBox];
    }));
    PressWithControl(VK_END);
    Press(VK_RETURN);
    Type(L"和值 10-18");
    ASSERT_TRUE(WaitFor([&] { return TextOf(Window()[BetControl::InputBox]) == L"36-874-01259\r\n和值 10-18"; }));
    PostMessageW(Window().Bets(), WM_SYSCOMMAND, SC_CLOSE, 0);
    ASSERT_TRUE(WaitFor([&] { return GetForegroundWindow() == Window().Hwnd(); }));
    PostMessageW(Window().Hwnd(), WM_COMMAND, MAKEWPARAM(Win32Ui::ChildId(Control::MenuBacktest), 0), 0);
    PressButton(Window(), BacktestControl::UseBetsPlanButton);
    EXPECT_TRUE(Shows(Window(), BacktestControl::PlanBox, "断组 上期\r\n和值 10-18"));
    PressButton(Window(), BacktestControl::RunButton);
    EXPECT_TRUE(WaitFor([&] { return rows() == expected; })) << Narrow(RowText((*this)[BacktestControl::RowsTable], 0));
}

// 保存图片… saves both charts, every row, as SVG through the save dialog: its title,
// the proposed name and the SVG filter first, ".svg" added to a name given without
// it; before a back-test there is nothing to save, and the note says so.
TEST_F(Win32Charts, ThePictureIsSavedAsSvgThroughTheSaveDialog) {
    std::array<wchar_t, MAX_PATH> temp{};
    ASSERT_NE(GetTempPathW(static_cast<DWORD>(temp.size()), temp.data()), 0U);
    const std::wstring chosen = std::wstring(temp.data()) + L"duanzu-图";
    DeleteFileW((chosen + L".svg").c_str());

    PressButton(Window(), BacktestControl::SaveChartButton);
    EXPECT_TRUE(Shows(Window(), BacktestControl::ChartNote, "还没有可以保存的图：先回测。"));
    EXPECT_EQ(Window().MessageBoxWindow(), nullptr) << "no dialog";

    ASSERT_NO_FATAL_FAILURE(TestHistory(Window(), kFourDraws, 3));
    PressButton(Window(), BacktestControl::SaveChartButton);
    HWND dialog = nullptr;
    ASSERT_TRUE(WaitFor([&] { return (dialog = Window().MessageBoxWindow()) != nullptr; })) << "no save dialog";
    EXPECT_EQ(Narrow(TextOf(dialog)), "保存图片");
    const HWND name_box = GetDlgItem(dialog, cmb13);
    EXPECT_TRUE(WaitFor([&] { return TextOf(name_box) == L"回测记录和走势图.svg"; })) << Narrow(TextOf(name_box));
    const HWND types = GetDlgItem(dialog, cmb1);
    std::wstring first_type(256, L'\0');
    first_type.resize(
        static_cast<std::size_t>(SendMessageW(types, CB_GETLBTEXT, 0, reinterpret_cast<LPARAM>(first_type.data()))));
    EXPECT_EQ(first_type.rfind(L"SVG 图片", 0), 0U) << Narrow(first_type);
    SetWindowTextW(name_box, chosen.c_str());
    PostMessageW(dialog, WM_COMMAND, IDOK, 0);
    ASSERT_TRUE(WaitFor([&] { return !IsWindow(dialog); }));
    EXPECT_TRUE(Shows(Window(), BacktestControl::ChartNote, "已保存图片。"));

    std::string svg;
    const HANDLE file =
        CreateFileW((chosen + L".svg").c_str(), GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING, 0, nullptr);
    ASSERT_NE(file, INVALID_HANDLE_VALUE) << "no file " << Narrow(chosen) << ".svg";
    svg.resize(1 << 20);
    DWORD got = 0;
    ReadFile(file, svg.data(), static_cast<DWORD>(svg.size()), &got, nullptr);
    CloseHandle(file);
    svg.resize(got);
    EXPECT_TRUE(svg.starts_with("<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<svg ")) << svg.substr(0, 80);
    EXPECT_TRUE(svg.ends_with("</svg>\n")) << "written whole, with its own line ends";
    for (const char* title :
         {"<title>第 1 期：不成立</title>", "<title>第 3 期：成立</title>", "<title>第 4 期 个位 8</title>"}) {
        EXPECT_NE(svg.find(title), std::string::npos) << title;
    }
    DeleteFileW((chosen + L".svg").c_str());
    EXPECT_TRUE(WaitFor([&] { return GetForegroundWindow() == Window().Backtest(); })) << "the activation came back";
}
