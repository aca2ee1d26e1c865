// Start-up of the Windows program DuanZu.exe: the window Form_Dz, its handlers and
// the grouping state, then the message loop until the window is closed.
#include <windows.h>

#include <exception>

#include "adapters/win32/win32_ui.h"
#include "engine/windows_db.h"
#include "window/error_report.h"
#include "window/form_dz.h"

int WINAPI WinMain(HINSTANCE instance, HINSTANCE, LPSTR, int show_command) {
    WindowsDB::State state;
    Win32Ui window;
    Form_Dz form(window, state);
    window.Connect(form);
    try {
        window.Create(instance, show_command);
        return window.RunMessageLoop();
    } catch (...) {
        const ErrorReport report = ReportFor(std::current_exception());
        window.ShowErrorReport(report.text, report.title);
        return 1;
    }
}
