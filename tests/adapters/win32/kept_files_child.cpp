// A child process for the crash test of the Win32 kept files: reads a new text from
// a file, says it is ready through a named event, then saves the text over the
// kept history, as the back-test window does, until the test kills it.
//   kept_files_child.exe FOLDER TEXT_FILE EVENT_NAME
#include <windows.h>

#include <string>

#include "adapters/win32/win32_kept_files.h"

int wmain(int argc, wchar_t** argv) {
    if (argc != 4) return 2;
    const HANDLE source = CreateFileW(argv[2], GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING, 0, nullptr);
    if (source == INVALID_HANDLE_VALUE) return 3;
    LARGE_INTEGER size{};
    GetFileSizeEx(source, &size);
    std::string text(static_cast<std::size_t>(size.QuadPart), '\0');
    DWORD got = 0;
    const BOOL read = ReadFile(source, text.data(), static_cast<DWORD>(text.size()), &got, nullptr);
    CloseHandle(source);
    if (!read || got != text.size()) return 4;
    const HANDLE ready = OpenEventW(EVENT_MODIFY_STATE, FALSE, argv[3]);
    if (ready == nullptr) return 5;
    Win32KeptFiles kept(argv[1]);
    SetEvent(ready);
    try {
        kept.Write("history", text);
    } catch (...) {
        return 6;
    }
    return 0;
}
