// The sentences of a plan.
#include "window/plan_words.h"

#include <cmath>
#include <string_view>

#include "engine/numbers.h"
#include "window/bet_words.h"
#include "window/excerpt.h"

namespace {

// Every count in these sentences is written by DecimalText, so faults, figures and summaries all
// write numbers the same way.
std::string Number(long long value) { return DecimalText(value); }

// Names a plan line by its number. ToleranceTwice also uses it to point at the earlier line, which
// it carries in fault.count.
std::string LinePrefix(int line) { return "第 " + Number(line) + " 行"; }

// What the values of a keyword look like, after "应": how a fault says what to write.
std::string FormHint(const plan::Fault& fault) {
    switch (fault.form) {
        case plan::Form::Cut: return "写断组线（如 36-874-01259）、三个开奖号（如 1 2 3）或“上期”";
        case plan::Form::Numbers:
            // The example range splits 0..high in thirds by integer division: with high 27 the
            // hint reads 0 到 27 and 如 9-18.
            return "写 0 到 " + Number(fault.high) + " 的整数或范围（如 " + Number(fault.high / 3) + "-" +
                   Number(2 * fault.high / 3) + "）";
        case plan::Form::Digits: return "写 0 到 9 的数字，连写的数字各算一个（如 47 或 4,7）";
        case plan::Form::Pairs: return "写两个个数之比，两数加起来是 3（如 2:1）";
        case plan::Form::Triples: return "写三个个数之比，三数加起来是 3（如 1:1:1）";
        case plan::Form::Shapes: return "写豹子、组三或组六";
        case plan::Form::Tolerance: return "写一个小于条件个数的整数（如 1）";
    }
    // Reached only for a form outside the listed ones, which gives an empty hint.
    return {};
}

std::string Sentence(const plan::Fault& fault) {
    using plan::FaultKind;
    const std::string keyword(fault.keyword);
    // Fault kinds reuse count and high. CutNotThreeGroups and DrawNotThreeDigits carry the number
    // of groups or digits found in count. ToleranceTooLarge carries the tolerance in count and the
    // number of conditions in high. TooManyConditions carries the limit in high.
    switch (fault.kind) {
        case FaultKind::NotACondition:
            return QuotedExcerpt(fault.text) +
                   "不是条件：每行写一个条件，以条件名开头（如“和值 10-18”“杀 47”），或写一条断组线或三个开奖号。";
        case FaultKind::NoValue: return keyword + "后面没有写值，应" + FormHint(fault) + "。";
        case FaultKind::NotAValue:
            return QuotedExcerpt(fault.text) + "不是" + keyword + "的值，应" + FormHint(fault) + "。";
        case FaultKind::OutOfRange:
            // Only the Numbers form is a range; an out-of-range value of any other form is treated
            // as a ratio whose parts do not add up to 3.
            if (fault.form == plan::Form::Numbers) {
                return keyword + QuotedExcerpt(fault.text) + "超出范围，应" + FormHint(fault) + "。";
            }
            return keyword + QuotedExcerpt(fault.text) + "加起来不是 3：三个数字共 3 个，应" + FormHint(fault) + "。";
        case FaultKind::CutNotThreeGroups:
            return "断组线" + QuotedExcerpt(fault.text) + "有 " + Number(fault.count) +
                   " 组，断组线要用两个“-”分成三组（如 36-874-01259）。";
        case FaultKind::CutDigitTwice:
            // The repeated digit is written bare, not as a quoted excerpt.
            return "数字 " + fault.text + " 在断组线里出现了不止一次，每个数字最多出现一次。";
        case FaultKind::DrawNotThreeDigits:
            return QuotedExcerpt(fault.text) + "里有 " + Number(fault.count) +
                   " 个数字，开奖号要三个数字（如 1 2 3）。";
        case FaultKind::ToleranceTwice:
            return "又写了一次容错，" + LinePrefix(fault.count) + "已经写过，容错只能写一次。";
        case FaultKind::ToleranceTooLarge:
            return "容错 " + Number(fault.count) + " 不小于条件的个数 " + Number(fault.high) +
                   "，这样所有号码都会保留：容错要小于条件的个数。";
        case FaultKind::TooManyConditions: return "条件太多，一个方案最多 " + Number(fault.high) + " 个条件。";
        case FaultKind::NoLastDraw: return "“断组 上期”要用上一期的开奖号，现在还没有。";
    }
    return {};
}

// Thousandths, rounded: the prize table's returns are whole thousandths.
int Permille(double share) { return static_cast<int>(std::lround(share * 1000)); }

}  // namespace

