// Functions of Windows DLLs that the program needs only once a window asks for
// them (the file dialog, the data folder, dropped files): loaded from the system
// folder on first use, so DuanZu.exe's start-up loads nothing of them.
#pragma once

#include <windows.h>

#include "adapters/win32/win32_error.h"

// The function `name` of the system DLL `dll`, as a pointer of type F; throws
// WindowsError when Windows has no such DLL or function. The DLL stays loaded.
template <typename F>
F SystemFunction(const wchar_t* dll, const char* name) {
    HMODULE module = GetModuleHandleW(dll);
    if (module == nullptr) module = LoadLibraryExW(dll, nullptr, LOAD_LIBRARY_SEARCH_SYSTEM32);
    if (module == nullptr) ThrowLastError("LoadLibraryExW");
    const FARPROC function = GetProcAddress(module, name);
    if (function == nullptr) ThrowLastError(name);
    // Through void (*)(), which converts to any function pointer type.
    return reinterpret_cast<F>(reinterpret_cast<void (*)()>(function));
}
