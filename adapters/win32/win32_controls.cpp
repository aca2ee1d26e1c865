// The Win32 windows' controls at work: the procedure each control is subclassed
// with, and a chart's painting, keys and pointer, which it turns into the port's
// events.
#include <windows.h>

#include <commctrl.h>

#include <exception>
#include <optional>

#include "adapters/win32/resource.h"
#include "adapters/win32/win32_chart.h"
#include "adapters/win32/win32_ui.h"

std::optional<ControlId> Win32Ui::ControlOf(HWND control) const {
    const int index = GetDlgCtrlID(control) - IDC_FIRST_CONTROL;
    if (index < 0 || index >= static_cast<int>(controls_.size())) return std::nullopt;
    if (controls_[static_cast<std::size_t>(index)] != control) return std::nullopt;
    return ControlId::AtIndex(static_cast<std::size_t>(index));
}

bool Win32Ui::OnChartMessage(ControlId chart, UINT message, WPARAM wparam, LPARAM lparam) {
    const HWND window = ControlWindow(chart);
    switch (message) {
        case WM_PAINT: {
            PAINTSTRUCT paint{};
            const HDC dc = BeginPaint(window, &paint);
            // Ended also when the picture fails, or Windows asks again at once.
            struct End {
                HWND window;
                PAINTSTRUCT& paint;
                ~End() { EndPaint(window, &paint); }
            } end{window, paint};
            OffscreenChart picture(window, dpi_);
            DeliverPaint(chart, picture.Canvas(), picture.Width(), picture.Height());
            picture.Present(dc);
            return true;
        }
        // PrintWindow, and anyone else who asks for the picture on a device context.
        case WM_PRINTCLIENT: {
            OffscreenChart picture(window, dpi_);
            DeliverPaint(chart, picture.Canvas(), picture.Width(), picture.Height());
            picture.Present(reinterpret_cast<HDC>(wparam));
            return true;
        }
        case WM_KEYDOWN:
            // With Ctrl or Shift a key is not the chart's (Alt comes as WM_SYSKEYDOWN).
            if (GetKeyState(VK_CONTROL) < 0 || GetKeyState(VK_SHIFT) < 0) return false;
            if (const std::optional<ChartInput::Kind> kind = ChartKeyOf(wparam)) {
                DeliverChartInput(chart, {*kind, 0, 0});
                return true;
            }
            return false;
        case WM_MOUSEMOVE: {
            std::optional<LPARAM>& at = pointer_at_.at(chart.Index());
            if (at == lparam) return true;
            if (!at) {
                // Told when the pointer leaves.
                TRACKMOUSEEVENT track{sizeof track, TME_LEAVE, window, 0};
                TrackMouseEvent(&track);
            }
            at = lparam;
            RECT client{};
            GetClientRect(window, &client);
            DeliverChartInput(chart, PointerInput(lparam, client.right, dpi_));
            return true;
        }
        case WM_MOUSELEAVE:
            pointer_at_.at(chart.Index()).reset();
            DeliverChartInput(chart, {ChartInput::Kind::PointerGone, 0, 0});
            return true;
        default: return false;
    }
}

LRESULT CALLBACK Win32Ui::ControlProc(HWND control, UINT message, WPARAM wparam, LPARAM lparam, UINT_PTR subclass_id,
                                      DWORD_PTR data) {
    auto* self = reinterpret_cast<Win32Ui*>(data);
    if (const std::optional<ControlId> chart = self->ControlOf(control);
        chart && self->Layout().Row(*chart).kind == ControlKind::Chart) {
        // No exception may unwind through Windows' code that called us.
        try {
            if (self->OnChartMessage(*chart, message, wparam, lparam)) return 0;
        } catch (...) {
            self->Report(std::current_exception());
            return 0;
        }
    }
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
        case WM_DROPFILES:
            // No exception may unwind through Windows' code that called us.
            try {
                self->OnDropFiles(control, reinterpret_cast<HDROP>(wparam));
            } catch (...) {
                self->Report(std::current_exception());
            }
            return 0;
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
