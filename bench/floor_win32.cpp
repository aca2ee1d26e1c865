// The toolkit's floor for start-up on Windows: the least Win32 program that shows
// the same window as DuanZu.exe (caption, size, controls, captions in a font with
// the Chinese glyphs, common controls 6 and DPI awareness from the same manifest,
// the same icon, the caret in the first box) and does nothing else. Built with
// DUANZU_BARE_FLOOR, and without floor_win32.rc, it is the bare window: no manifest,
// icon, Chinese font or caret, bordered boxes; the difference shows what those cost
// any program.
#include <windows.h>

namespace {

LRESULT CALLBACK FloorProc(HWND hwnd, UINT message, WPARAM wparam, LPARAM lparam) {
    if (message == WM_DESTROY) {
        PostQuitMessage(0);
        return 0;
    }
    return DefWindowProcW(hwnd, message, wparam, lparam);
}

#ifndef DUANZU_BARE_FLOOR
HICON Icon(HINSTANCE instance, int width_metric, int height_metric) {
    return static_cast<HICON>(LoadImageW(instance, MAKEINTRESOURCEW(1), IMAGE_ICON, GetSystemMetrics(width_metric),
                                         GetSystemMetrics(height_metric), 0));
}
#endif

}  // namespace

int WINAPI wWinMain(HINSTANCE instance, HINSTANCE, PWSTR, int show) {
    WNDCLASSW window_class{};
    window_class.lpfnWndProc = FloorProc;
    window_class.hInstance = instance;
    window_class.hCursor = LoadCursorW(nullptr, IDC_ARROW);
    window_class.hbrBackground = reinterpret_cast<HBRUSH>(COLOR_BTNFACE + 1);
    window_class.lpszClassName = L"Floor";
    RegisterClassW(&window_class);
    const DWORD style = WS_OVERLAPPED | WS_CAPTION | WS_SYSMENU | WS_MINIMIZEBOX;
    RECT frame{0, 0, 360, 69};
    AdjustWindowRect(&frame, style, FALSE);
    HWND window =
        CreateWindowW(L"Floor", L"\u6BB5\u7EC4", style, CW_USEDEFAULT, CW_USEDEFAULT, frame.right - frame.left,
                      frame.bottom - frame.top, nullptr, nullptr, instance, nullptr);
#ifndef DUANZU_BARE_FLOOR
    SendMessageW(window, WM_SETICON, ICON_BIG, reinterpret_cast<LPARAM>(Icon(instance, SM_CXICON, SM_CYICON)));
    SendMessageW(window, WM_SETICON, ICON_SMALL, reinterpret_cast<LPARAM>(Icon(instance, SM_CXSMICON, SM_CYSMICON)));
    NONCLIENTMETRICSW metrics{};
    metrics.cbSize = sizeof metrics;
    SystemParametersInfoW(SPI_GETNONCLIENTMETRICS, sizeof metrics, &metrics, 0);
    metrics.lfMessageFont.lfCharSet = GB2312_CHARSET;
    const HFONT font = CreateFontIndirectW(&metrics.lfMessageFont);
#endif
    struct Child {
        const wchar_t* kind;
        const wchar_t* text;
        int x, y, width, height;
    };
    const Child children[] = {
        {L"STATIC", L"\u5F00\u5956\u53F7\uFF1A", 8, 16, 48, 12},
        {L"EDIT", L"", 64, 8, 33, 20},
        {L"EDIT", L"", 104, 8, 33, 20},
        {L"EDIT", L"", 144, 8, 33, 20},
        {L"EDIT", L"", 64, 40, 289, 20},
        {L"BUTTON", L"\u6BB5  \u7EC4", 184, 8, 81, 20},
        {L"BUTTON", L"\u6E05\u7A7A", 272, 8, 81, 20},
        {L"STATIC", L"\u65AD  \u7EC4\uFF1A", 8, 40, 48, 12},
        {L"BUTTON", L"Command3", 824, 16, 81, 33},
    };
    HWND first_box = nullptr;
    for (const Child& child : children) {
        const bool box = child.kind[0] == L'E';
#ifdef DUANZU_BARE_FLOOR
        const HWND control =
            CreateWindowW(child.kind, child.text, WS_CHILD | WS_VISIBLE | WS_TABSTOP | (box ? WS_BORDER : 0), child.x,
                          child.y, child.width, child.height, window, nullptr, instance, nullptr);
#else
        const HWND control =
            CreateWindowExW(box ? WS_EX_CLIENTEDGE : 0, child.kind, child.text, WS_CHILD | WS_VISIBLE | WS_TABSTOP,
                            child.x, child.y, child.width, child.height, window, nullptr, instance, nullptr);
        SendMessageW(control, WM_SETFONT, reinterpret_cast<WPARAM>(font), FALSE);
#endif
        if (first_box == nullptr && box) first_box = control;
    }
    ShowWindow(window, show);
#ifndef DUANZU_BARE_FLOOR
    SetFocus(first_box);  // the caret in the first box, as the program starts
#endif
    MSG message;
    while (GetMessageW(&message, nullptr, 0, 0) > 0) {
        if (!IsDialogMessageW(window, &message)) {
            TranslateMessage(&message);
            DispatchMessageW(&message);
        }
    }
    return 0;
}
