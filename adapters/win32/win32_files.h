// Files a user chose or dropped, read whole with the Windows file API.
#pragma once

#include <string>

#include "window/port.h"

// The file at `path` (its name, as the user sees it, is the last part) read whole,
// or only its size when it is larger than `max_bytes`: the size is looked at before
// anything is read. A UTF-16 file with its byte-order mark (as Windows programs save
// "Unicode" text) comes back as UTF-8, anything else as it is. Throws, with words
// for the user, when the file cannot be opened or read.
ChosenFile ReadChosenFile(const std::wstring& path, std::size_t max_bytes);
