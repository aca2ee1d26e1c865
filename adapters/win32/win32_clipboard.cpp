// Text on the Windows clipboard as CF_UNICODETEXT.
#include "adapters/win32/win32_clipboard.h"

#include <algorithm>
#include <string>

#include "adapters/win32/wide_text.h"
#include "adapters/win32/win32_error.h"

void PutOnClipboard(HWND owner, std::string_view text) {
    const std::wstring wide = WithWindowsLineEnds(Widen(text));
    // Another program may hold the clipboard for a moment.
    bool opened = false;
    // Up to 20 tries 10 ms apart, about 200 ms of waiting, before OpenClipboard's last error is
    // thrown.
    for (int attempt = 0; attempt < 20 && !(opened = OpenClipboard(owner) != FALSE); ++attempt) Sleep(10);
    if (!opened) ThrowLastError("OpenClipboard");
    // Closes the clipboard on every way out once it is open, the throws below included.
    struct Closer {
        Closer() = default;
        Closer(const Closer&) = delete;
        Closer& operator=(const Closer&) = delete;
        ~Closer() { CloseClipboard(); }
    } closer;
    if (!EmptyClipboard()) ThrowLastError("EmptyClipboard");
    // The text's UTF-16 units and its terminating NUL: "a\r\nb" is 4 units, 5 with the NUL, so 10
    // bytes.
    const std::size_t bytes = (wide.size() + 1) * sizeof(wchar_t);
    const HGLOBAL memory = GlobalAlloc(GMEM_MOVEABLE, bytes);
    if (memory == nullptr) ThrowLastError("GlobalAlloc");
    auto* data = static_cast<wchar_t*>(GlobalLock(memory));
    std::copy(wide.c_str(), wide.c_str() + wide.size() + 1, data);
    GlobalUnlock(memory);
    // Once SetClipboardData succeeds the system owns the memory, so it is freed only on failure.
    if (SetClipboardData(CF_UNICODETEXT, memory) == nullptr) {
        GlobalFree(memory);  // still ours
        ThrowLastError("SetClipboardData");
    }
}
