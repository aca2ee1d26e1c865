// The Qt program's kept files: read back as written, and a save killed at any
// moment leaves the old history or the new one whole, never a mix.
#include "adapters/qt/qt_kept_files.h"

#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QTemporaryDir>

#include <string>
#include <variant>

#include "engine/history_file.h"
#include "tests/common/made_history.h"

namespace {

TEST(QtKeptFiles, WritesReadsSetsAsideAndRemoves) {
    QTemporaryDir folder;
    ASSERT_TRUE(folder.isValid());
    QtKeptFiles kept(folder.path() + QStringLiteral("/data"));  // made by the first write
    EXPECT_EQ(kept.Read("history"), std::nullopt);
    kept.Write("history", "one");
    kept.Write("history", "two");
    EXPECT_EQ(kept.Read("history"), "two");
    EXPECT_EQ(QDir(folder.path() + QStringLiteral("/data")).entryList(QDir::Files),
              QStringList{QStringLiteral("history.txt")})
        << "no temporary file left behind";

    const std::string aside = kept.SetAside("history");
    EXPECT_EQ(aside, (folder.path() + QStringLiteral("/data/history.damaged-1.txt")).toStdString());
    EXPECT_EQ(kept.Read("history"), std::nullopt);
    kept.Write("history", "three");
    EXPECT_EQ(kept.SetAside("history"), (folder.path() + QStringLiteral("/data/history.damaged-2.txt")).toStdString());
    kept.Write("history", "four");
    kept.Remove("history");
    kept.Remove("history");  // nothing there: nothing to do
    EXPECT_EQ(kept.Read("history"), std::nullopt);
}

TEST(QtKeptFiles, AFolderThatCannotBeMadeFailsTheWriteAndKeepsNothingHalf) {
    QTemporaryDir folder;
    QFile blocker(folder.path() + QStringLiteral("/data"));  // a file where the folder should be
    ASSERT_TRUE(blocker.open(QIODevice::WriteOnly));
    blocker.close();
    QtKeptFiles kept(folder.path() + QStringLiteral("/data"));
    EXPECT_THROW(kept.Write("history", "x"), std::runtime_error);
}

// A child process saves the new history over the old one and is killed after a
// delay that walks through the whole save, from before its first byte to after
// its rename, the last one let finish. Each time, what is kept must read back as
// the old history or the new.
TEST(QtKeptFiles, ASaveKilledAtAnyMomentLeavesTheOldOrTheNewHistory) {
    QTemporaryDir folder;
    const QString path = folder.path();
    const std::string old_text = history::SavedText(MadeHistory(20000, 1));
    const std::string new_text = history::SavedText(MadeHistory(60000, 2));

    QElapsedTimer timer;
    timer.start();
    QtKeptFiles(path).Write("history", new_text);
    const qint64 save_ns = std::max<qint64>(timer.nsecsElapsed(), 1000000);

    constexpr int kKills = 60;
    int saw_old = 0;
    int saw_new = 0;
    for (int kill_at = 0; kill_at <= kKills; ++kill_at) {
        QtKeptFiles(path).Write("history", old_text);
        const pid_t child = fork();
        ASSERT_GE(child, 0);
        if (child == 0) {
            try {
                QtKeptFiles(path).Write("history", new_text);
            } catch (...) {
                _exit(2);
            }
            _exit(0);
        }
        // From the start to one and a half times the save's length.
        const qint64 delay_ns = save_ns * 3 / 2 * kill_at / kKills;
        timespec pause{static_cast<time_t>(delay_ns / 1000000000), static_cast<long>(delay_ns % 1000000000)};
        nanosleep(&pause, nullptr);
        // The last child is let finish: on a loaded machine the schedule alone
        // may never reach past the rename.
        if (kill_at < kKills) kill(child, SIGKILL);
        int status = 0;
        waitpid(child, &status, 0);

        const std::optional<std::string> kept = QtKeptFiles(path).Read("history");
        ASSERT_TRUE(kept.has_value()) << "killed after " << delay_ns << " ns";
        const auto loaded = history::LoadSaved(*kept);
        ASSERT_TRUE(std::holds_alternative<history::History>(loaded)) << "killed after " << delay_ns << " ns";
        ASSERT_TRUE(*kept == old_text || *kept == new_text) << "killed after " << delay_ns << " ns";
        (*kept == old_text ? saw_old : saw_new) += 1;
    }
    // Both outcomes seen: the kills did fall before and after the rename.
    EXPECT_GT(saw_old, 0);
    EXPECT_GT(saw_new, 0);
}

}  // namespace
