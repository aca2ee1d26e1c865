// How the back-test window's table on Win32 takes 10,000 rows: the time to set them
// and draw the first screenful, and to scroll through them a page at a time, each
// page drawn before the next. Prints figures; run under Wine with a display.
#include <windows.h>

#include <commctrl.h>

#include <algorithm>
#include <cstdio>
#include <string>
#include <vector>

#include "adapters/win32/win32_ui.h"
#include "window/backtest_layout.h"

namespace {

double Milliseconds(LARGE_INTEGER from, LARGE_INTEGER to) {
    LARGE_INTEGER frequency{};
    QueryPerformanceFrequency(&frequency);
    return static_cast<double>(to.QuadPart - from.QuadPart) * 1000.0 / static_cast<double>(frequency.QuadPart);
}

LARGE_INTEGER Now() {
    LARGE_INTEGER now{};
    QueryPerformanceCounter(&now);
    return now;
}

// Handles what is waiting, so that every paint asked for is done.
void Drain() {
    MSG message;
    while (PeekMessageW(&message, nullptr, 0, 0, PM_REMOVE)) {
        TranslateMessage(&message);
        DispatchMessageW(&message);
    }
}

}  // namespace

// The port's SetItems is public; the table window comes from the adapter.
int main() {
    constexpr int kRows = 10000;
    std::vector<std::string> rows;
    rows.reserve(kRows);
    for (int i = kRows; i-- > 0;) {
        rows.push_back(std::to_string(2000000 + i) + "\t1 2 3\t36-874-01259\t4 5 6\t" +
                       (i % 5 == 0 ? "不成立" : "成立") + "\t82.0%");
    }
    Win32Ui window(kFormBacktest);
    window.Show();
    Drain();
    const HWND table = window.ControlWindow(BacktestControl::RowsTable);

    const LARGE_INTEGER fill_start = Now();
    window.SetItems(BacktestControl::RowsTable, rows);
    UpdateWindow(table);
    const LARGE_INTEGER fill_end = Now();

    const int per_page = std::max(1, static_cast<int>(SendMessageW(table, LVM_GETCOUNTPERPAGE, 0, 0)));
    RECT row_rect{LVIR_BOUNDS, 0, 0, 0};
    SendMessageW(table, LVM_GETITEMRECT, 0, reinterpret_cast<LPARAM>(&row_rect));
    const int page_pixels = per_page * (row_rect.bottom - row_rect.top);
    int pages = 0;
    double slowest = 0;
    const LARGE_INTEGER scroll_start = Now();
    while (SendMessageW(table, LVM_GETTOPINDEX, 0, 0) + per_page < kRows) {
        const LARGE_INTEGER page_start = Now();
        SendMessageW(table, LVM_SCROLL, 0, page_pixels);
        UpdateWindow(table);
        slowest = std::max(slowest, Milliseconds(page_start, Now()));
        ++pages;
    }
    const LARGE_INTEGER scroll_end = Now();
    std::printf("rows %d: set and first screenful drawn in %.2f ms\n", kRows, Milliseconds(fill_start, fill_end));
    std::printf(
        "scrolled to the end in %d pages of %d rows: %.2f ms in all, %.3f ms a page on average, %.3f ms the "
        "slowest\n",
        pages, per_page, Milliseconds(scroll_start, scroll_end),
        Milliseconds(scroll_start, scroll_end) / std::max(1, pages), slowest);
    return 0;
}
