// Reading a history's text line by line: the grammar of one line (history.h) and the
// collection of what the lines give, within the limits.
#include <array>

#include "engine/history_read.h"
#include "engine/text.h"

namespace history::read {
namespace {

constexpr std::string_view kNumberedPrefix = "\u7B2C";  // 第, as in 第2024001期
constexpr std::string_view kPeriodSuffix = "\u671F";    // 期

enum class CharKind { Digit, Separator, Other };

struct Char {
    CharKind kind = CharKind::Other;
    std::uint8_t digit = 0;  // for a digit
    std::size_t length = 1;  // bytes
    char32_t code = 0;
};

// What the character at the start of `rest` (not empty) is to a line of a history.
Char Classify(std::string_view rest) {
    const auto first = static_cast<unsigned char>(rest[0]);
    if (first >= '0' && first <= '9') return {CharKind::Digit, static_cast<std::uint8_t>(first - '0'), 1, first};
    switch (first) {
        case ' ':
        case '\t':
        case ',':
        case ';':
        case ':':
        case '|':
        case '"': return {CharKind::Separator, 0, 1, first};
        default: break;
    }
    if (first < 0x80) return {CharKind::Other, 0, 1, first};
    const text::Char next = text::First(rest);
    if (const int digit = text::DigitOf(next.code); digit >= 0) {
        return {CharKind::Digit, static_cast<std::uint8_t>(digit), next.length, next.code};
    }
    // Blanks (invisible characters among them), commas, and the full-width colon and
    // semicolon.
    if (text::IsBlank(next.code) || text::IsComma(next.code) || next.code == 0xFF1A || next.code == 0xFF1B) {
        return {CharKind::Separator, 0, next.length, next.code};
    }
    return {CharKind::Other, 0, next.length, next.code};
}

// The weekday of a date on a results page, in its brackets: "(六)", "（周六）", "(星期日)".
constexpr std::string_view kWeekdayOpen[] = {"(", "\uFF08"};
constexpr std::string_view kWeekdayClose[] = {")", "\uFF09"};
constexpr std::string_view kWeekdayWords[] = {"\u5468", "\u661F\u671F"};  // 周, 星期
constexpr std::string_view kWeekdays[] = {"\u4E00", "\u4E8C", "\u4E09", "\u56DB",
                                          "\u4E94", "\u516D", "\u65E5", "\u5929"};  // 一 … 六, 日, 天

// A cursor over one line.
class LineReader {
  public:
    explicit LineReader(std::string_view line) : rest_(line) {}

    bool AtEnd() const { return rest_.empty(); }
    bool AtSeparator() const { return !rest_.empty() && Classify(rest_).kind == CharKind::Separator; }

    // Skips the separators ahead; returns how many there were.
    std::size_t SkipSeparators() {
        std::size_t count = 0;
        for (; !rest_.empty(); ++count) {
            const Char next = Classify(rest_);
            if (next.kind != CharKind::Separator) break;
            rest_.remove_prefix(next.length);
        }
        return count;
    }

    // Takes `word` (not empty) when the line goes on with it.
    bool Take(std::string_view word) {
        if (rest_.empty() || rest_.front() != word.front() || !rest_.starts_with(word)) return false;
        rest_.remove_prefix(word.size());
        return true;
    }

    template <std::size_t Count>
    bool TakeAny(const std::string_view (&words)[Count]) {
        for (const std::string_view word : words) {
            if (Take(word)) return true;
        }
        return false;
    }

    // The digits ahead, as ASCII, up to the first character that is no digit.
    std::string ReadRun() {
        std::string run;
        while (!rest_.empty()) {
            if (rest_.front() >= '0' && rest_.front() <= '9') {  // the common case, without Classify
                run += rest_.front();
                rest_.remove_prefix(1);
                continue;
            }
            const Char next = Classify(rest_);
            if (next.kind != CharKind::Digit) break;
            run += static_cast<char>('0' + next.digit);
            rest_.remove_prefix(next.length);
        }
        return run;
    }

    // Takes a date ("2024-01-01", "2024/1/1", with its weekday "(六)" after it, blanks
    // between allowed) when the line goes on with one; else takes nothing.
    bool TakeDate() {
        const std::string_view start = rest_;
        const auto number_within = [&](std::size_t min_digits, std::size_t max_digits, int low, int high) {
            const std::string run = ReadRun();
            if (run.size() < min_digits || run.size() > max_digits) return false;
            int value = 0;
            for (const char digit : run) value = value * 10 + (digit - '0');
            return value >= low && value <= high;
        };
        const auto take_dash = [&](char32_t& dash) {
            if (rest_.empty()) return false;
            const Char next = Classify(rest_);
            const char32_t folded = text::Folded(next.code);
            if ((folded != '-' && folded != '/') || (dash != 0 && folded != dash)) return false;
            dash = folded;
            rest_.remove_prefix(next.length);
            return true;
        };
        char32_t dash = 0;
        if (!number_within(4, 4, 0, 9999) || !take_dash(dash) || !number_within(1, 2, 1, 12) || !take_dash(dash) ||
            !number_within(1, 2, 1, 31)) {
            rest_ = start;
            return false;
        }
        const std::string_view after_date = rest_;
        SkipSeparators();
        if (!TakeWeekday()) rest_ = after_date;
        return true;
    }

