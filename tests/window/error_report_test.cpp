// The words of the general error report: which number it names, what it quotes of
// the input, and that it stays short and readable whatever the input was.
#include "window/error_report.h"

#include <gtest/gtest.h>

#include <new>
#include <stdexcept>
#include <string>

#include "engine/numbers.h"

namespace {

// Builds inputs and expected excerpts longer than the report's cut by concatenating `piece`
// `times` times; zero or negative `times` gives an empty string. For example, 30 "段" go in and 24
// are expected back.
std::string Repeat(std::string_view piece, int times) {
    std::string text;
    for (int i = 0; i < times; ++i) text += piece;
    return text;
}

// Wraps any thrown value, including a non-exception such as 42, in an exception_ptr, so every row
// hands ReportFor the same kind of argument.
template <typename Error>
std::exception_ptr Raised(Error error) {
    return std::make_exception_ptr(std::move(error));
}

// Whether `text` is well-formed UTF-8, by the definition in RFC 3629 (no overlong
// forms, no surrogates, nothing past U+10FFFF).
bool IsUtf8(std::string_view text) {
    // Decodes one character per pass, advancing `i` only by the full length of a valid sequence;
    // the first fault of any kind returns false at once.
    for (std::size_t i = 0; i < text.size();) {
        const auto byte = static_cast<unsigned char>(text[i]);
        std::size_t length = 0;
        unsigned long code = 0;
        if (byte < 0x80) {
            length = 1;
            code = byte;
        } else if (byte >= 0xC2 && byte <= 0xDF) {
            length = 2;
            code = byte & 0x1Fu;
        } else if (byte >= 0xE0 && byte <= 0xEF) {
            length = 3;
            code = byte & 0x0Fu;
        } else if (byte >= 0xF0 && byte <= 0xF4) {
            length = 4;
            code = byte & 0x07u;
        } else {
            return false;
        }
        // A sequence cut short by the end of the text is rejected rather than read past the end.
        if (i + length > text.size()) return false;
        for (std::size_t k = 1; k < length; ++k) {
            const auto next = static_cast<unsigned char>(text[i + k]);
            // Every continuation byte must have the form 10xxxxxx, and its low six bits are
            // appended to the code.
            if ((next & 0xC0) != 0x80) return false;
            code = (code << 6) | (next & 0x3Fu);
        }
        // The smallest value each length may encode, indexed by length. E0 80 80 decodes to 0,
        // below 0x800, so it is overlong. ED A0 80 decodes to 0xD800, a surrogate. F4 90 80 80
        // decodes to 0x110000, which is too large.
        const unsigned long smallest[] = {0, 0, 0x80, 0x800, 0x10000};
        if (code < smallest[length] || code > 0x10FFFF || (code >= 0xD800 && code <= 0xDFFF)) return false;
        i += length;
    }
    return true;
}

// `name` goes to SCOPED_TRACE so a failing row is identified. `text` is the expected report, left
// empty where only the size and the validity are checked.
struct ReportRow {
    const char* name;
    std::exception_ptr error;
    std::string text;
};

TEST(ReportFor, NamesTheNumberAndQuotesAShortExcerpt) {
    const ReportRow rows[] = {
        {"not a number", Raised(ConversionError("ab", Quantity::SecondDraw)),
         "第二个开奖号“ab”不是整数。请输入 -32768 到 32767 之间的整数。"},
        {"empty box", Raised(ConversionError("", Quantity::FirstDraw)),
         "第一个开奖号是空的。请输入 -32768 到 32767 之间的整数。"},
        {"blanks only", Raised(ConversionError(" \t ", Quantity::ThirdDraw)),
         "第三个开奖号是空的。请输入 -32768 到 32767 之间的整数。"},
        {"ten thousand digits", Raised(OverflowError(std::string(10000, '9'), "", Quantity::ThirdDraw)),
         "第三个开奖号“" + std::string(24, '9') + "…”超出了 -32768 到 32767 的范围。"},
        {"sum of the draw", Raised(OverflowError("", "1 + 32767", Quantity::DrawSum)),
         "开奖号之和“1 + 32767”超出了 -32768 到 32767 的范围。"},
        {"first candidate of a draw digit", Raised(OverflowError("-32759", "9 - (-32759)", Quantity::FirstDraw)),
         "第一个开奖号“-32759”太小：9 - (-32759) 超出了 -32768 到 32767 的范围。"},
        {"a NUL would end what()",
         Raised(ConversionError(std::string("1\0"
                                            "2",
                                            3),
                                Quantity::Unnamed)),
         "输入“1\\u00002”不是整数。请输入 -32768 到 32767 之间的整数。"},
        {"Chinese characters, cut whole", Raised(ConversionError(Repeat("段", 30), Quantity::Unnamed)),
         "输入“" + Repeat("段", 24) + "…”不是整数。请输入 -32768 到 32767 之间的整数。"},
        {"bytes that are no UTF-8",
         Raised(ConversionError("\xFF"
                                "1\xE6\xAE",
                                Quantity::FirstDraw)),
         "第一个开奖号“\uFFFD1\uFFFD\uFFFD”不是整数。请输入 -32768 到 32767 之间的整数。"},
        {"an overlong form, a surrogate and a value past U+10FFFF, byte by byte",
         Raised(ConversionError("\xE0\x80\x80"
                                "1\xED\xA0\x80"
                                "2\xF4\x90\x80\x80"
                                "3\xC0\xAF\xF5",
                                Quantity::FirstDraw)),
         "第一个开奖号“\uFFFD\uFFFD\uFFFD1\uFFFD\uFFFD\uFFFD2\uFFFD\uFFFD\uFFFD\uFFFD3\uFFFD\uFFFD\uFFFD”"
         "不是整数。请输入 -32768 到 32767 之间的整数。"},
        {"the first and last character of each length pass",
         Raised(ConversionError("\xC2\x80\xDF\xBF\xE0\xA0\x80\xED\x9F\xBF\xEE\x80\x80\xF0\x90\x80\x80\xF4\x8F\xBF\xBF",
                                Quantity::SecondDraw)),
         "第二个开奖号“\\u0080\u07FF\u0800\uD7FF\uE000\U00010000\U0010FFFF”不是整数。请输入 -32768 到 32767 "
         "之间的整数。"},
        {"a right-to-left override reverses nothing", Raised(ConversionError("12\u202E34", Quantity::ThirdDraw)),
         "第三个开奖号“12\\u202E34”不是整数。请输入 -32768 到 32767 之间的整数。"},
        {"every bidirectional mark, embedding, override and isolate",
         Raised(ConversionError("\u200E\u200F\u061C\u202A\u202B\u202C\u202D\u2066\u2067\u2068\u2069",
                                Quantity::FirstDraw)),
         "第一个开奖号“\\u200E\\u200F\\u061C\\u202A\\u202B\\u202C\\u202D\\u2066\\u2067\\u2068\\u2069”"
         "不是整数。请输入 -32768 到 32767 之间的整数。"},
        {"C0 and C1 controls, DEL and the line separators; a no-break space passes",
         Raised(ConversionError("\t1\r\x7F\u0085\u009F\u2028\u2029\u00A0", Quantity::SecondDraw)),
         "第二个开奖号“\\u00091\\u000D\\u007F\\u0085\\u009F\\u2028\\u2029\u00A0”"
         "不是整数。请输入 -32768 到 32767 之间的整数。"},
        {"an escape counts as one character of the excerpt",
         Raised(OverflowError(Repeat("\u202E", 30), "", Quantity::FirstDraw)),
         "第一个开奖号“" + Repeat("\\u202E", 24) + "…”超出了 -32768 到 32767 的范围。"},
        {"out of memory", Raised(std::bad_alloc()), "内存不足，这一步没有完成。"},
        {"any other error", Raised(std::runtime_error("SetWindowTextW failed")),
         "这一步没有完成，出现了意外的错误：SetWindowTextW failed"},
        {"an override in what()", Raised(std::runtime_error("failed\u202E.exe")),
         "这一步没有完成，出现了意外的错误：failed\\u202E.exe"},
        {"not even a std::exception", Raised(42), "这一步没有完成，出现了未知的错误。"},
    };
    for (const ReportRow& row : rows) {
        SCOPED_TRACE(row.name);
        const ErrorReport report = ReportFor(row.error);
        // The title is the same for every kind of error in the table, including non-exceptions.
        EXPECT_EQ(report.title, "段组");
        EXPECT_EQ(report.text, row.text);
    }
}

// Whatever was pasted or raised, the report is a few hundred bytes of valid UTF-8.
TEST(ReportFor, StaysShortAndValidWhateverTheInput) {
    // 1 << 20 is 1,048,576 bytes. A continuation byte never starts a character, and each 0xE6 lead
    // byte lacks its continuations, so every byte of both inputs is invalid on its own.
    const std::string continuation_bytes(1 << 20, '\x80');
    const std::string lead_bytes(1 << 20, '\xE6');
    // The other inputs repeat a sequence 1 << 18 = 262,144 times: 786,432 bytes for the three-byte
    // surrogate and exactly 1 MiB for each four-byte form.
    const ReportRow rows[] = {
        {"a megabyte of continuation bytes", Raised(ConversionError(continuation_bytes, Quantity::FirstDraw)), ""},
        {"a megabyte of lead bytes", Raised(OverflowError(lead_bytes, "", Quantity::SecondDraw)), ""},
        {"a megabyte of raw bytes in what()", Raised(std::runtime_error(continuation_bytes)), ""},
        {"a megabyte of surrogates", Raised(ConversionError(Repeat("\xED\xA0\x80", 1 << 18), Quantity::ThirdDraw)), ""},
        {"a megabyte of overlong forms", Raised(std::runtime_error(Repeat("\xF0\x80\x80\xAF", 1 << 18))), ""},
        {"a megabyte past U+10FFFF",
         Raised(OverflowError(Repeat("\xF4\x90\x80\x80", 1 << 18), "", Quantity::FirstDraw)), ""},
    };
    for (const ReportRow& row : rows) {
        SCOPED_TRACE(row.name);
        const ErrorReport report = ReportFor(row.error);
        // The 600-byte bound is fixed while the inputs are about a megabyte, so the report must
        // not grow with its input. IsUtf8 then checks that no invalid byte was carried through.
        EXPECT_LT(report.text.size(), 600u);
        EXPECT_TRUE(IsUtf8(report.text));
    }
}

}  // namespace
