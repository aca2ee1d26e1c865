// The kept history's promises over the in-memory files: nothing lost when a change
// is cut short at any step, every change under the lock, a consent that holds only
// for the history the user saw.
#include "window/kept_history.h"

#include <gtest/gtest.h>

#include <map>
#include <stdexcept>
#include <string>
#include <variant>

#include "adapters/memory/memory_ui.h"
#include "engine/history_file.h"
#include "tests/common/made_history.h"

namespace {

using Files = std::map<std::string, std::string, std::less<>>;

// The process is killed: the exception stands for the end of the program.
struct Killed : std::runtime_error {
    Killed() : std::runtime_error("killed") {}
};

// The in-memory files, killed before the change number `kill_at` (0 first) of
// Replace, Rename and Remove takes effect.
class KilledFiles : public MemoryKeptFiles {
  public:
    explicit KilledFiles(int kill_at) : kill_at_(kill_at) {}
    void Replace(std::string_view name, std::string_view bytes) override {
        Step();
        MemoryKeptFiles::Replace(name, bytes);
    }
    void Rename(std::string_view from, std::string_view to) override {
        Step();
        MemoryKeptFiles::Rename(from, to);
    }
    void Remove(std::string_view name) override {
        Step();
        MemoryKeptFiles::Remove(name);
    }
    int steps = 0;

