// How a Win32 window is built from its control table: its class and style, its
// controls in their z-order, its menu entries and their keys, and the places, sizes
// and icons its DPI gives them. Only construction: the window that uses these
// (win32_ui.h) handles their messages, and nothing here calls back into it.
#pragma once

#include <windows.h>

#include <string>
#include <vector>

#include "window/layout.h"

// The child-window id of `control` (GetDlgItem), which is also the command id of a
// menu entry and its key.
int ChildId(ControlId control);
// The command a menu entry sends from the system menu (WM_SYSCOMMAND).
UINT SystemCommandOf(ControlId item);
// The window class of the windows built from `layout`: "DuanZu." and its name.
std::wstring ClassNameOf(const WindowLayout& layout);

// The frame of a main window, or of a window owned by another.
DWORD WindowStyle(bool owned);

// Registers the class of `layout`'s windows, with `procedure` as their window
// procedure; registering it again does nothing. Throws WindowsError.
void RegisterWindowClass(const WindowLayout& layout, HINSTANCE instance, WNDPROC procedure);

// Makes `layout`'s controls in `parent`, each at its place for `dpi` and in `font`,
// in the z-order that gives Tab its order and each label to its control; a table
// gets its columns. Indexed by control; nullptr for a menu entry, which has no
// window. Throws WindowsError.
std::vector<HWND> CreateControls(HWND parent, const WindowLayout& layout, UINT dpi, HFONT font, HINSTANCE instance);

// Gives the controls made by CreateControls `font` and their places at `dpi`.
void PlaceControls(HWND parent, const WindowLayout& layout, const std::vector<HWND>& controls, UINT dpi, HFONT font);

// Puts `layout`'s menu entries at the end of `window`'s system menu and returns the
// table of their keys, or nullptr when there are none. Throws WindowsError.
HACCEL AddMenuEntries(HWND window, const WindowLayout& layout);
// A popup menu of `layout`'s menu entries, for the caller to destroy; nullptr when
// the window has none. Throws WindowsError.
HMENU CreateContextMenu(const WindowLayout& layout);

// The size of `layout`'s window, frame included, at `dpi`.
SIZE WindowSize(const WindowLayout& layout, bool owned, UINT dpi);
// Moves the hidden `window` of `size` to where it shows: centred on the primary
// monitor's work area, or over its `owner` and kept on the owner's work area.
void PlaceForShowing(HWND window, HWND owner, SIZE size);
// The primary monitor's work area, where a main window is made and shows.
RECT PrimaryWorkArea();

// The title bar's and the task bar's icon of a window, from the program's resource
// IDI_DUANZU in the sizes its DPI asks for.
class WindowIcons {
  public:
    WindowIcons() = default;
    WindowIcons(const WindowIcons&) = delete;
    WindowIcons& operator=(const WindowIcons&) = delete;
    ~WindowIcons();

    // Gives `window` the icons for `dpi`; those it had before are destroyed.
    void Set(HWND window, HINSTANCE instance, UINT dpi);

  private:
    HICON big_ = nullptr;
    HICON small_ = nullptr;
};
