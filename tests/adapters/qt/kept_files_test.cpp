// The Qt program's kept files on disk, with Qt Core alone as duanzu-cli has it: the
// data folder, the file steps, the lock between processes, and the kept history's
// changes (a merge, a restore, a forget) killed at any moment, or run by two
// processes at once, never losing a whole history.
#include "adapters/qt/qt_kept_files.h"

#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QTemporaryDir>

#include <algorithm>
#include <cstdio>
#include <functional>
#include <optional>
#include <ostream>
#include <string>
#include <utility>
#include <variant>
#include <vector>

#include "engine/history_file.h"
#include "tests/common/made_history.h"
#include "window/kept_history.h"

namespace {

using std::chrono::milliseconds;

// The draws from..to-1 of the made history of seed 1: slices of one history, so
// that any two merge without a conflict.
history::History Draws(int from, int to) {
    history::History made = MadeHistory(to, 1);
    made.draws.erase(made.draws.begin(), made.draws.begin() + from);
    return made;
}

std::vector<std::string> Sorted(std::vector<std::string> names) {
    std::sort(names.begin(), names.end());
    return names;
}

// A child process that runs `body` and ends with its exit code, never returning
// into the test.
pid_t Child(const std::function<int()>& body) {
    const pid_t child = fork();
    if (child != 0) return child;
    int code = 4;
    try {
        code = body();
    } catch (...) {
        code = 2;
    }
    _exit(code);
}

int ExitCodeOf(pid_t child) {
    int status = 0;
    waitpid(child, &status, 0);
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

// A change of the kept history as the window makes it: asked, and agreed to.
using Change = std::function<kept::Outcome(kept::KeptHistory&, std::optional<std::uint32_t>)>;

bool Agreed(kept::KeptHistory& kept, const Change& change) {
    kept::Outcome outcome = change(kept, std::nullopt);
    if (const auto* question = std::get_if<kept::Question>(&outcome)) outcome = change(kept, question->consent);
    return std::holds_alternative<kept::Done>(outcome);
}

TEST(QtKeptFiles, ReplacesReadsRenamesAndRemovesFilesInItsFolder) {
    QTemporaryDir folder;
    ASSERT_TRUE(folder.isValid());
    const QString data = folder.path() + QStringLiteral("/data");
    QtKeptFiles kept(data);  // the folder is made by the first lock or replace
    EXPECT_EQ(kept.Where(), data.toStdString());
    EXPECT_EQ(kept.Names(), std::vector<std::string>{});
    EXPECT_EQ(kept.Read("history.txt"), std::nullopt);
    kept.Replace("history.txt", "one");
    kept.Replace("history.txt", "two");
    EXPECT_EQ(kept.Read("history.txt"), "two");
    EXPECT_EQ(kept.Names(), std::vector<std::string>{"history.txt"}) << "no temporary file left behind";

    kept.Rename("history.txt", "history.damaged-1.txt");
    EXPECT_EQ(kept.Read("history.txt"), std::nullopt);
    EXPECT_EQ(kept.Read("history.damaged-1.txt"), "two");
    kept.Replace("history.txt", "three");
    EXPECT_THROW(kept.Rename("history.txt", "history.damaged-1.txt"), std::runtime_error) << "the name is taken";
    EXPECT_THROW(kept.Rename("history.previous.txt", "history.damaged-2.txt"), std::runtime_error) << "no such file";
    EXPECT_EQ(kept.Read("history.damaged-1.txt"), "two");
    EXPECT_EQ(kept.Read("history.txt"), "three");

    kept.Remove("history.txt");
    kept.Remove("history.txt");  // nothing there: nothing to do
    EXPECT_EQ(Sorted(kept.Names()), std::vector<std::string>{"history.damaged-1.txt"});

    // A save killed between its temporary file and the rename leaves the temporary
    // file, which goes once the lock is taken; a file of another name stays.
    for (const char* name : {"/history.txt.Ab12Cd", "/history.previous.txt.x9Y8z7", "/notes.txt.old"}) {
        QFile file(data + QString::fromUtf8(name));
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    }
    {
        const auto lock = kept.TakeLock();
        EXPECT_EQ(Sorted(kept.Names()),
                  (std::vector<std::string>{"history.damaged-1.txt", "history.lock", "notes.txt.old"}));
    }
    EXPECT_EQ(Sorted(kept.Names()), (std::vector<std::string>{"history.damaged-1.txt", "notes.txt.old"}))
        << "the lock is gone";
}

TEST(QtKeptFiles, AFolderThatCannotBeMadeFailsInWordsAndKeepsNothingHalf) {
    QTemporaryDir folder;
    QFile blocker(folder.path() + QStringLiteral("/data"));  // a file where the folder should be
    ASSERT_TRUE(blocker.open(QIODevice::WriteOnly));
    blocker.close();
    QtKeptFiles kept(folder.path() + QStringLiteral("/data"));
    for (const auto& [step, run] : std::vector<std::pair<const char*, std::function<void()>>>{
             {"lock", [&] { kept.TakeLock(); }}, {"replace", [&] { kept.Replace("history.txt", "x"); }}}) {
        try {
            run();
            ADD_FAILURE() << step << " did not fail";
        } catch (const std::runtime_error& error) {
            EXPECT_EQ(std::string(error.what()), "无法建立保存历史的文件夹“" +
                                                     (folder.path() + QStringLiteral("/data")).toStdString() +
                                                     "”：没有权限，或者那里已经有同名的文件")
                << step;
        }
    }
    EXPECT_EQ(QDir(folder.path()).entryList(QDir::Files), QStringList{QStringLiteral("data")});
}

// The folder that the window and the command line share, worked out from the
// environment alone.
TEST(QtKeptFiles, TheDataFolderIsUnderXdgDataHomeElseUnderLocalShare) {
    const QByteArray home = qgetenv("HOME");
    const QByteArray data_home = qgetenv("XDG_DATA_HOME");
    qputenv("XDG_DATA_HOME", "/srv/someone/data");
    EXPECT_EQ(DataFolder().toStdString(), "/srv/someone/data/duanzu");
    qunsetenv("XDG_DATA_HOME");
    qputenv("HOME", "/home/someone");
    EXPECT_EQ(DataFolder().toStdString(), "/home/someone/.local/share/duanzu");
    qputenv("HOME", home);
    if (!data_home.isNull()) qputenv("XDG_DATA_HOME", data_home);
}

// Another process holds the lock: the wait ends in a sentence, nothing changed. Once
// that process is killed (and whether or not its parent has reaped it yet), its lock
// file holds up the next one for no more than a moment.
TEST(QtKeptFiles, ALockHeldElsewhereWaitsThenSaysSoAndAKilledHoldersLockIsTakenOver) {
    for (const bool reaped : {true, false}) {
        QTemporaryDir folder;
        int ready[2];
        ASSERT_EQ(pipe(ready), 0);
        const pid_t holder = Child([&] {
            QtKeptFiles files(folder.path());
            const auto lock = files.TakeLock();
            const char held = 1;
            if (write(ready[1], &held, 1) != 1) return 3;
            pause();  // until killed
            return 0;
        });
        char held = 0;
        ASSERT_EQ(read(ready[0], &held, 1), 1);
        close(ready[0]);
        close(ready[1]);

        QtKeptFiles waiting(folder.path(), milliseconds(600));
        QElapsedTimer timer;
        timer.start();
        try {
            waiting.TakeLock();
            ADD_FAILURE() << "took a lock that another process holds";
        } catch (const std::runtime_error& error) {
            EXPECT_EQ(std::string(error.what()),
                      "另一个 DuanZu 程序正在改动保存的历史，等了 1 秒还没有改完；保存的历史没有改变，请稍后再试。");
        }
        EXPECT_GE(timer.elapsed(), 600);

        kill(holder, SIGKILL);
        if (reaped) ExitCodeOf(holder);
        timer.restart();
        EXPECT_NO_THROW(QtKeptFiles(folder.path()).TakeLock());
        const qint64 took = timer.elapsed();
        if (!reaped) ExitCodeOf(holder);
        std::printf("the lock of a killed process (%s) taken over after %lld ms\n", reaped ? "reaped" : "a zombie",
                    static_cast<long long>(took));
        EXPECT_LT(took, 3000);
    }
}

// A change killed at any moment, from before its first step to after its last: a
// child process makes it and is killed after a delay that walks through the whole
// change. Each time the next look takes the lock at once, loads, sets nothing
// aside, and finds the kept history and its previous version as they were before
// the change, as it leaves them, or (a merge or forget cut after its first write)
// the history as it was with the previous version already the present one.
struct KilledChange {
    const char* name;
    std::optional<history::History> history;  // the files before: nothing is none
    std::optional<history::History> previous;
    Change change;
    // (history, previous) after the look: the first as before, the last as done.
    std::vector<std::pair<std::optional<history::History>, std::optional<history::History>>> allowed;
};

// The row by its name, in the test's listing and its failures.
void PrintTo(const KilledChange& row, std::ostream* out) { *out << row.name; }

std::optional<std::string> SavedOf(const std::optional<history::History>& history) {
    if (!history) return std::nullopt;
    return history::SavedText(*history);
}

void Lay(const QString& folder, const KilledChange& row) {
    QDir(folder).removeRecursively();
    QtKeptFiles files(folder);
    if (auto saved = SavedOf(row.history)) files.Replace(kept::kHistoryFile, *saved);
    if (auto saved = SavedOf(row.previous)) files.Replace(kept::kPreviousFile, *saved);
}

class QtKilledChange : public testing::TestWithParam<KilledChange> {};

TEST_P(QtKilledChange, LeavesTheOldOrTheNewHistoryAndThePreviousVersionWhole) {
    const KilledChange& row = GetParam();
    QTemporaryDir folder;
    const QString path = folder.path() + QStringLiteral("/duanzu");

    // The change's length as a child process makes it, from the fork to its end.
    Lay(path, row);
    QElapsedTimer timer;
    timer.start();
    const auto make_change = [&] {
        QtKeptFiles files(path);
        kept::KeptHistory kept(files);
        return Agreed(kept, row.change) ? 0 : 3;
    };
    ASSERT_EQ(ExitCodeOf(Child(make_change)), 0);
    const qint64 change_ns = std::max<qint64>(timer.nsecsElapsed(), 1000000);

    std::vector<std::pair<std::optional<std::string>, std::optional<std::string>>> allowed;
    for (const auto& [history, previous] : row.allowed) allowed.emplace_back(SavedOf(history), SavedOf(previous));
    std::vector<int> seen(allowed.size());
    qint64 slowest_look = 0;
    constexpr int kKills = 60;
    for (int kill_at = 0; kill_at <= kKills; ++kill_at) {
        Lay(path, row);
        const pid_t child = Child(make_change);
        // From the start to one and a half times the change's length.
        const qint64 delay_ns = change_ns * 3 / 2 * kill_at / kKills;
        timespec pause{static_cast<time_t>(delay_ns / 1000000000), static_cast<long>(delay_ns % 1000000000)};
        nanosleep(&pause, nullptr);
        // The last child is let finish: on a loaded machine the schedule alone
        // may never reach past the change's end.
        if (kill_at < kKills) kill(child, SIGKILL);
        const int code = ExitCodeOf(child);
        ASSERT_TRUE(code == -1 || code == 0) << "the change failed with " << code;

        QtKeptFiles files(path);
        kept::KeptHistory kept(files);
        timer.restart();
        const kept::Status status = kept.Look();
        slowest_look = std::max(slowest_look, timer.elapsed());
        const std::string when = "killed after " + std::to_string(delay_ns) + " ns";
        ASSERT_TRUE(status.standing == kept::Standing::Kept || status.standing == kept::Standing::Empty)
            << when << ": " << status.sentence;
        ASSERT_EQ(status.set_aside, "") << when;
        const auto now = std::make_pair(files.Read(kept::kHistoryFile), files.Read(kept::kPreviousFile));
        const auto found = std::find(allowed.begin(), allowed.end(), now);
        ASSERT_NE(found, allowed.end()) << when << ": the files are in none of the allowed states";
        ++seen[static_cast<std::size_t>(found - allowed.begin())];
        // Nothing else is left: no temporary file, lock, or file of a restore.
        std::vector<std::string> expected_names;
        if (now.first) expected_names.push_back(std::string(kept::kHistoryFile));
        if (now.second) expected_names.push_back(std::string(kept::kPreviousFile));
        ASSERT_EQ(Sorted(files.Names()), Sorted(expected_names)) << when;
    }
    std::printf(
        "%s: %lld µs a change; kills left it as before %d, as done %d, between %d times; slowest look %lld "
        "ms\n",
        row.name, static_cast<long long>(change_ns / 1000), seen.front(), seen.back(),
        kKills + 1 - seen.front() - seen.back(), static_cast<long long>(slowest_look));
    // Both ends seen: the kills did fall before and after the change.
    EXPECT_GT(seen.front(), 0);
    EXPECT_GT(seen.back(), 0);
    // A lock file that a killed process had made but not yet written its id into
    // is taken over once it is older than the stale time.
    EXPECT_LT(slowest_look, QtKeptFiles::kStaleLock.count() + 3000) << "a look waited too long for a killed process";
}

std::vector<KilledChange> KilledChanges() {
    const history::History kept = Draws(0, 10000);
    const history::History earlier = Draws(0, 5000);
    const history::History merged = Draws(0, 30000);
    return {
        {"Merge",
         kept,
         earlier,
         [](kept::KeptHistory& history, std::optional<std::uint32_t> consent) {
             return history.Keep(Draws(5000, 30000), consent);
         },
         {{kept, earlier}, {kept, kept}, {merged, kept}}},
        {"Restore",
         merged,
         kept,
         [](kept::KeptHistory& history, std::optional<std::uint32_t> consent) { return history.Restore(consent); },
         {{merged, kept}, {kept, merged}}},
        {"Forget",
         kept,
         earlier,
         [](kept::KeptHistory& history, std::optional<std::uint32_t> consent) { return history.Forget(consent); },
         {{kept, earlier}, {kept, kept}, {std::nullopt, kept}}},
    };
}

INSTANTIATE_TEST_SUITE_P(QtKeptFiles, QtKilledChange, testing::ValuesIn(KilledChanges()),
                         [](const testing::TestParamInfo<KilledChange>& info) { return info.param.name; });

// Two processes each merge their own draws, a few at a time, many times over and
// at the same time: every draw of both is kept, and the previous version loads.
TEST(QtKeptFiles, TwoProcessesMergingAtOnceKeepTheUnion) {
    QTemporaryDir folder;
    constexpr int kDraws = 1200;
    constexpr int kBatch = 40;  // of which each process takes every other draw
    QElapsedTimer timer;
    timer.start();
    std::vector<pid_t> children;
    for (int own = 0; own < 2; ++own) {
        children.push_back(Child([&, own] {
            QtKeptFiles files(folder.path());
            kept::KeptHistory kept(files);
            for (int from = 0; from < kDraws; from += kBatch) {
                history::History mine = Draws(from, from + kBatch);
                std::erase_if(mine.draws,
                              [&](const history::Draw& draw) { return (std::stoi(draw.period) - 2000000) % 2 != own; });
                if (!std::holds_alternative<kept::Done>(kept.Keep(mine))) return 3;
            }
            return 0;
        }));
    }
    for (const pid_t child : children) EXPECT_EQ(ExitCodeOf(child), 0);
    std::printf("two processes made %d merges in %lld ms\n", 2 * kDraws / kBatch,
                static_cast<long long>(timer.elapsed()));

    QtKeptFiles files(folder.path());
    const kept::Status status = kept::KeptHistory(files).Look();
    ASSERT_EQ(status.standing, kept::Standing::Kept) << status.sentence;
    EXPECT_EQ(status.history.draws.size(), std::size_t{kDraws});
    EXPECT_TRUE(history::SameDraws(status.history, Draws(0, kDraws)));
    const std::optional<std::string> previous = files.Read(kept::kPreviousFile);
    ASSERT_TRUE(previous.has_value());
    const auto loaded = history::LoadSaved(*previous);
    ASSERT_TRUE(std::holds_alternative<history::History>(loaded));
    EXPECT_LT(std::get<history::History>(loaded).draws.size(), std::size_t{kDraws});
}

}  // namespace
