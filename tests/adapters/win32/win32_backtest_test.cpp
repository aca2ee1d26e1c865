// The back-test window on Win32 as a user meets it: opened from the main window's
// menu entry, a history pasted, typed or dropped into its text area, the table of
// rows it shows, and the history kept for the next window.
#include <windows.h>

#include <shlobj.h>

#include <gtest/gtest.h>

#include <array>
#include <string>
#include <variant>

#include "adapters/win32/win32_kept_files.h"
#include "engine/history_file.h"
#include "tests/adapters/win32/win32_driver.h"

namespace {

using namespace win32_driver;

bool BacktestShown(const WindowThread& window) {
    const HWND backtest = window.Backtest();
    return backtest != nullptr && IsWindowVisible(backtest) && GetForegroundWindow() == backtest;
}

// The rows of the worked history 1 2 3 → 4 5 6 → 0 0 0 → 9 9 8, newest first:
// period (none), draw, its line, the next draw, kept or not, the line's chance.
// Each line has groups of 2, 3 and 5 digits, so its chance is 1 − 6·2·3·5/1000 =
// 82.0 %. 9 9 8 touches the pair 09 and the rest 23678 of 09-145-23678 but not 145:
// kept. 0 0 0 touches only 063 of 45-063-12789: kept. 4 5 6 touches 36, 874 and
// 01259 of 36-874-01259: not kept.
const std::array<std::wstring, 3> kWorkedRows = {
    L"\t0 0 0\t09-145-23678\t9 9 8\t成立\t82.0%",
    L"\t4 5 6\t45-063-12789\t0 0 0\t成立\t82.0%",
    L"\t1 2 3\t36-874-01259\t4 5 6\t不成立\t82.0%",
};

std::vector<std::wstring> RowsOf(HWND table) {
    std::vector<std::wstring> rows;
    for (std::size_t row = 0; row < RowCount(table); ++row) rows.push_back(RowText(table, row));
    return rows;
}

TEST(Win32Backtest, APastedHistoryIsTestedShownAsATableAndKeptForTheNextWindow) {
    ForgetKeptFiles();
    {
        const WindowThread window;
        ASSERT_NE(window.Hwnd(), nullptr) << window.Error();
        ASSERT_TRUE(WaitFor([&] { return GetForegroundWindow() == window.Hwnd(); }));
        // The system menu's entry, as the menu sends it.
        PostMessageW(window.Hwnd(), WM_SYSCOMMAND, Win32Ui::SystemCommandOf(Control::MenuBacktest), 0);
        ASSERT_TRUE(WaitFor([&] { return BacktestShown(window); })) << "the back-test window does not open";
        ASSERT_TRUE(WaitFor([&] { return window.Focused() == window[BacktestControl::HistoryBox]; }));
        EXPECT_EQ(RowCount(window[BacktestControl::RowsTable]), 0U) << "no kept history, no rows";

        CopyToClipboard(window.Hwnd(), L"1 2 3\r\n4 5 6\r\n0 0 0\r\n9 9 8\r\n");
        PressWithControl('V');
        ASSERT_TRUE(WaitFor(
            [&] { return TextOf(window[BacktestControl::HistoryBox]) == L"1 2 3\r\n4 5 6\r\n0 0 0\r\n9 9 8\r\n"; }));
        Click(window[BacktestControl::RunButton]);
        const HWND table = window[BacktestControl::RowsTable];
        ASSERT_TRUE(WaitFor([&] { return RowCount(table) == 3; })) << RowCount(table) << " rows";
        EXPECT_EQ(RowsOf(table), std::vector<std::wstring>(kWorkedRows.begin(), kWorkedRows.end()));
        EXPECT_EQ(CellText(table, 2, 2), L"36-874-01259");
        EXPECT_EQ(CellText(table, 2, 0), L"") << "no period";

        // The kept file, in the roaming data folder, reads back as the four draws.
        const std::optional<std::string> kept = Win32KeptFiles(RoamingDataFolder()).Read("history");
        ASSERT_TRUE(kept.has_value());
        const auto loaded = history::LoadSaved(*kept);
        ASSERT_TRUE(std::holds_alternative<history::History>(loaded)) << *kept;
        const std::vector<history::Draw>& draws = std::get<history::History>(loaded).draws;
        ASSERT_EQ(draws.size(), 4U);
        const std::array<history::Digits, 4> expected = {{{1, 2, 3}, {4, 5, 6}, {0, 0, 0}, {9, 9, 8}}};
        for (std::size_t i = 0; i < draws.size(); ++i) EXPECT_EQ(draws[i].digits, expected.at(i)) << "draw " << i;
        PostMessageW(window.Backtest(), WM_SYSCOMMAND, SC_CLOSE, 0);
        ASSERT_TRUE(WaitFor([&] { return !IsWindowVisible(window.Backtest()); }));
    }
    // A new window, as the next start of the program, opened from the context menu.
    const WindowThread window;
    ASSERT_NE(window.Hwnd(), nullptr) << window.Error();
    ASSERT_TRUE(WaitFor([&] { return GetForegroundWindow() == window.Hwnd(); }));
    EXPECT_EQ(window.Backtest(), nullptr) << "nothing of the back-test window before it opens";
    PostMessageW(window.Hwnd(), WM_COMMAND, MAKEWPARAM(Win32Ui::ChildId(Control::MenuBacktest), 0), 0);
    ASSERT_TRUE(WaitFor([&] { return BacktestShown(window); }));
    const HWND table = window[BacktestControl::RowsTable];
    ASSERT_TRUE(WaitFor([&] { return RowCount(table) == 3; })) << RowCount(table) << " rows";
    EXPECT_EQ(RowsOf(table), std::vector<std::wstring>(kWorkedRows.begin(), kWorkedRows.end()));
    EXPECT_EQ(TextOf(window[BacktestControl::StoreNote]), L"已读入上次保存的 4 期开奖。");
    PostMessageW(window.Backtest(), WM_SYSCOMMAND, SC_CLOSE, 0);
    ASSERT_TRUE(WaitFor([&] { return !IsWindowVisible(window.Backtest()); }));
    ForgetKeptFiles();
}

TEST(Win32Backtest, InTheHistoryBoxEnterBreaksTheLineTabMovesOnAndEscClosesNothing) {
    ForgetKeptFiles();
    const WindowThread window;
    ASSERT_NE(window.Hwnd(), nullptr) << window.Error();
    ASSERT_TRUE(WaitFor([&] { return GetForegroundWindow() == window.Hwnd(); }));
    PostMessageW(window.Hwnd(), WM_COMMAND, MAKEWPARAM(Win32Ui::ChildId(Control::MenuBacktest), 0), 0);
    ASSERT_TRUE(WaitFor([&] { return BacktestShown(window); }));
    const HWND box = window[BacktestControl::HistoryBox];
    ASSERT_TRUE(WaitFor([&] { return window.Focused() == box; }));
    Type(L"1 2 3");
    Press(VK_RETURN);
    Type(L"4 5 6");
    Press(VK_ESCAPE);
    Press(VK_TAB);
    EXPECT_TRUE(WaitFor([&] { return window.Focused() == window[BacktestControl::OpenFileButton]; }))
        << "Tab leaves the history box for the next control";
    EXPECT_EQ(TextOf(box), L"1 2 3\r\n4 5 6") << "no tab typed into the box";
    EXPECT_TRUE(BacktestShown(window)) << "Esc closes nothing";
    PressShifted(VK_TAB);
    EXPECT_TRUE(WaitFor([&] { return window.Focused() == box; }));
    PostMessageW(window.Backtest(), WM_SYSCOMMAND, SC_CLOSE, 0);
    ASSERT_TRUE(WaitFor([&] { return !IsWindowVisible(window.Backtest()); }));
}

// A file dropped on the history box, as the shell drops it (WM_DROPFILES with a
// DROPFILES block): its text replaces the box's; a UTF-16 file with its byte-order
// mark, as Notepad saves "Unicode", reads as the same text.
TEST(Win32Backtest, AUtf16FileDroppedOnTheHistoryBoxReplacesItsText) {
    ForgetKeptFiles();
    std::array<wchar_t, MAX_PATH> temp{};
    ASSERT_NE(GetTempPathW(static_cast<DWORD>(temp.size()), temp.data()), 0U);
    const std::wstring path = std::wstring(temp.data()) + L"duanzu-dropped-history.txt";
    const std::wstring content = L"\uFEFF期号 开奖号码\r\n2024001 1 2 3\r\n2024002 4 5 6\r\n";
    const HANDLE file = CreateFileW(path.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, 0, nullptr);
    ASSERT_NE(file, INVALID_HANDLE_VALUE);
    DWORD written = 0;
    WriteFile(file, content.data(), static_cast<DWORD>(content.size() * sizeof(wchar_t)), &written, nullptr);
    CloseHandle(file);

    const WindowThread window;
    ASSERT_NE(window.Hwnd(), nullptr) << window.Error();
    ASSERT_TRUE(WaitFor([&] { return GetForegroundWindow() == window.Hwnd(); }));
    PostMessageW(window.Hwnd(), WM_COMMAND, MAKEWPARAM(Win32Ui::ChildId(Control::MenuBacktest), 0), 0);
    ASSERT_TRUE(WaitFor([&] { return BacktestShown(window); }));
    const HWND box = window[BacktestControl::HistoryBox];
    Type(L"x");
    ASSERT_TRUE(WaitFor([&] { return TextOf(box) == L"x"; }));

    const std::size_t bytes = sizeof(DROPFILES) + (path.size() + 2) * sizeof(wchar_t);
    const HGLOBAL drop = GlobalAlloc(GHND, bytes);
    ASSERT_NE(drop, nullptr);
    auto* files = static_cast<DROPFILES*>(GlobalLock(drop));
    files->pFiles = sizeof(DROPFILES);
    files->fWide = TRUE;
    auto* names = reinterpret_cast<wchar_t*>(reinterpret_cast<char*>(files) + sizeof(DROPFILES));
    path.copy(names, path.size());  // and two NULs after it, from GHND
    GlobalUnlock(drop);
    PostMessageW(box, WM_DROPFILES, reinterpret_cast<WPARAM>(drop), 0);
    EXPECT_TRUE(WaitFor([&] { return TextOf(box) == L"期号 开奖号码\r\n2024001 1 2 3\r\n2024002 4 5 6\r\n"; }))
        << Narrow(TextOf(box));
    DeleteFileW(path.c_str());
    PostMessageW(window.Backtest(), WM_SYSCOMMAND, SC_CLOSE, 0);
    ASSERT_TRUE(WaitFor([&] { return !IsWindowVisible(window.Backtest()); }));
}

}  // namespace
