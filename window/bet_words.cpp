// The sentences and texts of the bet list.
#include "window/bet_words.h"

#include "engine/numbers.h"
#include "window/excerpt.h"

namespace {

// Appended after the Empty, draw NotADigit and DrawNotThreeDigits faults, and returned when the
// switch matches no kind, so each of these ends by asking for a line or a draw again.
constexpr std::string_view kAskForInput = "请输入三个开奖号（如 1 2 3）或一条断组线（如 36-874-01259）。";
// Indexed by group number 0 to 2 in GroupName and GroupsText; kDrawNames is indexed by a draw's
// digit position in NoGroupText.
constexpr std::array<std::string_view, 3> kGroupNames = {"第一组", "第二组", "第三组"};
constexpr std::array<std::string_view, 3> kDrawNames = {"第一个开奖号", "第二个开奖号", "第三个开奖号"};

// DecimalText takes a long long, so sizes and counts pass through this cast.
std::string Number(std::size_t value) { return DecimalText(static_cast<long long>(value)); }

// A group outside 0 to 2 names the whole line, "断组线", so at() is reached only with an index it
// accepts.
std::string_view GroupName(int group) {
    return group >= 0 && group < 3 ? kGroupNames.at(static_cast<std::size_t>(group)) : "断组线";
}

// "4、7": the digits of `digits`, each on its own.
std::string DigitList(std::string_view digits) {
    // Goes byte by byte, so "47" becomes "4、7" and an empty string an empty list.
    std::string list;
    for (const char digit : digits) {
        if (!list.empty()) list += "、";
        list += digit;
    }
    return list;
}

}  // namespace

// Every case returns, so control reaches the line after the switch only for a kind none of the
// cases names.
std::string FaultText(const Bets::Fault& fault) {
    using Bets::FaultKind;
    switch (fault.kind) {
        case FaultKind::Empty: return "没有输入。" + std::string(kAskForInput);
        case FaultKind::NotThreeParts:
            return QuotedExcerpt(fault.part) + "不是断组线：断组线用两个“-”分成三组（如 36-874-01259），这里是 " +
                   Number(fault.count) + " 组。";
        case FaultKind::NotADigit:
            // A negative group marks a part read as a draw rather than a group of a line, so the
            // sentence speaks of the draw and asks for input again.
            if (fault.group < 0)
                return "开奖号里的" + QuotedExcerpt(fault.part) + "不是数字。" + std::string(kAskForInput);
            return "断组线" + std::string(GroupName(fault.group)) + "里的" + QuotedExcerpt(fault.part) +
                   "不是数字，断组线只能有数字和“-”。";
        case FaultKind::DigitTwice:
            // The digit goes in as it stands, without QuotedExcerpt; the count is how often it
            // appeared.
            return "数字 " + fault.part + " 在断组线里出现了 " + Number(fault.count) +
                   " 次，0 到 9 每个数字只能出现一次。";
        case FaultKind::DigitMissing:
            return "断组线里缺少数字 " + DigitList(fault.part) + "，0 到 9 每个数字都要出现一次。";
        case FaultKind::NotComplementPair:
            // An empty first group gets its own sentence, since quoting an empty excerpt would
            // show nothing.
            if (fault.part.empty()) return "第一组是空的，它应是和为 9 的两个数字（补数对，如 36）。";
            return "第一组" + QuotedExcerpt(fault.part) + "不是补数对，它应是和为 9 的两个数字（如 36）。";
        case FaultKind::DrawGroupTooLong:
            // The count is the group's length in bytes: "8745" gives 4.
            return "第二组" + QuotedExcerpt(fault.part) + "有 " + Number(fault.part.size()) +
                   " 个数字，开奖组每个开奖号只占一个数字，最多 3 个：这条断组线含有多位数，列不出投注。";
        case FaultKind::DrawNotThreeDigits:
            return QuotedExcerpt(fault.part) + "里有 " + Number(fault.count) + " 个数字，开奖号要三个数字。" +
                   std::string(kAskForInput);
    }
    return std::string(kAskForInput);
}

