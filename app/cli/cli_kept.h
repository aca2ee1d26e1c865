// duanzu-cli and the kept history that the windows keep: `history add`, `show`,
// `export`, `forget` and `restore`, and the kept draws that `backtest --kept` tests.
// The files are those of the window of this system (Linux: $XDG_DATA_HOME/duanzu,
// else ~/.local/share/duanzu; Windows: %APPDATA%\DuanZu), changed under the same
// lock and by the same rules (window/kept_history.h). Nobody is there to answer a
// question: a change that the windows ask about is refused, with the reason,
// except for forget and restore, which the command itself asked for.
#pragma once

#include <span>
#include <string>
#include <variant>

#include "app/cli/cli.h"
#include "engine/history.h"

// Merges the history of a file, or of standard input for "-", into the kept one.
Outcome RunHistoryAdd(std::span<const std::string> operands, const Options& options);
// Where the kept history is and what it holds; --json: {"file", "draws"}.
Outcome RunHistoryShow(std::span<const std::string> operands, const Options& options);
// The kept draws as text, oldest first, one a line.
Outcome RunHistoryExport(std::span<const std::string> operands, const Options& options);
// Removes the kept history, which becomes the previous version.
Outcome RunHistoryForget(std::span<const std::string> operands, const Options& options);
// Puts the previous version back; the present one becomes the previous.
Outcome RunHistoryRestore(std::span<const std::string> operands, const Options& options);

// The kept draws, oldest first, and what standard error says first (a kept file
// that did not read back and was set aside). A failed run when the kept history
// cannot be read (written by a newer version, or damaged and not set aside).
struct KeptDraws {
    history::History history;
    std::string err;
};
std::variant<KeptDraws, Outcome> ReadKeptDraws();
