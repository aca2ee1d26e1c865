// The text of the general error report.
#include "window/error_report.h"

#include <new>
#include <string_view>

#include "engine/numbers.h"
#include "window/excerpt.h"

namespace {

constexpr std::string_view kRange = "-32768 到 32767";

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