// Names go in position order, joined by "、": {true, false, true} gives "第一个开奖号、第三个开奖号". All false
// gives an empty string, which LineStatusText uses to leave the notice out.
std::string NoGroupText(const std::array<bool, 3>& without_candidate) {
    std::string names;
    for (std::size_t i = 0; i < without_candidate.size(); ++i) {
        if (!without_candidate.at(i)) continue;
        if (!names.empty()) names += "、";
        names += kDrawNames.at(i);
    }
    if (names.empty()) return {};
    return std::string(kNoCutGroup) + names + "找不到可用的数字，开奖组不足三个数字。";
}

// Loops over as many groups as the split holds; kGroupNames.at() throws if there are more than
// three.
std::string GroupsText(const Bets::Split& split) {
    std::string text;
    for (std::size_t g = 0; g < split.groups.size(); ++g) {
        if (g > 0) text += "，";
        text += kGroupNames.at(g);
        text += split.groups.at(g).empty() ? "（空）" : " " + split.groups.at(g);
    }
    return text;
}

std::string CountText(std::string_view kind, std::size_t count) {
    // The cost is the count times Bets::kYuanPerBet.
    return std::string(kind) + " " + Number(count) + " 注 " + Number(count * Bets::kYuanPerBet) + " 元";
}

// Each kind in Bets::kKinds is followed by "，". The closing total adds only group3 and group6,
// leaving straight bets out.
std::string CountsText(const Bets::BetLists& lists) {
    std::string text;
    for (const Bets::Kind kind : Bets::kKinds) {
        text += CountText(KindName(kind), Bets::ListOf(lists, kind).size()) + "，";
    }
    return text + CountText("组选共", lists.group3.size() + lists.group6.size());
}

// Negative values become 0; there is no upper bound. Integer division splits the thousandths: 820
// gives "82" "." "0", that is "82.0%"; 5 gives "0.5%"; 1234 gives "123.4%".
std::string PercentText(int permille) {
    if (permille < 0) permille = 0;
    return DecimalText(permille / 10) + "." + DecimalText(permille % 10) + "%";
}

std::string ChanceText(std::string_view event, int permille) {
    return "随机开奖" + std::string(event) + "的机会 " + PercentText(permille);
}

// In tenths of a percent, exactly: the kept numbers out of 1000.
std::string ChanceText(const Bets::Split& split) { return ChanceText("断组成立", Bets::KeptCount(split)); }

// One character per element of the bet.
std::string BetText(Bets::Bet bet) { return {bet.begin(), bet.end()}; }

// Reserves four bytes a bet: a three-character bet such as "007" and one separator.
std::string JoinBets(const std::vector<Bets::Bet>& bets, Separator separator) {
    std::string text;
    text.reserve(bets.size() * 4);
    for (const Bets::Bet& bet : bets) {
        // Blank and Comma go before every bet but the first, so there is no trailing separator;
        // Newline goes after each bet. With 007 and 123, Comma gives "007,123" and Newline gives
        // "007\n123\n"; no bets give "".
        if (!text.empty() && separator != Separator::Newline) text += separator == Separator::Blank ? ' ' : ',';
        text.append(bet.begin(), bet.end());
        if (separator == Separator::Newline) text += '\n';
    }
    return text;
}

// The closing clause is separator.copied: kSeparators[1] ends the note with "以空格分隔。".
std::string CopiedText(Bets::Kind kind, std::size_t count, const SeparatorWords& separator) {
    return "已复制" + std::string(KindName(kind)) + " " + std::to_string(count) + " 注，" +
           std::string(separator.copied) + "。";
}

// Two lines, counts then chance, or three when the draw has a "无法段组！" notice on top.
std::string LineStatusText(const Bets::Reading& reading, const Bets::BetLists& lists) {
    std::string text = NoGroupText(reading.without_candidate);
    if (!text.empty()) text += "\n";
    return text + CountsText(lists) + "\n" + ChanceText(reading.split);
}
