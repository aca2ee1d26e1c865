// The Win32 window Form_Dz: creation from the control table, DPI scaling, the
// message handlers and the UiOps operations.
#include "adapters/win32/win32_ui.h"

#include <commctrl.h>

#include <utility>
#include <vector>

#include "adapters/win32/resource.h"
#include "adapters/win32/wide_text.h"
#include "adapters/win32/win32_error.h"
#include "window/error_report.h"
#include "window/form_layout.h"

namespace {

// A plain frame: caption, system menu, minimise box; no sizing border, no maximise
// box, so the client area keeps its size and Command3 stays out of sight.
constexpr DWORD kWindowStyle = WS_OVERLAPPED | WS_CAPTION | WS_SYSMENU | WS_MINIMIZEBOX;
constexpr DWORD kWindowExStyle = 0;

int Scale(int twips, UINT dpi) { return TwipsToPixels(twips, static_cast<int>(dpi)); }

DWORD ControlStyle(const ControlLayout& layout) {
    const DWORD common = WS_CHILD | WS_VISIBLE;
    switch (layout.kind) {
        case ControlKind::Label: return common | SS_LEFT | SS_NOPREFIX;
        // ES_AUTOHSCROLL: without it a single-line EDIT takes no more characters than
        // fit its width.
        case ControlKind::TextBox: return common | WS_TABSTOP | ES_LEFT | ES_AUTOHSCROLL;
        case ControlKind::Button: return common | WS_TABSTOP | BS_PUSHBUTTON;
    }
    return common;
}

const wchar_t* ControlClass(ControlKind kind) {
    switch (kind) {
        case ControlKind::Label: return WC_STATICW;
        case ControlKind::TextBox: return WC_EDITW;
        case ControlKind::Button: return WC_BUTTONW;
    }
    return WC_STATICW;
}

// The controls in creation order, which is their z-order: the focusable ones in
// focus order, because the dialog manager's Tab follows the z-order; each label just
// before the box it names, because that is how Windows ties a label to its box for
// assistive technology; the other labels last.
std::vector<const ControlLayout*> CreationOrder() {
    std::vector<const ControlLayout*> order;
    order.reserve(kControlCount);
    for (Control control : kFocusCycle) {
        for (const ControlLayout& layout : kFormDzControls) {
            if (layout.accessible.label_for == control) order.push_back(&layout);
        }
        order.push_back(&LayoutOf(control));
    }
    for (const ControlLayout& layout : kFormDzControls) {
        if (layout.focus_order == 0 && !layout.accessible.label_for) order.push_back(&layout);
    }
    return order;
}

// The platform's user-interface font at `dpi`. GB2312_CHARSET makes the font mapper
// pick a face with the Chinese glyphs of the captions when the message font has none
// (English Windows, Wine); asked for with its own character set, such a face draws
// boxes.
HFONT CreateMessageFont(UINT dpi) {
    NONCLIENTMETRICSW metrics{};
    metrics.cbSize = sizeof metrics;
    if (!SystemParametersInfoForDpi(SPI_GETNONCLIENTMETRICS, sizeof metrics, &metrics, 0, dpi)) {
        ThrowLastError("SystemParametersInfoForDpi");
    }
    LOGFONTW face = metrics.lfMessageFont;
    face.lfCharSet = GB2312_CHARSET;
    const HFONT font = CreateFontIndirectW(&face);
    if (font == nullptr) ThrowLastError("CreateFontIndirectW");
    return font;
}

// The size of `caption` drawn in `font` on `window`'s display.
SIZE CaptionExtent(HWND window, HFONT font, std::string_view caption) {
    const std::wstring text = Widen(caption);
    SIZE size{};
    const HDC dc = GetDC(window);
    const HGDIOBJ old_font = SelectObject(dc, font);
    GetTextExtentPoint32W(dc, text.c_str(), static_cast<int>(text.size()), &size);
    SelectObject(dc, old_font);
    ReleaseDC(window, dc);
    return size;
}

RECT PrimaryWorkArea() {
    MONITORINFO info{};
    info.cbSize = sizeof info;
    if (!GetMonitorInfoW(MonitorFromPoint(POINT{0, 0}, MONITOR_DEFAULTTOPRIMARY), &info)) {
        ThrowLastError("GetMonitorInfoW");
    }
    return info.rcWork;
}

}  // namespace

