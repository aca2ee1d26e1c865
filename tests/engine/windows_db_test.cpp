// The grouping state's operations: pool removal, complement pairs, the candidate
// chain and the draw-digit assignment.
#include "engine/windows_db.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <string>

#include "platform/memory/memory_ui.h"

namespace {

using WindowsDB::AssignDrawDigit;
using WindowsDB::CandidateTexts;
using WindowsDB::ComplementPairs;
using WindowsDB::RemoveFromPool;
using WindowsDB::State;

struct RemovalRow {
    const char* name;
    std::string pool;
    std::string text;
    std::string left;
};

const RemovalRow kRemovalRows[] = {
    {"one digit", "0123456789", "3", "012456789"},
    {"a digit already gone", "012456789", "3", "012456789"},
    {"two digits side by side, as a whole", "01345689", "13", "045689"},
    {"two digits in the other order", "01345689", "31", "01345689"},
    {"the empty text", "0123", "", "0123"},
    {"from the empty pool", "", "3", ""},
    {"every occurrence, without overlap", "1112111", "11", "121"},
};

TEST(RemoveFromPool, TakesEveryOccurrenceAsAWhole) {
    for (const RemovalRow& row : kRemovalRows) {
        SCOPED_TRACE(row.name);
        State state;
        state.DigitPool = row.pool;
        RemoveFromPool(state, row.text);
        EXPECT_EQ(state.DigitPool, row.left);
    }
}

TEST(State, StartsEmptyWithTailZero) {
    const State state;
    EXPECT_EQ(state.DigitPool, "");
    EXPECT_EQ(state.PairText, "");
    EXPECT_EQ(state.DrawGroup, "");
    EXPECT_EQ(state.SumTail, 0);
}

// Each tail t pairs t with 9 - t, smaller first, and applying its row to a full
// pool leaves the other eight digits in order.
TEST(ComplementPairs, PairEachTailWithItsComplementToNine) {
    for (int tail = 0; tail <= 9; ++tail) {
        SCOPED_TRACE(tail);
        const auto& row = ComplementPairs[tail];
        const char low = static_cast<char>('0' + std::min(tail, 9 - tail));
        const char high = static_cast<char>('0' + std::max(tail, 9 - tail));
        EXPECT_EQ(row.pair, std::string({low, high}));
        EXPECT_EQ(row.first_removed, std::string(1, low));
        EXPECT_EQ(row.second_removed, std::string(1, high));

        State state;
        state.DigitPool = WindowsDB::kFullPool;
        RemoveFromPool(state, row.first_removed);
        RemoveFromPool(state, row.second_removed);
        std::string others;
        for (char digit = '0'; digit <= '9'; ++digit) {
            if (digit != low && digit != high) others += digit;
        }
        EXPECT_EQ(state.DigitPool, others);
    }
}

struct ChainRow {
    const char* draw;
    std::array<std::string, 6> tried;  // "" is an unset C5
};

// Worked by hand from the chain's arithmetic; the outside values show an unset C5,
// C6 left at 0, and C2 leaving the 16-bit range.
const ChainRow kChainRows[] = {
    {"0", {"9", "1", "4", "5", "0", "0"}},
    {"1", {"8", "2", "3", "6", "1", "5"}},
    {"2", {"7", "3", "2", "7", "2", "6"}},
    {"3", {"6", "4", "1", "8", "3", "7"}},
    {"4", {"5", "0", "5", "4", "1", "5"}},
    {"5", {"4", "6", "1", "8", "3", "7"}},
    {"6", {"3", "7", "2", "7", "2", "6"}},
    {"7", {"2", "8", "3", "6", "1", "5"}},
    {"8", {"1", "9", "4", "5", "0", "0"}},
    {"9", {"0", "5", "0", "9", "4", "8"}},
    {"-5", {"14", "-4", "9", "0", "", "0"}},
    {"-1", {"10", "0", "5", "4", "1", "5"}},
    {"10", {"-1", "11", "6", "3", "2", "6"}},
    {"13", {"-4", "14", "9", "0", "", "0"}},
    {"20", {"-11", "21", "16", "-7", "", "0"}},
    {"32767", {"-32758", "32768", "32763", "-32754", "", "0"}},
    {"-32758", {"32767", "-32757", "32762", "-32753", "", "0"}},
};

TEST(CandidateTexts, FollowTheChainForDigitsAndOutsideValues) {
    for (const ChainRow& row : kChainRows) {
        SCOPED_TRACE(row.draw);
        EXPECT_EQ(CandidateTexts(row.draw), row.tried);
    }
    EXPECT_THROW(CandidateTexts("-32759"), OverflowError);  // 9 - V leaves the range
}

struct AssignRow {
    const char* name;
    std::string draw;
    std::string pool;
    std::string group;
    std::string pool_after;
    std::string group_after;
    bool message;  // "无法段组！" shown
};

const AssignRow kAssignRows[] = {
    {"first candidate", "1", "01245789", "", "0124579", "8", false},
    {"4 misses 5, takes 0", "4", "01236789", "", "1236789", "0", false},
    {"4 takes 5", "4", "01245789", "", "0124789", "5", false},
    {"9 misses 0, takes 5", "9", "12345678", "", "1234678", "5", false},
    {"nothing left", "2", "014589", "72", "014589", "72", true},
    {"unset C5 found first: nothing moves, no message", "20", "0123456789", "", "0123456789", "", false},
    {"two-digit candidate taken as a whole", "13", "0145678", "", "05678", "14", false},
    {"negative draw, two-digit first candidate", "-36", "01245789", "", "012789", "45", false},
    {"empty pool holds not even the unset C5", "20", "", "", "", "", true},
    {"empty pool, a digit", "1", "", "8", "", "8", true},
};

TEST(AssignDrawDigit, MovesTheFirstCandidateInThePool) {
    for (const AssignRow& row : kAssignRows) {
        SCOPED_TRACE(row.name);
        State state;
        state.DigitPool = row.pool;
        state.DrawGroup = row.group;
        MemoryUi ui;
        AssignDrawDigit(state, ui, row.draw);
        EXPECT_EQ(state.DigitPool, row.pool_after);
        EXPECT_EQ(state.DrawGroup, row.group_after);
        if (row.message) {
            EXPECT_EQ(ui.messages(), (std::vector<MemoryUi::Message>{{"无法段组！", "系统提示"}}));
        } else {
            EXPECT_TRUE(ui.messages().empty());
        }
    }
}

TEST(AssignDrawDigit, SuccessiveDrawsShareThePool) {
    State state;
    state.DigitPool = "01245789";
    MemoryUi ui;
    AssignDrawDigit(state, ui, "1");
    AssignDrawDigit(state, ui, "2");
    AssignDrawDigit(state, ui, "3");  // 6 went to the pair, so 4 is taken
    EXPECT_EQ(state.DrawGroup, "874");
    EXPECT_EQ(state.DigitPool, "01259");
    EXPECT_TRUE(ui.messages().empty());
}

TEST(AssignDrawDigit, ErrorsChangeNothing) {
    for (const char* draw : {"", "x", "-32759", "32768"}) {
        SCOPED_TRACE(draw);
        State state;
        state.DigitPool = "01245789";
        state.DrawGroup = "8";
        MemoryUi ui;
        EXPECT_ANY_THROW(AssignDrawDigit(state, ui, draw));
        EXPECT_EQ(state.DigitPool, "01245789");
        EXPECT_EQ(state.DrawGroup, "8");
        EXPECT_TRUE(ui.messages().empty());
    }
}

}  // namespace
