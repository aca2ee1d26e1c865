// The Win32 windows at work: each made from its table, the message loop, and the
// window procedure and its handlers, which turn Windows' notifications into the
// port's events.
#include "adapters/win32/win32_ui.h"

#include <commctrl.h>
#include <shellapi.h>
#include <windowsx.h>

#include <algorithm>
#include <memory>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "adapters/win32/resource.h"
#include "adapters/win32/system_library.h"
#include "adapters/win32/wide_text.h"
#include "adapters/win32/win32_error.h"
#include "adapters/win32/win32_files.h"
#include "adapters/win32/win32_font.h"

namespace {

// Posted to a window that was activated: look whether another program changed the
// kept files.
constexpr UINT kCheckKeptFiles = WM_APP + 1;

}  // namespace

Win32Ui::Win32Ui(const WindowLayout& layout, Win32Ui* owner)
    : UiOps(layout),
      owner_(owner),
      instance_(GetModuleHandleW(nullptr)),
      controls_(layout.controls.size()),
      rows_(layout.controls.size()),
      chart_texts_(layout.controls.size()),
      pointer_at_(layout.controls.size()) {
    const auto has = [&](ControlKind kind) {
        return std::any_of(layout.controls.begin(), layout.controls.end(),
                           [kind](const ControlLayout& row) { return row.kind == kind; });
    };
    // Common controls version 6 (the manifest asks for it) registers its classes here.
    INITCOMMONCONTROLSEX common_controls{sizeof(INITCOMMONCONTROLSEX),
                                         ICC_STANDARD_CLASSES | (has(ControlKind::Table) ? ICC_LISTVIEW_CLASSES : 0U)};
    InitCommonControlsEx(&common_controls);
    if (has(ControlKind::Chart)) RegisterChartClass(instance_);
    RegisterWindowClass(layout, instance_, WindowProc);

    // Made hidden where it will show, on the primary monitor or on its owner's, so
    // that the DPI it is made for (OnCreate) is the one it shows at.
    POINT at{};
    if (owner_ != nullptr) {
        RECT owner_frame{};
        GetWindowRect(owner_->hwnd_, &owner_frame);
        at = {owner_frame.left, owner_frame.top};
    } else {
        const RECT work = PrimaryWorkArea();
        at = {work.left, work.top};
    }
    const std::wstring caption = Widen(layout.caption);
    const HWND hwnd =
        CreateWindowExW(0, ClassNameOf(layout).c_str(), caption.c_str(), WindowStyle(owner_ != nullptr), at.x, at.y, 0,
                        0, owner_ != nullptr ? owner_->hwnd_ : nullptr, nullptr, instance_, this);
    if (hwnd == nullptr) {
        if (create_error_) std::rethrow_exception(create_error_);
        ThrowLastError("CreateWindowExW");
    }
}

Win32Ui::~Win32Ui() {
    // The form may be gone already; nothing the controls report on the way out reaches it.
    Disconnect();
    if (hwnd_ != nullptr) DestroyWindow(hwnd_);  // the windows it owns go with it
    opened_.clear();
    if (accelerators_ != nullptr) DestroyAcceleratorTable(accelerators_);
    if (font_ != nullptr) DeleteObject(font_);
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
        case WM_ACTIVATE:
            // Looked at once the activation is over, not inside it.
            if (LOWORD(wparam) != WA_INACTIVE) PostMessageW(hwnd_, kCheckKeptFiles, 0, 0);
            break;
        case kCheckKeptFiles: OnKeptFilesCheck(); return 0;
        case WM_CLOSE: OnClose(); return 0;
        case WM_GETOBJECT: annotations_.Apply(Layout(), controls_); break;
        case WM_DPICHANGED: OnDpiChanged(HIWORD(wparam), *reinterpret_cast<const RECT*>(lparam)); return 0;
        case WM_DESTROY: OnDestroy(); return 0;
        case WM_NCDESTROY: return OnNcDestroy(wparam, lparam);
        default: break;
    }
    return DefWindowProcW(hwnd_, message, wparam, lparam);
}

