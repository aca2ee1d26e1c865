// Inside the engine's history: a period as the number it is, so that periods order
// and match as numbers, whatever leading zeros they were written with.
#pragma once

#include <cstdint>
#include <string_view>

namespace history {

// A period as the number it is, for ordering: its significant digits ("" for zero)
// and, when they fit, their value, which compares faster than the text.
struct PeriodKey {
    std::string_view digits;
    std::uint64_t value = 0;  // 0 when longer than kValueDigits

    static constexpr std::size_t kValueDigits = 19;

    explicit PeriodKey(std::string_view period) {
        const std::size_t first = period.find_first_not_of('0');
        if (first != std::string_view::npos) digits = period.substr(first);
        if (digits.size() > kValueDigits) return;
        for (const char digit : digits) value = value * 10 + static_cast<std::uint64_t>(digit - '0');
    }

    bool operator==(const PeriodKey& other) const { return digits == other.digits; }
    bool operator<(const PeriodKey& other) const {
        if (digits.size() != other.digits.size()) return digits.size() < other.digits.size();
        return digits.size() <= kValueDigits ? value < other.value : digits < other.digits;
    }
};

}  // namespace history
