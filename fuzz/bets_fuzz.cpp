// Fuzzes the reading of lines and draws and the bet rules: any input reads as a
// split of 0-9 or a short sentence, and every split's lists agree with a plain
// count of the numbers that touch all three groups.
#include <algorithm>
#include <array>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>
#include <variant>

#include "engine/bets.h"
#include "window/bet_words.h"

namespace {

void Check(bool holds) {
    if (!holds) std::abort();
}

// Which group holds `digit`, by a plain search: 0..2, or -1.
int GroupOf(const Bets::Split& split, char digit) {
    for (int g = 0; g < 3; ++g) {
        if (split.groups.at(static_cast<std::size_t>(g)).find(digit) != std::string::npos) return g;
    }
    return -1;
}

// Whether a number with these digits' groups touches all three groups.
bool Touches(const std::array<int, 10>& group_of, int a, int b, int c) {
    std::array<bool, 3> held{};
    for (const int digit : {a, b, c}) {
        const int g = group_of.at(static_cast<std::size_t>(digit));
        if (g >= 0) held.at(static_cast<std::size_t>(g)) = true;
    }
    return held[0] && held[1] && held[2];
}

Bets::Bet BetOf(int a, int b, int c) {
    return {static_cast<char>('0' + a), static_cast<char>('0' + b), static_cast<char>('0' + c)};
}

// A bet's place among 000-999.
std::size_t Index(const Bets::Bet& bet) {
    return static_cast<std::size_t>((bet[0] - '0') * 100 + (bet[1] - '0') * 10 + (bet[2] - '0'));
}

Bets::Bet Sorted(Bets::Bet bet) {
    std::sort(bet.begin(), bet.end());
    return bet;
}

// The invariants of the bet rules for a split in which each digit 0-9 stands in
// exactly one group.
void CheckLists(const Bets::Split& split) {
    const Bets::BetLists lists = Bets::ListBets(split);
    const int touching = Bets::TouchingCount(split);
    Check(static_cast<int>(lists.straight.size()) + touching == 1000);

    // The straight list is exactly the numbers that do not touch, ascending.
    std::array<int, 10> group_of{};
    for (int digit = 0; digit < 10; ++digit) group_of.at(digit) = GroupOf(split, static_cast<char>('0' + digit));
    std::size_t next = 0;
    for (int a = 0; a < 10; ++a) {
        for (int b = 0; b < 10; ++b) {
            for (int c = 0; c < 10; ++c) {
                if (Touches(group_of, a, b, c)) continue;
                Check(next < lists.straight.size() && lists.straight[next] == BetOf(a, b, c));
                ++next;
            }
        }
    }
    for (const auto* list : {&lists.straight, &lists.group3, &lists.group6}) {
        for (const Bets::Bet& bet : *list) Check(Bets::KeepsCut(split, bet));
        Check(std::adjacent_find(list->begin(), list->end(), std::greater_equal<>()) == list->end());
    }

    // 组三 and 组六 together: the unordered digit sets of the straight list, triples left out.
    std::array<bool, 1000> sets{};
    for (const Bets::Bet& bet : lists.straight) {
        if (bet[0] != bet[1] || bet[1] != bet[2]) sets.at(Index(Sorted(bet))) = true;
    }
    std::array<bool, 1000> listed{};
    for (const Bets::Bet& bet : lists.group3) {
        Check(bet == Sorted(bet) && (bet[0] == bet[1]) != (bet[1] == bet[2]));
        listed.at(Index(bet)) = true;
    }
    for (const Bets::Bet& bet : lists.group6) {
        Check(bet == Sorted(bet) && bet[0] != bet[1] && bet[1] != bet[2]);
        listed.at(Index(bet)) = true;
    }
    Check(listed == sets);
    Check(!ChanceText(split).empty() && !CountsText(lists).empty());
}

// A split of 0-9 as Read gives it: every digit once, G1 a complement pair, G2 at
// most three digits.
void CheckReadSplit(const Bets::Split& split) {
    std::string all = split.groups[0] + split.groups[1] + split.groups[2];
    std::sort(all.begin(), all.end());
    Check(all == "0123456789");
    Check(split.groups[0].size() == 2 && split.groups[0][0] - '0' + split.groups[0][1] - '0' == 9);
    Check(split.groups[1].size() <= 3);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view input(reinterpret_cast<const char*>(data), size);

    const auto read = Bets::Read(input);
    if (const auto* reading = std::get_if<Bets::Reading>(&read)) {
        CheckReadSplit(reading->split);
        // The line read back gives the same split.
        const auto again = Bets::ParseLine(reading->line);
        Check(std::holds_alternative<Bets::Split>(again) &&
              std::get<Bets::Split>(again).groups == reading->split.groups);
        Check(reading->from_draw ||
              (!reading->without_candidate[0] && !reading->without_candidate[1] && !reading->without_candidate[2]));
        CheckLists(reading->split);
    } else {
        const std::string sentence = FaultText(std::get<Bets::Fault>(read));
        Check(!sentence.empty() && sentence.size() < 400);
    }

    const auto parsed = Bets::ParseLine(input);
    if (const auto* split = std::get_if<Bets::Split>(&parsed)) {
        CheckReadSplit(*split);
    } else {
        Check(FaultText(std::get<Bets::Fault>(parsed)).size() < 400);
    }

    // Any split of 0-9 into three groups, from the first ten bytes: byte i puts
    // digit i into group byte % 3, in the order the bytes come.
    if (size >= 10) {
        Bets::Split split;
        for (std::size_t digit = 0; digit < 10; ++digit) {
            split.groups.at(data[digit] % 3) += static_cast<char>('0' + digit);
        }
        CheckLists(split);
    }
    return 0;
}
