// Driving the real Win32 window from tests as a user would: keyboard and mouse
// input through SendInput, the clipboard, and the window with its handlers and
// message loop on a thread of its own.
#pragma once

#include <windows.h>

#include <commctrl.h>
#include <gtest/gtest.h>

#include <array>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "adapters/win32/wide_text.h"
#include "adapters/win32/win32_kept_files.h"
#include "adapters/win32/win32_ui.h"
#include "engine/windows_db.h"
#include "window/backtest_layout.h"
#include "window/bets_layout.h"
#include "window/form_dz.h"
#include "window/form_layout.h"

namespace win32_driver {

// A bound for every wait, never a delay: a wait ends as soon as its condition holds.
constexpr DWORD kPatienceMs = 10000;

template <class Condition>
inline bool WaitFor(Condition condition) {
    const ULONGLONG deadline = GetTickCount64() + kPatienceMs;
    while (!condition()) {
        if (GetTickCount64() > deadline) return false;
        Sleep(5);
    }
    return true;
}

inline std::wstring TextOf(HWND window) {
    // WM_GETTEXT is sent, so a window of the window thread answers even while that
    // thread sits in a message box's modal loop.
    const auto length = SendMessageW(window, WM_GETTEXTLENGTH, 0, 0);
    std::wstring text(static_cast<std::size_t>(length) + 1, L'\0');
    const auto copied = SendMessageW(window, WM_GETTEXT, text.size(), reinterpret_cast<LPARAM>(text.data()));
    text.resize(static_cast<std::size_t>(copied));
    return text;
}

inline std::wstring ClassOf(HWND window) {
    wchar_t name[64] = {};
    GetClassNameW(window, name, 64);
    return name;
}

inline RECT RectInParent(HWND control) {
    RECT rect;
    GetWindowRect(control, &rect);
    MapWindowPoints(HWND_DESKTOP, GetParent(control), reinterpret_cast<POINT*>(&rect), 2);
    return rect;
}

// A rectangle given in pixels at 96 dots per inch, as the window lays it out at
// `dpi`: each figure is 15 twips a pixel, scaled like every length of the table.
inline RECT ScaledFrom96(const RECT& at_96, UINT dpi) {
    const auto scale = [dpi](LONG pixels) {
        return TwipsToPixels(static_cast<int>(pixels) * 15, static_cast<int>(dpi));
    };
    const LONG left = scale(at_96.left);
    const LONG top = scale(at_96.top);
    return RECT{left, top, left + scale(at_96.right - at_96.left), top + scale(at_96.bottom - at_96.top)};
}

inline void ExpectRect(const RECT& actual, const RECT& expected, const std::string& what) {
    EXPECT_EQ(actual.left, expected.left) << what;
    EXPECT_EQ(actual.top, expected.top) << what;
    EXPECT_EQ(actual.right, expected.right) << what;
    EXPECT_EQ(actual.bottom, expected.bottom) << what;
}

// Keyboard and mouse input, queued as the devices would queue it.
inline void Send(std::vector<INPUT> inputs) {
    ASSERT_EQ(SendInput(static_cast<UINT>(inputs.size()), inputs.data(), sizeof(INPUT)), inputs.size());
}

inline INPUT Key(WORD vk, bool up) {
    INPUT input{};
    input.type = INPUT_KEYBOARD;
    input.ki.wVk = vk;
    input.ki.dwFlags = up ? KEYEVENTF_KEYUP : 0;
    return input;
}

inline void Press(WORD vk) { Send({Key(vk, false), Key(vk, true)}); }

inline void PressShifted(WORD vk) { Send({Key(VK_SHIFT, false), Key(vk, false), Key(vk, true), Key(VK_SHIFT, true)}); }

// Characters as the keyboard types them, one key press each.
inline void Type(std::wstring_view characters) {
    for (wchar_t character : characters) {
        INPUT down{};
        down.type = INPUT_KEYBOARD;
        down.ki.wScan = character;
        down.ki.dwFlags = KEYEVENTF_UNICODE;
        INPUT up = down;
        up.ki.dwFlags |= KEYEVENTF_KEYUP;
        Send({down, up});
    }
}

// A click of the left (or right) mouse button at `at` on the screen, where `window`
// is.
inline void ClickAt(HWND window, POINT at, bool right = false) {
    INPUT move{};
    move.type = INPUT_MOUSE;
    move.mi.dx = MulDiv(at.x, 65535, GetSystemMetrics(SM_CXSCREEN) - 1);
    move.mi.dy = MulDiv(at.y, 65535, GetSystemMetrics(SM_CYSCREEN) - 1);
    move.mi.dwFlags = MOUSEEVENTF_MOVE | MOUSEEVENTF_ABSOLUTE;
    INPUT down = move;
    down.mi.dwFlags = (right ? MOUSEEVENTF_RIGHTDOWN : MOUSEEVENTF_LEFTDOWN) | MOUSEEVENTF_ABSOLUTE;
    INPUT up = move;
    up.mi.dwFlags = (right ? MOUSEEVENTF_RIGHTUP : MOUSEEVENTF_LEFTUP) | MOUSEEVENTF_ABSOLUTE;
    Send({move});
    // Pressed only once the pointer is there.
    EXPECT_TRUE(WaitFor([&] {
        POINT now{};
        return GetCursorPos(&now) && now.x == at.x && now.y == at.y && WindowFromPoint(now) == window;
    })) << "the pointer does not reach the window";
    Send({down, up});
}

// A left click in the middle of `window`.
inline void Click(HWND window) {
    RECT rect;
    GetWindowRect(window, &rect);
    ClickAt(window, POINT{(rect.left + rect.right) / 2, (rect.top + rect.bottom) / 2});
}

// Puts `text` on the clipboard; `owner` is any window (the clipboard needs one).
inline void CopyToClipboard(HWND owner, std::wstring_view text) {
    ASSERT_TRUE(OpenClipboard(owner));
    EmptyClipboard();
    const std::size_t bytes = (text.size() + 1) * sizeof(wchar_t);
    HGLOBAL memory = GlobalAlloc(GMEM_MOVEABLE, bytes);
    ASSERT_NE(memory, nullptr);
    auto* data = static_cast<wchar_t*>(GlobalLock(memory));
    text.copy(data, text.size());
    data[text.size()] = L'\0';
    GlobalUnlock(memory);
    EXPECT_NE(SetClipboardData(CF_UNICODETEXT, memory), nullptr);
    CloseClipboard();
}

// The Unicode text on the clipboard, "" when it holds none.
inline std::wstring ClipboardText() {
    std::wstring text;
    if (!OpenClipboard(nullptr)) return text;
    if (const HANDLE data = GetClipboardData(CF_UNICODETEXT)) {
        if (const auto* locked = static_cast<const wchar_t*>(GlobalLock(data))) {
            text = locked;
            GlobalUnlock(data);
        }
    }
    CloseClipboard();
    return text;
}

// The lines a list box shows, how many and the first (or "").
inline std::size_t ItemCount(HWND list) { return static_cast<std::size_t>(SendMessageW(list, LB_GETCOUNT, 0, 0)); }
inline std::wstring ItemText(HWND list, std::size_t index) {
    const auto length = SendMessageW(list, LB_GETTEXTLEN, index, 0);
    if (length < 0) return {};
    std::wstring text(static_cast<std::size_t>(length) + 1, L'\0');
    const auto copied = SendMessageW(list, LB_GETTEXT, index, reinterpret_cast<LPARAM>(text.data()));
    text.resize(copied < 0 ? 0 : static_cast<std::size_t>(copied));
    return text;
}

// A table's (list view's) rows, and the text of one cell.
inline std::size_t RowCount(HWND table) {
    return static_cast<std::size_t>(SendMessageW(table, LVM_GETITEMCOUNT, 0, 0));
}
inline std::wstring CellText(HWND table, std::size_t row, int column) {
    std::wstring text(512, L'\0');
    LVITEMW item{};
    item.iSubItem = column;
    item.pszText = text.data();
    item.cchTextMax = static_cast<int>(text.size());
    const auto copied = SendMessageW(table, LVM_GETITEMTEXTW, row, reinterpret_cast<LPARAM>(&item));
    text.resize(copied < 0 ? 0 : static_cast<std::size_t>(copied));
    return text;
}
// A row's cells joined by tabs, as the handlers set it.
inline std::wstring RowText(HWND table, std::size_t row) {
    const auto header = reinterpret_cast<HWND>(SendMessageW(table, LVM_GETHEADER, 0, 0));
    const auto columns = static_cast<int>(SendMessageW(header, HDM_GETITEMCOUNT, 0, 0));
    std::wstring text;
    for (int column = 0; column < columns; ++column) {
        if (column > 0) text += L'\t';
        text += CellText(table, row, column);
    }
    return text;
}

// No kept history: the program's data folder and everything in it removed.
inline void ForgetKeptFiles() {
    const std::wstring folder = RoamingDataFolder();
    WIN32_FIND_DATAW found{};
    const HANDLE search = FindFirstFileW((folder + L"\\*").c_str(), &found);
    if (search != INVALID_HANDLE_VALUE) {
        do {
            DeleteFileW((folder + L"\\" + found.cFileName).c_str());
        } while (FindNextFileW(search, &found));
        FindClose(search);
    }
    RemoveDirectoryW(folder.c_str());
}

// Ctrl and a key together, as the menu entries' keys are pressed.
inline void PressWithControl(WORD vk) {
    Send({Key(VK_CONTROL, false), Key(vk, false), Key(vk, true), Key(VK_CONTROL, true)});
}

// The window Form_Dz, its handlers and a fresh grouping state, run on a thread of
// their own with the adapter's message loop, as DuanZu.exe runs them; and the bet
// window once it has opened.
class WindowThread {
  public:
    WindowThread() {
        ready_ = CreateEventW(nullptr, TRUE, FALSE, nullptr);
        thread_ = CreateThread(nullptr, 0, &WindowThread::Run, this, 0, &thread_id_);
        HANDLE handles[] = {ready_, thread_};
        WaitForMultipleObjects(2, handles, FALSE, kPatienceMs);
    }
    WindowThread(const WindowThread&) = delete;
    WindowThread& operator=(const WindowThread&) = delete;