  private:
    void Step() {
        if (steps++ == kill_at_) throw Killed();
    }
    int kill_at_;
};

std::string Saved(const history::History& history) { return history::SavedText(history); }

history::History Draws(int count, int seed, int first_period = 0) {
    history::History made = MadeHistory(count, seed);
    for (history::Draw& draw : made.draws) draw.period = std::to_string(std::stol(draw.period) + first_period);
    return made;
}

// Runs `change` (answering every question) on `start`, killed at each step in turn
// until it finishes; after each kill a fresh look must load, and the files must be
// one of the `allowed` states (history.txt, history.previous.txt; "" for none).
template <typename Change>
void KilledAtEveryStep(const Files& start, Change change,
                       const std::vector<std::pair<std::string, std::string>>& allowed) {
    for (int kill_at = 0;; ++kill_at) {
        SCOPED_TRACE("killed before step " + std::to_string(kill_at));
        KilledFiles files(kill_at);
        files.files = start;
        bool finished = false;
        try {
            kept::KeptHistory store(files);
            kept::Outcome outcome = change(store, std::nullopt);
            while (const auto* question = std::get_if<kept::Question>(&outcome)) {
                outcome = change(store, question->consent);
            }
            ASSERT_TRUE(std::holds_alternative<kept::Done>(outcome));
            finished = true;
        } catch (const Killed&) {
        }
        EXPECT_FALSE(files.locked) << "the lock goes with the process";
        MemoryKeptFiles after;
        after.files = files.files;
        const kept::Status status = kept::KeptHistory(after).Look();
        EXPECT_NE(status.standing, kept::Standing::Blocked);
        EXPECT_TRUE(status.set_aside.empty()) << "nothing was damaged";
        const std::pair<std::string, std::string> state = {after.files["history.txt"],
                                                           after.files["history.previous.txt"]};
        EXPECT_NE(std::find(allowed.begin(), allowed.end(), state), allowed.end())
            << "history.txt:\n"
            << state.first << "history.previous.txt:\n"
            << state.second;
        EXPECT_EQ(after.files.count("history.restoring.txt"), 0u);
        if (finished) {
            EXPECT_EQ(state, allowed.back()) << "the finished change";
            EXPECT_GT(kill_at, 0);
            return;
        }
    }
}

TEST(KeptHistory, AMergeCutShortLeavesTheOldHistoryOrTheNew) {
    const history::History old_draws = Draws(30, 1);
    const history::History earlier = Draws(3, 3);
    // The last 5 kept draws again and 5 new ones after them.
    history::History incoming;
    incoming.draws.assign(old_draws.draws.end() - 5, old_draws.draws.end());
    const history::History later = Draws(5, 2, 30);
    incoming.draws.insert(incoming.draws.end(), later.draws.begin(), later.draws.end());
    history::History merged = old_draws;
    merged.draws.insert(merged.draws.end(), later.draws.begin(), later.draws.end());
    const Files start = {{"history.txt", Saved(old_draws)}, {"history.previous.txt", Saved(earlier)}};
    KilledAtEveryStep(
        start, [&](kept::KeptHistory& store, auto consent) { return store.Keep(incoming, consent); },
        {{Saved(old_draws), Saved(earlier)}, {Saved(old_draws), Saved(old_draws)}, {Saved(merged), Saved(old_draws)}});
}

TEST(KeptHistory, ARestoreCutShortIsFinishedByTheNextLook) {
    const history::History now = Draws(20, 4);
    const history::History previous = Draws(12, 5);
    const Files start = {{"history.txt", Saved(now)}, {"history.previous.txt", Saved(previous)}};
    KilledAtEveryStep(start, [](kept::KeptHistory& store, auto consent) { return store.Restore(consent); },
                      {{Saved(now), Saved(previous)}, {Saved(previous), Saved(now)}});
}

TEST(KeptHistory, AForgetCutShortLosesNothing) {
    const history::History now = Draws(20, 6);
    const history::History previous = Draws(12, 7);
    const Files start = {{"history.txt", Saved(now)}, {"history.previous.txt", Saved(previous)}};
    KilledAtEveryStep(start, [](kept::KeptHistory& store, auto consent) { return store.Forget(consent); },
                      {{Saved(now), Saved(previous)}, {Saved(now), Saved(now)}, {"", Saved(now)}});
}

// Every look and change takes the lock once and gives it back; what was agreed to
// for one kept history is asked again when another copy changed it meanwhile.
TEST(KeptHistory, AConsentHoldsOnlyForTheHistoryTheUserSaw) {
    MemoryKeptFiles files;
    files.files["history.txt"] = Saved(Draws(8, 8));
    kept::KeptHistory store(files);
    history::History without_periods = Draws(2, 9);
    for (history::Draw& draw : without_periods.draws) draw.period.clear();

    const kept::Outcome asked = store.Keep(without_periods);
    ASSERT_TRUE(std::holds_alternative<kept::Question>(asked));
    EXPECT_EQ(files.locks_taken, 1);
    EXPECT_FALSE(files.locked);

    files.files["history.txt"] = Saved(Draws(9, 8));  // another copy added a draw
    const kept::Outcome again = store.Keep(without_periods, std::get<kept::Question>(asked).consent);
    ASSERT_TRUE(std::holds_alternative<kept::Question>(again)) << "asked afresh";
    EXPECT_NE(std::get<kept::Question>(again).text.find("保存的 9 期"), std::string::npos);

    const kept::Outcome done = store.Keep(without_periods, std::get<kept::Question>(again).consent);
    ASSERT_TRUE(std::holds_alternative<kept::Done>(done));
    EXPECT_EQ(files.files["history.txt"], Saved(without_periods));
    EXPECT_EQ(files.files["history.previous.txt"], Saved(Draws(9, 8)));
    EXPECT_EQ(files.locks_taken, 3);
}

// Set-aside files are numbered after those there are, and only they are offered.
TEST(KeptHistory, SetAsideFilesAreNumberedOnAndListedInOrder) {
    MemoryKeptFiles files;
    files.files = {{"history.txt", "torn"},
                   {"history.damaged-1.txt", "a"},
                   {"history.damaged-10.txt", "b"},
                   {"history.damaged-02.txt", "not ours"},
                   {"history.previous.txt", Saved(Draws(1, 1))}};
    kept::KeptHistory store(files);
    const kept::Status status = store.Look();
    EXPECT_EQ(status.standing, kept::Standing::Empty);
    EXPECT_EQ(status.set_aside, "history.damaged-11.txt");
    EXPECT_EQ(files.files["history.damaged-11.txt"], "torn");
    EXPECT_EQ(store.SetAsideFiles(),
              (std::vector<std::string>{"history.damaged-1.txt", "history.damaged-10.txt", "history.damaged-11.txt"}));
    EXPECT_EQ(store.ReadSetAside("history.previous.txt"), std::nullopt);
}

// The kept file stays within what the next start reads: a merge past the limit of
// draws changes nothing and says why.
TEST(KeptHistory, AMergePastTheLimitIsRefused) {
    MemoryKeptFiles files;
    files.files["history.txt"] = Saved(Draws(static_cast<int>(history::kMaxDraws), 10));
    kept::KeptHistory store(files);
    const kept::Outcome outcome = store.Keep(Draws(1, 11, static_cast<int>(history::kMaxDraws)));
    ASSERT_TRUE(std::holds_alternative<kept::Refused>(outcome));
    EXPECT_EQ(std::get<kept::Refused>(outcome).sentence,
              "没有保存：合并后有 100001 期，最多保存 100000 期；保存的历史没有改变。");
    EXPECT_EQ(files.files.count("history.previous.txt"), 0u);
}

}  // namespace