Win32Ui::~Win32Ui() {
    if (hwnd_ != nullptr) DestroyWindow(hwnd_);
    if (font_ != nullptr) DeleteObject(font_);
    if (big_icon_ != nullptr) DestroyIcon(big_icon_);
    if (small_icon_ != nullptr) DestroyIcon(small_icon_);
}

int Win32Ui::ControlId(Control control) { return IDC_FIRST_CONTROL + static_cast<int>(control); }

void Win32Ui::Create(HINSTANCE instance, int show_command) {
    instance_ = instance;
    // Common controls version 6 (the manifest asks for it) registers its classes here.
    INITCOMMONCONTROLSEX common_controls{sizeof(INITCOMMONCONTROLSEX), ICC_STANDARD_CLASSES};
    InitCommonControlsEx(&common_controls);
    RegisterWindowClass();

    // Made hidden on the primary monitor's work area, so that its DPI is the one the
    // controls are made for (OnCreate); then sized and centred there.
    const RECT work = PrimaryWorkArea();
    const std::wstring caption = Widen(kFormDz.caption);
    const HWND hwnd = CreateWindowExW(kWindowExStyle, kClassName, caption.c_str(), kWindowStyle, work.left, work.top, 0,
                                      0, nullptr, nullptr, instance, this);
    if (hwnd == nullptr) {
        if (create_error_) std::rethrow_exception(create_error_);
        ThrowLastError("CreateWindowExW");
    }
    CentreOnWorkArea(work);
    created_ = true;
    // Activation puts the focus on the window, and OnSetFocus passes it on to Text1.
    ShowWindow(hwnd_, show_command);
    SetForegroundWindow(hwnd_);
    UpdateWindow(hwnd_);
}

void Win32Ui::RegisterWindowClass() const {
    // No class icons: the window gets its own, of the sizes its DPI asks for
    // (SetIcons), and nothing else loads an image.
    WNDCLASSEXW window_class{};
    window_class.cbSize = sizeof window_class;
    window_class.lpfnWndProc = WindowProc;
    window_class.hInstance = instance_;
    window_class.hCursor = LoadCursorW(nullptr, IDC_ARROW);
    window_class.hbrBackground = reinterpret_cast<HBRUSH>(COLOR_BTNFACE + 1);
    window_class.lpszClassName = kClassName;
    if (RegisterClassExW(&window_class) == 0 && GetLastError() != ERROR_CLASS_ALREADY_EXISTS) {
        ThrowLastError("RegisterClassExW");
    }
}

void Win32Ui::CentreOnWorkArea(const RECT& work) {
    const SIZE size = WindowSize(dpi_);
    SetWindowPos(hwnd_, nullptr, work.left + (work.right - work.left - size.cx) / 2,
                 work.top + (work.bottom - work.top - size.cy) / 2, size.cx, size.cy, SWP_NOZORDER | SWP_NOACTIVATE);
}

int Win32Ui::RunMessageLoop() {
    MSG message;
    BOOL got;
    while ((got = GetMessageW(&message, nullptr, 0, 0)) != 0) {
        if (got == -1) ThrowLastError("GetMessageW");
        if (hwnd_ != nullptr && IsDialogMessageW(hwnd_, &message)) continue;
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
        self->ReportCurrentException();
    }
    return 0;
}

