// The Win32 adapter: the window Form_Dz as a Windows top-level window with its
// child controls built from the control table, and UiOps over them.
//
// Clicks (BN_CLICKED) and text changes (EN_CHANGE) arrive as WM_COMMAND and go to
// Form_Dz::Dispatch for the controls whose row raises them; an EDIT sends EN_CHANGE
// from inside SetWindowTextW, which makes SetText synchronous as the port demands.
// The message loop hands keys to the dialog manager (IsDialogMessageW) for Tab and
// Shift+Tab.
#pragma once

#include <windows.h>

#include <array>
#include <exception>
#include <string>
#include <string_view>

#include "adapters/win32/accessibility.h"
#include "window/form_dz.h"
#include "window/port.h"

class Win32Ui : public UiOps {
  public:
    Win32Ui() = default;
    Win32Ui(const Win32Ui&) = delete;
    Win32Ui& operator=(const Win32Ui&) = delete;
    ~Win32Ui() override;

    // Events go to `form` from now on; before, nothing handles them.
    void Connect(Form_Dz& form) { form_ = &form; }

    // Creates the window and its controls on the calling thread, sized for the DPI
    // of the primary monitor, centres it on that monitor's work area, shows it and
    // puts the focus in Text1. The icons come from the resource IDI_DUANZU of
    // `instance`. Throws WindowsError when Windows refuses.
    void Create(HINSTANCE instance, int show_command);

    // Runs the calling thread's message loop until WM_QUIT, which closing the window
    // posts; returns the exit code it carries.
    int RunMessageLoop();

    HWND Hwnd() const { return hwnd_; }
    HWND ControlWindow(Control control) const { return controls_.at(IndexOf(control)); }
    static int ControlId(Control control);

    void ShowMessage(std::string_view text, std::string_view title) override;
    void ShowErrorReport(std::string_view text, std::string_view title) noexcept override;

    static constexpr const wchar_t* kClassName = L"DuanZu.Form_Dz";

  protected:
    std::string BoxText(Control box) const override;
    void SetBoxText(Control box, std::string_view text) override;
    void MoveFocus(Control control) override;

  private:
    static LRESULT CALLBACK WindowProc(HWND hwnd, UINT message, WPARAM wparam, LPARAM lparam);
    static LRESULT CALLBACK ControlProc(HWND control, UINT message, WPARAM wparam, LPARAM lparam, UINT_PTR subclass_id,
                                        DWORD_PTR data);
    LRESULT HandleMessage(UINT message, WPARAM wparam, LPARAM lparam);

    LRESULT OnCreate();
    void OnCommand(int id, int code);
    void OnSetFocus();
    void OnClose();
    void OnDpiChanged(UINT dpi, const RECT& suggested);
    void OnDestroy();
    LRESULT OnNcDestroy(WPARAM wparam, LPARAM lparam);

    void RegisterWindowClass() const;
    void CentreOnWorkArea(const RECT& work);
    // The controls, at their places for dpi_ and in font_.
    void CreateControls();
    // Where `layout`'s control goes at `dpi`, in the client area.
    RECT PlaceOf(const ControlLayout& layout, UINT dpi) const;
    // Font, control places, window size and icons for a new `dpi`.
    void ApplyDpi(UINT dpi);
    void SetIcons(UINT dpi);
    SIZE WindowSize(UINT dpi) const;
    // A modal box owned by the window; returns at once while the window is closing.
    void ShowBox(std::string_view text, std::string_view title, UINT icon);
    void ReportCurrentException() noexcept;

    HINSTANCE instance_ = nullptr;
    HWND hwnd_ = nullptr;
    std::array<HWND, kControlCount> controls_{};  // indexed by Control
    HFONT font_ = nullptr;
    HICON big_icon_ = nullptr;
    HICON small_icon_ = nullptr;
    UINT dpi_ = USER_DEFAULT_SCREEN_DPI;
    // The control that last had the focus: it gets it back whenever the window does.
    HWND last_focus_ = nullptr;
    bool created_ = false;  // no event reaches the form while the controls are made
    int open_boxes_ = 0;    // modal boxes open now, each with its own message loop
    bool closing_ = false;  // asked to close while a box was open
    std::exception_ptr create_error_;
    Annotations annotations_;
    Form_Dz* form_ = nullptr;
};
