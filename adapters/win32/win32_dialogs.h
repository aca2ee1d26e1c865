// The system's modal dialogs that a window opens over itself: the file dialogs.
#pragma once

#include <windows.h>

#include <optional>
#include <string>

// The path of a text or CSV file that the user picks in the system's open dialog,
// owned by `owner`; nothing when the user cancels. Throws, with words for the user,
// when the dialog cannot be shown.
std::optional<std::wstring> AskForFileToOpen(HWND owner);
