// The bet and back-test windows as the library duanzu loads when its menu first
// opens one of them (adapters/qt/qt_more_windows.h).
#include "window/more_windows.h"

extern "C" __attribute__((visibility("default"))) MoreWindows* DuanzuMakeMoreWindows(UiOps& ui) {
    return LinkedMoreWindows(ui).release();
}