    ~WindowThread() {
        if (!Ended(0)) {
            // A test that failed may leave a box or a dialog open; it goes first.
            while (HWND box = MessageBoxWindow()) {
                PostMessageW(box, WM_COMMAND, IDCANCEL, 0);
                WaitFor([&] { return !IsWindow(box); });
            }
            if (hwnd_ != nullptr) PostMessageW(hwnd_, WM_CLOSE, 0, 0);
            WaitForSingleObject(thread_, kPatienceMs);
        }
        CloseHandle(thread_);
        CloseHandle(ready_);
    }

    HWND Hwnd() const { return hwnd_; }
    HWND operator[](Control control) const { return controls_.at(IndexOf(control)); }
    // The bet window, once built (hidden or shown), or nullptr.
    HWND Bets() const {
        HWND found = nullptr;
        EnumThreadWindows(
            thread_id_,
            [](HWND window, LPARAM result) -> BOOL {
                if (ClassOf(window) != Win32Ui::ClassNameOf(kFormBets)) return TRUE;
                *reinterpret_cast<HWND*>(result) = window;
                return FALSE;
            },
            reinterpret_cast<LPARAM>(&found));
        return found;
    }
    HWND operator[](BetControl control) const { return GetDlgItem(Bets(), Win32Ui::ChildId(control)); }
    // The back-test window, once built, or nullptr; and its controls.
    HWND Backtest() const {
        HWND found = nullptr;
        EnumThreadWindows(
            thread_id_,
            [](HWND window, LPARAM result) -> BOOL {
                if (ClassOf(window) != Win32Ui::ClassNameOf(kFormBacktest)) return TRUE;
                *reinterpret_cast<HWND*>(result) = window;
                return FALSE;
            },
            reinterpret_cast<LPARAM>(&found));
        return found;
    }
    HWND operator[](BacktestControl control) const { return GetDlgItem(Backtest(), Win32Ui::ChildId(control)); }
    const std::string& Error() const { return error_; }
    DWORD ThreadId() const { return thread_id_; }

