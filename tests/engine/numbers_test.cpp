// The text-to-integer conversion, decimal text and checked arithmetic.
#include "engine/numbers.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>

namespace {

// Which result a conversion row expects: a value, a ConversionError or an OverflowError.
enum class Outcome { Value, Conversion, Overflow };

struct ConversionRow {
    const char* name;
    std::string text;
    Outcome outcome;
    // Read only when the outcome is Value.
    SmallInt value = 0;
};

// Rows are grouped: accepted forms, the range boundaries, and rejected texts.
const ConversionRow kConversionRows[] = {
    {"single digit", "7", Outcome::Value, 7},
    {"plus sign", "+5", Outcome::Value, 5},
    {"negative", "-3", Outcome::Value, -3},
    {"minus zero", "-0", Outcome::Value, 0},
    {"leading zeros", "0012", Outcome::Value, 12},
    {"blanks around", " \t8 ", Outcome::Value, 8},
    {"ideographic spaces around", "\u30004\u3000", Outcome::Value, 4},
    {"full-width digit", "\uFF11", Outcome::Value, 1},
    {"full-width signed number", "\uFF0D\uFF11\uFF12", Outcome::Value, -12},
    {"full-width plus, mixed digits", "\uFF0B3\uFF19", Outcome::Value, 39},
    {"largest", "32767", Outcome::Value, 32767},
    {"smallest", "-32768", Outcome::Value, -32768},
    {"largest negated", "-32767", Outcome::Value, -32767},
    {"zeros before the largest", "0000032767", Outcome::Value, 32767},
    {"one past the largest", "32768", Outcome::Overflow},
    {"one past the smallest", "-32769", Outcome::Overflow},
    {"ten thousand digits", std::string(10000, '9'), Outcome::Overflow},
    {"ten thousand digits, negative", std::string("-").append(10000, '9'), Outcome::Overflow},
    {"ten thousand zeros then one", std::string(10000, '0') + "1", Outcome::Value, 1},
    {"empty", "", Outcome::Conversion},
    {"blanks only", "  ", Outcome::Conversion},
    {"letter", "x", Outcome::Conversion},
    {"digit and letter", "1a", Outcome::Conversion},
    {"sign alone", "-", Outcome::Conversion},
    {"two signs", "--1", Outcome::Conversion},
    {"blank inside", "1 2", Outcome::Conversion},
    {"blank after sign", "- 1", Outcome::Conversion},
    {"decimal point", "1.0", Outcome::Conversion},
    {"exponent", "1e3", Outcome::Conversion},
    {"hexadecimal", "0x10", Outcome::Conversion},
    {"Chinese numeral", "三", Outcome::Conversion},
    {"no-break space is no blank of a number", "\u00A05", Outcome::Conversion},
    {"zero-width space is no blank of a number", "5\u200B", Outcome::Conversion},
    {"full-width letter", "\uFF41", Outcome::Conversion},
    {"full-width digit then a full-width blank inside", "\uFF11\u3000\uFF12", Outcome::Conversion},
    {"cut-off full-width digit", "\xEF\xBC", Outcome::Conversion},
    {"invalid UTF-8",
     "\xFF"
     "1",
     Outcome::Conversion},
    {"embedded NUL",
     std::string("1\0"
                 "2",
                 3),
     Outcome::Conversion},
};

// A SmallInt spans −32768 to 32767. Too many digits is an overflow rather than a conversion fault,
// yet leading zeros never count toward it: ten thousand zeros then 1 read as 1. Only ASCII blanks,
// tabs and the ideographic space count as blanks, and only around the number, never between sign
// and digits.
TEST(ToSmallInt, AcceptsIntegersAndRejectsEverythingElse) {
    for (const ConversionRow& row : kConversionRows) {
        SCOPED_TRACE(row.name);
        switch (row.outcome) {
            case Outcome::Value: EXPECT_EQ(ToSmallInt(row.text), row.value); break;
            case Outcome::Conversion: EXPECT_THROW(ToSmallInt(row.text), ConversionError); break;
            case Outcome::Overflow: EXPECT_THROW(ToSmallInt(row.text), OverflowError); break;
        }
    }
}

// The errors carry what the report needs: the text as typed, the calculation that
// overflowed, and which number of the cut group it was.
TEST(ToSmallInt, ErrorsCarryTheTextAndTheQuantity) {
    // Text() holds the input exactly as passed, and Which() the Quantity named in the call. An
    // overflow met while converting has no calculation, so Calculation() is empty, the reverse of
    // CheckedAdd below, whose Text() is empty.
    try {
        ToSmallInt("ab", Quantity::SecondDraw);
        ADD_FAILURE() << "no error";
    } catch (const ConversionError& error) {
        EXPECT_EQ(error.Text(), "ab");
        EXPECT_EQ(error.Which(), Quantity::SecondDraw);
    }
    const std::string many_nines(10000, '9');
    try {
        ToSmallInt(many_nines, Quantity::ThirdDraw);
        ADD_FAILURE() << "no error";
    } catch (const OverflowError& error) {
        EXPECT_EQ(error.Text(), many_nines);
        EXPECT_EQ(error.Calculation(), "");
        EXPECT_EQ(error.Which(), Quantity::ThirdDraw);
    }
}

// 32768 lies past the largest SmallInt, so this case expects DecimalText to take a wider integer
// and print it unchanged.
TEST(DecimalText, SignDigitsNoPadding) {
    EXPECT_EQ(DecimalText(0), "0");
    EXPECT_EQ(DecimalText(14), "14");
    EXPECT_EQ(DecimalText(-3), "-3");
    EXPECT_EQ(DecimalText(32768), "32768");
    EXPECT_EQ(DecimalText(-32768), "-32768");
}

// The expected a + b and a − b; an empty optional means the call must throw OverflowError.
struct ArithmeticRow {
    const char* name;
    SmallInt a;
    SmallInt b;
    std::optional<SmallInt> sum;  // empty: overflow
    std::optional<SmallInt> difference;
};

// Worked edges: 9 − (−32768) = 32777 is past 32767 and overflows, while 9 − (−32758) = 32767 just
// fits; the sum 9 + (−32768) = −32759 stays in range.
const ArithmeticRow kArithmeticRows[] = {
    {"small values", 2, 3, 5, -1},
    {"top edge", 32766, 1, 32767, 32765},
    {"past the top", 32767, 1, std::nullopt, 32766},
    {"bottom edge", -32767, -1, -32768, -32766},
    {"past the bottom", -32768, -1, std::nullopt, -32767},
    {"nine minus the smallest", 9, -32768, -32759, std::nullopt},
    {"nine minus the last that fits", 9, -32758, -32749, 32767},
};

// Both operations are tried on every row, so each row states two results.
TEST(CheckedArithmetic, FailsExactlyOutsideTheSixteenBitRange) {
    for (const ArithmeticRow& row : kArithmeticRows) {
        SCOPED_TRACE(row.name);
        if (row.sum) {
            EXPECT_EQ(CheckedAdd(row.a, row.b, Quantity::Unnamed), *row.sum);
        } else {
            EXPECT_THROW(CheckedAdd(row.a, row.b, Quantity::Unnamed), OverflowError);
        }
        if (row.difference) {
            EXPECT_EQ(CheckedSubtract(row.a, row.b, Quantity::Unnamed), *row.difference);
        } else {
            EXPECT_THROW(CheckedSubtract(row.a, row.b, Quantity::Unnamed), OverflowError);
        }
    }
}

// Calculation() writes the operands in decimal around the operator, bracketing a negative right
// operand. The optional fourth argument of CheckedSubtract becomes Text(), which stays empty when
// none is given, as with CheckedAdd here.
TEST(CheckedArithmetic, OverflowCarriesTheCalculation) {
    try {
        CheckedAdd(32767, 1, Quantity::DrawSum);
        ADD_FAILURE() << "no error";
    } catch (const OverflowError& error) {
        EXPECT_EQ(error.Calculation(), "32767 + 1");
        EXPECT_EQ(error.Text(), "");
        EXPECT_EQ(error.Which(), Quantity::DrawSum);
    }
    try {
        CheckedSubtract(9, -32768, Quantity::FirstDraw, "-32768");
        ADD_FAILURE() << "no error";
    } catch (const OverflowError& error) {
        EXPECT_EQ(error.Calculation(), "9 - (-32768)");
        EXPECT_EQ(error.Text(), "-32768");
        EXPECT_EQ(error.Which(), Quantity::FirstDraw);
    }
}

}  // namespace
