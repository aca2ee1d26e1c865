// The Win32 windows at work: the message loop, the window procedure and its
// handlers, which turn Windows' notifications into the port's events, and the UiOps
// operations on the controls.
#include "adapters/win32/win32_ui.h"

#include <commctrl.h>
#include <commdlg.h>
#include <shellapi.h>
#include <windowsx.h>

#include <algorithm>
#include <memory>
#include <new>
#include <stdexcept>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "adapters/win32/resource.h"
#include "adapters/win32/system_library.h"
#include "adapters/win32/wide_text.h"
#include "adapters/win32/win32_error.h"
#include "engine/history.h"
#include "engine/text.h"

namespace {

// A text area's text with Windows' line ends, and back.
std::wstring WithWindowsLineEnds(std::wstring_view text) {
    std::wstring wide;
    wide.reserve(text.size() + text.size() / 8 + 1);
    for (std::size_t i = 0; i < text.size(); ++i) {
        if (text[i] == L'\n' && (i == 0 || text[i - 1] != L'\r')) wide += L'\r';
        wide += text[i];
    }
    return wide;
}

std::wstring WithoutCarriageReturns(std::wstring_view text) {
    std::wstring plain;
    plain.reserve(text.size());
    for (std::size_t i = 0; i < text.size(); ++i) {
        if (text[i] == L'\r' && i + 1 < text.size() && text[i + 1] == L'\n') continue;
        plain += text[i];
    }
    return plain;
}

// A file's bytes as UTF-8 text, decoded as the engine reads every text file
// (text::FileText: UTF-16 with its byte-order mark converted, a UTF-8 one dropped).
std::string AsUtf8(const std::string& bytes) { return text::FileText(bytes); }

// The file at `path` read whole, or its size only when larger than `max_bytes`.
ChosenFile ReadChosenFile(const std::wstring& path, std::size_t max_bytes) {
    ChosenFile chosen;
    const std::size_t slash = path.find_last_of(L"\\/");
    chosen.name = Narrow(slash == std::wstring::npos ? path : path.substr(slash + 1));
    const HANDLE file = CreateFileW(path.c_str(), GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr,
                                    OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
    if (file == INVALID_HANDLE_VALUE) throw std::runtime_error("无法打开文件“" + chosen.name + "”");
    struct Closer {
        HANDLE file;
        explicit Closer(HANDLE handle) : file(handle) {}
        Closer(const Closer&) = delete;
        Closer& operator=(const Closer&) = delete;
        ~Closer() { CloseHandle(file); }
    } closer(file);
    LARGE_INTEGER size{};
    if (!GetFileSizeEx(file, &size)) throw std::runtime_error("无法读取文件“" + chosen.name + "”");
    chosen.size = static_cast<std::uint64_t>(size.QuadPart);
    if (chosen.size > max_bytes) {
        chosen.too_large = true;
        return chosen;
    }
    std::string bytes(static_cast<std::size_t>(chosen.size), '\0');
    std::size_t done = 0;
    while (done < bytes.size()) {
        DWORD got = 0;
        if (!ReadFile(file, bytes.data() + done, static_cast<DWORD>(bytes.size() - done), &got, nullptr)) {
            throw std::runtime_error("无法读取文件“" + chosen.name + "”");
        }
        if (got == 0) break;
        done += got;
    }
    bytes.resize(done);
    chosen.bytes = AsUtf8(bytes);
    return chosen;
}

}  // namespace

Win32Ui* Win32Ui::Opened(const WindowLayout& layout) const {
    for (const std::unique_ptr<Win32Ui>& window : opened_) {
        if (&window->Layout() == &layout) return window.get();
    }
    return nullptr;
}

UiOps& Win32Ui::OpenWindow(const WindowLayout& layout) {
    if (Win32Ui* window = Opened(layout)) return *window;
    // Built on the first call only: nothing of the window runs before it first opens.
    opened_.push_back(std::make_unique<Win32Ui>(layout, this));
    return *opened_.back();
}

Win32Ui* Win32Ui::FindByHwnd(HWND hwnd) {
    if (hwnd == nullptr) return nullptr;
    if (hwnd == hwnd_) return this;
    for (const std::unique_ptr<Win32Ui>& window : opened_) {
        if (Win32Ui* found = window->FindByHwnd(hwnd)) return found;
    }
    return nullptr;
}

int Win32Ui::BoxesOpen() const {
    int boxes = open_boxes_;
    for (const std::unique_ptr<Win32Ui>& window : opened_) boxes += window->BoxesOpen();
    return boxes;
}

int Win32Ui::RunMessageLoop() {
    MSG message;
    BOOL got;
    while ((got = GetMessageW(&message, nullptr, 0, 0)) != 0) {
        if (got == -1) ThrowLastError("GetMessageW");
        // Keys go to the window they were typed in: first its menu entries' keys, then
        // the dialog manager.
        if (Win32Ui* window = FindByHwnd(GetAncestor(message.hwnd, GA_ROOT))) {
            if (window->accelerators_ != nullptr &&
                TranslateAcceleratorW(window->hwnd_, window->accelerators_, &message) != 0) {
                continue;
            }
            if (IsDialogMessageW(window->hwnd_, &message)) continue;
        }
        TranslateMessage(&message);
        DispatchMessageW(&message);
    }
    return static_cast<int>(message.wParam);
}

void Win32Ui::Show() {
    if (!IsWindowVisible(hwnd_)) PlaceForShowing();
    const HWND first = ControlWindow(Layout().focus_cycle.front());
    last_focus_ = first;
    // The main window's first show takes the way the program was started (minimised,
    // say) from its start-up information.
    ShowWindow(hwnd_, owner_ == nullptr && !shown_before_ ? SW_SHOWDEFAULT : SW_SHOW);
    shown_before_ = true;
    SetForegroundWindow(hwnd_);
    // Activation gives the window the focus, and OnSetFocus passes it on to `first`.
    if (GetActiveWindow() == hwnd_) SetFocus(first);
    UpdateWindow(hwnd_);
}

LRESULT CALLBACK Win32Ui::WindowProc(HWND hwnd, UINT message, WPARAM wparam, LPARAM lparam) {
    Win32Ui* self;
    if (message == WM_NCCREATE) {
        self = static_cast<Win32Ui*>(reinterpret_cast<CREATESTRUCTW*>(lparam)->lpCreateParams);
        self->hwnd_ = hwnd;
        SetWindowLongPtrW(hwnd, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(self));
    } else {
        self = reinterpret_cast<Win32Ui*>(GetWindowLongPtrW(hwnd, GWLP_USERDATA));
    }
    if (self == nullptr) return DefWindowProcW(hwnd, message, wparam, lparam);
    // No exception may unwind through Windows' code that called us.
    try {
        return self->HandleMessage(message, wparam, lparam);
    } catch (...) {
        self->Report(std::current_exception());
    }
    return 0;
}

LRESULT Win32Ui::HandleMessage(UINT message, WPARAM wparam, LPARAM lparam) {
    switch (message) {
        case WM_CREATE: return OnCreate();
        case WM_NOTIFY: return OnNotify(*reinterpret_cast<const NMHDR*>(lparam));
        case WM_COMMAND: OnCommand(LOWORD(wparam), HIWORD(wparam), reinterpret_cast<HWND>(lparam)); return 0;
        case WM_SYSCOMMAND:
            if (OnSystemCommand(wparam)) return 0;
            break;
        case WM_CONTEXTMENU:
            if (OnContextMenu(lparam)) return 0;
            break;
        case WM_SETFOCUS: OnSetFocus(); return 0;
        case WM_CLOSE: OnClose(); return 0;
        case WM_GETOBJECT: annotations_.Apply(Layout(), controls_); break;
        case WM_DPICHANGED: OnDpiChanged(HIWORD(wparam), *reinterpret_cast<const RECT*>(lparam)); return 0;
        case WM_DESTROY: OnDestroy(); return 0;
        case WM_NCDESTROY: return OnNcDestroy(wparam, lparam);
        default: break;
    }
    return DefWindowProcW(hwnd_, message, wparam, lparam);
}

void Win32Ui::OnCommand(int id, int code, HWND from) {
    // Enter and Esc reach us from the dialog manager as IDOK and IDCANCEL; no control
    // has those ids, so they press nothing.
    const int index = id - IDC_FIRST_CONTROL;
    if (index < 0 || index >= static_cast<int>(Layout().controls.size())) return;
    const ControlLayout& row = Layout().controls[static_cast<std::size_t>(index)];
    Event event = Event::None;
    switch (row.kind) {
        case ControlKind::TextBox: event = code == EN_CHANGE ? Event::Change : Event::None; break;
        case ControlKind::Button: event = code == BN_CLICKED ? Event::Click : Event::None; break;
        // From the context menu (code 0) or by its key (code 1); never from a control.
        case ControlKind::MenuItem: event = from == nullptr ? Event::Click : Event::None; break;
        default: break;
    }
    if (event != Event::None) Deliver(row.id, event);
}

LRESULT Win32Ui::OnNotify(const NMHDR& header) {
    if (header.code != LVN_GETDISPINFOW) return 0;
    const int index = static_cast<int>(header.idFrom) - IDC_FIRST_CONTROL;
    if (index < 0 || index >= static_cast<int>(rows_.size())) return 0;
    const std::vector<std::wstring>& rows = rows_[static_cast<std::size_t>(index)];
    LVITEMW& item = reinterpret_cast<NMLVDISPINFOW*>(const_cast<NMHDR*>(&header))->item;
    if ((item.mask & LVIF_TEXT) == 0 || item.pszText == nullptr || item.cchTextMax <= 0) return 0;
    std::wstring_view cell;
    if (item.iItem >= 0 && static_cast<std::size_t>(item.iItem) < rows.size()) {
        cell = rows[static_cast<std::size_t>(item.iItem)];
        for (int column = 0; column < item.iSubItem && !cell.empty(); ++column) {
            const std::size_t tab = cell.find(L'\t');
            cell = tab == std::wstring_view::npos ? std::wstring_view() : cell.substr(tab + 1);
        }
        cell = cell.substr(0, cell.find(L'\t'));
    }
    const std::size_t length = std::min(cell.size(), static_cast<std::size_t>(item.cchTextMax - 1));
    std::copy(cell.begin(), cell.begin() + static_cast<std::ptrdiff_t>(length), item.pszText);
    item.pszText[length] = L'\0';
    return 0;
}

void Win32Ui::OnDropFiles(HWND area, HDROP drop) {
    using QueryFile = UINT(WINAPI*)(HDROP, UINT, LPWSTR, UINT);
    using Finish = void(WINAPI*)(HDROP);
    const auto query = SystemFunction<QueryFile>(L"shell32.dll", "DragQueryFileW");
    const auto finish = SystemFunction<Finish>(L"shell32.dll", "DragFinish");
    std::wstring path(query(drop, 0, nullptr, 0) + 1, L'\0');
    path.resize(query(drop, 0, path.data(), static_cast<UINT>(path.size())));
    finish(drop);
    try {
        const ChosenFile file = ReadChosenFile(path, history::kMaxTextBytes);
        if (!file.too_large) SetWindowTextW(area, WithWindowsLineEnds(Widen(file.bytes)).c_str());
    } catch (const std::exception&) {
        // A file that cannot be read is not dropped.
    }
}

bool Win32Ui::OnSystemCommand(WPARAM command) {
    for (const ControlLayout& row : Layout().controls) {
        if (row.kind == ControlKind::MenuItem && (command & 0xFFF0U) == SystemCommandOf(row.id)) {
            Deliver(row.id, Event::Click);
            return true;
        }
    }
    return false;
}

bool Win32Ui::OnContextMenu(LPARAM at) {
    POINT point{GET_X_LPARAM(at), GET_Y_LPARAM(at)};
    RECT client{};
    GetClientRect(hwnd_, &client);
    if (at == -1) {
        // From the keyboard (Shift+F10, the menu key): at the focused control, or at
        // the client area's corner.
        const HWND focused = GetFocus();
        point = {0, 0};
        ClientToScreen(focused != nullptr && IsChild(hwnd_, focused) ? focused : hwnd_, &point);
    } else {
        // A right click on the title bar opens the system menu, as always.
        POINT in_client = point;
        ScreenToClient(hwnd_, &in_client);
        if (!PtInRect(&client, in_client)) return false;
    }
    const HMENU menu = CreateContextMenu();
    if (menu == nullptr) return false;  // a window without menu entries has no context menu
    const int chosen =
        static_cast<int>(TrackPopupMenuEx(menu, TPM_RETURNCMD | TPM_RIGHTBUTTON, point.x, point.y, hwnd_, nullptr));
    DestroyMenu(menu);
    if (chosen != 0) OnCommand(chosen, 0, nullptr);
    return true;
}

void Win32Ui::OnSetFocus() {
    // The window gets the focus when it is activated (DefWindowProc's WM_ACTIVATE),
    // also after a message box it owned closes; the control that had it takes it back.
    // The control is remembered as it takes the focus (ControlProc), not on
    // deactivation: whether the focus is still on it when WM_ACTIVATE reports the
    // deactivation depends on the order in which a modal box disables its owner and
    // activates itself, which the systems do not agree on.
    if (last_focus_ != nullptr && IsWindow(last_focus_)) SetFocus(last_focus_);
}

void Win32Ui::OnClose() {
    if (owner_ != nullptr) {
        // An owned window is hidden, kept as it is for the next time it opens; the
        // owner takes the activation back. Not while its own box is open: the box
        // ends first.
        if (open_boxes_ > 0) return;
        ShowWindow(hwnd_, SW_HIDE);
        SetForegroundWindow(owner_->hwnd_);
        return;
    }
    if (BoxesOpen() == 0) {
        DestroyWindow(hwnd_);
        return;
    }
    // Closed from outside (End task, another program's WM_CLOSE) while a handler
    // waits in a box: every box of the program's windows is ended, the handlers run
    // to their end without showing another, and the close comes round again once
    // they have.
    closing_ = true;
    EnumThreadWindows(
        GetCurrentThreadId(),
        [](HWND window, LPARAM self) -> BOOL {
            if (reinterpret_cast<Win32Ui*>(self)->FindByHwnd(GetWindow(window, GW_OWNER)) != nullptr) {
                PostMessageW(window, WM_COMMAND, IDOK, 0);
            }
            return TRUE;
        },
        reinterpret_cast<LPARAM>(this));
    PostMessageW(hwnd_, WM_CLOSE, 0, 0);
}

void Win32Ui::OnDpiChanged(UINT dpi, const RECT& suggested) {
    ApplyDpi(dpi);
    if (!IsWindowVisible(hwnd_)) {
        PlaceForShowing();  // moved to another monitor on its way to showing
    } else {
        SetWindowPos(hwnd_, nullptr, suggested.left, suggested.top, 0, 0, SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
    }
}

void Win32Ui::OnDestroy() {
    annotations_.Clear();  // while the controls still exist
    if (owner_ == nullptr) PostQuitMessage(0);
}

LRESULT Win32Ui::OnNcDestroy(WPARAM wparam, LPARAM lparam) {
    // The last message: the window forgets this object, which may outlive it.
    const HWND hwnd = std::exchange(hwnd_, nullptr);
    SetWindowLongPtrW(hwnd, GWLP_USERDATA, 0);
    controls_.assign(controls_.size(), nullptr);
    return DefWindowProcW(hwnd, WM_NCDESTROY, wparam, lparam);
}

LRESULT CALLBACK Win32Ui::ControlProc(HWND control, UINT message, WPARAM wparam, LPARAM lparam, UINT_PTR subclass_id,
                                      DWORD_PTR data) {
    auto* self = reinterpret_cast<Win32Ui*>(data);
    switch (message) {
        case WM_SETFOCUS: self->last_focus_ = control; break;
        // Assistive technology asks a control for its accessible object first.
        case WM_GETOBJECT: self->annotations_.Apply(self->Layout(), self->controls_); break;
        // No button is a default button. The dialog manager makes a push button that
        // takes the focus a default one (BM_SETSTYLE with BS_DEFPUSHBUTTON), and Enter
        // then clicks whichever button answers WM_GETDLGCODE with DLGC_DEFPUSHBUTTON.
        case BM_SETSTYLE:
            if ((wparam & BS_TYPEMASK) == BS_DEFPUSHBUTTON) wparam = (wparam & ~BS_TYPEMASK) | BS_PUSHBUTTON;
            break;
        case WM_DROPFILES: self->OnDropFiles(control, reinterpret_cast<HDROP>(wparam)); return 0;
        case WM_GETDLGCODE: {
            const LRESULT code = DefSubclassProc(control, message, wparam, lparam);
            // A text area wants every key but Tab and Esc: Tab moves the focus, Esc
            // goes to the window (which does nothing with it) as in any other control.
            const auto* key = reinterpret_cast<const MSG*>(lparam);
            if (key != nullptr && key->message == WM_KEYDOWN && (key->wParam == VK_TAB || key->wParam == VK_ESCAPE) &&
                (GetWindowLongW(control, GWL_STYLE) & ES_MULTILINE) != 0 && (code & DLGC_HASSETSEL) != 0) {
                return code & ~static_cast<LRESULT>(DLGC_WANTALLKEYS | DLGC_WANTTAB | DLGC_WANTMESSAGE);
            }
            if ((code & DLGC_DEFPUSHBUTTON) != 0) return (code & ~DLGC_DEFPUSHBUTTON) | DLGC_UNDEFPUSHBUTTON;
            return code;
        }
        case WM_NCDESTROY: RemoveWindowSubclass(control, ControlProc, subclass_id); break;
        default: break;
    }
    return DefSubclassProc(control, message, wparam, lparam);
}

std::string Win32Ui::ControlText(ControlId control) const {
    const HWND window = ControlWindow(control);
    SetLastError(ERROR_SUCCESS);
    const int length = GetWindowTextLengthW(window);
    if (length == 0 && GetLastError() != ERROR_SUCCESS) ThrowLastError("GetWindowTextLengthW");
    std::wstring text(static_cast<std::size_t>(length) + 1, L'\0');
    const int copied = GetWindowTextW(window, text.data(), length + 1);
    if (copied == 0 && GetLastError() != ERROR_SUCCESS) ThrowLastError("GetWindowTextW");
    text.resize(static_cast<std::size_t>(copied));
    if (Layout().Row(control).kind == ControlKind::TextArea) return Narrow(WithoutCarriageReturns(text));
    return Narrow(text);
}

void Win32Ui::SetControlText(ControlId control, std::string_view text) {
    // WM_SETTEXT makes an EDIT send EN_CHANGE before SetWindowTextW returns, so the
    // box's change handler has run by then (even for the text it already held).
    const HWND window = ControlWindow(control);
    const bool area = Layout().Row(control).kind == ControlKind::TextArea;
    if (!SetWindowTextW(window, (area ? WithWindowsLineEnds(Widen(text)) : Widen(text)).c_str())) {
        ThrowLastError("SetWindowTextW");
    }
    if (Layout().Row(control).accessible.live) AnnounceLiveChange(window);
}

void Win32Ui::SetListItems(ControlId list, const std::vector<std::string>& items) {
    const HWND window = ControlWindow(list);
    if (Layout().Row(list).kind == ControlKind::Table) {
        // Kept here; the list view asks for the cells it draws, so 10,000 rows cost
        // no more than the screenful it shows.
        std::vector<std::wstring> rows;
        rows.reserve(items.size());
        for (const std::string& item : items) rows.push_back(Widen(item));
        rows_.at(list.Index()) = std::move(rows);
        SendMessageW(window, LVM_SETITEMCOUNT, items.size(), 0);
        LVITEMW none{};
        none.stateMask = LVIS_SELECTED | LVIS_FOCUSED;
        SendMessageW(window, LVM_SETITEMSTATE, static_cast<WPARAM>(-1), reinterpret_cast<LPARAM>(&none));
        if (!items.empty()) SendMessageW(window, LVM_ENSUREVISIBLE, 0, FALSE);
        InvalidateRect(window, nullptr, TRUE);
        return;
    }
    // Drawn once, when all the lines are in.
    struct Redraw {
        HWND list;
        explicit Redraw(HWND window) : list(window) { SendMessageW(list, WM_SETREDRAW, FALSE, 0); }
        Redraw(const Redraw&) = delete;
        Redraw& operator=(const Redraw&) = delete;
        ~Redraw() {
            SendMessageW(list, WM_SETREDRAW, TRUE, 0);
            InvalidateRect(list, nullptr, TRUE);
        }
    } redraw(window);
    SendMessageW(window, LB_RESETCONTENT, 0, 0);  // and scrolled back to the top
    std::size_t characters = 0;
    for (const std::string& item : items) characters += item.size() + 1;
    if (SendMessageW(window, LB_INITSTORAGE, items.size(), static_cast<LPARAM>(characters * sizeof(wchar_t))) ==
        LB_ERRSPACE) {
        throw std::bad_alloc();
    }
    for (const std::string& item : items) {
        const LRESULT added = SendMessageW(window, LB_ADDSTRING, 0, reinterpret_cast<LPARAM>(Widen(item).c_str()));
        if (added == LB_ERR || added == LB_ERRSPACE) throw std::bad_alloc();
    }
}

void Win32Ui::MoveFocus(ControlId control) {
    const HWND target = ControlWindow(control);
    // Remembered first, so that it also holds when the window is not active now and
    // gets the focus back later (OnSetFocus).
    last_focus_ = target;
    SetLastError(ERROR_SUCCESS);
    SetFocus(target);
    if (GetFocus() != target) ThrowLastError("SetFocus");
}

void Win32Ui::CopyToClipboard(std::string_view text) {
    std::wstring wide;
    wide.reserve(text.size() + text.size() / 3 + 1);
    for (const wchar_t unit : Widen(text)) {
        if (unit == L'\n') wide += L'\r';
        wide += unit;
    }
    // Another program may hold the clipboard for a moment.
    bool opened = false;
    for (int attempt = 0; attempt < 20 && !(opened = OpenClipboard(hwnd_) != FALSE); ++attempt) Sleep(10);
    if (!opened) ThrowLastError("OpenClipboard");
    struct Closer {
        Closer() = default;
        Closer(const Closer&) = delete;
        Closer& operator=(const Closer&) = delete;
        ~Closer() { CloseClipboard(); }
    } closer;
    if (!EmptyClipboard()) ThrowLastError("EmptyClipboard");
    const std::size_t bytes = (wide.size() + 1) * sizeof(wchar_t);
    const HGLOBAL memory = GlobalAlloc(GMEM_MOVEABLE, bytes);
    if (memory == nullptr) ThrowLastError("GlobalAlloc");
    auto* data = static_cast<wchar_t*>(GlobalLock(memory));
    std::copy(wide.c_str(), wide.c_str() + wide.size() + 1, data);
    GlobalUnlock(memory);
    if (SetClipboardData(CF_UNICODETEXT, memory) == nullptr) {
        GlobalFree(memory);  // still ours
        ThrowLastError("SetClipboardData");
    }
}

std::optional<ChosenFile> Win32Ui::ChooseTextFile(std::size_t max_bytes) {
    using GetOpenFileName = BOOL(WINAPI*)(LPOPENFILENAMEW);
    using ExtendedError = DWORD(WINAPI*)();
    // comdlg32 only once the user first opens a file.
    const auto open = SystemFunction<GetOpenFileName>(L"comdlg32.dll", "GetOpenFileNameW");
    static constexpr wchar_t kFilter[] = L"文本或 CSV 文件\0*.txt;*.csv\0所有文件\0*.*\0";
    std::wstring path(32768, L'\0');
    OPENFILENAMEW dialog{};
    dialog.lStructSize = sizeof dialog;
    dialog.hwndOwner = hwnd_;
    dialog.lpstrFilter = kFilter;
    dialog.nFilterIndex = 1;
    dialog.lpstrFile = path.data();
    dialog.nMaxFile = static_cast<DWORD>(path.size());
    dialog.lpstrTitle = L"打开历史开奖";
    dialog.Flags = OFN_FILEMUSTEXIST | OFN_PATHMUSTEXIST | OFN_HIDEREADONLY | OFN_EXPLORER;
    ++open_boxes_;
    const BOOL chosen = open(&dialog);
    --open_boxes_;
    if (!chosen) {
        if (SystemFunction<ExtendedError>(L"comdlg32.dll", "CommDlgExtendedError")() != 0) {
            throw std::runtime_error("无法打开文件对话框");
        }
        return std::nullopt;  // cancelled
    }
    path.resize(path.find(L'\0'));
    return ReadChosenFile(path, max_bytes);
}

KeptFiles& Win32Ui::Kept() {
    if (owner_ != nullptr) return owner_->Kept();
    if (!kept_) kept_ = std::make_unique<Win32KeptFiles>(RoamingDataFolder());
    return *kept_;
}

void Win32Ui::ShowBox(std::string_view text, std::string_view title, BoxIcon icon) {
    // Nothing appears once the program is closing or the window is gone: no box
    // without its window.
    if (Root().closing_ || hwnd_ == nullptr) return;
    const std::wstring wide_text = Widen(text);
    const std::wstring wide_title = Widen(title);
    // Owned by the window, so it is disabled while the box is open.
    const AlertAnnouncer alerts;
    ++open_boxes_;
    const int pressed = MessageBoxW(hwnd_, wide_text.c_str(), wide_title.c_str(),
                                    MB_OK | (icon == BoxIcon::Warning ? MB_ICONWARNING : 0U));
    --open_boxes_;
    if (pressed == 0 && !Root().closing_) ThrowLastError("MessageBoxW");
}