LRESULT Win32Ui::OnCreate() {
    try {
        dpi_ = GetDpiForWindow(hwnd_);
        font_ = CreateWindowFont(dpi_);
        controls_ = CreateControls(hwnd_, Layout(), dpi_, font_, instance_);
        for (const ControlLayout& row : Layout().controls) {
            const HWND control = ControlWindow(row.id);
            if (control == nullptr) continue;  // a menu entry
            if (row.kind == ControlKind::TextArea && row.raises == Event::Drop && row.files != nullptr) {
                // Files dropped on it (WM_DROPFILES, ControlProc); shell32 only now.
                using AcceptFiles = void(WINAPI*)(HWND, BOOL);
                SystemFunction<AcceptFiles>(L"shell32.dll", "DragAcceptFiles")(control, TRUE);
            }
            SetWindowSubclass(control, ControlProc, 0, reinterpret_cast<DWORD_PTR>(this));
        }
        accelerators_ = AddMenuEntries(hwnd_, Layout());
        icons_.Set(hwnd_, instance_, dpi_);
        const SIZE size = WindowSize(Layout(), owner_ != nullptr, dpi_);
        SetWindowPos(hwnd_, nullptr, 0, 0, size.cx, size.cy, SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
        last_focus_ = ControlWindow(Layout().focus_cycle.front());
        return 0;
    } catch (...) {
        create_error_ = std::current_exception();
        return -1;  // CreateWindowExW fails, and the constructor rethrows the error
    }
}

void Win32Ui::ApplyDpi(UINT dpi) {
    dpi_ = dpi;
    const HFONT old_font = std::exchange(font_, CreateWindowFont(dpi));
    PlaceControls(hwnd_, Layout(), controls_, dpi, font_);
    DeleteObject(old_font);
    const SIZE window = WindowSize(Layout(), owner_ != nullptr, dpi);
    SetWindowPos(hwnd_, nullptr, 0, 0, window.cx, window.cy, SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
    icons_.Set(hwnd_, instance_, dpi);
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
        // A text area's changes, where its row asks for them; SetText delivers its own.
        case ControlKind::TextArea:
            event =
                code == EN_CHANGE && row.raises == Event::Change && from != setting_area_ ? Event::Change : Event::None;
            break;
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
    rows_[static_cast<std::size_t>(index)].Serve(reinterpret_cast<NMLVDISPINFOW*>(const_cast<NMHDR*>(&header))->item);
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
    const auto row = std::find_if(Layout().controls.begin(), Layout().controls.end(),
                                  [&](const ControlLayout& control) { return ControlWindow(control.id) == area; });
    if (row == Layout().controls.end() || row->raises != Event::Drop || row->files == nullptr) return;
    // Delivered whatever came of the reading: the handler says what went wrong.
    try {
        dropped_ = ReadChosenFile(path, row->files->max_bytes);
    } catch (...) {
        drop_error_ = std::current_exception();
    }
    Deliver(row->id, Event::Drop);
    dropped_.reset();
    drop_error_ = nullptr;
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
    const HMENU menu = CreateContextMenu(Layout());
    if (menu == nullptr) return false;  // a window without menu entries has no context menu
    const int chosen =
        static_cast<int>(TrackPopupMenuEx(menu, TPM_RETURNCMD | TPM_RIGHTBUTTON, point.x, point.y, hwnd_, nullptr));
    DestroyMenu(menu);
    if (chosen != 0) OnCommand(chosen, 0, nullptr);
    return true;
}

void Win32Ui::OnKeptFilesCheck() {
    // Only once the program has used them: a start that never opens the back-test
    // window looks at no file.
    Win32Ui& root = Root();
    if (root.kept_ && root.kept_->ChangedElsewhere()) root.DeliverKeptFilesChangedToAll();
}

void Win32Ui::DeliverKeptFilesChangedToAll() {
    DeliverKeptFilesChanged();
    for (const std::unique_ptr<Win32Ui>& window : opened_) window->DeliverKeptFilesChangedToAll();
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
            // Cancelled: a question is answered `no`, a file dialog opens nothing.
            if (reinterpret_cast<Win32Ui*>(self)->FindByHwnd(GetWindow(window, GW_OWNER)) != nullptr) {
                PostMessageW(window, WM_COMMAND, IDCANCEL, 0);
            }
            return TRUE;
        },
        reinterpret_cast<LPARAM>(this));
    PostMessageW(hwnd_, WM_CLOSE, 0, 0);
}

void Win32Ui::OnDpiChanged(UINT dpi, const RECT& suggested) {
    ApplyDpi(dpi);
    if (!IsWindowVisible(hwnd_)) {
        // Moved to another monitor on its way to showing.
        PlaceForShowing(hwnd_, owner_ != nullptr ? owner_->hwnd_ : nullptr,
                        WindowSize(Layout(), owner_ != nullptr, dpi));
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
