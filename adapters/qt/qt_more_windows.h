// The bet and back-test windows loaded from their own library when the main
// window's menu first opens one, so that the program maps none of their code at start.
#pragma once

#include <QString>
#include <memory>

#include "window/more_windows.h"

// The name the library gives its one entry: MoreWindows* (UiOps&), the caller owning
// what it returns.
inline constexpr char kMoreWindowsEntry[] = "DuanzuMakeMoreWindows";

// The windows from the library at `path`, made on `ui`. Throws std::runtime_error with
// MoreWindowsMissingSentence when the library does not load or has no entry.
std::unique_ptr<MoreWindows> LoadMoreWindows(const QString& path, UiOps& ui);