LRESULT Win32Ui::HandleMessage(UINT message, WPARAM wparam, LPARAM lparam) {
    switch (message) {
        case WM_CREATE: return OnCreate();
        case WM_COMMAND: OnCommand(LOWORD(wparam), HIWORD(wparam)); return 0;
        case WM_SETFOCUS: OnSetFocus(); return 0;
        case WM_CLOSE: OnClose(); return 0;
        case WM_GETOBJECT: annotations_.Apply(controls_); return DefWindowProcW(hwnd_, message, wparam, lparam);
        case WM_DPICHANGED: OnDpiChanged(HIWORD(wparam), *reinterpret_cast<const RECT*>(lparam)); return 0;
        case WM_DESTROY: OnDestroy(); return 0;
        case WM_NCDESTROY: return OnNcDestroy(wparam, lparam);
        default: return DefWindowProcW(hwnd_, message, wparam, lparam);
    }
}

LRESULT Win32Ui::OnCreate() {
    try {
        dpi_ = GetDpiForWindow(hwnd_);
        font_ = CreateMessageFont(dpi_);
        CreateControls();
        SetIcons(dpi_);
        last_focus_ = ControlWindow(kFocusCycle.front());
        return 0;
    } catch (...) {
        create_error_ = std::current_exception();
        return -1;  // CreateWindowExW fails, and Create rethrows the error
    }
}

void Win32Ui::CreateControls() {
    // Each made at its place for the window's DPI and in its font, so nothing has to
    // be moved or drawn again before the window shows.
    for (const ControlLayout* layout : CreationOrder()) {
        const std::wstring caption = Widen(layout->caption);
        const RECT place = PlaceOf(*layout, dpi_);
        const HWND control = CreateWindowExW(
            layout->kind == ControlKind::TextBox ? WS_EX_CLIENTEDGE : 0, ControlClass(layout->kind), caption.c_str(),
            ControlStyle(*layout), place.left, place.top, place.right - place.left, place.bottom - place.top, hwnd_,
            reinterpret_cast<HMENU>(static_cast<INT_PTR>(ControlId(layout->id))), instance_, nullptr);
        if (control == nullptr) ThrowLastError("CreateWindowExW");
        controls_.at(IndexOf(layout->id)) = control;
        SendMessageW(control, WM_SETFONT, reinterpret_cast<WPARAM>(font_), FALSE);
        if (layout->kind == ControlKind::TextBox) SendMessageW(control, EM_SETLIMITTEXT, 0, 0);  // no limit
        SetWindowSubclass(control, ControlProc, 0, reinterpret_cast<DWORD_PTR>(this));
    }
}

RECT Win32Ui::PlaceOf(const ControlLayout& layout, UINT dpi) const {
    const int left = Scale(layout.left, dpi);
    const int top = Scale(layout.top, dpi);
    // A label takes the size of its caption in the window's font.
    const SIZE size = layout.kind == ControlKind::Label ? CaptionExtent(hwnd_, font_, layout.caption)
                                                        : SIZE{Scale(layout.width, dpi), Scale(layout.height, dpi)};
    return RECT{left, top, left + size.cx, top + size.cy};
}