    // Whether a digit stands anywhere ahead.
    bool DigitAhead() const {
        for (std::string_view rest = rest_; !rest.empty();) {
            const Char next = Classify(rest);
            if (next.kind == CharKind::Digit) return true;
            rest.remove_prefix(next.length);
        }
        return false;
    }

  private:
    bool TakeWeekday() {
        if (!TakeAny(kWeekdayOpen)) return false;
        TakeAny(kWeekdayWords);
        return TakeAny(kWeekdays) && TakeAny(kWeekdayClose);
    }

    std::string_view rest_;
};

// The draw ahead: three digits side by side, or three single digits with separators
// between them.
std::optional<Digits> ReadDraw(LineReader& reader, std::string run) {
    Digits digits{};
    if (run.size() == 3) {
        for (std::size_t i = 0; i < 3; ++i) digits.at(i) = static_cast<std::uint8_t>(run[i] - '0');
        return digits;
    }
    if (run.size() != 1) return std::nullopt;
    digits[0] = static_cast<std::uint8_t>(run[0] - '0');
    for (std::size_t i = 1; i < 3; ++i) {
        if (reader.SkipSeparators() == 0) return std::nullopt;
        run = reader.ReadRun();
        if (run.size() != 1) return std::nullopt;
        digits.at(i) = static_cast<std::uint8_t>(run[0] - '0');
    }
    return digits;
}

}  // namespace

bool Found::AddDraw(Draw draw, std::string_view text) {
    if (draws.size() == kMaxDraws) {
        fault = FaultKind::TooManyDraws;
        return false;
    }
    draw_texts.emplace_back(draw.period.empty() ? text : std::string_view());
    draws.push_back(std::move(draw));
    draw_ordinals.push_back(next_ordinal_++);
    return true;
}

bool Found::AddSkipped(Skipped line) {
    if (skipped.size() == kMaxSkipped) {
        fault = FaultKind::TooManySkipped;
        return false;
    }
    skipped.push_back(std::move(line));
    skipped_ordinals.push_back(next_ordinal_++);
    return true;
}

LineKind ReadLine(std::string_view line, std::string& period, Digits& digits) {
    LineReader reader(line);
    reader.SkipSeparators();
    if (reader.AtEnd()) return LineKind::Blank;
    const bool numbered = reader.Take(kNumberedPrefix);
    std::string run = reader.ReadRun();
    period.clear();
    if (run.size() >= kMinPeriodDigits) {
        period = std::move(run);
        const bool suffix = reader.Take(kPeriodSuffix);
        if (reader.SkipSeparators() == 0 && !suffix) return LineKind::NotADraw;
        if (reader.TakeDate() && reader.SkipSeparators() == 0) return LineKind::NotADraw;
        run = reader.ReadRun();
    } else if (numbered) {
        return LineKind::NotADraw;
    }
    const std::optional<Digits> draw = ReadDraw(reader, std::move(run));
    // What follows the draw is another column only when a separator sets it apart.
    if (!draw || (!reader.AtEnd() && !reader.AtSeparator())) return LineKind::NotADraw;
    if (period.empty() && reader.DigitAhead()) return LineKind::MoreNumbers;
    digits = *draw;
    return LineKind::Draw;
}

std::optional<std::string> ReadPeriodText(std::string_view text) {
    LineReader reader(text);
    reader.SkipSeparators();
    std::string run = reader.ReadRun();
    reader.SkipSeparators();
    if (run.size() < kMinPeriodDigits || !reader.AtEnd()) return std::nullopt;
    return run;
}

std::optional<Digits> ReadDrawText(std::string_view text) {
    LineReader reader(text);
    reader.SkipSeparators();
    std::optional<Digits> draw = ReadDraw(reader, reader.ReadRun());
    reader.SkipSeparators();
    if (!reader.AtEnd()) return std::nullopt;
    return draw;
}

bool ReadLines(std::string_view text, Found& found) {
    std::string period;
    Digits digits{};
    int line_number = 0;
    for (std::size_t start = 0; start < text.size();) {
        std::size_t end = start;
        while (end < text.size() && text[end] != '\n' && text[end] != '\r') ++end;
        ++line_number;
        const std::string_view line = text.substr(start, end - start);
        bool within = true;
        switch (ReadLine(line, period, digits)) {
            case LineKind::Blank: break;
            case LineKind::Draw: within = found.AddDraw({period, digits, line_number}, line); break;
            case LineKind::NotADraw:
                within = found.AddSkipped({line_number, std::string(line), SkipReason::NotADraw});
                break;
            case LineKind::MoreNumbers:
                within = found.AddSkipped({line_number, std::string(line), SkipReason::MoreNumbers});
                break;
        }
        if (!within) return false;
        if (end == text.size()) break;
        const bool crlf = text[end] == '\r' && end + 1 < text.size() && text[end + 1] == '\n';
        start = end + (crlf ? 2 : 1);
    }
    return true;
}

}  // namespace history::read
