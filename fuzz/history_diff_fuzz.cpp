// Fuzzes the import of a history against a plain reader written here from the rules
// of engine/history.h alone: the text decoded into code points, each line cut into
// tokens (runs of digits, runs of separators, single other characters) and matched
// against the forms of a draw line. Both must give the same draws, lines left out
// with the same reasons, and the same fault. JSON texts are left to the production
// reader (only the line rules are restated here).
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <optional>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

#include "engine/history.h"

namespace {

// Aborting is how a mismatch surfaces: the fuzzer records the input that reached it as a crash.
void Require(bool condition) {
    if (!condition) std::abort();
}

// The value lies past every Unicode code point, so it is never a digit or a separator and always
// becomes an Other token that breaks a draw line.
constexpr char32_t kBad = 0xFFFFFFFF;  // a byte that starts no well-formed character

// The text as code points, with the UTF-8 the lines are quoted from and where each
// code point starts in it (and, last, where the text ends).
struct Decoded {
    std::vector<char32_t> codes;
    std::string utf8;
    std::vector<std::size_t> starts;

    // Code points and their bytes are appended together, so codes[i] always begins at
    // utf8[starts[i]].
    void Add(char32_t code, std::string_view bytes) {
        codes.push_back(code);
        starts.push_back(utf8.size());
        utf8 += bytes;
    }
};

// Only called with code points from FromUtf16, which are at most U+10FFFF and never lone
// surrogates.
std::string ToUtf8(char32_t code) {
    std::string out;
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
    return out;
}

// UTF-8 by RFC 3629: shortest forms, no surrogates, nothing past U+10FFFF.
Decoded FromUtf8(std::string_view text) {
    Decoded out;
    out.codes.reserve(text.size());
    out.starts.reserve(text.size() + 1);
    out.utf8.reserve(text.size());
    std::size_t at = 0;
    while (at < text.size()) {
        const auto lead = static_cast<unsigned char>(text[at]);
        std::size_t length = 0;
        char32_t code = 0;
        if (lead < 0x80) {
            length = 1;
            code = lead;
        } else if (lead >= 0xC2 && lead <= 0xDF) {
            length = 2;
            code = lead & 0x1F;
        } else if (lead >= 0xE0 && lead <= 0xEF) {
            length = 3;
            code = lead & 0x0F;
        } else if (lead >= 0xF0 && lead <= 0xF4) {
            length = 4;
            code = lead & 0x07;
        }
        // A sequence cut off by the end of the text fails here, before any continuation byte is
        // read.
        bool good = length > 0 && at + length <= text.size();
        for (std::size_t i = 1; good && i < length; ++i) {
            const auto next = static_cast<unsigned char>(text[at + i]);
            good = (next & 0xC0) == 0x80;
            code = (code << 6) | (next & 0x3F);
        }
        // The smallest code point each length may encode, indexed by length. For example, E0 80 80
        // decodes to 0, which is below 0x800, so it is rejected as an overlong form. ED A0 80
        // decodes to 0xD800, a surrogate, and F4 90 80 80 decodes to 0x110000, which is past the
        // top.
        const char32_t smallest[] = {0, 0, 0x80, 0x800, 0x10000};
        if (good && (code < smallest[length] || code > 0x10FFFF || (code >= 0xD800 && code <= 0xDFFF))) good = false;
        // Only the lead byte is consumed on failure, so the bytes after it are examined again as
        // possible lead bytes.
        if (!good) length = 1;
        out.Add(good ? code : kBad, text.substr(at, length));
        at += length;
    }
    out.starts.push_back(out.utf8.size());
    return out;
}

Decoded FromUtf16(std::string_view bytes, bool big) {
    std::vector<char16_t> units;
    // Bytes are taken in pairs, and a lone last byte is handled after the loop.
    for (std::size_t at = 0; at + 1 < bytes.size(); at += 2) {
        const auto a = static_cast<unsigned char>(bytes[at]);
        const auto b = static_cast<unsigned char>(bytes[at + 1]);
        units.push_back(static_cast<char16_t>(big ? (a << 8 | b) : (b << 8 | a)));
    }
    Decoded out;
    for (std::size_t i = 0; i < units.size(); ++i) {
        char32_t code = units[i];
        // A high surrogate followed by a low one combines into one code point. For example, D83D
        // DE00 gives 0x10000 + (0x3D << 10) + 0x200 = 0x1F600.
        if (code >= 0xD800 && code <= 0xDBFF && i + 1 < units.size() && units[i + 1] >= 0xDC00 &&
            units[i + 1] <= 0xDFFF) {
            code = 0x10000 + ((code - 0xD800) << 10) + (units[i + 1] - 0xDC00);
            ++i;
        } else if (code >= 0xD800 && code <= 0xDFFF) {
            code = 0xFFFD;
        }
        out.Add(code, ToUtf8(code));
    }
    // An odd byte count leaves a trailing half unit, which becomes U+FFFD.
    if (bytes.size() % 2 == 1) out.Add(0xFFFD, ToUtf8(0xFFFD));
    out.starts.push_back(out.utf8.size());
    return out;
}

// A UTF-16 byte-order mark picks the byte order, and a UTF-8 mark is dropped. Any other text is
// read as UTF-8.
Decoded Decode(std::string_view bytes) {
    if (bytes.starts_with("\xFF\xFE")) return FromUtf16(bytes.substr(2), false);
    if (bytes.starts_with("\xFE\xFF")) return FromUtf16(bytes.substr(2), true);
    if (bytes.starts_with("\xEF\xBB\xBF")) bytes.remove_prefix(3);
    return FromUtf8(bytes);
}

// The characters of a line by the rules: digits (ASCII and full-width), separators
// (blanks, invisible characters, commas, semicolons, colons, "|", '"'), and the rest.
int DigitValue(char32_t c) {
    if (c >= '0' && c <= '9') return static_cast<int>(c - '0');
    // Full-width digits count with the same value as their ASCII forms.
    if (c >= 0xFF10 && c <= 0xFF19) return static_cast<int>(c - 0xFF10);
    return -1;
}

bool IsSeparator(char32_t c) {
    switch (c) {
        case ' ':
        case '\t':
        case 0x3000:
        case 0x00A0:
        case 0x00AD:
        case 0xFEFF:
        case ',':
        case 0xFF0C:
        case 0x3001:
        case ';':
        case 0xFF1B:
        case ':':
        case 0xFF1A:
        case '|':
        case '"': return true;
        default: break;
    }
    // Ranges of invisible characters also count as separators, on top of the cases listed above.
    return (c >= 0x200B && c <= 0x200F) || (c >= 0x2060 && c <= 0x2064) || (c >= 0xE0000 && c <= 0xE007F);
}

struct Token {
    enum Kind { Digits, Separators, Other } kind;
    std::string digits;  // for Digits, ASCII
    char32_t code = 0;   // for Other
};

// Adjacent digits join into one Digits token, written in ASCII. Adjacent separators collapse into
// one Separators token. Each other character is its own token, so "--" gives two tokens.
std::vector<Token> Tokens(const std::vector<char32_t>& line) {
    std::vector<Token> tokens;
    tokens.reserve(line.size());
    for (const char32_t c : line) {
        const int digit = DigitValue(c);
        if (digit >= 0) {
            if (tokens.empty() || tokens.back().kind != Token::Digits) tokens.push_back({Token::Digits, {}, 0});
            tokens.back().digits += static_cast<char>('0' + digit);
        } else if (IsSeparator(c)) {
            if (tokens.empty() || tokens.back().kind != Token::Separators) tokens.push_back({Token::Separators, {}, 0});
        } else {
            tokens.push_back({Token::Other, {}, c});
        }
    }
    return tokens;
}

enum class Kind { Blank, Draw, NotADraw, MoreNumbers };

struct LineRead {
    Kind kind = Kind::Blank;
    std::string period;
    history::Digits digits{};
};

// Both dashes of a date must be the same character once full-width forms are mapped to ASCII. The
// first dash sets `dash`, and a later different one fails.
bool IsDash(const Token& t, char32_t& dash) {
    if (t.kind != Token::Other) return false;
    char32_t c = t.code == 0xFF0D ? U'-' : t.code == 0xFF0F ? U'/' : t.code;
    if (c != '-' && c != '/') return false;
    if (dash != 0 && dash != c) return false;
    dash = c;
    return true;
}

// At most four digits reach atoi here, so the value cannot overflow.
bool NumberIn(const Token& t, std::size_t min_length, std::size_t max_length, int low, int high) {
    if (t.kind != Token::Digits || t.digits.size() < min_length || t.digits.size() > max_length) return false;
    const int value = std::atoi(t.digits.c_str());
    return value >= low && value <= high;
}

bool IsOtherIn(const std::vector<Token>& tokens, std::size_t at, std::u32string_view options) {
    return at < tokens.size() && tokens[at].kind == Token::Other &&
           options.find(tokens[at].code) != std::u32string_view::npos;
}

// The tokens from `at` that a weekday in brackets takes: "(六)", "（周日）", "(星期天)"; 0 for none.
std::size_t WeekdayLength(const std::vector<Token>& tokens, std::size_t at) {
    // For example, "(周日)" gives the tokens (, 周, 日, ) and a length of 4.
    if (!IsOtherIn(tokens, at, U"(（")) return 0;
    std::size_t next = at + 1;
    if (IsOtherIn(tokens, next, U"周")) {
        ++next;
    } else if (IsOtherIn(tokens, next, U"星") && IsOtherIn(tokens, next + 1, U"期")) {
        next += 2;
    }
    if (!IsOtherIn(tokens, next, U"一二三四五六日天") || !IsOtherIn(tokens, next + 1, U")）")) return 0;
    return next + 2 - at;
}

// The tokens from `at` that a date takes, with its weekday; 0 for none.
std::size_t DateLength(const std::vector<Token>& tokens, std::size_t at) {
    // The year needs exactly four digits, the month one or two digits in 1..12, and the day one or
    // two digits in 1..31.
    char32_t dash = 0;
    if (at + 5 > tokens.size() || !NumberIn(tokens[at], 4, 4, 0, 9999) || !IsDash(tokens[at + 1], dash) ||
        !NumberIn(tokens[at + 2], 1, 2, 1, 12) || !IsDash(tokens[at + 3], dash) ||
        !NumberIn(tokens[at + 4], 1, 2, 1, 31)) {
        return 0;
    }
    std::size_t length = 5;
    std::size_t after = at + 5;
    // A separator before the weekday counts only when a weekday follows. Otherwise the length
    // stays 5 and the separator is left for the caller, which requires one after the date.
    if (after < tokens.size() && tokens[after].kind == Token::Separators) ++after;
    if (const std::size_t weekday = WeekdayLength(tokens, after); weekday > 0) length = after + weekday - at;
    return length;
}

// A line is a draw in one of two forms: an optional period of five or more digits, then three draw
// digits. The period may be marked by 第 before or 期 after, and may be followed by a date. For
// example, "12345 369" reads as period 12345 with digits 3, 6, 9.
LineRead ReadLine(const std::vector<char32_t>& line) {
    const std::vector<Token> tokens = Tokens(line);
    LineRead read;
    std::size_t at = 0;
    // Only one leading separator token can exist, because runs of separators are merged.
    if (at < tokens.size() && tokens[at].kind == Token::Separators) ++at;
    if (at == tokens.size()) return read;
    // From here on, any return before the end reports the line as not a draw.
    read.kind = Kind::NotADraw;
    const auto separators_at = [&](std::size_t i) { return i < tokens.size() && tokens[i].kind == Token::Separators; };
    const auto digits_at = [&](std::size_t i, std::size_t length) {
        return i < tokens.size() && tokens[i].kind == Token::Digits && tokens[i].digits.size() == length;
    };
    const bool numbered = IsOtherIn(tokens, at, U"第");
    if (numbered) ++at;
    if (at < tokens.size() && tokens[at].kind == Token::Digits && tokens[at].digits.size() >= 5) {
        read.period = tokens[at].digits;
        ++at;
        const bool suffix = IsOtherIn(tokens, at, U"期");
        if (suffix) ++at;
        const bool apart = separators_at(at);
        if (apart) ++at;
        // A period must be set off from what follows, either by 期 or by a separator.
        if (!apart && !suffix) return read;
        if (const std::size_t date = DateLength(tokens, at); date > 0) {
            at += date;
            if (!separators_at(at)) return read;
            ++at;
        }
    } else if (numbered) {
        return read;
    }
    if (digits_at(at, 3)) {
        for (int i = 0; i < 3; ++i) read.digits[i] = static_cast<std::uint8_t>(tokens[at].digits[i] - '0');
        ++at;
    } else if (digits_at(at, 1) && separators_at(at + 1) && digits_at(at + 2, 1) && separators_at(at + 3) &&
               digits_at(at + 4, 1)) {
        for (int i = 0; i < 3; ++i) read.digits[i] = static_cast<std::uint8_t>(tokens[at + 2 * i].digits[0] - '0');
        at += 5;
    } else {
        return read;
    }
    // The digits must end the line or be followed by a separator. For example, "369x" is not a
    // draw.
    if (at < tokens.size() && !separators_at(at)) return read;
    // Without a period, any further digit run makes the line ambiguous. For example, "369 12" is
    // reported as having more numbers. With a period, later digits are allowed.
    if (read.period.empty()) {
        for (std::size_t i = at; i < tokens.size(); ++i) {
            if (tokens[i].kind == Token::Digits) {
                read.kind = Kind::MoreNumbers;
                return read;
            }
        }
    }
    read.kind = Kind::Draw;
    return read;
}

// Periods compare as numbers: without leading zeros, the shorter is smaller.
std::string Significant(const std::string& period) {
    const std::size_t first = period.find_first_not_of('0');
    return first == std::string::npos ? std::string() : period.substr(first);
}

// For example, "099999" against "100000" compares "99999" with "100000": the shorter is smaller.
// An all-zero period reduces to the empty text and sorts first.
bool PeriodLess(const std::string& a, const std::string& b) {
    const std::string x = Significant(a);
    const std::string y = Significant(b);
    return x.size() != y.size() ? x.size() < y.size() : x < y;
}

// Mirrors the documented import rules: it splits lines, reads each one, and orders the draws. Only
// the PeriodTwice fault is produced here.
std::variant<history::History, history::Fault> Reference(const Decoded& text, history::Order order) {
    const std::vector<char32_t>& codes = text.codes;
    std::vector<history::Draw> draws;
    std::vector<std::string> draw_texts;
    std::vector<history::Skipped> skipped;
    int number = 0;
    std::size_t at = 0;
    while (true) {
        const std::size_t begin = at;
        while (at < codes.size() && codes[at] != '\n' && codes[at] != '\r') ++at;
        const std::vector<char32_t> line(codes.begin() + static_cast<std::ptrdiff_t>(begin),
                                         codes.begin() + static_cast<std::ptrdiff_t>(at));
        const std::string line_bytes = text.utf8.substr(text.starts[begin], text.starts[at] - text.starts[begin]);
        ++number;
        const LineRead read = ReadLine(line);
        switch (read.kind) {
            case Kind::Blank: break;
            case Kind::Draw:
                draws.push_back({read.period, read.digits, number});
                draw_texts.push_back(line_bytes);
                break;
            case Kind::NotADraw: skipped.push_back({number, line_bytes, history::SkipReason::NotADraw}); break;
            case Kind::MoreNumbers: skipped.push_back({number, line_bytes, history::SkipReason::MoreNumbers}); break;
        }
        // Stopping once the text is used up means a trailing line break adds no empty last line.
        // An empty text still gives one blank line.
        if (at == codes.size()) break;
        if (codes[at] == '\r' && at + 1 < codes.size() && codes[at + 1] == '\n') ++at;
        ++at;
        if (at == codes.size()) break;
    }

    history::History history;
    const bool any_period =
        std::any_of(draws.begin(), draws.end(), [](const history::Draw& d) { return !d.period.empty(); });
    // When no draw has a period, file order is the only order. NewestFirst reverses it, and no
    // draw is dropped.
    if (!any_period) {
        history.draws = draws;
        if (order == history::Order::NewestFirst) std::reverse(history.draws.begin(), history.draws.end());
        history.skipped = skipped;
        return history;
    }
    std::vector<history::Draw> placed;
    for (std::size_t i = 0; i < draws.size(); ++i) {
        // Once any period is present, draws without one cannot be placed. They join the skipped
        // lines with the NoPeriod reason.
        if (draws[i].period.empty()) {
            skipped.push_back({draws[i].line, draw_texts[i], history::SkipReason::NoPeriod});
        } else {
            placed.push_back(draws[i]);
        }
    }
    // Lines skipped as NoPeriod were appended after the others, so a stable sort by line number
    // merges them back into file order.
    std::stable_sort(skipped.begin(), skipped.end(),
                     [](const history::Skipped& a, const history::Skipped& b) { return a.line < b.line; });
    // A stable sort keeps draws of equal period in file order, so the earlier line is always the
    // one already placed. The order argument plays no part here.
    std::stable_sort(placed.begin(), placed.end(),
                     [](const history::Draw& a, const history::Draw& b) { return PeriodLess(a.period, b.period); });
    for (std::size_t i = 0; i < placed.size(); ++i) {
        // Periods equal after leading zeros, such as "0123" and "123", are one period.
        if (!history.draws.empty() && Significant(history.draws.back().period) == Significant(placed[i].period)) {
            // The same period with the same digits keeps only the first line. The same period with
            // different digits stops the import with both lines and both sets of digits.
            if (history.draws.back().digits != placed[i].digits) {
                history::Fault fault{history::FaultKind::PeriodTwice};
                fault.period = history.draws.back().period;
                fault.first_line = history.draws.back().line;
                fault.second_line = placed[i].line;
                fault.first_digits = history.draws.back().digits;
                fault.second_digits = placed[i].digits;
                return fault;
            }
            continue;
        }
        history.draws.push_back(placed[i]);
    }
    history.skipped = skipped;
    return history;
}

// Only the first character that is not whitespace decides. An empty or all-whitespace text does
// not count as JSON.
bool LooksLikeJson(const Decoded& text) {
    for (const char32_t code : text.codes) {
        if (code == ' ' || code == '\t' || code == '\r' || code == '\n') continue;
        return code == '[' || code == '{';
    }
    return false;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    const Decoded decoded = Decode(text);
    // JSON input is skipped because the reference reader restates only the line rules.
    if (LooksLikeJson(decoded)) return 0;
    for (const history::Order order : {history::Order::OldestFirst, history::Order::NewestFirst}) {
        // The import gets the raw bytes and does its own decoding, while the reference works from
        // the decoding done here.
        const auto imported = history::Import(text, order);
        const auto expected = Reference(decoded, order);
        // Both must agree on whether the result is a history or a fault before their contents are
        // compared.
        Require(imported.index() == expected.index());
        if (const auto* fault = std::get_if<history::Fault>(&imported)) {
            Require(*fault == std::get<history::Fault>(expected));
            continue;
        }
        Require(std::get<history::History>(imported) == std::get<history::History>(expected));
    }
    return 0;
}
