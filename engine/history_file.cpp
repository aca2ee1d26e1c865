// Writing and reading the saved history: header, draws, and the closing line with
// their count and checksum.
#include "engine/history_file.h"

#include <array>
#include <charconv>
#include <optional>

namespace history {
namespace {

// The first line of a saved text is this name followed by the format version; LoadSaved and
// FormatOf both look for it to tell a saved history from any other text.
constexpr std::string_view kFormatName = "DuanZu-history ";
constexpr std::string_view kClosingWord = "end ";
constexpr std::string_view kChecksumWord = " crc32 ";
constexpr std::string_view kHexDigits = "0123456789abcdef";

// Entry n is byte n run through eight shift-and-xor steps of the reflected CRC-32 polynomial, so
// Crc32 can then handle a whole byte per lookup.
constexpr std::array<std::uint32_t, 256> MakeCrcTable() {
    std::array<std::uint32_t, 256> table{};
    for (std::uint32_t byte = 0; byte < 256; ++byte) {
        std::uint32_t crc = byte;
        for (int bit = 0; bit < 8; ++bit) crc = (crc & 1U) != 0 ? 0xEDB88320U ^ (crc >> 1) : crc >> 1;
        table.at(byte) = crc;
    }
    return table;
}

constexpr std::array<std::uint32_t, 256> kCrcTable = MakeCrcTable();

// An empty text passes, so callers check the size first.
bool AllDigits(std::string_view text) { return text.find_first_not_of("0123456789") == std::string_view::npos; }

// A decimal number as SavedText writes it: digits, no leading zero but in "0".
std::optional<std::size_t> Count(std::string_view text) {
    // Nine digits at most keeps the value below 10^9, so from_chars cannot overflow and its result
    // needs no check; "0" passes, "007" and "" do not.
    if (text.empty() || text.size() > 9 || !AllDigits(text) || (text.size() > 1 && text[0] == '0')) {
        return std::nullopt;
    }
    std::size_t value = 0;
    std::from_chars(text.data(), text.data() + text.size(), value);
    return value;
}

std::string Hex(std::uint32_t value) {
    std::string hex(8, '0');
    // Fills from the last character back, one nibble each: 0xAB gives "000000ab", lower case as
    // LoadSaved compares it.
    for (std::size_t i = 8; i-- > 0; value >>= 4) hex[i] = kHexDigits[value & 0xFU];
    return hex;
}

// One draw line of the saved text, without its "\n": "2024001 123" or "123".
std::optional<Draw> SavedDraw(std::string_view line) {
    Draw draw;
    // A line longer than three must be "PERIOD ddd": for "2024001 123" the period is the first
    // seven characters, the blank sits at size - 4, and the last three are kept; "1234 123" fails
    // for a period under five digits.
    if (line.size() > 3) {
        const std::string_view period = line.substr(0, line.size() - 4);
        if (line[line.size() - 4] != ' ' || period.size() < kMinPeriodDigits || !AllDigits(period)) {
            return std::nullopt;
        }
        draw.period = period;
        line.remove_prefix(line.size() - 3);
    }
    if (line.size() != 3 || !AllDigits(line)) return std::nullopt;
    for (std::size_t i = 0; i < 3; ++i) draw.digits.at(i) = static_cast<std::uint8_t>(line[i] - '0');
    return draw;
}

std::string Header() { return std::string(kFormatName) + std::to_string(kSavedVersion) + "\n"; }

}  // namespace

std::uint32_t Crc32(std::string_view bytes) {
    std::uint32_t crc = 0xFFFFFFFFU;
    for (const char byte : bytes) crc = kCrcTable.at((crc ^ static_cast<unsigned char>(byte)) & 0xFFU) ^ (crc >> 8);
    return crc ^ 0xFFFFFFFFU;
}

std::string SavedText(const History& history) {
    // The checksum covers the header and every draw line but not the closing line itself.
    std::string text = Header() + Normalised(history);
    const std::uint32_t crc = Crc32(text);
    text += kClosingWord;
    text += std::to_string(history.draws.size());
    text += kChecksumWord;
    text += Hex(crc);
    text += '\n';
    return text;
}

std::variant<std::string, Fault> TextToSave(const History& history) {
    // Counted before it is made: header, one line a draw, the closing line.
    std::size_t size = Header().size() + kClosingWord.size() + std::to_string(history.draws.size()).size() +
                       kChecksumWord.size() + 8 + 1;
    for (const Draw& draw : history.draws) size += (draw.period.empty() ? 0 : draw.period.size() + 1) + 4;
    if (size > kMaxTextBytes) {
        Fault fault{FaultKind::SavedTooLong};
        fault.size = size;
        return fault;
    }
    return SavedText(history);
}

std::variant<History, Fault> LoadSaved(std::string_view text) {
    const Fault damaged{FaultKind::SavedDamaged};
    if (text.size() > kMaxTextBytes || !text.ends_with('\n')) return damaged;

    const std::string header = Header();
    if (!text.starts_with(header)) {
        // Another version is a number of its own after the format's name.
        const std::string_view first = text.substr(0, text.find('\n'));
        // A first line naming this format with a well-formed number other than the current one is
        // a different version rather than damage.
        if (first.starts_with(kFormatName) && Count(first.substr(kFormatName.size()))) {
            return Fault{FaultKind::SavedVersion};
        }
        return damaged;
    }

    // The closing line: after the last "\n" but the one that ends the text.
    const std::size_t closing_at = text.rfind('\n', text.size() - 2) + 1;
    if (closing_at < header.size()) return damaged;
    std::string_view closing = text.substr(closing_at, text.size() - 1 - closing_at);
    if (!closing.starts_with(kClosingWord)) return damaged;
    closing.remove_prefix(kClosingWord.size());
    const std::size_t count_end = closing.find(' ');
    const std::optional<std::size_t> count = Count(closing.substr(0, count_end));
    // The count is bounded before reserve, so a damaged count cannot ask for unbounded memory;
    // without a blank after it there is no checksum to read.
    if (!count || *count > kMaxDraws || count_end == std::string_view::npos) return damaged;
    closing.remove_prefix(count_end);
    // The rest must equal " crc32 " and the checksum of everything before the closing line
    // exactly, so extra text or upper-case hex fails.
    if (closing != std::string(kChecksumWord) + Hex(Crc32(text.substr(0, closing_at)))) return damaged;

    History history;
    history.draws.reserve(*count);
    std::string_view body = text.substr(header.size(), closing_at - header.size());
    // The body ends in "\n" because the closing line starts right after one, so each find
    // succeeds. More lines than the count fail at once, fewer fail after the loop.
    while (!body.empty()) {
        const std::size_t end = body.find('\n');  // the body ends in "\n"
        std::optional<Draw> draw = SavedDraw(body.substr(0, end));
        if (!draw || history.draws.size() == *count) return damaged;
        draw->line = static_cast<int>(history.draws.size()) + 1;
        history.draws.push_back(*std::move(draw));
        body.remove_prefix(end + 1);
    }
    if (history.draws.size() != *count) return damaged;
    return history;
}

std::optional<SavedFormat> FormatOf(std::string_view text) {
    std::string_view first = text.substr(0, text.find('\n'));
    if (!first.starts_with(kFormatName)) return std::nullopt;
    first.remove_prefix(kFormatName.size());
    const std::size_t blank = first.find(' ');
    const std::optional<std::size_t> version = Count(first.substr(0, blank));
    // The bound keeps the version within int. The writer is at most 64 bytes after the first
    // blank, and nothing past the first line is checked.
    if (!version || *version > 999999) return std::nullopt;
    SavedFormat format;
    format.version = static_cast<int>(*version);
    if (blank != std::string_view::npos) format.writer = first.substr(blank + 1, 64);
    return format;
}

}  // namespace history
