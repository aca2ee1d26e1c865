// Start-up of the Windows program DuanZu.exe: the window Form_Dz, its handlers and
// the grouping state, then the message loop until the window is closed.
#include <windows.h>

#include <cstdlib>
#include <exception>
#include <optional>

#include "adapters/win32/win32_ui.h"
#include "engine/windows_db.h"
#include "window/form_dz.h"
#include "window/form_layout.h"

// What std::terminate calls. libstdc++'s own handler first writes the type of an
// uncaught exception to standard error, which a windowed program has not got, and
// links in the demangler and MinGW's printf for it, some 70 KB; this one ends the
// program as that one does after writing. No exception leaves WinMain or a window
// procedure, so only a fault of the runtime itself gets here.
namespace __gnu_cxx {
void __verbose_terminate_handler() { std::abort(); }
}  // namespace __gnu_cxx

int WINAPI WinMain(HINSTANCE, HINSTANCE, LPSTR, int) {
    WindowsDB::State state;
    std::optional<Win32Ui> window;
    try {
        window.emplace(kFormDz);
        Form_Dz form(*window, state, LinkedMoreWindows);
        window->Show();
        return window->RunMessageLoop();
    } catch (...) {
        // Reported in the window while it stands. A window that Windows refused to
        // make has nothing to show a report in: the program ends with 1.
        if (window) window->Report(std::current_exception());
        return 1;
    }
}
