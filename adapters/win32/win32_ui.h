// The Win32 adapter: any window of the tables as a Windows top-level window with
// child controls built from its control table, and UiOps over them.
//
// Clicks (BN_CLICKED), text changes (EN_CHANGE) and menu entries (the context menu,
// the system menu and their keys) arrive as WM_COMMAND or WM_SYSCOMMAND and go to
// UiOps::Deliver, which hands them to the window's Form::Dispatch; a single-line
// EDIT sends EN_CHANGE from inside SetWindowTextW, which makes SetText synchronous
// as the port demands, and for a multi-line one, which does not, SetText delivers
// the change itself. A chart (win32_chart.h) is painted by the form through
// UiOps::DeliverPaint, and its keys and the pointer over it go to
// UiOps::DeliverChartInput. The message loop hands keys to the menu keys of the
// window they are for (TranslateAcceleratorW) and then to the dialog manager
// (IsDialogMessageW) for Tab and Shift+Tab.
//
// win32_ui.cpp holds the window's life and messages, win32_ui_ops.cpp the port's
// operations; the window is made by win32_build.h and draws in win32_font.h's font.
#pragma once

#include <windows.h>

#include <exception>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "adapters/win32/accessibility.h"
#include "adapters/win32/win32_build.h"
#include "adapters/win32/win32_chart.h"
#include "adapters/win32/win32_kept_files.h"
#include "adapters/win32/win32_lists.h"
#include "window/port.h"

class Win32Ui : public UiOps {
  public:
    // Builds the window of `layout` and its controls on the calling thread, hidden,
    // with no handler connected, at the DPI of the monitor it is to show on (the
    // primary one; an owned window its owner's). A window with an `owner` is that
    // window's own: it stays in front of it, and closing it hides it. The icons come
    // from the resource IDI_DUANZU of the program. Throws WindowsError when Windows
    // refuses.
    explicit Win32Ui(const WindowLayout& layout, Win32Ui* owner = nullptr);
    Win32Ui(const Win32Ui&) = delete;
    Win32Ui& operator=(const Win32Ui&) = delete;
    ~Win32Ui() override;

    // The main window centred on the primary monitor's work area, an owned one over
    // its owner and kept on its owner's work area; then active, with the focus in
    // the first control of its focus cycle.
    void Show() override;
    UiOps& OpenWindow(const WindowLayout& layout) override;
    // As Unicode text, each "\n" a Windows line end ("\r\n").
    void CopyToClipboard(std::string_view text) override;
    // A task dialog (TaskDialogIndirect) owned by the window, with the two buttons.
    bool Ask(std::string_view question, std::string_view title, std::string_view yes, std::string_view no) override;
    // The system's open dialog (GetOpenFileNameW), titled and filtered by `kind`; the
    // file decoded as the engine reads text files.
    std::optional<ChosenFile> ChooseTextFile(const FileKind& kind) override;
    // Read when dropped (WM_DROPFILES), its size looked at first.
    ChosenFile DroppedFile() override;
    // The system's save dialog (GetSaveFileNameW), which adds the kind's suffix to a
    // name without one and asks before replacing a file; written as
    // Win32KeptFiles::Replace writes.
    bool SaveTextFile(const FileKind& kind, std::string_view suggested_name, std::string_view text) override;
    // In the roaming application data folder (RoamingDataFolder), found when first
    // asked for; every window shares its main window's. Whether another program
    // changed them is looked at whenever a window of the program is activated, once
    // they have been used: a change reaches every window's form
    // (DeliverKeptFilesChanged).
    Win32KeptFiles& Kept() override;

    // Runs the calling thread's message loop until WM_QUIT, which closing the main
    // window posts; returns the exit code it carries.
    int RunMessageLoop();

    HWND Hwnd() const { return hwnd_; }
    // The child window of `control`; nullptr for a menu entry, which has none.
    HWND ControlWindow(ControlId control) const { return controls_.at(control.Index()); }
    // The window OpenWindow built from `layout`, or nullptr before.
    Win32Ui* Opened(const WindowLayout& layout) const;

    // The ids and class of the windows, as win32_build.h gives them.
    static int ChildId(ControlId control) { return ::ChildId(control); }
    static UINT SystemCommandOf(ControlId item) { return ::SystemCommandOf(item); }
    static std::wstring ClassNameOf(const WindowLayout& layout) { return ::ClassNameOf(layout); }