void Win32Ui::ApplyDpi(UINT dpi) {
    dpi_ = dpi;
    const HFONT old_font = std::exchange(font_, CreateMessageFont(dpi));
    for (const ControlLayout& layout : kFormDzControls) {
        const HWND control = ControlWindow(layout.id);
        SendMessageW(control, WM_SETFONT, reinterpret_cast<WPARAM>(font_), FALSE);
        const RECT place = PlaceOf(layout, dpi);
        SetWindowPos(control, nullptr, place.left, place.top, place.right - place.left, place.bottom - place.top,
                     SWP_NOZORDER | SWP_NOACTIVATE);
        InvalidateRect(control, nullptr, TRUE);
    }
    DeleteObject(old_font);
    const SIZE window = WindowSize(dpi);
    SetWindowPos(hwnd_, nullptr, 0, 0, window.cx, window.cy, SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
    SetIcons(dpi);
}

void Win32Ui::SetIcons(UINT dpi) {
    // The title bar's and the task bar's icon, from the image of the right size.
    const auto load = [&](int width, int height) {
        return static_cast<HICON>(LoadImageW(instance_, MAKEINTRESOURCEW(IDI_DUANZU), IMAGE_ICON,
                                             GetSystemMetricsForDpi(width, dpi), GetSystemMetricsForDpi(height, dpi),
                                             0));
    };
    const HICON new_big = load(SM_CXICON, SM_CYICON);
    const HICON new_small = load(SM_CXSMICON, SM_CYSMICON);
    SendMessageW(hwnd_, WM_SETICON, ICON_BIG, reinterpret_cast<LPARAM>(new_big));
    SendMessageW(hwnd_, WM_SETICON, ICON_SMALL, reinterpret_cast<LPARAM>(new_small));
    if (big_icon_ != nullptr) DestroyIcon(big_icon_);
    if (small_icon_ != nullptr) DestroyIcon(small_icon_);
    big_icon_ = new_big;
    small_icon_ = new_small;
}

SIZE Win32Ui::WindowSize(UINT dpi) const {
    RECT frame{0, 0, Scale(kFormDz.client_width, dpi), Scale(kFormDz.client_height, dpi)};
    if (!AdjustWindowRectExForDpi(&frame, kWindowStyle, FALSE, kWindowExStyle, dpi)) {
        ThrowLastError("AdjustWindowRectExForDpi");
    }
    return SIZE{frame.right - frame.left, frame.bottom - frame.top};
}

void Win32Ui::OnCommand(int id, int code) {
    // Enter and Esc reach us from the dialog manager as IDOK and IDCANCEL; no control
    // has those ids, so they press nothing.
    const int index = id - IDC_FIRST_CONTROL;
    if (!created_ || form_ == nullptr || index < 0 || index >= static_cast<int>(kControlCount)) return;
    const ControlLayout& layout = kFormDzControls.at(static_cast<std::size_t>(index));
    const Event event = code == EN_CHANGE && layout.kind == ControlKind::TextBox   ? Event::Change
                        : code == BN_CLICKED && layout.kind == ControlKind::Button ? Event::Click
                                                                                   : Event::None;
    if (event != Event::None && event == layout.raises) form_->Dispatch(layout.id, event);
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
    if (open_boxes_ == 0) {
        DestroyWindow(hwnd_);
        return;
    }
    // Closed from outside (End task, another program's WM_CLOSE) while a handler
    // waits in a box: the box is ended, the handler runs to its end without showing
    // another, and the close comes round again once it has.
    closing_ = true;
    EnumThreadWindows(
        GetCurrentThreadId(),
        [](HWND window, LPARAM owner) -> BOOL {
            if (GetWindow(window, GW_OWNER) == reinterpret_cast<HWND>(owner)) {
                PostMessageW(window, WM_COMMAND, IDOK, 0);
            }
            return TRUE;
        },
        reinterpret_cast<LPARAM>(hwnd_));
    PostMessageW(hwnd_, WM_CLOSE, 0, 0);
}

void Win32Ui::OnDpiChanged(UINT dpi, const RECT& suggested) {
    ApplyDpi(dpi);
    SetWindowPos(hwnd_, nullptr, suggested.left, suggested.top, 0, 0, SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
}

void Win32Ui::OnDestroy() {
    created_ = false;
    annotations_.Clear();  // while the controls still exist
    PostQuitMessage(0);
}

LRESULT Win32Ui::OnNcDestroy(WPARAM wparam, LPARAM lparam) {
    // The last message: the window forgets this object, which may outlive it.
    const HWND hwnd = std::exchange(hwnd_, nullptr);
    SetWindowLongPtrW(hwnd, GWLP_USERDATA, 0);
    controls_ = {};
    return DefWindowProcW(hwnd, WM_NCDESTROY, wparam, lparam);
}

LRESULT CALLBACK Win32Ui::ControlProc(HWND control, UINT message, WPARAM wparam, LPARAM lparam, UINT_PTR subclass_id,
                                      DWORD_PTR data) {
    auto* self = reinterpret_cast<Win32Ui*>(data);
    switch (message) {
        case WM_SETFOCUS: self->last_focus_ = control; break;
        // Assistive technology asks a control for its accessible object first.
        case WM_GETOBJECT: self->annotations_.Apply(self->controls_); break;
        // No button is a default button. The dialog manager makes a push button that
        // takes the focus a default one (BM_SETSTYLE with BS_DEFPUSHBUTTON), and Enter
        // then clicks whichever button answers WM_GETDLGCODE with DLGC_DEFPUSHBUTTON.
        case BM_SETSTYLE:
            if ((wparam & BS_TYPEMASK) == BS_DEFPUSHBUTTON) wparam = (wparam & ~BS_TYPEMASK) | BS_PUSHBUTTON;
            break;
        case WM_GETDLGCODE: {
            const LRESULT code = DefSubclassProc(control, message, wparam, lparam);
            if ((code & DLGC_DEFPUSHBUTTON) != 0) return (code & ~DLGC_DEFPUSHBUTTON) | DLGC_UNDEFPUSHBUTTON;
            return code;
        }
        case WM_NCDESTROY: RemoveWindowSubclass(control, ControlProc, subclass_id); break;
        default: break;
    }
    return DefSubclassProc(control, message, wparam, lparam);
}

std::string Win32Ui::BoxText(Control box) const {
    const HWND control = ControlWindow(box);
    SetLastError(ERROR_SUCCESS);
    const int length = GetWindowTextLengthW(control);
    if (length == 0 && GetLastError() != ERROR_SUCCESS) ThrowLastError("GetWindowTextLengthW");
    std::wstring text(static_cast<std::size_t>(length) + 1, L'\0');
    const int copied = GetWindowTextW(control, text.data(), length + 1);
    if (copied == 0 && GetLastError() != ERROR_SUCCESS) ThrowLastError("GetWindowTextW");
    text.resize(static_cast<std::size_t>(copied));
    return Narrow(text);
}

void Win32Ui::SetBoxText(Control box, std::string_view text) {
    // WM_SETTEXT makes the EDIT send EN_CHANGE before SetWindowTextW returns, so the
    // box's change handler has run by then (even for the text it already held).
    const HWND control = ControlWindow(box);
    if (!SetWindowTextW(control, Widen(text).c_str())) ThrowLastError("SetWindowTextW");
    if (LayoutOf(box).accessible.live) AnnounceLiveChange(control);
}

void Win32Ui::MoveFocus(Control control) {
    const HWND target = ControlWindow(control);
    // Remembered first, so that it also holds when the window is not active now and
    // gets the focus back later (OnSetFocus).
    last_focus_ = target;
    SetLastError(ERROR_SUCCESS);
    SetFocus(target);
    if (GetFocus() != target) ThrowLastError("SetFocus");
}

void Win32Ui::ShowMessage(std::string_view text, std::string_view title) { ShowBox(text, title, 0); }

void Win32Ui::ShowErrorReport(std::string_view text, std::string_view title) noexcept {
    try {
        ShowBox(text, title, MB_ICONWARNING);
    } catch (...) {
        // Not even the report could be made (out of memory): the window goes on.
    }
}

void Win32Ui::ShowBox(std::string_view text, std::string_view title, UINT icon) {
    // Nothing appears once the window is closing or gone: no box without its window.
    if (closing_ || hwnd_ == nullptr) return;
    const std::wstring wide_text = Widen(text);
    const std::wstring wide_title = Widen(title);
    // Owned by the window, so it is disabled while the box is open.
    const AlertAnnouncer alerts;
    ++open_boxes_;
    const int pressed = MessageBoxW(hwnd_, wide_text.c_str(), wide_title.c_str(), MB_OK | icon);
    --open_boxes_;
    if (pressed == 0 && !closing_) ThrowLastError("MessageBoxW");
}

void Win32Ui::ReportCurrentException() noexcept {
    const ErrorReport report = ReportFor(std::current_exception());
    ShowErrorReport(report.text, report.title);
}
