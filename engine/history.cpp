// Reading a history of draws from pasted or opened text, line by line, and putting
// it in order.
#include "engine/history.h"

#include <algorithm>
#include <numeric>
#include <optional>

#include "engine/text.h"

namespace history {
namespace {

constexpr std::string_view kNumberedPrefix = "\u7B2C";  // 第, as in 第2024001期
constexpr std::string_view kPeriodSuffix = "\u671F";    // 期

enum class CharKind { Digit, Separator, Other };

struct Char {
    CharKind kind = CharKind::Other;
    std::uint8_t digit = 0;  // for a digit
    std::size_t length = 1;  // bytes
};

// What the character at the start of `rest` (not empty) is to a line of a history.
// Anything that is neither digit nor separator counts as one byte: a line stops being
// read at the first such character.
Char Classify(std::string_view rest) {
    const auto first = static_cast<unsigned char>(rest[0]);
    if (first >= '0' && first <= '9') return {CharKind::Digit, static_cast<std::uint8_t>(first - '0'), 1};
    switch (first) {
        case ' ':
        case '\t':
        case ',':
        case ';':
        case ':':
        case '|':
        case '"': return {CharKind::Separator, 0, 1};
        default: break;
    }
    if (first < 0x80) return {};
    const text::Char next = text::First(rest);
    if (const int digit = text::DigitOf(next.code); digit >= 0) {
        return {CharKind::Digit, static_cast<std::uint8_t>(digit), next.length};
    }
    // Blanks (invisible characters among them), commas, and the full-width colon and
    // semicolon.
    if (text::IsBlank(next.code) || text::IsComma(next.code) || next.code == 0xFF1A || next.code == 0xFF1B) {
        return {CharKind::Separator, 0, next.length};
    }
    return {};
}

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

  private:
    std::string_view rest_;
};

enum class LineKind { Blank, Draw, NoDraw };

// Reads one line by the grammar in history.h into `period` and `digits`.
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
        if (reader.SkipSeparators() == 0 && !suffix) return LineKind::NoDraw;
        run = reader.ReadRun();
    } else if (numbered) {
        return LineKind::NoDraw;
    }
    if (run.size() == 3) {
        for (std::size_t i = 0; i < 3; ++i) digits.at(i) = static_cast<std::uint8_t>(run[i] - '0');
    } else if (run.size() == 1) {
        digits[0] = static_cast<std::uint8_t>(run[0] - '0');
        for (std::size_t i = 1; i < 3; ++i) {
            if (reader.SkipSeparators() == 0) return LineKind::NoDraw;
            run = reader.ReadRun();
            if (run.size() != 1) return LineKind::NoDraw;
            digits.at(i) = static_cast<std::uint8_t>(run[0] - '0');
        }
    } else {
        return LineKind::NoDraw;
    }
    // What follows the draw is another column only when a separator sets it apart.
    if (!reader.AtEnd() && !reader.AtSeparator()) return LineKind::NoDraw;
    return LineKind::Draw;
}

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

// Orders draws that all have a period by period and drops the later repeats of a
// draw; PeriodTwice for the first period in order given with different digits.
std::optional<Fault> OrderByPeriod(std::vector<Draw>& draws) {
    std::vector<PeriodKey> keys;
    keys.reserve(draws.size());
    for (const Draw& draw : draws) keys.emplace_back(draw.period);
    std::vector<std::size_t> order(draws.size());
    std::iota(order.begin(), order.end(), std::size_t{0});
    // Stable: of one period, the draw of the earlier line comes first. Results pages
    // list the newest draw first or last, so the sort is mostly one of these shortcuts.
    const auto less = [&](std::size_t a, std::size_t b) { return keys[a] < keys[b]; };
    const auto not_falling = [&](std::size_t a, std::size_t b) { return !(keys[b] < keys[a]); };
    if (!std::is_sorted(order.begin(), order.end(), less)) {
        if (std::adjacent_find(order.begin(), order.end(), not_falling) == order.end()) {
            std::reverse(order.begin(), order.end());  // newest first, no period twice
        } else {
            std::stable_sort(order.begin(), order.end(), less);
        }
    }

    std::vector<Draw> ordered;
    ordered.reserve(draws.size());
    std::size_t head = 0;  // the first draw of the current period
    for (const std::size_t at : order) {
        if (!ordered.empty() && keys[at] == keys[head]) {
            const Draw& first = ordered.back();
            if (draws[at].digits != first.digits) {
                Fault fault{FaultKind::PeriodTwice};
                fault.period = first.period;
                fault.first_line = first.line;
                fault.second_line = draws[at].line;
                fault.first_digits = first.digits;
                fault.second_digits = draws[at].digits;
                return fault;
            }
            continue;
        }
        head = at;
        ordered.push_back(draws[at]);  // a copy: the keys look into the periods of `draws`
    }
    draws = std::move(ordered);
    return std::nullopt;
}

}  // namespace

std::variant<History, Fault> Import(std::string_view text, Order order) {
    if (text.size() > kMaxTextBytes) {
        Fault fault{FaultKind::TooLong};
        fault.size = text.size();
        return fault;
    }
    std::string decoded;
    text = text::FileText(text, decoded);

    History history;
    std::string period;
    Digits digits{};
    int line_number = 0;
    for (std::size_t start = 0; start < text.size();) {
        std::size_t end = start;
        while (end < text.size() && text[end] != '\n' && text[end] != '\r') ++end;
        ++line_number;
        const std::string_view line = text.substr(start, end - start);
        switch (ReadLine(line, period, digits)) {
            case LineKind::Blank: break;
            case LineKind::Draw:
                if (history.draws.size() == kMaxDraws) return Fault{FaultKind::TooManyDraws};
                history.draws.push_back({period, digits, line_number});
                break;
            case LineKind::NoDraw:
                if (history.skipped.size() == kMaxSkipped) return Fault{FaultKind::TooManySkipped};
                history.skipped.push_back({line_number, std::string(line)});
                break;
        }
        if (end == text.size()) break;
        const bool crlf = text[end] == '\r' && end + 1 < text.size() && text[end + 1] == '\n';
        start = end + (crlf ? 2 : 1);
    }

    const bool all_periods = !history.draws.empty() && std::all_of(history.draws.begin(), history.draws.end(),
                                                                   [](const Draw& d) { return !d.period.empty(); });
    if (all_periods) {
        if (std::optional<Fault> fault = OrderByPeriod(history.draws)) return *std::move(fault);
    } else if (order == Order::NewestFirst) {
        std::reverse(history.draws.begin(), history.draws.end());
    }
    return history;
}

std::string Normalised(const History& history) {
    std::string text;
    text.reserve(history.draws.size() * 12);
    for (const Draw& draw : history.draws) {
        if (!draw.period.empty()) {
            text += draw.period;
            text += ' ';
        }
        for (const std::uint8_t digit : draw.digits) text += static_cast<char>('0' + digit);
        text += '\n';
    }
    return text;
}

bool SameDraws(const History& a, const History& b) {
    return std::equal(a.draws.begin(), a.draws.end(), b.draws.begin(), b.draws.end(),
                      [](const Draw& x, const Draw& y) { return x.period == y.period && x.digits == y.digits; });
}

}  // namespace history
