// The grouping state's rules: pool removal, complement pairs, the sum and its pair,
// the candidate chain, the draw-digit assignment and the cut-group line.
#include "engine/windows_db.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <optional>
#include <string>

#include "tests/common/worked_runs.h"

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

// The text is removed as a whole substring, not digit by digit, so "31" removes nothing from
// "01345689". Removal does not overlap: in "1112111", "11" goes at the start, and "11" goes again
// after the "12", leaving "121".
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

// A default state holds an empty pool, pair and group, with the tail at zero.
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
        // For tail 3, low is '3' and high is '6', so the pair is "36". Removing "3" and then "6"
        // from the full pool leaves "01245789".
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
    // Six candidate texts in the order they are tried; the fifth is "" where C5 is unset.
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
    // 9 - (-32759) is 32768, one past the 16-bit maximum. "-32758" gives 32767, which is still
    // accepted.
    EXPECT_THROW(CandidateTexts("-32759"), OverflowError);  // 9 - V leaves the range
}

enum class Failure { None, Conversion, Overflow };

struct PairRow {
    const char* name;
    WindowsDB::Draw draw;
    Failure failure;
    // The quantity that the thrown error reports; this is compared only for failing rows.
    Quantity which = Quantity::Unnamed;  // the number the error names
    SmallInt tail = 0;
    std::string pair = {};
    // A negative sum pairs the last digit of its magnitude: -5 gives tail 5 and pair "45", and
    // -32768 gives tail 8 and pair "18".
    std::string pool = {};  // after a full pool lost the pair
};

// The second digit is converted first, then the first, their sum checked, then the
// third: the first failure in that order is the one reported.
const PairRow kPairRows[] = {
    {"tail of a positive sum", {"1", "2", "3"}, Failure::None, Quantity::Unnamed, 6, "36", "01245789"},
    {"tail of a negative sum", {"-5", "0", "0"}, Failure::None, Quantity::Unnamed, 5, "45", "01236789"},
    {"smallest sum", {"-32768", "0", "0"}, Failure::None, Quantity::Unnamed, 8, "18", "02345679"},
    {"second converted before first", {"x", "y", "z"}, Failure::Conversion, Quantity::SecondDraw},
    {"first before third", {"x", "2", "z"}, Failure::Conversion, Quantity::FirstDraw},
    {"first sum before third", {"32767", "1", "z"}, Failure::Overflow, Quantity::DrawSum},
    {"third", {"1", "2", ""}, Failure::Conversion, Quantity::ThirdDraw},
    {"whole sum", {"32767", "0", "1"}, Failure::Overflow, Quantity::DrawSum},
    {"a number out of range", {"1", "40000", "1"}, Failure::Overflow, Quantity::SecondDraw},
};

TEST(TakeComplementPair, PairsTheSumsTailOrNamesTheFirstBadNumber) {
    for (const PairRow& row : kPairRows) {
        SCOPED_TRACE(row.name);
        // The state starts from values that are not the defaults, so the failure branch can show
        // that nothing was touched. The success rows expect the new pair to replace "09" and to be
        // removed from the full pool.
        State state{std::string(WindowsDB::kFullPool), "09", "", 9};  // as a run with tail 9 left it
        std::optional<Quantity> which;
        Failure failure = Failure::None;
        try {
            WindowsDB::TakeComplementPair(state, row.draw);
        } catch (const ConversionError& error) {
            failure = Failure::Conversion;
            which = error.Which();
        } catch (const OverflowError& error) {
            failure = Failure::Overflow;
            which = error.Which();
        }
        EXPECT_EQ(failure, row.failure);
        if (row.failure == Failure::None) {
            EXPECT_EQ(state.SumTail, row.tail);
            EXPECT_EQ(state.PairText, row.pair);
            EXPECT_EQ(state.DigitPool, row.pool);
        } else {
            EXPECT_EQ(which, row.which);
            EXPECT_EQ(state.SumTail, 9) << "a failure changes nothing";
            EXPECT_EQ(state.PairText, "09");
            EXPECT_EQ(state.DigitPool, WindowsDB::kFullPool);
        }
    }
}

struct AssignRow {
    const char* name;
    std::string draw;
    std::string pool;
    std::string group;
    std::string pool_after;
    std::string group_after;
    // false means that no candidate is in the pool; the pool and the group are then left as they
    // were.
    bool found;  // false: no candidate, the caller shows "无法段组！"
};

