// The lines of a list box and the rows of a table (a list view that asks for the
// cells it draws), as the handlers set them.
#pragma once

#include <windows.h>

#include <commctrl.h>

#include <string>
#include <vector>

// Replaces the lines of the list box `list` by `items`, drawn once when all are in,
// and scrolls back to the top. Throws std::bad_alloc when the list box has no room.
void FillListBox(HWND list, const std::vector<std::string>& items);

// A table's rows, kept here: the list view (LVS_OWNERDATA) asks for the cells it
// draws, so 10,000 rows cost no more than the screenful it shows.
class TableRows {
  public:
    // The rows of `table` from now on, each of cells separated by "\t"; none is
    // selected, and the first is in view.
    void Set(HWND table, const std::vector<std::string>& items);
    // Fills in the text of the cell that the table asks for (LVN_GETDISPINFOW).
    void Serve(LVITEMW& item) const;

  private:
    std::vector<std::wstring> rows_;
};
