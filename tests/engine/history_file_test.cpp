// The saved history: its exact text, reading it back, and that a file cut short or
// changed anywhere is never taken for a good one.
#include "engine/history_file.h"

#include <gtest/gtest.h>

#include <string>
#include <variant>
#include <vector>

namespace {

using history::Draw;
using history::Fault;
using history::FaultKind;
using history::History;

// The checksums were worked with zlib's crc32, a separate implementation.
const std::string kSaved =
    "DuanZu-history 1\n"
    "2024001 123\n"
    "2024002 456\n"
    "998\n"
    "end 3 crc32 c7f95858\n";

const std::string kSavedEmpty =
    "DuanZu-history 1\n"
    "end 0 crc32 4663a402\n";

History Sample() {
    History history;
    history.draws = {{"2024001", {1, 2, 3}, 7}, {"2024002", {4, 5, 6}, 9}, {"", {9, 9, 8}, 12}};
    history.skipped = {{8, "期号"}};
    return history;
}

TEST(Crc32, GivesTheStandardCheckValue) {
    EXPECT_EQ(history::Crc32("123456789"), 0xCBF43926U);
    EXPECT_EQ(history::Crc32(""), 0U);
}

TEST(SavedText, HoldsFormatDrawsCountAndChecksum) {
    EXPECT_EQ(history::SavedText(Sample()), kSaved);
    EXPECT_EQ(history::SavedText(History{}), kSavedEmpty);
}

TEST(TextToSave, IsTheSavedTextOfAHistory) {
    auto saved = history::TextToSave(Sample());
    ASSERT_TRUE(std::holds_alternative<std::string>(saved));
    EXPECT_EQ(std::get<std::string>(saved), kSaved);
    auto empty = history::TextToSave(History{});
    ASSERT_TRUE(std::holds_alternative<std::string>(empty));
    EXPECT_EQ(std::get<std::string>(empty), kSavedEmpty);
}

// One draw whose period makes the saved text `size` bytes long: the header (17
// bytes), the period, " 123\n" and the closing line "end 1 crc32 xxxxxxxx\n" (21).
History OneDrawSavedAs(std::size_t size) {
    History history;
    history.draws = {{std::string(size - 43, '7'), {1, 2, 3}, 1}};
    return history;
}

// A history that a text within the limit gave can be longer than the limit once
// saved: it is refused before it is written, so that what was saved always loads.
TEST(TextToSave, HoldsTheSavedTextWithinSixteenMebibytes) {
    auto at_limit = history::TextToSave(OneDrawSavedAs(history::kMaxTextBytes));
    ASSERT_TRUE(std::holds_alternative<std::string>(at_limit));
    EXPECT_EQ(std::get<std::string>(at_limit).size(), history::kMaxTextBytes);
    auto loaded = history::LoadSaved(std::get<std::string>(at_limit));
    ASSERT_TRUE(std::holds_alternative<History>(loaded));
    EXPECT_EQ(std::get<History>(loaded).draws, OneDrawSavedAs(history::kMaxTextBytes).draws);

    // The period and draw alone, 16 MiB - 38 bytes, import; saved they would pass the limit.
    auto imported = history::Import(std::string(history::kMaxTextBytes - 42, '7') + " 123");
    ASSERT_TRUE(std::holds_alternative<History>(imported));
    Fault expected{FaultKind::SavedTooLong};
    expected.size = history::kMaxTextBytes + 1;
    auto over = history::TextToSave(std::get<History>(imported));
    ASSERT_TRUE(std::holds_alternative<Fault>(over));
    EXPECT_EQ(std::get<Fault>(over), expected);

    // Counted with many draws too: 100,000 lines of "2024001 123\n" and the count.
    History many;
    for (int n = 0; n < 100000; ++n) many.draws.push_back({std::to_string(1000000 + n), {1, 2, 3}, n + 1});
    auto saved = history::TextToSave(many);
    ASSERT_TRUE(std::holds_alternative<std::string>(saved));
    EXPECT_EQ(std::get<std::string>(saved).size(), 17U + 100000U * 12U + 26U);
}

TEST(LoadSaved, GivesTheDrawsAtTheLinesOfTheNormalisedText) {
    auto loaded = history::LoadSaved(kSaved);
    ASSERT_TRUE(std::holds_alternative<History>(loaded));
    EXPECT_EQ(std::get<History>(loaded).draws,
              (std::vector<Draw>{{"2024001", {1, 2, 3}, 1}, {"2024002", {4, 5, 6}, 2}, {"", {9, 9, 8}, 3}}));
    EXPECT_TRUE(std::get<History>(loaded).skipped.empty());

    auto empty = history::LoadSaved(kSavedEmpty);
    ASSERT_TRUE(std::holds_alternative<History>(empty));
    EXPECT_EQ(std::get<History>(empty), History{});
}

bool Damaged(std::string_view text) {
    auto loaded = history::LoadSaved(text);
    return std::holds_alternative<Fault>(loaded) && std::get<Fault>(loaded).kind == FaultKind::SavedDamaged;
}

TEST(LoadSaved, TakesNoFileCutShort) {
    for (std::size_t size = 0; size < kSaved.size(); ++size) {
        SCOPED_TRACE(size);
        EXPECT_TRUE(Damaged(kSaved.substr(0, size)));
    }
    for (std::size_t size = 0; size < kSavedEmpty.size(); ++size) {
        SCOPED_TRACE(size);
        EXPECT_TRUE(Damaged(kSavedEmpty.substr(0, size)));
    }
}

// Every byte changed to every other value: a digit of a draw, of the count or of the
// checksum, a line end, a letter of the format's name.
TEST(LoadSaved, TakesNoFileWithAnyByteChanged) {
    for (std::size_t at = 0; at < kSaved.size(); ++at) {
        for (int value = 0; value < 256; ++value) {
            std::string changed = kSaved;
            if (changed[at] == static_cast<char>(value)) continue;
            changed[at] = static_cast<char>(value);
            auto loaded = history::LoadSaved(changed);
            ASSERT_TRUE(std::holds_alternative<Fault>(loaded)) << "byte " << at << " changed to " << value;
        }
    }
}

struct DamageRow {
    const char* name;
    std::string text;
    FaultKind kind;
};

const DamageRow kDamageRows[] = {
    {"empty file", "", FaultKind::SavedDamaged},
    {"text after the last line", kSaved + "2024003 777\n", FaultKind::SavedDamaged},
    {"Windows line ends", "DuanZu-history 1\r\n2024001 123\r\n2024002 456\r\n998\r\nend 3 crc32 c7f95858\r\n",
     FaultKind::SavedDamaged},
    {"a draw left out, count and checksum kept", "DuanZu-history 1\n2024001 123\n2024002 456\nend 3 crc32 c7f95858\n",
     FaultKind::SavedDamaged},
    {"two draws swapped", "DuanZu-history 1\n2024002 456\n2024001 123\n998\nend 3 crc32 c7f95858\n",
     FaultKind::SavedDamaged},
    {"a pasted history, not a saved one", "2024001 123\n2024002 456\n", FaultKind::SavedDamaged},
    {"a later format version", "DuanZu-history 2\nsomething new\n", FaultKind::SavedVersion},
    {"a version that is no number", "DuanZu-history x\nend 0 crc32 4663a402\n", FaultKind::SavedDamaged},
};

TEST(LoadSaved, NamesADamagedFileAndAnotherVersion) {
    for (const DamageRow& row : kDamageRows) {
        SCOPED_TRACE(row.name);
        auto loaded = history::LoadSaved(row.text);
        ASSERT_TRUE(std::holds_alternative<Fault>(loaded));
        EXPECT_EQ(std::get<Fault>(loaded).kind, row.kind);
    }
}

}  // namespace