    // Whether the window thread has left its message loop, waiting up to `ms`.
    bool Ended(DWORD ms = kPatienceMs) const { return WaitForSingleObject(thread_, ms) == WAIT_OBJECT_0; }

    HWND Focused() const {
        GUITHREADINFO info{};
        info.cbSize = sizeof info;
        return GetGUIThreadInfo(thread_id_, &info) ? info.hwndFocus : nullptr;
    }

    // The visible dialog box (a message box, a task dialog, a file dialog) of the
    // window thread, if any.
    HWND MessageBoxWindow() const {
        HWND found = nullptr;
        EnumThreadWindows(
            thread_id_,
            [](HWND window, LPARAM result) -> BOOL {
                if (IsWindowVisible(window) && ClassOf(window) == L"#32770") {
                    *reinterpret_cast<HWND*>(result) = window;
                    return FALSE;
                }
                return TRUE;
            },
            reinterpret_cast<LPARAM>(&found));
        return found;
    }

  private:
    static DWORD WINAPI Run(void* parameter) {
        auto& self = *static_cast<WindowThread*>(parameter);
        WindowsDB::State state;
        std::optional<Win32Ui> ui;
        std::optional<Form_Dz> form;
        try {
            ui.emplace(kFormDz);
            form.emplace(*ui, state, LinkedMoreWindows);
            ui->Show();
        } catch (const std::exception& error) {
            self.error_ = error.what();
            SetEvent(self.ready_);
            return 1;
        }
        self.hwnd_ = ui->Hwnd();
        for (const ControlLayout& layout : kFormDzControls) {
            self.controls_.at(layout.id.Index()) = ui->ControlWindow(layout.id);
        }
        SetEvent(self.ready_);
        return static_cast<DWORD>(ui->RunMessageLoop());
    }

