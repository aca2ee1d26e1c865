// How a Win32 window is built from its control table: the window class, the
// controls in their z-order, the menu entries and their keys, and the DPI code that
// gives them their places, icons and size.
#include "adapters/win32/win32_build.h"

#include <commctrl.h>

#include <algorithm>
#include <memory>
#include <stdexcept>
#include <string>
#include <type_traits>
#include <vector>

#include "adapters/win32/resource.h"
#include "adapters/win32/wide_text.h"
#include "adapters/win32/win32_chart.h"
#include "adapters/win32/win32_error.h"

namespace {

// A plain frame: caption, system menu, minimise box; no sizing border, no maximise
// box, so the client area keeps its size and Command3 stays out of sight. An owned
// window goes with its owner and has no minimise box of its own.
constexpr DWORD kMainStyle = WS_OVERLAPPED | WS_CAPTION | WS_SYSMENU | WS_MINIMIZEBOX;
constexpr DWORD kOwnedStyle = WS_OVERLAPPED | WS_CAPTION | WS_SYSMENU;

int Scale(int twips, UINT dpi) { return TwipsToPixels(twips, static_cast<int>(dpi)); }

DWORD ControlStyle(ControlKind kind) {
    const DWORD common = WS_CHILD | WS_VISIBLE;
    switch (kind) {
        // A note wraps its lines at its width, as any left-aligned static text does.
        case ControlKind::Label:
        case ControlKind::Note: return common | SS_LEFT | SS_NOPREFIX;
        // ES_AUTOHSCROLL: without it a single-line EDIT takes no more characters than
        // fit its width.
        case ControlKind::TextBox: return common | WS_TABSTOP | ES_LEFT | ES_AUTOHSCROLL;
        case ControlKind::Button: return common | WS_TABSTOP | BS_PUSHBUTTON;
        // Exactly the table's height, and LBN_ notifications to the window; a line
        // wider than the list scrolls sideways (FillListBox gives the width).
        case ControlKind::List:
            return common | WS_TABSTOP | WS_VSCROLL | WS_HSCROLL | LBS_NOINTEGRALHEIGHT | LBS_NOTIFY;
        // Many lines, Enter a line break; Tab still moves the focus (ControlProc).
        // Each line is one draw or one condition and shows as one: ES_AUTOHSCROLL
        // keeps a multi-line EDIT from wrapping, long lines scroll sideways.
        case ControlKind::TextArea:
            return common | WS_TABSTOP | WS_VSCROLL | WS_HSCROLL | ES_LEFT | ES_MULTILINE | ES_AUTOVSCROLL |
                   ES_AUTOHSCROLL | ES_WANTRETURN;
        // Rows served when drawn (LVN_GETDISPINFOW), one selected at a time.
        case ControlKind::Table:
            return common | WS_TABSTOP | LVS_REPORT | LVS_OWNERDATA | LVS_SINGLESEL | LVS_SHOWSELALWAYS;
        // Drawn by its window (win32_chart.h); Tab reaches it.
        case ControlKind::Chart: return common | WS_TABSTOP;
        case ControlKind::MenuItem: break;
    }
    return common;
}

const wchar_t* ControlClass(ControlKind kind) {
    switch (kind) {
        case ControlKind::TextBox: return WC_EDITW;
        case ControlKind::Button: return WC_BUTTONW;
        case ControlKind::List: return WC_LISTBOXW;
        case ControlKind::TextArea: return WC_EDITW;
        case ControlKind::Table: return WC_LISTVIEWW;
        case ControlKind::Chart: return kChartClass;
        default: return WC_STATICW;
    }
}

// The controls in creation order, which is their z-order: the focusable ones in
// focus order, because the dialog manager's Tab follows the z-order; each label just
// before the control it names, because that is how Windows ties a label to its
// control for assistive technology; the other labels and the notes last. Menu
// entries have no window.
std::vector<const ControlLayout*> CreationOrder(const WindowLayout& layout) {
    std::vector<const ControlLayout*> order;
    order.reserve(layout.controls.size());
    for (const ControlId control : layout.focus_cycle) {
        for (const ControlLayout& row : layout.controls) {
            if (row.accessible.label_for == control) order.push_back(&row);
        }
        order.push_back(&layout.Row(control));
    }
    for (const ControlLayout& row : layout.controls) {
        if (row.focus_order == 0 && !row.accessible.label_for && row.kind != ControlKind::MenuItem) {
            order.push_back(&row);
        }
    }
    return order;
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

RECT WorkAreaOf(HMONITOR monitor) {
    MONITORINFO info{};
    info.cbSize = sizeof info;
    if (!GetMonitorInfoW(monitor, &info)) ThrowLastError("GetMonitorInfoW");
    return info.rcWork;
}

// A menu entry's key as the table writes it ("Ctrl+B", "Shift+F10"): modifiers,
// then a letter, a digit or F1 to F24.
ACCEL KeyOf(std::string_view key, int command) {
    ACCEL accel{FVIRTKEY, 0, static_cast<WORD>(command)};
    for (;;) {
        const std::size_t plus = key.find('+');
        if (plus == std::string_view::npos || plus + 1 == key.size()) break;
        const std::string_view modifier = key.substr(0, plus);
        accel.fVirt |= modifier == "Ctrl" ? FCONTROL : modifier == "Shift" ? FSHIFT : modifier == "Alt" ? FALT : 0;
        key.remove_prefix(plus + 1);
    }
    if (key.size() == 1 && ((key[0] >= 'A' && key[0] <= 'Z') || (key[0] >= '0' && key[0] <= '9'))) {
        accel.key = static_cast<unsigned char>(key[0]);
    } else if (key.size() >= 2 && key.size() <= 3 && key[0] == 'F') {
        const int number = key.size() == 2 ? key[1] - '0' : (key[1] - '0') * 10 + key[2] - '0';
        if (number >= 1 && number <= 24) accel.key = static_cast<WORD>(VK_F1 + number - 1);
    }
    if (accel.key == 0) throw std::logic_error("无法识别菜单项的按键 " + std::string(key));
    return accel;
}

struct MenuDeleter {
    void operator()(HMENU menu) const { DestroyMenu(menu); }
};

// Where `row`'s control goes at `dpi` in `parent`'s client area; a label takes the
// size of its caption in `font`.
RECT PlaceOf(HWND parent, const ControlLayout& row, UINT dpi, HFONT font) {
    const int left = Scale(row.left, dpi);
    const int top = Scale(row.top, dpi);
    const SIZE size = row.kind == ControlKind::Label ? CaptionExtent(parent, font, row.caption)
                                                     : SIZE{Scale(row.width, dpi), Scale(row.height, dpi)};
    return RECT{left, top, left + size.cx, top + size.cy};
}

// The columns share the table's width, less its scroll bar's.
void SizeColumns(HWND table, const ControlLayout& row, UINT dpi) {
    const int columns = static_cast<int>(std::count(row.caption.begin(), row.caption.end(), '\t')) + 1;
    const int width = Scale(row.width, dpi) - GetSystemMetricsForDpi(SM_CXVSCROLL, dpi) - 4;
    for (int column = 0; column < columns; ++column) {
        SendMessageW(table, LVM_SETCOLUMNWIDTH, static_cast<WPARAM>(column), width / columns);
    }
}

// A table's header and columns, from its caption.
void AddColumns(HWND table, const ControlLayout& row, UINT dpi) {
    SendMessageW(table, LVM_SETEXTENDEDLISTVIEWSTYLE, LVS_EX_FULLROWSELECT, LVS_EX_FULLROWSELECT);
    std::string_view names = row.caption;
    for (int column = 0;; ++column) {
        const std::size_t tab = names.find('\t');
        std::wstring name = Widen(names.substr(0, tab));
        LVCOLUMNW item{};
        item.mask = LVCF_TEXT | LVCF_SUBITEM;
        item.pszText = name.data();
        item.iSubItem = column;
        if (SendMessageW(table, LVM_INSERTCOLUMNW, static_cast<WPARAM>(column), reinterpret_cast<LPARAM>(&item)) < 0) {
            ThrowLastError("LVM_INSERTCOLUMNW");
        }
        if (tab == std::string_view::npos) break;
        names.remove_prefix(tab + 1);
    }
    SizeColumns(table, row, dpi);
}

}  // namespace

int ChildId(ControlId control) { return IDC_FIRST_CONTROL + static_cast<int>(control.Index()); }

UINT SystemCommandOf(ControlId item) {
    // Below 0xF000, where the system's own commands start, and with the four low bits
    // clear: Windows uses those itself.
    return static_cast<UINT>(ChildId(item)) << 4U;
}

std::wstring ClassNameOf(const WindowLayout& layout) { return L"DuanZu." + Widen(layout.name); }

DWORD WindowStyle(bool owned) { return owned ? kOwnedStyle : kMainStyle; }

RECT PrimaryWorkArea() { return WorkAreaOf(MonitorFromPoint(POINT{0, 0}, MONITOR_DEFAULTTOPRIMARY)); }

void RegisterWindowClass(const WindowLayout& layout, HINSTANCE instance, WNDPROC procedure) {
    // No class icons: the window gets its own, of the sizes its DPI asks for
    // (WindowIcons), and nothing else loads an image.
    const std::wstring name = ClassNameOf(layout);
    WNDCLASSEXW window_class{};
    window_class.cbSize = sizeof window_class;
    window_class.lpfnWndProc = procedure;
    window_class.hInstance = instance;
    window_class.hCursor = LoadCursorW(nullptr, IDC_ARROW);
    window_class.hbrBackground = reinterpret_cast<HBRUSH>(COLOR_BTNFACE + 1);
    window_class.lpszClassName = name.c_str();
    if (RegisterClassExW(&window_class) == 0 && GetLastError() != ERROR_CLASS_ALREADY_EXISTS) {
        ThrowLastError("RegisterClassExW");
    }
}

std::vector<HWND> CreateControls(HWND parent, const WindowLayout& layout, UINT dpi, HFONT font, HINSTANCE instance) {
    // Each made at its place for the window's DPI and in its font, so nothing has to
    // be moved or drawn again before the window shows.
    std::vector<HWND> controls(layout.controls.size());
    for (const ControlLayout* row : CreationOrder(layout)) {
        // A chart's window text is its name, which is what a screen reader names it
        // by where no annotation does; its text, what it reads of it, is kept apart.
        const std::wstring caption = Widen(row->kind == ControlKind::Chart ? row->accessible.name : row->caption);
        const RECT place = PlaceOf(parent, *row, dpi, font);
        // No sunken edge round a chart: all of the control is its picture, of the
        // same size in the chart's pixels at any DPI.
        const bool sunken = row->kind != ControlKind::Label && row->kind != ControlKind::Note &&
                            row->kind != ControlKind::Button && row->kind != ControlKind::Chart;
        const HWND control = CreateWindowExW(
            sunken ? WS_EX_CLIENTEDGE : 0, ControlClass(row->kind), caption.c_str(), ControlStyle(row->kind),
            place.left, place.top, place.right - place.left, place.bottom - place.top, parent,
            reinterpret_cast<HMENU>(static_cast<INT_PTR>(ChildId(row->id))), instance, nullptr);
        if (control == nullptr) ThrowLastError("CreateWindowExW");
        controls.at(row->id.Index()) = control;
        SendMessageW(control, WM_SETFONT, reinterpret_cast<WPARAM>(font), FALSE);
        if (row->kind == ControlKind::TextBox || row->kind == ControlKind::TextArea) {
            SendMessageW(control, EM_SETLIMITTEXT, 0, 0);  // no limit
        }
        if (row->kind == ControlKind::Table) AddColumns(control, *row, dpi);
    }
    return controls;
}

void PlaceControls(HWND parent, const WindowLayout& layout, const std::vector<HWND>& controls, UINT dpi, HFONT font) {
    for (const ControlLayout& row : layout.controls) {
        const HWND control = controls.at(row.id.Index());
        if (control == nullptr) continue;  // a menu entry
        SendMessageW(control, WM_SETFONT, reinterpret_cast<WPARAM>(font), FALSE);
        const RECT place = PlaceOf(parent, row, dpi, font);
        SetWindowPos(control, nullptr, place.left, place.top, place.right - place.left, place.bottom - place.top,
                     SWP_NOZORDER | SWP_NOACTIVATE);
        if (row.kind == ControlKind::Table) SizeColumns(control, row, dpi);
        InvalidateRect(control, nullptr, TRUE);
    }
}

HACCEL AddMenuEntries(HWND window, const WindowLayout& layout) {
    // Each entry also goes at the end of the window's system menu, after a separator,
    // and its key into the window's accelerator table.
    std::vector<ACCEL> keys;
    HMENU system_menu = nullptr;
    for (const ControlLayout& row : layout.controls) {
        if (row.kind != ControlKind::MenuItem) continue;
        if (system_menu == nullptr) {
            system_menu = GetSystemMenu(window, FALSE);
            if (system_menu == nullptr) ThrowLastError("GetSystemMenu");
            AppendMenuW(system_menu, MF_SEPARATOR, 0, nullptr);
        }
        if (!AppendMenuW(system_menu, MF_STRING, SystemCommandOf(row.id), Widen(row.caption).c_str())) {
            ThrowLastError("AppendMenuW");
        }
        const std::string_view key = SplitMenuCaption(row.caption).key;
        if (!key.empty()) keys.push_back(KeyOf(key, ChildId(row.id)));
    }
    if (keys.empty()) return nullptr;
    const HACCEL accelerators = CreateAcceleratorTableW(keys.data(), static_cast<int>(keys.size()));
    if (accelerators == nullptr) ThrowLastError("CreateAcceleratorTableW");
    return accelerators;
}

HMENU CreateContextMenu(const WindowLayout& layout) {
    std::unique_ptr<std::remove_pointer_t<HMENU>, MenuDeleter> menu;
    for (const ControlLayout& row : layout.controls) {
        if (row.kind != ControlKind::MenuItem) continue;
        if (!menu) {
            menu.reset(CreatePopupMenu());
            if (!menu) ThrowLastError("CreatePopupMenu");
        }
        // The text after the tab, the key, shows right-aligned.
        if (!AppendMenuW(menu.get(), MF_STRING, static_cast<UINT_PTR>(ChildId(row.id)), Widen(row.caption).c_str())) {
            ThrowLastError("AppendMenuW");
        }
    }
    return menu.release();
}

SIZE WindowSize(const WindowLayout& layout, bool owned, UINT dpi) {
    RECT frame{0, 0, Scale(layout.client_width, dpi), Scale(layout.client_height, dpi)};
    if (!AdjustWindowRectExForDpi(&frame, WindowStyle(owned), FALSE, 0, dpi)) {
        ThrowLastError("AdjustWindowRectExForDpi");
    }
    return SIZE{frame.right - frame.left, frame.bottom - frame.top};
}

void PlaceForShowing(HWND window, HWND owner, SIZE size) {
    RECT area{};
    RECT work{};
    if (owner == nullptr) {
        area = work = PrimaryWorkArea();
    } else {
        GetWindowRect(owner, &area);
        work = WorkAreaOf(MonitorFromWindow(owner, MONITOR_DEFAULTTONEAREST));
    }
    // Centred on the area, and whole on the work area where it can be: an owner near
    // an edge of its monitor does not push its window off it.
    const int x = std::clamp(static_cast<int>(area.left + (area.right - area.left - size.cx) / 2),
                             static_cast<int>(work.left), std::max<int>(work.left, work.right - size.cx));
    const int y = std::clamp(static_cast<int>(area.top + (area.bottom - area.top - size.cy) / 2),
                             static_cast<int>(work.top), std::max<int>(work.top, work.bottom - size.cy));
    SetWindowPos(window, nullptr, x, y, size.cx, size.cy, SWP_NOZORDER | SWP_NOACTIVATE);
}

WindowIcons::~WindowIcons() {
    if (big_ != nullptr) DestroyIcon(big_);
    if (small_ != nullptr) DestroyIcon(small_);
}

void WindowIcons::Set(HWND window, HINSTANCE instance, UINT dpi) {
    // The title bar's and the task bar's icon, from the image of the right size.
    const auto load = [&](int width, int height) {
        return static_cast<HICON>(LoadImageW(instance, MAKEINTRESOURCEW(IDI_DUANZU), IMAGE_ICON,
                                             GetSystemMetricsForDpi(width, dpi), GetSystemMetricsForDpi(height, dpi),
                                             0));
    };
    const HICON new_big = load(SM_CXICON, SM_CYICON);
    const HICON new_small = load(SM_CXSMICON, SM_CYSMICON);
    SendMessageW(window, WM_SETICON, ICON_BIG, reinterpret_cast<LPARAM>(new_big));
    SendMessageW(window, WM_SETICON, ICON_SMALL, reinterpret_cast<LPARAM>(new_small));
    if (big_ != nullptr) DestroyIcon(big_);
    if (small_ != nullptr) DestroyIcon(small_);
    big_ = new_big;
    small_ = new_small;
}
