// A file's bytes as UTF-8 text.
#include "engine/text.h"

namespace text {
namespace {

constexpr std::string_view kUtf8Mark = "\xEF\xBB\xBF";
constexpr std::string_view kUtf16LittleMark = "\xFF\xFE";
constexpr std::string_view kUtf16BigMark = "\xFE\xFF";

// Each two-byte unit holds a code point. A high surrogate joined by a low one makes a pair, any
// other surrogate becomes U+FFFD, and an odd last byte adds one more U+FFFD. The reserve assumes
// at most 3 UTF-8 bytes per unit, which holds because a pair of units gives 4.
void FromUtf16(std::string_view bytes, bool big_endian, std::string& out) {
    const auto unit_at = [&](std::size_t at) -> char32_t {
        const auto first = static_cast<unsigned char>(bytes[at]);
        const auto second = static_cast<unsigned char>(bytes[at + 1]);
        return big_endian ? (char32_t{first} << 8 | second) : (char32_t{second} << 8 | first);
    };
    out.clear();
    out.reserve(bytes.size() / 2 * 3);
    std::size_t at = 0;
    for (; at + 1 < bytes.size(); at += 2) {
        const char32_t unit = unit_at(at);
        char32_t code = unit;
        if (unit >= 0xD800 && unit <= 0xDFFF) {
            code = kReplacement;
            // at + 3 < size makes sure a whole second unit follows; D83D DE00 gives 0x10000 +
            // (0x3D << 10) + 0x200 = 0x1F600.
            if (unit < 0xDC00 && at + 3 < bytes.size()) {
                const char32_t low = unit_at(at + 2);
                if (low >= 0xDC00 && low <= 0xDFFF) {
                    code = 0x10000 + ((unit - 0xD800) << 10) + (low - 0xDC00);
                    // Together with the loop's own step this skips the low unit just used.
                    at += 2;
                }
            }
        }
        AppendUtf8(out, code);
    }
    if (at < bytes.size()) AppendUtf8(out, kReplacement);
}

}  // namespace

// The byte count follows the range of the code: 0x3001 needs three bytes, 0xE0 | 0x3, 0x80 | 0x00
// and 0x80 | 0x01, that is E3 80 81.
void AppendUtf8(std::string& out, char32_t code) {
    if (code < 0x80) {
        out += static_cast<char>(code);
    } else if (code < 0x800) {
        out += static_cast<char>(0xC0 | (code >> 6));
        out += static_cast<char>(0x80 | (code & 0x3F));
    } else if (code < 0x10000) {
        out += static_cast<char>(0xE0 | (code >> 12));
        out += static_cast<char>(0x80 | ((code >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (code & 0x3F));
    } else {
        out += static_cast<char>(0xF0 | (code >> 18));
        out += static_cast<char>(0x80 | ((code >> 12) & 0x3F));
        out += static_cast<char>(0x80 | ((code >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (code & 0x3F));
    }
}

std::string_view FileText(std::string_view bytes, std::string& buffer) {
    // The endianness comes from which of the two marks opens the bytes; the two bytes of the mark
    // itself are not converted.
    if (bytes.starts_with(kUtf16LittleMark) || bytes.starts_with(kUtf16BigMark)) {
        FromUtf16(bytes.substr(2), bytes.starts_with(kUtf16BigMark), buffer);
        return buffer;
    }
    if (bytes.starts_with(kUtf8Mark)) bytes.remove_prefix(kUtf8Mark.size());
    return bytes;
}

std::string FileText(std::string_view bytes) {
    std::string buffer;
    const std::string_view text = FileText(bytes, buffer);
    // Comparing data pointers tells whether the view points into the converted buffer, which is
    // returned whole; otherwise the bytes are copied out.
    if (text.data() == buffer.data()) return buffer;
    return std::string(text);
}

}  // namespace text
