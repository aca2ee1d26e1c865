// The number conversions of the platform: text to small (signed 16-bit) integer,
// integer to decimal text, checked small-integer addition, and the two errors they
// raise. Each error carries a complete Simplified Chinese message in what().
#pragma once

#include <cstdint>
#include <stdexcept>
#include <string>
#include <string_view>

using SmallInt = std::int16_t;

inline constexpr SmallInt kSmallIntMin = INT16_MIN;
inline constexpr SmallInt kSmallIntMax = INT16_MAX;

// A text that is no integer: the empty text, letters, a decimal point ...
class ConversionError : public std::runtime_error {
  public:
    // `field` names where the text came from ("第一个开奖号"), or is empty.
    ConversionError(std::string text, std::string_view field);
    const std::string& text() const { return text_; }

  private:
    std::string text_;
};

// A number, or the result of small-integer arithmetic, outside -32768..32767.
// `subject` is the offending text or the calculation that overflowed; `field`
// names where a text came from, or is empty.
class OverflowError : public std::overflow_error {
  public:
    OverflowError(std::string subject, std::string_view field);
    const std::string& subject() const { return subject_; }

  private:
    std::string subject_;
};

// An optionally signed decimal integer, with blanks (space, tab, U+3000) allowed
// around it and full-width digits and signs (as a Chinese input method types them
// in full-width mode) taken like their ASCII forms. Anything else, the empty text
// included, throws ConversionError; a well-formed number outside the 16-bit range,
// however many digits it has, throws OverflowError. `field` only words the error.
SmallInt ToSmallInt(std::string_view text, std::string_view field = {});

// An optional "-" and the digits, no blanks, no leading zeros: "-3", "0", "14".
std::string DecimalText(long long value);

// a + b, or OverflowError when the exact sum leaves -32768..32767. `field` names
// the quantity for the error ("开奖号之和").
SmallInt CheckedAdd(SmallInt a, SmallInt b, std::string_view field);

// a - b, or OverflowError when the exact difference leaves -32768..32767.
SmallInt CheckedSubtract(SmallInt a, SmallInt b, std::string_view field);
