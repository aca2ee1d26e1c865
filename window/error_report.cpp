// The text of the general error report.
#include "window/error_report.h"

#include <new>
#include <string_view>

#include "engine/numbers.h"
#include "engine/utf8.h"

namespace {

constexpr std::string_view kRange = "-32768 到 32767";
constexpr std::string_view kReplacement = "\uFFFD";

// At most `limit` characters of `text`, cut on a character boundary and marked
// with "…", so that a pasted megabyte gives a readable report. Control characters
// and bytes that are no UTF-8 show as U+FFFD: a NUL would end the report early
// wherever it is read as a C string, and a toolkit may refuse invalid UTF-8.
std::string Excerpt(std::string_view text, std::size_t limit) {
    std::string excerpt;
    for (std::size_t chars = 0; !text.empty(); ++chars) {
        if (chars == limit) return excerpt.append("…");
        const std::size_t length = utf8::FirstCharLength(text);
        const auto first = static_cast<unsigned char>(text.front());
        const bool control = first < 0x20 || first == 0x7F;
        excerpt.append(!utf8::StartsWithValidChar(text) || control ? kReplacement : text.substr(0, length));
        text.remove_prefix(length);
    }
    return excerpt;
}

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
    return name + QuotedExcerpt(error.Text()) + "不是整数。" + ask;
}

std::string OverflowText(const OverflowError& error) {
    const std::string name(NameOf(error.Which()));
    const std::string outside = "超出了 " + std::string(kRange) + " 的范围。";
    if (error.Calculation().empty()) return name + QuotedExcerpt(error.Text()) + outside;
    if (error.Text().empty()) return name + "“" + error.Calculation() + "”" + outside;
    // A calculation from a typed number: 9 - V, which overflows only for a V below
    // -32758.
    return name + QuotedExcerpt(error.Text()) + "太小：" + error.Calculation() + " " + outside;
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

std::string QuotedExcerpt(std::string_view text) { return "“" + Excerpt(text, 24) + "”"; }

ErrorReport ReportFor(const std::exception_ptr& error, std::string_view title) noexcept {
    ErrorReport report;
    try {
        report.title = title;
        report.text = ReportText(error);
    } catch (...) {
        // Out of memory even for the words: an empty report beats a crash.
    }
    return report;
}
