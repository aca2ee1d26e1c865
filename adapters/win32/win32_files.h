// Files read and written whole with the Windows file API: a file the user chose or
// dropped, read only when it is small enough, and a file replaced in one step. No
// window code: the console program uses it too.
#pragma once

#include <windows.h>

#include <string>
#include <string_view>

#include "window/port.h"

// The mark in the name of the temporary file that ReplaceWhole writes beside
// "NAME": "NAME.new-PROCESS".
inline constexpr std::wstring_view kTemporaryMark = L".new-";

// The system's own words for the error `code`, or its number when it has none.
std::string SystemReason(DWORD code);

// Throws std::runtime_error: `what`, the quoted `file` (a path or a name) and the system's reason for
// the calling thread's last error ("无法保存文件“C:\…”：磁盘已满。").
[[noreturn]] void ThrowFileError(std::string_view what, const std::wstring& file);

// Reads from `file` until `bytes` is full or the file ends, keeping what was read.
// False when Windows refuses, with its last error set.
bool ReadAll(HANDLE file, std::string& bytes);

// Replaces the file at `path` (made when there is none) by `bytes` in one step: the
// whole text goes to a new file beside it, is flushed to the disk and moved over the
// old one (MoveFileExW with MOVEFILE_REPLACE_EXISTING and MOVEFILE_WRITE_THROUGH),
// so a crash, a full disk or a killed process leaves the old file or the new one,
// whole. On a failure the new file is removed and the old one stays; throws, with
// words for the user.
void ReplaceWhole(const std::wstring& path, std::string_view bytes);

// The file at `path` (its name, as the user sees it, is the last part) read whole,
// or only its size when it is larger than `max_bytes`: the size is looked at before
// anything is read. Its bytes decoded as the engine reads every text file
// (text::FileText: a UTF-16 file with its byte-order mark, as Windows programs save
// "Unicode" text, comes back as UTF-8). Throws, with words for the user, when the
// file cannot be opened or read.
ChosenFile ReadChosenFile(const std::wstring& path, std::size_t max_bytes);