std::string PlanFaultText(const plan::Fault& fault) { return LinePrefix(fault.line) + "：" + Sentence(fault); }

// A kind's count of numbers kept, then its chance of winning.
std::string KindText(Bets::Kind kind, const plan::KindFigures& figures) {
    const std::string name(KindName(kind));
    return CountText(name, static_cast<std::size_t>(figures.count)) + "，" +
           ChanceText("中" + name, figures.winning_draws);
}

// Each kind's expected return is rounded to whole thousandths (a share of 0.5 becomes 500) before
// PercentText writes it. Every kind but the first is preceded by a comma.
std::string ReturnText() {
    std::string text = "每注 " + Number(Bets::kYuanPerBet) + " 元的期望回报：";
    for (const Bets::Kind kind : Bets::kKinds) {
        if (kind != Bets::kKinds.front()) text += "，";
        text += std::string(KindName(kind)) + " " + PercentText(Permille(Bets::ExpectedReturn(kind)));
    }
    return text + "。无论加什么条件，期望回报都不变。";
}

std::string KeepsAllText() { return "没有条件：" + Number(plan::kNumbers) + " 个号码全部保留。"; }

std::string ConditionText(const plan::Condition& condition, const plan::Sifted& sifted,
                          const plan::ConditionFigures& figures) {
    std::string text = LinePrefix(condition.line) + " " + condition.text;
    // When a condition's cut was not written on its own line, the cut line the sieve actually used
    // is added in brackets.
    if (condition.cut && condition.cut != plan::CutSource::Line) text += "（" + sifted.cut_line + "）";
    return text + "：单独保留 " + Number(figures.keeps) + " 个号码，去掉它多保留 " + Number(figures.costs) + " 个";
}

std::vector<std::string> ConditionTexts(const plan::Plan& plan, const plan::Sieve& sieve,
                                        const plan::Figures& figures) {
    std::vector<std::string> texts;
    texts.reserve(plan.conditions.size());
    // Stops at the shortest of the three lists, so lists of different lengths give texts only for
    // the conditions all three share.
    for (std::size_t i = 0; i < plan.conditions.size() && i < sieve.conditions.size() && i < figures.conditions.size();
         ++i) {
        texts.push_back(ConditionText(plan.conditions[i], sieve.conditions[i], figures.conditions[i]));
    }
    return texts;
}

std::string PlanSummaryText(const plan::Plan& plan) {
    // The status beside it says that there is none.
    if (plan.conditions.empty()) return {};
    std::string text = std::to_string(plan.conditions.size()) + " 个条件";
    // With tolerance 0 every condition must hold. With 4 conditions and tolerance 1, the text says
    // numbers failing at most 1 are kept.
    if (plan.tolerance == 0) return text + "，号码要满足每一个。";
    return text + "，容错 " + std::to_string(plan.tolerance) + "：不满足的条件不超过 " +
           std::to_string(plan.tolerance) + " 个的号码保留。";
}

std::string PlanStatusText(const plan::Sieve& sieve, const plan::Figures& figures) {
    std::string text;
    for (const plan::Sifted& sifted : sieve.conditions) {
        // An empty notice means nothing to report, so only conditions with a notice get a line.
        const std::string notice = NoGroupText(sifted.without_candidate);
        if (!notice.empty()) text += LinePrefix(sifted.line) + "：" + notice + "\n";
    }
    // A plan without conditions still gets a line saying every number is kept.
    if (sieve.conditions.empty()) text += KeepsAllText() + "\n";
    for (const Bets::Kind kind : Bets::kKinds) {
        // figures.kinds is indexed by each kind's value; at() throws if a kind has no figures.
        text += KindText(kind, figures.kinds.at(static_cast<std::size_t>(kind))) + "\n";
    }
    // The return line ends the status, with no newline after it.
    return text + ReturnText();
}
