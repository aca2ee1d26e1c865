// The system clipboard, written as plain Unicode text.
#pragma once

#include <windows.h>

#include <string_view>

// Puts `text` on the clipboard for `owner`, each "\n" a Windows line end. Waits a
// moment while another program holds the clipboard. Throws WindowsError.
void PutOnClipboard(HWND owner, std::string_view text);
