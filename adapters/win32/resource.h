// Resource and control ids shared by the resource script and the Win32 adapter.
#pragma once

// The application icon: the first icon group of DuanZu.exe, so also its file icon.
#define IDI_DUANZU 1

// The child controls' ids are IDC_FIRST_CONTROL plus their Control value; they
// stay clear of IDOK and IDCANCEL, which the dialog manager sends for Enter and Esc.
#define IDC_FIRST_CONTROL 1000