// "4 misses 5, takes 0": the candidates of draw 4 start with 5 and then 0, and 5 is absent from
// the pool. For draw 20, the unset C5 ("") is found in any non-empty pool, so the call succeeds
// without moving anything. For draw 13, "-4" is absent, and "14" is a substring of "0145678", so
// it moves as a whole and leaves "05678".
const AssignRow kAssignRows[] = {
    {"first candidate", "1", "01245789", "", "0124579", "8", true},
    {"4 misses 5, takes 0", "4", "01236789", "", "1236789", "0", true},
    {"4 takes 5", "4", "01245789", "", "0124789", "5", true},
    {"9 misses 0, takes 5", "9", "12345678", "", "1234678", "5", true},
    {"nothing left", "2", "014589", "72", "014589", "72", false},
    {"unset C5 found first: nothing moves, no message", "20", "0123456789", "", "0123456789", "", true},
    {"two-digit candidate taken as a whole", "13", "0145678", "", "05678", "14", true},
    {"negative draw, two-digit first candidate", "-36", "01245789", "", "012789", "45", true},
    {"empty pool holds not even the unset C5", "20", "", "", "", "", false},
    {"empty pool, a digit", "1", "", "8", "", "8", false},
};

TEST(AssignDrawDigit, MovesTheFirstCandidateInThePool) {
    for (const AssignRow& row : kAssignRows) {
        SCOPED_TRACE(row.name);
        State state;
        state.DigitPool = row.pool;
        state.DrawGroup = row.group;
        EXPECT_EQ(AssignDrawDigit(state, row.draw), row.found);
        EXPECT_EQ(state.DigitPool, row.pool_after);
        EXPECT_EQ(state.DrawGroup, row.group_after);
    }
}

// Draw 1 moves 8, and draw 2 moves 7. Draw 3 tries 6 first, but 6 is missing, so 4 moves. The line
// is "-", the group, "-", the pool.
TEST(AssignDrawDigit, SuccessiveDrawsShareThePool) {
    State state;
    state.DigitPool = "01245789";
    EXPECT_TRUE(AssignDrawDigit(state, "1"));
    EXPECT_TRUE(AssignDrawDigit(state, "2"));
    EXPECT_TRUE(AssignDrawDigit(state, "3"));  // 6 went to the pair, so 4 is taken
    EXPECT_EQ(state.DrawGroup, "874");
    EXPECT_EQ(state.DigitPool, "01259");
    EXPECT_EQ(WindowsDB::CutGroupLine(state), "-874-01259");
}

TEST(AssignDrawDigit, ErrorsChangeNothing) {
    const struct {
        const char* draw;
        // For "", "x" and "32768" the expected calculation is empty; only "-32759" fails on an
        // operation, 9 - V.
        Failure failure;
        std::string calculation;  // of an overflow
    } rows[] = {
        {"", Failure::Conversion, ""},
        {"x", Failure::Conversion, ""},
        {"-32759", Failure::Overflow, "9 - (-32759)"},
        {"32768", Failure::Overflow, ""},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.draw);
        State state;
        state.DigitPool = "01245789";
        state.DrawGroup = "8";
        Failure failure = Failure::None;
        try {
            // The result is discarded; only a thrown error and the unchanged state are checked.
            // The error must name the quantity that was passed in.
            static_cast<void>(AssignDrawDigit(state, row.draw, Quantity::SecondDraw));
        } catch (const ConversionError& error) {
            failure = Failure::Conversion;
            EXPECT_EQ(error.Which(), Quantity::SecondDraw);
        } catch (const OverflowError& error) {
            failure = Failure::Overflow;
            EXPECT_EQ(error.Which(), Quantity::SecondDraw);
            EXPECT_EQ(error.Text(), row.draw);
            EXPECT_EQ(error.Calculation(), row.calculation);
        }
        EXPECT_EQ(failure, row.failure);
        EXPECT_EQ(state.DigitPool, "01245789");
        EXPECT_EQ(state.DrawGroup, "8");
    }
}

}  // namespace

// A run on a state of its own gives each hand-worked draw's line and tells which
// draw digits found no candidate.
TEST(CutGroupOf, WorksTheWholeRunOnAFreshState) {
    for (const WorkedRun& run : kWorkedRuns) {
        SCOPED_TRACE(run.name);
        const WindowsDB::CutGroup result = WindowsDB::CutGroupOf(run.draw);
        EXPECT_EQ(result.line, run.line);
        // A run counts as complete exactly when the hand-worked run reached no message, that is,
        // when group_at_message is empty.
        EXPECT_EQ(result.Complete(), run.group_at_message.empty());
    }
    const WindowsDB::CutGroup two_two_two = WindowsDB::CutGroupOf({"2", "2", "2"});
    // For draws 2, 2, 2, only the third draw digit finds no candidate in the pool that the first
    // two have left.
    EXPECT_EQ(two_two_two.without_candidate, (std::array<bool, 3>{false, false, true}));
    // An empty second draw aborts the whole run with ConversionError instead of returning a line.
    EXPECT_THROW(WindowsDB::CutGroupOf({"1", "", "3"}), ConversionError);
}
