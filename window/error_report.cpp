// The text of the general error report.
#include "window/error_report.h"

#include <new>
#include <string_view>

#include "engine/numbers.h"
#include "window/form_layout.h"
#include "window/utf8.h"

namespace {

constexpr std::string_view kRange = "-32768 到 32767";
constexpr std::string_view kReplacement = "\uFFFD";

// Characters that a quoted excerpt writes out as "\uXXXX" instead of passing on:
// the C0 and C1 controls and DEL, which end, break or hide a text (a NUL ends the
// report wherever it is read as a C string), the line and paragraph separators,
// and the marks, embeddings, overrides and isolates of bidirectional text, which
// reorder what follows them, so that a pasted U+202E would show the rest of the
// report backwards.
constexpr bool IsShownEscaped(char32_t code) {
    return code < 0x20 || (code >= 0x7F && code <= 0x9F) || code == 0x061C || code == 0x200E || code == 0x200F ||
           code == 0x2028 || code == 0x2029 || (code >= 0x202A && code <= 0x202E) || (code >= 0x2066 && code <= 0x2069);
}

// "\u" and four upper-case hex digits; every escaped character lies below U+10000.
std::string Escaped(char32_t code) {
    constexpr std::string_view kHex = "0123456789ABCDEF";
    std::string escape = "\\u";
    for (int shift = 12; shift >= 0; shift -= 4) escape += kHex[(code >> shift) & 0xFu];
    return escape;
}

// At most `limit` characters of `text`, cut on a character boundary and marked
// with "…", so that a pasted megabyte gives a readable report. Bytes that are no
// well-formed UTF-8 show as U+FFFD (a toolkit may refuse invalid UTF-8), controls and
// bidirectional marks as visible escapes; either counts as one character.
std::string Excerpt(std::string_view text, std::size_t limit) {
    std::string excerpt;
    for (std::size_t chars = 0; !text.empty(); ++chars) {
        if (chars == limit) return excerpt.append("…");
        const std::size_t length = utf8::FirstCharLength(text);
        if (!utf8::StartsWithValidChar(text)) {
            excerpt.append(kReplacement);
        } else if (const char32_t code = utf8::FirstCodePoint(text); IsShownEscaped(code)) {
            excerpt.append(Escaped(code));
        } else {
            excerpt.append(text.substr(0, length));
        }
        text.remove_prefix(length);
    }
    return excerpt;
}

std::string Quoted(std::string_view text) { return "“" + Excerpt(text, 24) + "”"; }

// How a report names the number the user has to change.
std::string_view NameOf(Quantity quantity) {
    switch (quantity) {
        case Quantity::FirstDraw: return "第一个开奖号";
        case Quantity::SecondDraw: return "第二个开奖号";
        case Quantity::ThirdDraw: return "第三个开奖号";
        case Quantity::DrawSum: return "开奖号之和";
        case Quantity::Unnamed: break;
    }
    return "输入";
}

std::string ConversionText(const ConversionError& error) {
    const std::string name(NameOf(error.Which()));
    const std::string ask = "请输入 " + std::string(kRange) + " 之间的整数。";
    if (error.Text().find_first_not_of(" \t") == std::string::npos) return name + "是空的。" + ask;
    return name + Quoted(error.Text()) + "不是整数。" + ask;
}

std::string OverflowText(const OverflowError& error) {
    const std::string name(NameOf(error.Which()));
    const std::string outside = "超出了 " + std::string(kRange) + " 的范围。";
    if (error.Calculation().empty()) return name + Quoted(error.Text()) + outside;
    if (error.Text().empty()) return name + "“" + error.Calculation() + "”" + outside;
    // A calculation from a typed number: 9 - V, which overflows only for a V below
    // -32758.
    return name + Quoted(error.Text()) + "太小：" + error.Calculation() + " " + outside;
}

std::string ReportText(const std::exception_ptr& error) {
    try {
        std::rethrow_exception(error);
    } catch (const ConversionError& conversion) {
        return ConversionText(conversion);
    } catch (const OverflowError& overflow) {
        return OverflowText(overflow);
    } catch (const std::bad_alloc&) {
        return "内存不足，这一步没有完成。";
    } catch (const std::exception& other) {
        return "这一步没有完成，出现了意外的错误：" + Excerpt(other.what(), 120);
    } catch (...) {
        return "这一步没有完成，出现了未知的错误。";
    }
}

}  // namespace

ErrorReport ReportFor(const std::exception_ptr& error) noexcept {
    ErrorReport report;
    try {
        report.title = kFormDz.caption;
        report.text = ReportText(error);
    } catch (...) {
        // Out of memory even for the words: an empty report beats a crash.
    }
    return report;
}
