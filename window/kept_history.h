// The player's kept history: what the program promises of it, once for every window
// and the command line, over the few file operations of KeptFiles (port.h).
//
// The promises. What is kept is added to, never replaced by what was typed: draws
// with periods are merged into it by period (new ones added, equal ones counted
// once, a period kept with other digits a conflict that changes nothing until the
// user agrees); draws without periods can only replace it, and only once the user
// agrees. Before every change the version it replaces is kept one step back, and
// Restore brings that back. Two copies of the program never lose each other's
// draws: every change takes the lock, reads what is kept at that moment, merges and
// writes. A kept file that does not read back is set aside unchanged before
// anything else, and nothing is saved while that fails; a file of a newer format is
// neither set aside nor changed.
//
// The files, by the names KeptFiles takes:
//   history.txt            the kept history (engine/history_file.h)
//   history.previous.txt   the version before the last change
//   history.restoring.txt  while a restore runs: the version it puts back
//   history.damaged-N.txt  a kept file that did not read back, as it was
// Each is replaced in one step, so a change killed at any moment leaves the old
// history or the new one, and the previous version, whole: a restore that was cut
// short is finished by the next operation.
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <variant>
#include <vector>

#include "engine/history.h"
#include "window/port.h"

namespace kept {

inline constexpr std::string_view kHistoryFile = "history.txt";
inline constexpr std::string_view kPreviousFile = "history.previous.txt";
inline constexpr std::string_view kRestoringFile = "history.restoring.txt";

// How the kept history stands.
enum class Standing {
    Empty,    // nothing kept
    Kept,     // the draws in `history`
    Blocked,  // a kept file that does not read back could not be set aside: nothing is saved
    Newer,    // written by a newer version: read and changed by none of the operations
};

struct Status {
    Standing standing = Standing::Empty;
    history::History history;  // Kept: its draws, oldest first
    // Set when this look set a file aside, which the user is told: its name, as the
    // user would look for it, and the reason it did not read back.
    std::string set_aside;
    std::string sentence;  // how the kept history stands, for the window's note
};

// A question the user answers before a change goes ahead, and the token of what
// it was asked about: the change is made only if the kept history is still the one
// the user saw. What it is about, for a program that cannot ask (the command line),
// to say why it did nothing.
struct Question {
    enum class About {
        Conflicts,    // periods kept with other digits: `conflicts`
        Replacement,  // draws that cannot be merged by period replace the kept ones
        Fewer,        // a restore that leaves fewer draws
        Forget,       // removing the kept history, or its previous version
    };
    About about = About::Conflicts;
    std::string text;
    std::string yes;  // the verb of the button that agrees
    std::uint32_t consent = 0;
    std::vector<history::Conflict> conflicts;
};

// What a change did: its sentence and the kept history afterwards.
struct Done {
    std::string sentence;
    Status status;
    bool changed = false;
    std::size_t added = 0;  // Keep: the draws of periods that were not kept before
};

// Refused: nothing changed, and why.
struct Refused {
    std::string sentence;
};

using Outcome = std::variant<Done, Question, Refused>;

class KeptHistory {
  public:
    explicit KeptHistory(KeptFiles& files) : files_(files) {}

    // What is kept now. A kept file that does not read back is set aside first.
    Status Look();

    // Adds `incoming`'s draws. A conflict, a replacement (draws without periods on
    // either side) and a change that leaves fewer draws than are kept are asked
    // first: answer a Question by calling again with its consent.
    Outcome Keep(const history::History& incoming, std::optional<std::uint32_t> consent = std::nullopt);

    // Puts the previous version back, keeping the present one as the previous
    // (so a restore can be undone by another); asked first when it holds fewer draws.
    Outcome Restore(std::optional<std::uint32_t> consent = std::nullopt);

    // Removes the kept history, kept as the previous version; always asked first.
    Outcome Forget(std::optional<std::uint32_t> consent = std::nullopt);

    // The kept draws as text, oldest first, one a line: what the export saves.
    std::optional<std::string> ExportText();

    // The files set aside because they did not read back, oldest first, and the
    // bytes of one of them.
    std::vector<std::string> SetAsideFiles();
    std::optional<std::string> ReadSetAside(std::string_view name);

    // Where the files are kept, as KeptFiles says.
    std::string Where() const { return files_.Where(); }

  private:
    KeptFiles& files_;
};

}  // namespace kept
