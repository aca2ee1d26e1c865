// Reading a plan's text: its lines, the table of conditions (how each is read,
// written and tested) and the faults of what does not read.
#include "engine/plan.h"

#include <algorithm>
#include <iterator>
#include <utility>

#include "engine/plan_cut.h"
#include "engine/plan_lines.h"
#include "engine/text.h"

namespace plan {
namespace {

using lines::DigitRun;
using lines::Folded;
using lines::IsDigit;
using lines::IsRangeMark;
using lines::IsSeparator;
using lines::Items;
using lines::Run;
using lines::Tightened;
using lines::TrimmedBlanks;

// ---- The values each keyword takes ----

// The values read from a line: a set of small integers (what each form stands for
// is in its reader), or for a cut the groups of its digits.
struct Chosen {
    std::uint64_t set = 0;
    Bets::GroupBits groups{};
};

constexpr bool In(std::uint64_t set, int value) { return ((set >> value) & 1U) != 0; }

struct Row;
using Reader = std::optional<Fault> (*)(const Row& row, std::string_view values, Chosen& chosen);
using Writer = std::string (*)(const Chosen& chosen);
using Sifter = NumberSet (*)(const Chosen& chosen);

// One condition: its keyword and other form, how its values are written and read,
// how the normalised text writes them, and the numbers they keep.
struct Row {
    std::string_view keyword;
    std::string_view other;  // another name players use, or ""
    Form form;
    int high;  // for Form::Numbers, the largest value
    Reader read;
    Writer write;
    Sifter sift;
};

Fault FaultOf(const Row& row, FaultKind kind, std::string_view text = {}) {
    Fault fault;
    fault.kind = kind;
    fault.keyword = row.keyword;
    fault.form = row.form;
    fault.text = std::string(text);
    fault.high = row.form == Form::Numbers ? row.high : 0;
    return fault;
}

// Integers 0..high and ranges "a-b" of them, a bit each.
std::optional<Fault> ReadNumbers(const Row& row, std::string_view values, Chosen& chosen) {
    for (const std::string_view item : Items(values)) {
        const Run first = DigitRun(item);
        int low = first.value;
        int high = first.value;
        if (first.length == 0) return FaultOf(row, FaultKind::NotAValue, item);
        if (first.length < item.size()) {
            const std::string_view rest = item.substr(first.length + 1);
            const Run second = DigitRun(rest);
            if (!IsRangeMark(item[first.length]) || second.length == 0 || second.length != rest.size()) {
                return FaultOf(row, FaultKind::NotAValue, item);
            }
            low = std::min(first.value, second.value);
            high = std::max(first.value, second.value);
        }
        if (high > row.high) return FaultOf(row, FaultKind::OutOfRange, item);
        for (int value = low; value <= high; ++value) chosen.set |= std::uint64_t{1} << value;
    }
    return std::nullopt;
}

// Digits, runs of digits ("47": 4 and 7) and ranges of single digits ("0-4").
std::optional<Fault> ReadDigits(const Row& row, std::string_view values, Chosen& chosen) {
    for (const std::string_view item : Items(values)) {
        if (item.size() == 3 && IsDigit(item[0]) && IsRangeMark(item[1]) && IsDigit(item[2])) {
            const int first = item[0] - '0';
            const int last = item[2] - '0';
            for (int digit = std::min(first, last); digit <= std::max(first, last); ++digit) {
                chosen.set |= std::uint64_t{1} << digit;
            }
            continue;
        }
        if (DigitRun(item).length != item.size()) return FaultOf(row, FaultKind::NotAValue, item);
        for (const char digit : item) chosen.set |= std::uint64_t{1} << (digit - '0');
    }
    return std::nullopt;
}

// Counts of the three digits "a:b" or "a:b:c" that add up to 3: for a pair the bit
// a, for a triple the bit 4a + b (c follows).
std::optional<Fault> ReadRatios(const Row& row, std::string_view values, Chosen& chosen) {
    const std::size_t parts = row.form == Form::Pairs ? 2 : 3;
    for (const std::string_view item : Items(values)) {
        std::array<int, 3> counts{};
        std::size_t at = 0;
        for (std::size_t part = 0; part < parts; ++part) {
            if (part > 0) {
                if (at >= item.size() || item[at] != ':') return FaultOf(row, FaultKind::NotAValue, item);
                ++at;
            }
            const Run run = DigitRun(item.substr(at));
            if (run.length == 0) return FaultOf(row, FaultKind::NotAValue, item);
            counts.at(part) = run.value;
            at += run.length;
        }
        if (at != item.size()) return FaultOf(row, FaultKind::NotAValue, item);
        if (counts[0] + counts[1] + counts[2] != 3) return FaultOf(row, FaultKind::OutOfRange, item);
        chosen.set |= std::uint64_t{1} << (parts == 2 ? counts[0] : 4 * counts[0] + counts[1]);
    }
    return std::nullopt;
}

// The shapes by the bit each stands for: 豹子 0, 组三 1, 组六 2.
constexpr std::array<std::string_view, 3> kShapes = {"豹子", "组三", "组六"};

// Shape names, also written side by side ("组三组六").
std::optional<Fault> ReadShapes(const Row& row, std::string_view values, Chosen& chosen) {
    for (const std::string_view item : Items(values)) {
        for (std::string_view rest = item; !rest.empty();) {
            const auto* shape = std::find_if(kShapes.begin(), kShapes.end(),
                                             [&](std::string_view name) { return rest.starts_with(name); });
            if (shape == kShapes.end()) return FaultOf(row, FaultKind::NotAValue, item);
            chosen.set |= std::uint64_t{1} << (shape - kShapes.begin());
            rest.remove_prefix(shape->size());
        }
    }
    return std::nullopt;
}

// Cuts are read by ReadCut, which keeps their source and line besides.
std::optional<Fault> ReadNothing(const Row&, std::string_view, Chosen&) { return std::nullopt; }

// "10-18", "1,3,5": ascending, runs of three or more as ranges.
std::string WriteNumbers(const Chosen& chosen) {
    std::string text;
    for (int value = 0; value < 64; ++value) {
        if (!In(chosen.set, value)) continue;
        int last = value;
        while (last + 1 < 64 && In(chosen.set, last + 1)) ++last;
        if (!text.empty()) text += ',';
        text += std::to_string(value);
        if (last >= value + 2) {
            text += '-' + std::to_string(last);
        } else if (last == value + 1) {
            text += ',' + std::to_string(last);
        }
        value = last;
    }
    return text;
}

// "047": the digits ascending, side by side.
std::string WriteDigits(const Chosen& chosen) {
    std::string text;
    for (int digit = 0; digit < 10; ++digit) {
        if (In(chosen.set, digit)) text += static_cast<char>('0' + digit);
    }
    return text;
}

std::string WritePairs(const Chosen& chosen) {
    std::string text;
    for (int first = 0; first <= 3; ++first) {
        if (!In(chosen.set, first)) continue;
        if (!text.empty()) text += ',';
        text += std::to_string(first) + ':' + std::to_string(3 - first);
    }
    return text;
}

std::string WriteTriples(const Chosen& chosen) {
    std::string text;
    for (int first = 0; first <= 3; ++first) {
        for (int second = 0; first + second <= 3; ++second) {
            if (!In(chosen.set, 4 * first + second)) continue;
            if (!text.empty()) text += ',';
            text += std::to_string(first) + ':' + std::to_string(second) + ':' + std::to_string(3 - first - second);
        }
    }
    return text;
}

std::string WriteShapes(const Chosen& chosen) {
    std::string text;
    for (std::size_t shape = 0; shape < kShapes.size(); ++shape) {
        if (!In(chosen.set, static_cast<int>(shape))) continue;
        if (!text.empty()) text += ',';
        text += kShapes.at(shape);
    }
    return text;
}

std::string WriteNothing(const Chosen&) { return {}; }

// ---- The tests of a number xyz ----

using Keeps = bool (*)(const Chosen& chosen, int x, int y, int z);

template <Keeps Test>
NumberSet SiftWith(const Chosen& chosen) {
    return NumberSet::Of([&](int x, int y, int z) { return Test(chosen, x, y, z); });
}

constexpr int Odd(int digit) { return digit % 2; }
constexpr int Big(int digit) { return digit >= 5 ? 1 : 0; }
constexpr int Road(int digit, int road) { return digit % 3 == road ? 1 : 0; }

bool KeepsCut(const Chosen& c, int x, int y, int z) { return Bets::KeepsCut(c.groups, x, y, z); }
bool KeepsSum(const Chosen& c, int x, int y, int z) { return In(c.set, x + y + z); }
bool KeepsSumTail(const Chosen& c, int x, int y, int z) { return In(c.set, (x + y + z) % 10); }
bool KeepsSpan(const Chosen& c, int x, int y, int z) { return In(c.set, std::max({x, y, z}) - std::min({x, y, z})); }
bool KeepsOddEven(const Chosen& c, int x, int y, int z) { return In(c.set, Odd(x) + Odd(y) + Odd(z)); }
bool KeepsBigSmall(const Chosen& c, int x, int y, int z) { return In(c.set, Big(x) + Big(y) + Big(z)); }
bool KeepsRoads(const Chosen& c, int x, int y, int z) {
    const int zeros = Road(x, 0) + Road(y, 0) + Road(z, 0);
    const int ones = Road(x, 1) + Road(y, 1) + Road(z, 1);
    return In(c.set, 4 * zeros + ones);
}
bool KeepsBanker(const Chosen& c, int x, int y, int z) { return In(c.set, x) || In(c.set, y) || In(c.set, z); }
bool KeepsKill(const Chosen& c, int x, int y, int z) { return !KeepsBanker(c, x, y, z); }
bool KeepsHundreds(const Chosen& c, int x, int, int) { return In(c.set, x); }
bool KeepsTens(const Chosen& c, int, int y, int) { return In(c.set, y); }
bool KeepsOnes(const Chosen& c, int, int, int z) { return In(c.set, z); }
bool KeepsShape(const Chosen& c, int x, int y, int z) {
    const int shape = x == y && y == z ? 0 : x == y || y == z || x == z ? 1 : 2;
    return In(c.set, shape);
}

// The conditions. A new one is a row here: its keyword, how it is written, and its test.
constexpr Row kRows[] = {
    {"断组", "", Form::Cut, 0, ReadNothing, WriteNothing, SiftWith<KeepsCut>},
    {"和值", "", Form::Numbers, 27, ReadNumbers, WriteNumbers, SiftWith<KeepsSum>},
    {"和尾", "", Form::Numbers, 9, ReadNumbers, WriteNumbers, SiftWith<KeepsSumTail>},
    {"跨度", "", Form::Numbers, 9, ReadNumbers, WriteNumbers, SiftWith<KeepsSpan>},
    {"奇偶", "奇偶比", Form::Pairs, 0, ReadRatios, WritePairs, SiftWith<KeepsOddEven>},
    {"大小", "大小比", Form::Pairs, 0, ReadRatios, WritePairs, SiftWith<KeepsBigSmall>},
    {"012路", "", Form::Triples, 0, ReadRatios, WriteTriples, SiftWith<KeepsRoads>},
    {"胆", "胆码", Form::Digits, 0, ReadDigits, WriteDigits, SiftWith<KeepsBanker>},
    {"杀", "杀码", Form::Digits, 0, ReadDigits, WriteDigits, SiftWith<KeepsKill>},
    {"百位", "", Form::Digits, 0, ReadDigits, WriteDigits, SiftWith<KeepsHundreds>},
    {"十位", "", Form::Digits, 0, ReadDigits, WriteDigits, SiftWith<KeepsTens>},
    {"个位", "", Form::Digits, 0, ReadDigits, WriteDigits, SiftWith<KeepsOnes>},
    {"形态", "", Form::Shapes, 0, ReadShapes, WriteShapes, SiftWith<KeepsShape>},
};

constexpr const Row& kCutRow = kRows[0];

// The tolerance is no condition: a row only for its keyword and its faults.
constexpr Row kToleranceRow = {"容错", "", Form::Tolerance, 0, ReadNothing, WriteNothing, nullptr};

constexpr std::string_view kLastDraw = "上期";

// ---- Cuts ----

// A line: three groups of digits between dashes, blanks inside ignored, no digit twice.
std::variant<Bets::Reading, Fault> ReadCutLine(std::string_view values) {
    Bets::Reading reading;
    std::size_t group = 0;
    std::array<int, 10> seen{};
    for (const char c : values) {
        if (c == '-') {
            ++group;
        } else if (IsDigit(c) && group < 3) {
            reading.split.groups.at(group) += c;
            ++seen.at(static_cast<std::size_t>(c - '0'));
        } else if (c != ' ' && group < 3) {
            return FaultOf(kCutRow, FaultKind::NotAValue, values);
        }
    }
    if (group != 2) {
        Fault fault = FaultOf(kCutRow, FaultKind::CutNotThreeGroups, values);
        fault.count = static_cast<int>(group + 1);
        return fault;
    }
    for (std::size_t digit = 0; digit < seen.size(); ++digit) {
        if (seen.at(digit) > 1) {
            return FaultOf(kCutRow, FaultKind::CutDigitTwice, std::string(1, static_cast<char>('0' + digit)));
        }
    }
    const auto& groups = reading.split.groups;
    reading.line = groups[0] + "-" + groups[1] + "-" + groups[2];
    return reading;
}

// A draw: three digits, with blanks and commas anywhere between them.
std::variant<std::string, Fault> ReadDraw(std::string_view values) {
    std::string digits;
    for (const char c : values) {
        if (IsDigit(c)) {
            digits += c;
        } else if (!IsSeparator(c)) {
            return FaultOf(kCutRow, FaultKind::NotAValue, values);
        }
    }
    if (digits.size() != 3) {
        Fault fault = FaultOf(kCutRow, FaultKind::DrawNotThreeDigits, values);
        fault.count = static_cast<int>(std::min<std::size_t>(digits.size(), 1000));
        return fault;
    }
    return digits;
}

// A 断组 condition from its values: nothing or 上期, a line, or a draw.
std::optional<Fault> ReadCut(std::string_view values, Condition& condition) {
    if (values.empty() || values == kLastDraw) {
        condition.cut = CutSource::LastDraw;
        condition.text = std::string(kCutRow.keyword) + " " + std::string(kLastDraw);
        return std::nullopt;
    }
    if (values.find('-') != std::string_view::npos) {
        auto read = ReadCutLine(values);
        if (Fault* fault = std::get_if<Fault>(&read)) return std::move(*fault);
        condition.cut = CutSource::Line;
        condition.reading = std::get<Bets::Reading>(std::move(read));
        condition.text = std::string(kCutRow.keyword) + " " + condition.reading.line;
    } else {
        auto read = ReadDraw(values);
        if (Fault* fault = std::get_if<Fault>(&read)) return std::move(*fault);
        const std::string& digits = std::get<std::string>(read);
        // Three single digits always work out to a line ("段  组" never fails on them).
        auto worked = Bets::Read(digits);
        if (!std::holds_alternative<Bets::Reading>(worked)) return FaultOf(kCutRow, FaultKind::NotAValue, values);
        condition.cut = CutSource::Draw;
        condition.reading = std::get<Bets::Reading>(std::move(worked));
        condition.text = std::string(kCutRow.keyword) + " " + digits[0] + " " + digits[1] + " " + digits[2];
    }
    condition.keeps = cut::KeptBy(condition.reading.split);
    return std::nullopt;
}

// ---- Lines ----

// The row whose keyword (or other name) `line` starts with, the longest that fits,
// and the bytes it takes; kToleranceRow for 容错.
struct Start {
    const Row* row = nullptr;
    std::size_t length = 0;
};

Start KeywordOf(std::string_view line) {
    Start start;
    const auto consider = [&](const Row& row, std::string_view name) {
        // The first two bytes part most names before a comparison of all of them.
        if (name.size() >= 2 && line.size() >= name.size() && line[0] == name[0] && line[1] == name[1] &&
            line.starts_with(name) && name.size() > start.length) {
            start = {&row, name.size()};
        }
    };
    for (const Row& row : kRows) {
        consider(row, row.keyword);
        consider(row, row.other);
    }
    consider(kToleranceRow, kToleranceRow.keyword);
    return start;
}

// The values after a keyword: blanks and one colon skipped.
std::string_view ValuesAfter(std::string_view rest) {
    rest = TrimmedBlanks(rest);
    if (!rest.empty() && rest.front() == ':') rest = TrimmedBlanks(rest.substr(1));
    return rest;
}

std::optional<Fault> ReadTolerance(std::string_view values, Plan& plan) {
    const std::vector<std::string_view> items = Items(values);
    if (items.empty()) return FaultOf(kToleranceRow, FaultKind::NoValue);
    if (items.size() > 1 || DigitRun(items[0]).length != items[0].size()) {
        return FaultOf(kToleranceRow, FaultKind::NotAValue, values);
    }
    plan.tolerance = DigitRun(items[0]).value;
    return std::nullopt;
}

// One line that is neither blank nor a comment, folded and trimmed.
std::optional<Fault> ReadLine(std::string_view line, int number, Plan& plan) {
    const Start start = KeywordOf(line);
    std::string_view values;
    const Row* row = start.row;
    if (row != nullptr) {
        values = ValuesAfter(line.substr(start.length));
    } else if (IsDigit(line.front())) {
        row = &kCutRow;  // a line or a draw alone
        values = line;
    } else {
        Fault fault;
        fault.kind = FaultKind::NotACondition;
        fault.text = std::string(line);
        return fault;
    }
    const std::string tight = Tightened(values);

    if (row == &kToleranceRow) {
        if (plan.tolerance_line != 0) {
            Fault fault = FaultOf(kToleranceRow, FaultKind::ToleranceTwice);
            fault.count = plan.tolerance_line;
            return fault;
        }
        plan.tolerance_line = number;
        return ReadTolerance(tight, plan);
    }

    if (static_cast<int>(plan.conditions.size()) == kMaxConditions) {
        Fault fault = FaultOf(*row, FaultKind::TooManyConditions);
        fault.high = kMaxConditions;
        return fault;
    }
    Condition condition;
    condition.line = number;
    condition.keyword = row->keyword;
    if (row->form == Form::Cut) {
        if (auto fault = ReadCut(tight, condition)) return fault;
        if (condition.cut == CutSource::LastDraw && plan.last_draw_line == 0) plan.last_draw_line = number;
    } else {
        if (tight.find_first_not_of(" ,") == std::string::npos) return FaultOf(*row, FaultKind::NoValue);
        Chosen chosen;
        if (auto fault = row->read(*row, tight, chosen)) return fault;
        condition.text = std::string(row->keyword) + " " + row->write(chosen);
        condition.keeps = row->sift(chosen);
    }
    plan.conditions.push_back(std::move(condition));
    return std::nullopt;
}

}  // namespace

NumberSet cut::KeptBy(const Bets::Split& split) {
    Chosen chosen;
    chosen.groups = Bets::BitsOf(split);
    return kCutRow.sift(chosen);
}

Fault cut::NoLastDraw(int line) {
    Fault fault = FaultOf(kCutRow, FaultKind::NoLastDraw, kLastDraw);
    fault.line = line;
    return fault;
}

std::variant<Plan, Fault> Read(std::string_view text) {
    if (text.starts_with("\xEF\xBB\xBF")) text.remove_prefix(3);
    Plan plan;
    int number = 0;
    while (!text.empty()) {
        ++number;
        const std::size_t end = text.find_first_of("\r\n");
        const std::string_view raw = text.substr(0, end);
        if (end == std::string_view::npos) {
            text = {};
        } else {
            text.remove_prefix(end + (text.substr(end).starts_with("\r\n") ? 2 : 1));
        }
        const std::string folded = Folded(raw);
        const std::string_view line = TrimmedBlanks(folded);
        if (line.empty() || line.front() == '#') continue;
        if (auto fault = ReadLine(line, number, plan)) {
            fault->line = number;
            return *std::move(fault);
        }
    }
    if (plan.tolerance_line != 0 && plan.tolerance >= static_cast<int>(plan.conditions.size())) {
        Fault fault = FaultOf(kToleranceRow, FaultKind::ToleranceTooLarge);
        fault.line = plan.tolerance_line;
        fault.count = plan.tolerance;
        fault.high = static_cast<int>(plan.conditions.size());
        return fault;
    }
    return plan;
}

std::string NormalText(const Plan& plan) {
    std::string text;
    for (const Condition& condition : plan.conditions) text += condition.text + "\n";
    if (plan.tolerance > 0) text += std::string(kToleranceRow.keyword) + " " + std::to_string(plan.tolerance) + "\n";
    return text;
}

}  // namespace plan
