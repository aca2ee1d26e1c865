// The back-test window on Win32 as a user meets it: opened from the main window's
// menu entry, a history pasted, typed or dropped into its text area, the table of
// rows it shows, and the kept history: read by the next window, merged by period,
// replaced only when the user agrees in the question's own buttons, its previous
// version restored, exported through the save dialog, and changed by another
// program.
#include <windows.h>

#include <dlgs.h>
#include <shlobj.h>

#include <gtest/gtest.h>

#include <array>
#include <string>
#include <variant>

#include "adapters/win32/win32_kept_files.h"
#include "engine/history.h"
#include "engine/history_file.h"
#include "tests/adapters/win32/win32_driver.h"
#include "window/kept_history.h"

namespace {

using namespace win32_driver;

bool BacktestShown(const WindowThread& window) {
    const HWND backtest = window.Backtest();
    return backtest != nullptr && IsWindowVisible(backtest) && GetForegroundWindow() == backtest;
}

// The rows of the worked history 1 2 3 → 4 5 6 → 0 0 0 → 9 9 8, newest first:
// period (none), draw, its line, the next draw, kept or not, the line's chance and
// the plan's lines the next draw broke.
// Each line has groups of 2, 3 and 5 digits, so its chance is 1 − 6·2·3·5/1000 =
// 82.0 %. 9 9 8 touches the pair 09 and the rest 23678 of 09-145-23678 but not 145:
// kept. 0 0 0 touches only 063 of 45-063-12789: kept. 4 5 6 touches 36, 874 and
// 01259 of 36-874-01259: not kept, which breaks the plan's line 1 (断组 上期).
const std::array<std::wstring, 3> kWorkedRows = {
    L"\t0 0 0\t09-145-23678\t9 9 8\t成立\t82.0%\t",
    L"\t4 5 6\t45-063-12789\t0 0 0\t成立\t82.0%\t",
    L"\t1 2 3\t36-874-01259\t4 5 6\t不成立\t82.0%\t第 1 行",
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
        EXPECT_EQ(TextOf(window[BacktestControl::StoreNote]), L"已保存 4 期开奖，下次启动时自动读入。");
        const std::optional<std::string> kept = Win32KeptFiles(RoamingDataFolder()).Read("history.txt");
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
    EXPECT_TRUE(WaitFor([&] { return window.Focused() == window[BacktestControl::PlanBox]; }))
        << "Tab leaves the history box for the next control";
    EXPECT_EQ(TextOf(box), L"1 2 3\r\n4 5 6") << "no tab typed into the box";
    EXPECT_TRUE(BacktestShown(window)) << "Esc closes nothing";
    PressShifted(VK_TAB);
    EXPECT_TRUE(WaitFor([&] { return window.Focused() == box; }));
    PostMessageW(window.Backtest(), WM_SYSCOMMAND, SC_CLOSE, 0);
    ASSERT_TRUE(WaitFor([&] { return !IsWindowVisible(window.Backtest()); }));
}

// The back-test window opened from the main window's context menu entry, with the
// focus in its history box.
::testing::AssertionResult OpenBacktest(const WindowThread& window) {
    if (window.Hwnd() == nullptr) return ::testing::AssertionFailure() << window.Error();
    if (!WaitFor([&] { return GetForegroundWindow() == window.Hwnd(); })) {
        return ::testing::AssertionFailure() << "the main window is not active";
    }
    PostMessageW(window.Hwnd(), WM_COMMAND, MAKEWPARAM(Win32Ui::ChildId(Control::MenuBacktest), 0), 0);
    if (!WaitFor([&] { return BacktestShown(window); })) return ::testing::AssertionFailure() << "it does not open";
    if (!WaitFor([&] { return window.Focused() == window[BacktestControl::HistoryBox]; })) {
        return ::testing::AssertionFailure() << "the focus is not in the history box";
    }
    return ::testing::AssertionSuccess();
}

void CloseBacktest(const WindowThread& window) {
    PostMessageW(window.Backtest(), WM_SYSCOMMAND, SC_CLOSE, 0);
    EXPECT_TRUE(WaitFor([&] { return !IsWindowVisible(window.Backtest()); }));
}

// Replaces the history box's text by `text`, pasted as a user pastes it, and waits
// until the box shows it.
void PasteHistory(const WindowThread& window, std::wstring_view text) {
    const HWND box = window[BacktestControl::HistoryBox];
    if (window.Focused() != box) Click(box);
    ASSERT_TRUE(WaitFor([&] { return window.Focused() == box; }));
    // Wine's EDIT has no Ctrl+A: the whole text selected as a user's mouse selects it.
    SendMessageW(box, EM_SETSEL, 0, -1);
    CopyToClipboard(window.Hwnd(), text);
    PressWithControl('V');
    ASSERT_TRUE(WaitFor([&] { return TextOf(box) == text; })) << Narrow(TextOf(box));
}

// A click on `button` of the back-test window once that window is active again (a
// question that just closed gives the activation back a moment later, and a click
// before that is lost).
void PressButton(const WindowThread& window, BacktestControl button) {
    ASSERT_TRUE(WaitFor([&] {
        return GetForegroundWindow() == window.Backtest() && IsWindowEnabled(window.Backtest()) != FALSE;
    })) << "the back-test window is not active";
    Click(window[button]);
}

// Waits until the store note says `sentence`.
::testing::AssertionResult StoreNoteSays(const WindowThread& window, std::string_view sentence) {
    const std::wstring expected = Widen(sentence);
    if (WaitFor([&] { return TextOf(window[BacktestControl::StoreNote]) == expected; })) {
        return ::testing::AssertionSuccess();
    }
    return ::testing::AssertionFailure() << "the store note says \""
                                         << Narrow(TextOf(window[BacktestControl::StoreNote])) << "\"";
}

// The question the window asks now: its title, its text and its buttons, the one
// with the focus first.
struct QuestionSeen {
    HWND dialog = nullptr;
    std::string title;
    std::string text;
    HWND yes = nullptr;
    HWND no = nullptr;
    HWND focused = nullptr;
};
QuestionSeen TheQuestion(const WindowThread& window, std::wstring_view yes, std::wstring_view no) {
    QuestionSeen seen;
    EXPECT_TRUE(WaitFor([&] { return (seen.dialog = window.MessageBoxWindow()) != nullptr; })) << "no question";
    if (seen.dialog == nullptr) return seen;
    EXPECT_TRUE(WaitFor([&] {
        seen.yes = ChildWithText(seen.dialog, L"Button", yes);
        seen.no = ChildWithText(seen.dialog, L"Button", no);
        return seen.yes != nullptr && seen.no != nullptr;
    })) << "the buttons are not captioned as given";
    seen.title = Narrow(TextOf(seen.dialog));
    seen.text = StaticTexts(seen.dialog);
    EXPECT_TRUE(WaitFor([&] { return GetForegroundWindow() == seen.dialog; })) << "the question is not active";
    seen.focused = window.Focused();
    return seen;
}

// The kept history as the kept files hold it: its draws, one "period digits" a line.
std::string KeptDraws(std::string_view name = "history.txt") {
    const std::optional<std::string> kept = Win32KeptFiles(RoamingDataFolder()).Read(name);
    if (!kept) return "(none)";
    const auto loaded = history::LoadSaved(*kept);
    if (!std::holds_alternative<history::History>(loaded)) return "(damaged)";
    return history::Normalised(std::get<history::History>(loaded));
}

void KeepHistory(std::string_view text) {
    ForgetKeptFiles();
    const auto imported = history::Import(text, history::Order::OldestFirst);
    ASSERT_TRUE(std::holds_alternative<history::History>(imported));
    Win32KeptFiles(RoamingDataFolder())
        .Replace("history.txt", history::SavedText(std::get<history::History>(imported)));
}

// Draws with periods are merged into the kept ones; a period kept with other digits
// is replaced only when the user says so in the question, whose buttons are
// captioned as the window says and whose default answer is no; the previous
// version comes back with 恢复上一版, and 忘记保存的历史 asks first.
TEST(Win32Backtest, MergesByPeriodAsksBeforeReplacingAndRestoresThePreviousVersion) {
    KeepHistory("2024001 1 2 3\n2024002 4 5 6\n2024003 0 0 0\n");
    const WindowThread window;
    ASSERT_TRUE(OpenBacktest(window));
    EXPECT_TRUE(StoreNoteSays(window, "已读入上次保存的 3 期开奖。"));
    EXPECT_EQ(TextOf(window[BacktestControl::HistoryBox]), L"2024001 123\r\n2024002 456\r\n2024003 000\r\n");

    PasteHistory(window, L"2024005 7 8 9\r\n2024004 9 9 8\r\n2024003 0 0 0\r\n");
    PressButton(window, BacktestControl::RunButton);
    EXPECT_TRUE(StoreNoteSays(window, "已保存：新增 2 期，1 期已经保存过；现在共 5 期。"));
    EXPECT_EQ(KeptDraws(), "2024001 123\n2024002 456\n2024003 000\n2024004 998\n2024005 789\n");

    // Another value for a kept period: asked; Enter takes the default answer, no.
    PasteHistory(window, L"2024002 4 5 7\r\n");
    PressButton(window, BacktestControl::RunButton);
    QuestionSeen question = TheQuestion(window, L"替换", L"取消");
    EXPECT_EQ(question.title, "保存的历史");
    EXPECT_NE(question.text.find("期号 2024002 已经保存为 4 5 6，框里第 1 行是 4 5 7。"), std::string::npos)
        << question.text;
    EXPECT_EQ(question.focused, question.no) << "the default answer is no";
    EXPECT_FALSE(IsWindowEnabled(window.Backtest())) << "modal: the window takes no input meanwhile";
    Press(VK_RETURN);
    ASSERT_TRUE(WaitFor([&] { return !IsWindow(question.dialog); }));
    EXPECT_TRUE(StoreNoteSays(window, "已取消，保存的历史没有改变。"));
    EXPECT_EQ(KeptDraws(), "2024001 123\n2024002 456\n2024003 000\n2024004 998\n2024005 789\n");

    // Asked again, and the yes button pressed.
    PressButton(window, BacktestControl::RunButton);
    question = TheQuestion(window, L"替换", L"取消");
    Click(question.yes);
    ASSERT_TRUE(WaitFor([&] { return !IsWindow(question.dialog); }));
    EXPECT_TRUE(StoreNoteSays(window, "已保存：新增 0 期，替换 1 期；现在共 5 期。"));
    EXPECT_EQ(KeptDraws(), "2024001 123\n2024002 457\n2024003 000\n2024004 998\n2024005 789\n");
    EXPECT_EQ(KeptDraws("history.previous.txt"), "2024001 123\n2024002 456\n2024003 000\n2024004 998\n2024005 789\n");

    // The version before the replacement back, in the box too.
    PressButton(window, BacktestControl::RestoreButton);
    EXPECT_TRUE(StoreNoteSays(window, "已恢复上一版：共 5 期。原来的 5 期成为上一版，再按“恢复上一版”可以换回来。"));
    EXPECT_EQ(KeptDraws(), "2024001 123\n2024002 456\n2024003 000\n2024004 998\n2024005 789\n");
    EXPECT_TRUE(WaitFor([&] {
        return TextOf(window[BacktestControl::HistoryBox]) ==
               L"2024001 123\r\n2024002 456\r\n2024003 000\r\n2024004 998\r\n2024005 789\r\n";
    }));

    // Forgotten only when the user says so; the previous version keeps it.
    PressButton(window, BacktestControl::ForgetButton);
    question = TheQuestion(window, L"删除", L"取消");
    EXPECT_NE(question.text.find("要删除保存的 5 期历史吗？"), std::string::npos) << question.text;
    Click(question.yes);
    ASSERT_TRUE(WaitFor([&] { return !IsWindow(question.dialog); }));
    EXPECT_TRUE(StoreNoteSays(window, "已删除保存的 5 期历史，下次启动时不再读入；可以用“恢复上一版”找回。"));
    EXPECT_EQ(KeptDraws(), "(none)");
    CloseBacktest(window);
    ForgetKeptFiles();
}

// The system's save dialog, titled and filtered by the window's file kind: a name
// typed without a suffix gets ".txt", and the file holds the kept draws; cancelled,
// nothing is written.
TEST(Win32Backtest, ExportsTheKeptHistoryThroughTheSaveDialog) {
    KeepHistory("2024002 4 5 6\n2024001 1 2 3\n");
    std::array<wchar_t, MAX_PATH> temp{};
    ASSERT_NE(GetTempPathW(static_cast<DWORD>(temp.size()), temp.data()), 0U);
    const std::wstring chosen = std::wstring(temp.data()) + L"duanzu-export";
    DeleteFileW((chosen + L".txt").c_str());
    const WindowThread window;
    ASSERT_TRUE(OpenBacktest(window));

    for (const bool save : {false, true}) {
        SCOPED_TRACE(save ? "saved" : "cancelled");
        PressButton(window, BacktestControl::ExportButton);
        HWND dialog = nullptr;
        ASSERT_TRUE(WaitFor([&] { return (dialog = window.MessageBoxWindow()) != nullptr; })) << "no save dialog";
        EXPECT_EQ(Narrow(TextOf(dialog)), "导出历史");
        // The file name box (cmb13), which proposes the window's name, and the
        // kind's filter first in the list of types (cmb1).
        const HWND name_box = GetDlgItem(dialog, cmb13);
        ASSERT_TRUE(WaitFor([&] { return TextOf(name_box) == L"开奖历史.txt"; })) << Narrow(TextOf(name_box));
        const HWND types = GetDlgItem(dialog, cmb1);
        std::wstring first_type(256, L'\0');
        first_type.resize(static_cast<std::size_t>(
            SendMessageW(types, CB_GETLBTEXT, 0, reinterpret_cast<LPARAM>(first_type.data()))));
        EXPECT_EQ(first_type.rfind(L"文本或 CSV 文件", 0), 0U) << Narrow(first_type);
        if (save) {
            SetWindowTextW(name_box, chosen.c_str());
            PostMessageW(dialog, WM_COMMAND, IDOK, 0);
        } else {
            PostMessageW(dialog, WM_COMMAND, IDCANCEL, 0);
        }
        ASSERT_TRUE(WaitFor([&] { return !IsWindow(dialog); }));
        if (save) {
            EXPECT_TRUE(StoreNoteSays(window, "已导出保存的历史。"));
        } else {
            EXPECT_TRUE(StoreNoteSays(window, "已读入上次保存的 2 期开奖。")) << "cancelled: nothing said";
            EXPECT_EQ(GetFileAttributesW((chosen + L".txt").c_str()), INVALID_FILE_ATTRIBUTES);
        }
    }
    const ChosenFile exported = [&] {
        const HANDLE file =
            CreateFileW((chosen + L".txt").c_str(), GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING, 0, nullptr);
        ChosenFile read;
        if (file == INVALID_HANDLE_VALUE) return read;
        read.bytes.resize(4096);
        DWORD got = 0;
        ReadFile(file, read.bytes.data(), static_cast<DWORD>(read.bytes.size()), &got, nullptr);
        read.bytes.resize(got);
        CloseHandle(file);
        return read;
    }();
    EXPECT_EQ(exported.bytes, "2024001 123\n2024002 456\n") << "oldest first, one a line";
    DeleteFileW((chosen + L".txt").c_str());
    CloseBacktest(window);
    ForgetKeptFiles();
}

// Another copy of the program merges draws into the kept history: the window says
// so once one of the program's windows is next activated.
TEST(Win32Backtest, AChangeByAnotherProgramIsSaidWhenAWindowIsActivated) {
    KeepHistory("2024001 1 2 3\n2024002 4 5 6\n");
    const WindowThread window;
    ASSERT_TRUE(OpenBacktest(window));
    EXPECT_TRUE(StoreNoteSays(window, "已读入上次保存的 2 期开奖。"));

    Win32KeptFiles elsewhere(RoamingDataFolder());
    const auto more = history::Import("2024003 0 0 0\n", history::Order::OldestFirst);
    ASSERT_TRUE(
        std::holds_alternative<kept::Done>(kept::KeptHistory(elsewhere).Keep(std::get<history::History>(more))));
    // The user turns to the main window, then back.
    SetForegroundWindow(window.Hwnd());
    ASSERT_TRUE(WaitFor([&] { return GetForegroundWindow() == window.Hwnd(); }));
    EXPECT_TRUE(StoreNoteSays(window, "另一个窗口或程序改动了保存的历史：现在共 3 期。"));
    SetForegroundWindow(window.Backtest());
    ASSERT_TRUE(WaitFor([&] { return GetForegroundWindow() == window.Backtest(); }));
    CloseBacktest(window);
    ForgetKeptFiles();
}

// A file as the shell drops it on a window (WM_DROPFILES with a DROPFILES block).
void DropFile(HWND target, const std::wstring& path) {
    const std::size_t bytes = sizeof(DROPFILES) + (path.size() + 2) * sizeof(wchar_t);
    const HGLOBAL drop = GlobalAlloc(GHND, bytes);
    ASSERT_NE(drop, nullptr);
    auto* files = static_cast<DROPFILES*>(GlobalLock(drop));
    files->pFiles = sizeof(DROPFILES);
    files->fWide = TRUE;
    auto* names = reinterpret_cast<wchar_t*>(reinterpret_cast<char*>(files) + sizeof(DROPFILES));
    path.copy(names, path.size());  // and two NULs after it, from GHND
    GlobalUnlock(drop);
    PostMessageW(target, WM_DROPFILES, reinterpret_cast<WPARAM>(drop), 0);
}

std::wstring TemporaryPath(const wchar_t* name) {
    std::array<wchar_t, MAX_PATH> temp{};
    GetTempPathW(static_cast<DWORD>(temp.size()), temp.data());
    return std::wstring(temp.data()) + name;
}

// A dropped file over the 16 MiB a history may hold is not read, and the summary
// says so; one that cannot be opened is reported with the system's reason. The box
// keeps its text both times.
TEST(Win32Backtest, ADroppedFileTooLargeOrUnreadableIsSaidInASentence) {
    ForgetKeptFiles();
    const std::wstring large = TemporaryPath(L"duanzu-dropped-large.txt");
    {
        const HANDLE file = CreateFileW(large.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, 0, nullptr);
        ASSERT_NE(file, INVALID_HANDLE_VALUE);
        LARGE_INTEGER size{};
        size.QuadPart = (16 << 20) + 1;
        SetFilePointerEx(file, size, nullptr, FILE_BEGIN);
        SetEndOfFile(file);
        CloseHandle(file);
    }
    const std::wstring locked = TemporaryPath(L"duanzu-dropped-locked.txt");
    const HANDLE held = CreateFileW(locked.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, 0, nullptr);
    ASSERT_NE(held, INVALID_HANDLE_VALUE) << "held without sharing: nobody else opens it";

    const WindowThread window;
    ASSERT_TRUE(OpenBacktest(window));
    const HWND box = window[BacktestControl::HistoryBox];
    Type(L"x");
    ASSERT_TRUE(WaitFor([&] { return TextOf(box) == L"x"; }));

    DropFile(box, large);
    const std::wstring too_large =
        L"文字太长：这里有 16777217 字节，最多 16777216 字节（16 "
        L"MiB）。没有导入，文本框里的文字和原来的历史都没有改变。";
    EXPECT_TRUE(WaitFor([&] { return TextOf(window[BacktestControl::SummaryNote]) == too_large; }))
        << Narrow(TextOf(window[BacktestControl::SummaryNote]));
    EXPECT_EQ(TextOf(box), L"x");

    DropFile(box, locked);
    const MessageBoxSeen report = CloseMessageBox(window);
    EXPECT_EQ(report.title, "回测");
    EXPECT_EQ(report.text.rfind("这一步没有完成，出现了意外的错误：无法打开文件“duanzu-dropped-locked.txt”：", 0), 0U)
        << report.text;
    EXPECT_TRUE(report.warning_icon);
    EXPECT_EQ(TextOf(box), L"x");
    CloseHandle(held);
    DeleteFileW(locked.c_str());
    DeleteFileW(large.c_str());
    CloseBacktest(window);
}

// A file dropped on the history box: its text replaces the box's, and is tested and
// kept; a UTF-16 file with its byte-order mark, as Notepad saves "Unicode", reads as
// the same text.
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

    DropFile(box, path);
    EXPECT_TRUE(WaitFor([&] { return TextOf(box) == L"期号 开奖号码\r\n2024001 1 2 3\r\n2024002 4 5 6\r\n"; }))
        << Narrow(TextOf(box));
    EXPECT_TRUE(StoreNoteSays(window, "已保存 2 期开奖，下次启动时自动读入。"));
    DeleteFileW(path.c_str());
    CloseBacktest(window);
    ForgetKeptFiles();
}

}  // namespace
