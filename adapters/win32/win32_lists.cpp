// List boxes filled line by line, and the rows of owner-data tables served cell by
// cell.
#include "adapters/win32/win32_lists.h"

#include <algorithm>
#include <new>
#include <string>
#include <string_view>

#include "adapters/win32/wide_text.h"

void FillListBox(HWND list, const std::vector<std::string>& items) {
    // Drawn once, when all the lines are in.
    struct Redraw {
        HWND list;
        explicit Redraw(HWND window) : list(window) { SendMessageW(list, WM_SETREDRAW, FALSE, 0); }
        Redraw(const Redraw&) = delete;
        Redraw& operator=(const Redraw&) = delete;
        ~Redraw() {
            SendMessageW(list, WM_SETREDRAW, TRUE, 0);
            InvalidateRect(list, nullptr, TRUE);
        }
    } redraw(list);
    SendMessageW(list, LB_RESETCONTENT, 0, 0);  // and scrolled back to the top
    std::size_t characters = 0;
    for (const std::string& item : items) characters += item.size() + 1;
    if (SendMessageW(list, LB_INITSTORAGE, items.size(), static_cast<LPARAM>(characters * sizeof(wchar_t))) ==
        LB_ERRSPACE) {
        throw std::bad_alloc();
    }
    std::size_t longest = 0;
    for (const std::string& item : items) longest = std::max(longest, item.size());
    // A line wider than the list scrolls sideways: the list is told the widest
    // line's width, measured in its font. Only lines of at least half the longest's
    // bytes can be the widest (a Chinese character is three bytes and about two
    // digits wide), so a long list of short lines costs few measurements.
    const HDC dc = GetDC(list);
    const HGDIOBJ old_font = SelectObject(dc, reinterpret_cast<HFONT>(SendMessageW(list, WM_GETFONT, 0, 0)));
    LONG widest = 0;
    for (const std::string& item : items) {
        const std::wstring wide = Widen(item);
        const LRESULT added = SendMessageW(list, LB_ADDSTRING, 0, reinterpret_cast<LPARAM>(wide.c_str()));
        if (added == LB_ERR || added == LB_ERRSPACE) {
            SelectObject(dc, old_font);
            ReleaseDC(list, dc);
            throw std::bad_alloc();
        }
        SIZE size{};
        if (item.size() * 2 >= longest &&
            GetTextExtentPoint32W(dc, wide.c_str(), static_cast<int>(wide.size()), &size)) {
            widest = std::max(widest, size.cx);
        }
    }
    SelectObject(dc, old_font);
    ReleaseDC(list, dc);
    // A few pixels for the margin a list box leaves before its lines.
    SendMessageW(list, LB_SETHORIZONTALEXTENT, static_cast<WPARAM>(widest > 0 ? widest + 6 : 0), 0);
}

void TableRows::Set(HWND table, const std::vector<std::string>& items) {
    std::vector<std::wstring> rows;
    rows.reserve(items.size());
    for (const std::string& item : items) rows.push_back(Widen(item));
    rows_ = std::move(rows);
    SendMessageW(table, LVM_SETITEMCOUNT, rows_.size(), 0);
    LVITEMW none{};
    none.stateMask = LVIS_SELECTED | LVIS_FOCUSED;
    SendMessageW(table, LVM_SETITEMSTATE, static_cast<WPARAM>(-1), reinterpret_cast<LPARAM>(&none));
    if (!rows_.empty()) SendMessageW(table, LVM_ENSUREVISIBLE, 0, FALSE);
    InvalidateRect(table, nullptr, TRUE);
}

void TableRows::Serve(LVITEMW& item) const {
    if ((item.mask & LVIF_TEXT) == 0 || item.pszText == nullptr || item.cchTextMax <= 0) return;
    std::wstring_view cell;
    if (item.iItem >= 0 && static_cast<std::size_t>(item.iItem) < rows_.size()) {
        cell = rows_[static_cast<std::size_t>(item.iItem)];
        for (int column = 0; column < item.iSubItem && !cell.empty(); ++column) {
            const std::size_t tab = cell.find(L'\t');
            cell = tab == std::wstring_view::npos ? std::wstring_view() : cell.substr(tab + 1);
        }
        cell = cell.substr(0, cell.find(L'\t'));
    }
    const std::size_t length = std::min(cell.size(), static_cast<std::size_t>(item.cchTextMax - 1));
    std::copy(cell.begin(), cell.begin() + static_cast<std::ptrdiff_t>(length), item.pszText);
    item.pszText[length] = L'\0';
}