    HANDLE ready_ = nullptr;
    HANDLE thread_ = nullptr;
    DWORD thread_id_ = 0;
    HWND hwnd_ = nullptr;
    std::array<HWND, kControlCount> controls_{};
    std::string error_;
};

inline const char* NameOf(Control control) { return LayoutOf(control).name.data(); }

// The child of `parent`, at any depth, of class `window_class` that shows `text`,
// or nullptr.
inline HWND ChildWithText(HWND parent, std::wstring_view window_class, std::wstring_view text) {
    struct Wanted {
        std::wstring_view window_class;
        std::wstring_view text;
        HWND found = nullptr;
    } wanted{window_class, text};
    EnumChildWindows(
        parent,
        [](HWND child, LPARAM parameter) -> BOOL {
            auto& wanted = *reinterpret_cast<Wanted*>(parameter);
            if (ClassOf(child) != wanted.window_class || TextOf(child) != wanted.text) return TRUE;
            wanted.found = child;
            return FALSE;
        },
        reinterpret_cast<LPARAM>(&wanted));
    return wanted.found;
}

// The texts of the visible static controls of `dialog`, at any depth, one a line.
inline std::string StaticTexts(HWND dialog) {
    std::wstring texts;
    EnumChildWindows(
        dialog,
        [](HWND child, LPARAM parameter) -> BOOL {
            if (ClassOf(child) == L"Static" && IsWindowVisible(child) && !TextOf(child).empty()) {
                *reinterpret_cast<std::wstring*>(parameter) += TextOf(child) + L"\n";
            }
            return TRUE;
        },
        reinterpret_cast<LPARAM>(&texts));
    return Narrow(texts);
}

// The message box or question that opens, with its title and text; closed with
// Enter, as a user closes it (a question by its default answer).
struct MessageBoxSeen {
    std::string title;
    std::string text;
    HWND owner = nullptr;
    bool has_icon = false;
    bool window_disabled = false;      // modal: the window takes no input meanwhile
    bool warning_icon = false;         // the system's warning icon, as the error report has
    bool question_icon = false;        // the question mark, as a question has
    std::vector<std::string> buttons;  // their captions, in order
};
inline MessageBoxSeen CloseMessageBox(const WindowThread& window) {
    HWND box = nullptr;
    EXPECT_TRUE(WaitFor([&] { return (box = window.MessageBoxWindow()) != nullptr; })) << "no message box";
    if (box == nullptr) return {};
    MessageBoxSeen seen;
    seen.title = Narrow(TextOf(box));
    seen.owner = GetWindow(box, GW_OWNER);
    seen.window_disabled = !IsWindowEnabled(window.Hwnd());
    for (HWND child = GetWindow(box, GW_CHILD); child != nullptr; child = GetWindow(child, GW_HWNDNEXT)) {
        if (ClassOf(child) == L"Button" && IsWindowVisible(child)) seen.buttons.push_back(Narrow(TextOf(child)));
        if (ClassOf(child) != L"Static" || !IsWindowVisible(child)) continue;
        if ((GetWindowLongW(child, GWL_STYLE) & SS_TYPEMASK) == SS_ICON) {
            const auto icon = reinterpret_cast<HICON>(SendMessageW(child, STM_GETICON, 0, 0));
            seen.has_icon = seen.has_icon || icon != nullptr;
            seen.warning_icon = seen.warning_icon || (icon != nullptr && icon == LoadIconW(nullptr, IDI_WARNING));
            seen.question_icon = seen.question_icon || (icon != nullptr && icon == LoadIconW(nullptr, IDI_QUESTION));
        } else if (seen.text.empty()) {
            seen.text = Narrow(TextOf(child));
        }
    }
    EXPECT_TRUE(WaitFor([&] { return GetForegroundWindow() == box; })) << "the message box is not active";
    Press(VK_RETURN);
    EXPECT_TRUE(WaitFor([&] { return !IsWindow(box); })) << "Enter does not close the message box";
    return seen;
}

}  // namespace win32_driver
