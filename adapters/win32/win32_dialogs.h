// The system's modal dialogs that a window opens over itself: the file dialogs and
// a question with two buttons.
#pragma once

#include <windows.h>

#include <optional>
#include <string>
#include <string_view>

#include "window/layout.h"

// The path of a file of `kind` that the user picks in the system's open dialog,
// owned by `owner`; nothing when the user cancels. Throws, with words for the user,
// when the dialog cannot be shown.
std::optional<std::wstring> AskForFileToOpen(HWND owner, const FileKind& kind);

// The path that the user gives for a new file of `kind` in the system's save
// dialog, which proposes `suggested_name`, adds the kind's suffix to a name without
// one and asks before an existing file is replaced; nothing when the user cancels.
// Throws, with words for the user, when the dialog cannot be shown.
std::optional<std::wstring> AskForFileToSave(HWND owner, const FileKind& kind, std::string_view suggested_name);

// A task dialog owned by `owner`, titled `title`, that asks `question` with two
// buttons captioned `yes` and `no`; `no` is the default one. True when the user
// pressed `yes`; Esc, the close box and anything that ends the dialog otherwise
// answer `no`. Throws WindowsError when the dialog cannot be shown.
bool AskYesOrNo(HWND owner, std::string_view question, std::string_view title, std::string_view yes,
                std::string_view no);
