// The text of the general error report.
#include "platform/error_report.h"

#include <new>

#include "platform/numbers.h"

std::string ErrorReportText(const std::exception& error) noexcept {
    try {
        // The number errors carry their whole message, already in Chinese.
        if (dynamic_cast<const ConversionError*>(&error) != nullptr ||
            dynamic_cast<const OverflowError*>(&error) != nullptr) {
            return error.what();
        }
        if (dynamic_cast<const std::bad_alloc*>(&error) != nullptr) {
            return "内存不足，这一步没有完成。";
        }
        return std::string("这一步没有完成，出现了意外的错误：") + error.what();
    } catch (...) {
        return {};  // out of memory even for the text: an empty report beats a crash
    }
}