  protected:
    std::string ControlText(ControlId control) const override;
    void SetControlText(ControlId control, std::string_view text) override;
    void SetListItems(ControlId list, const std::vector<std::string>& items) override;
    // Invalidated: painted again when Windows next asks.
    void RedrawChart(ControlId chart) override;
    void MoveFocus(ControlId control) override;
    // A message box owned by the window; returns at once while the program is
    // closing or once the window is gone.
    void ShowBox(std::string_view text, std::string_view title, BoxIcon icon) override;

  private:
    // Font, control places, window size and icons for a new `dpi`.
    void ApplyDpi(UINT dpi);

    // The window procedure and its handlers.
    static LRESULT CALLBACK WindowProc(HWND hwnd, UINT message, WPARAM wparam, LPARAM lparam);
    static LRESULT CALLBACK ControlProc(HWND control, UINT message, WPARAM wparam, LPARAM lparam, UINT_PTR subclass_id,
                                        DWORD_PTR data);
    LRESULT HandleMessage(UINT message, WPARAM wparam, LPARAM lparam);
    LRESULT OnCreate();
    // A table asks for the text of a cell it is about to draw (LVN_GETDISPINFOW).
    LRESULT OnNotify(const NMHDR& header);
    // Files dropped on a text area that takes them: the first one is read by the
    // area's FileKind and delivered as Event::Drop, read or not.
    void OnDropFiles(HWND area, HDROP drop);
    // A window of the program became active: the kept files are looked at.
    void OnKeptFilesCheck();
    void DeliverKeptFilesChangedToAll();
    void OnCommand(int id, int code, HWND from);
    bool OnSystemCommand(WPARAM command);
    // The context menu at `at` (screen coordinates; -1 from the keyboard); false
    // where the window shows none there.
    bool OnContextMenu(LPARAM at);
    void OnSetFocus();
    void OnClose();
    void OnDpiChanged(UINT dpi, const RECT& suggested);
    void OnDestroy();
    LRESULT OnNcDestroy(WPARAM wparam, LPARAM lparam);
    // A chart's paint, key, pointer move or pointer leaving; false for any other
    // message, which the chart's class handles.
    bool OnChartMessage(ControlId chart, UINT message, WPARAM wparam, LPARAM lparam);
    // The control whose window is `control`, if any.
    std::optional<ControlId> ControlOf(HWND control) const;

    // The main window, at the root of every owner chain.
    Win32Ui& Root() { return owner_ != nullptr ? owner_->Root() : *this; }
    // This window or one it opened, directly or not, whose window is `hwnd`.
    Win32Ui* FindByHwnd(HWND hwnd);
    // Message boxes open now in this window and in those it opened.
    int BoxesOpen() const;

    Win32Ui* owner_;
    HINSTANCE instance_;
    HWND hwnd_ = nullptr;
    std::vector<HWND> controls_;  // indexed by control; nullptr for a menu entry
    HFONT font_ = nullptr;
    WindowIcons icons_;
    HACCEL accelerators_ = nullptr;  // the menu entries' keys, if any
    UINT dpi_ = USER_DEFAULT_SCREEN_DPI;
    // The control that last had the focus: it gets it back whenever the window does.
    HWND last_focus_ = nullptr;
    bool shown_before_ = false;
    int open_boxes_ = 0;    // modal boxes open now, each with its own message loop
    bool closing_ = false;  // the main window: asked to close while a box was open
    std::exception_ptr create_error_;
    Annotations annotations_;
    std::vector<std::unique_ptr<Win32Ui>> opened_;
    // Each table's rows as set, indexed by control.
    std::vector<TableRows> rows_;
    std::unique_ptr<Win32KeptFiles> kept_;
    // While a drop is delivered: the file, or why it could not be read.
    std::optional<ChosenFile> dropped_;
    std::exception_ptr drop_error_;
    // A chart's text (what a screen reader reads of it), indexed by control.
    std::vector<std::string> chart_texts_;
    // Where the pointer last moved over each chart (its WM_MOUSEMOVE's position),
    // indexed by control; nothing once it left. A move Windows repeats without the
    // pointer moving (a window shown or hidden under it) moves nothing in the chart.
    std::vector<std::optional<LPARAM>> pointer_at_;
    // The text area whose text SetText is setting: its own change notifications, if
    // any, are not delivered, SetText delivers one.
    HWND setting_area_ = nullptr;
};
