// The file in which the program keeps the user's history between runs: its text and
// its reading, which tells a whole file from a torn or changed one. Writing the
// file in one step is the adapters' affair.
//
// The text, in UTF-8 with "\n" line ends:
//   DuanZu-history 1              the format and its version
//   2024001 123                   the draws, oldest first, as history::Normalised
//   ...
//   end 2 crc32 1a2b3c4d          the number of draws and the CRC-32 (IEEE 802.3) of
//                                 every byte before this line, in lowercase hex
// The CRC finds every change of up to 32 bits in a row, so any one changed digit; a
// file cut short lacks its last line, which no draw line looks like.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <variant>

#include "engine/history.h"

namespace history {

inline constexpr int kSavedVersion = 1;

// The CRC-32 of `bytes` (the polynomial of zlib, PNG and Ethernet).
std::uint32_t Crc32(std::string_view bytes);

// The saved text of `history`'s draws; its skipped lines are not kept. Its length is
// not checked: a store saves through TextToSave.
std::string SavedText(const History& history);

// The saved text of `history`, or SavedTooLong, before anything is written, when it
// would be longer than kMaxTextBytes: what is saved always loads.
std::variant<std::string, Fault> TextToSave(const History& history);

// The draws of a saved text, at lines 1, 2, 3 ... as in Normalised (so that a view
// of the normalised text and the draws agree), nothing skipped. SavedVersion for a
// file of another format version; SavedDamaged for anything else that is not a
// whole saved text exactly as SavedText writes it.
std::variant<History, Fault> LoadSaved(std::string_view text);

// The format a saved text says it has on its first line, "DuanZu-history 1", and,
// from format 2 on, the program that wrote it after a blank ("DuanZu-history 2
// DuanZu 1.3.0"); nothing for a text that does not start that way.
struct SavedFormat {
    int version = 0;
    std::string writer;
};
std::optional<SavedFormat> FormatOf(std::string_view text);

}  // namespace history
