// Inside the import of a history (history.cpp): the two readers of a text, line by
// line and as JSON, and what they find, in the order of the text and within the
// limits of history.h.
#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "engine/history.h"

namespace history::read {

// The draws and the lines that are no draw, each with its place in the order of the
// text (`ordinal`), so that the lines set aside later can be put among the others.
class Found {
  public:
    // False, with the fault kept, once a limit is passed. `text` is the line the draw
    // was read from, kept for a draw without a period, which may be set aside.
    bool AddDraw(Draw draw, std::string_view text);
    bool AddSkipped(Skipped skipped);

    std::vector<Draw> draws;
    std::vector<std::size_t> draw_ordinals;
    std::vector<std::string> draw_texts;  // of the draws without a period; empty for the others
    std::vector<Skipped> skipped;
    std::vector<std::size_t> skipped_ordinals;
    std::optional<FaultKind> fault;

  private:
    std::size_t next_ordinal_ = 0;
};

// How one line reads (the grammar of history.h).
enum class LineKind { Blank, Draw, NotADraw, MoreNumbers };

// Reads one line into `period` (empty when it has none) and `digits`.
LineKind ReadLine(std::string_view line, std::string& period, Digits& digits);

// A whole text that is a period and nothing else but blanks around it, as a JSON
// object gives one: its digits in ASCII; nothing when it is none.
std::optional<std::string> ReadPeriodText(std::string_view text);

// A whole text that is a draw and nothing else but separators around it: "3,7,7",
// "3 7 7", "377".
std::optional<Digits> ReadDrawText(std::string_view text);

// Reads every line of `text` (UTF-8) into `found`; false when a limit was passed.
bool ReadLines(std::string_view text, Found& found);

enum class JsonOutcome {
    NotJson,  // not JSON, or JSON without an array of objects: `found` is untouched
    Read,
    Stopped,  // a limit was passed (found.fault)
};

// Reads `text` (UTF-8) into `found` when it is a JSON history (history.h).
JsonOutcome ReadJson(std::string_view text, Found& found);

}  // namespace history::read
