// The 16-bit number rules of the engine: text to small (signed 16-bit) integer,
// integer to decimal text, checked small-integer arithmetic, and the two errors they
// raise. The errors carry what went wrong, not words for the user: the window words
// its reports from them.
#pragma once

#include <cstdint>
#include <stdexcept>
#include <string>
#include <string_view>

using SmallInt = std::int16_t;

inline constexpr SmallInt kSmallIntMin = INT16_MIN;
inline constexpr SmallInt kSmallIntMax = INT16_MAX;

// The numbers of a cut group that an error can be about, so that a report can
// name the one the user has to change.
enum class Quantity { Unnamed, FirstDraw, SecondDraw, ThirdDraw, DrawSum };

// A text that is no integer: the empty text, letters, a decimal point ...
class ConversionError : public std::runtime_error {
  public:
    ConversionError(std::string text, Quantity quantity);
    const std::string& Text() const { return text_; }
    Quantity Which() const { return quantity_; }

  private:
    std::string text_;
    Quantity quantity_;
};

// A number outside -32768..32767: either the text itself (Calculation() empty), or
// a calculation made from it or from other numbers (Text() empty for a sum).
class OverflowError : public std::overflow_error {
  public:
    OverflowError(std::string text, std::string calculation, Quantity quantity);
    const std::string& Text() const { return text_; }
    const std::string& Calculation() const { return calculation_; }
    Quantity Which() const { return quantity_; }

  private:
    std::string text_;
    std::string calculation_;
    Quantity quantity_;
};

// An optionally signed decimal integer, with blanks (space, tab, U+3000) allowed
// around it and full-width digits and signs (as a Chinese input method types them
// in full-width mode) taken like their ASCII forms. Anything else, the empty text
// included, throws ConversionError; a well-formed number outside the 16-bit range,
// however many digits it has, throws OverflowError. `quantity` goes into the error.
SmallInt ToSmallInt(std::string_view text, Quantity quantity = Quantity::Unnamed);

// An optional "-" and the digits, no blanks, no leading zeros: "-3", "0", "14".
std::string DecimalText(long long value);

// a + b, or OverflowError (calculation "a + b") when the exact sum leaves
// -32768..32767.
SmallInt CheckedAdd(SmallInt a, SmallInt b, Quantity quantity);

// a - b, or OverflowError (calculation "a - b") when the exact difference leaves
// -32768..32767. `text` is the text b was read from, if any, for the error.
SmallInt CheckedSubtract(SmallInt a, SmallInt b, Quantity quantity, std::string_view text = {});
