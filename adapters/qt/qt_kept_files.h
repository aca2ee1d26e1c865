// The files DuanZu keeps between runs on Linux, in one data folder that the window
// and the command line share, with Qt Core alone: each replaced whole with QSaveFile,
// the lock a QLockFile beside them, and other processes' changes noticed.
#pragma once

#include <QString>
#include <chrono>
#include <cstddef>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "window/port.h"

class QFileSystemWatcher;
class QTimer;

// The folder every DuanZu program of this user keeps its files in:
// $XDG_DATA_HOME/duanzu, else ~/.local/share/duanzu. Needs no QCoreApplication.
QString DataFolder();

class QtKeptFiles : public KeptFiles {
  public:
    // How long TakeLock waits for another process to let go of the lock.
    static constexpr std::chrono::milliseconds kLockWait{10000};
    // A lock file older than this whose process is gone, or whose process id now
    // belongs to another program of the same name, is taken over. One whose process
    // has ended on this host is taken over at once.
    static constexpr std::chrono::milliseconds kStaleLock{3000};
    // The name of the lock file in the folder.
    static constexpr std::string_view kLockName = "history.lock";

    // Keeps its files in `folder`, made when the lock is first taken.
    explicit QtKeptFiles(QString folder, std::chrono::milliseconds lock_wait = kLockWait);
    ~QtKeptFiles() override;
    QtKeptFiles(const QtKeptFiles&) = delete;
    QtKeptFiles& operator=(const QtKeptFiles&) = delete;

    // The folder's path, as the user types it.
    std::string Where() const override;
    // Makes the folder, then waits up to the lock wait for the lock file. Once held,
    // temporary files that a killed save left behind are removed. Throws, in
    // Chinese, when another process still holds the lock or the folder cannot be made.
    std::unique_ptr<Lock> TakeLock() override;
    // The folder's files; nothing when there is no folder yet.
    std::vector<std::string> Names() override;
    std::optional<std::string> Read(std::string_view name) override;
    // QSaveFile writes a temporary file beside the kept one, flushes it to the disk
    // and renames it over the old one only once every byte is there: a crash, a kill
    // or a full disk leaves the old file whole.
    void Replace(std::string_view name, std::string_view bytes) override;
    // QFile::rename, which refuses a `to` that is there.
    void Rename(std::string_view from, std::string_view to) override;
    void Remove(std::string_view name) override;

    // From now on calls `changed`, from the event loop, when another process (or
    // another QtKeptFiles) has changed one of the files this one read or wrote since
    // it last did so; this object's own changes are not reported. The folder is
    // watched from the first TakeLock, when it exists.
    void WatchOthers(std::function<void()> changed);

    // Where the file `name` is kept: FOLDER/NAME.
    QString PathOf(std::string_view name) const;

  private:
    // What this object last saw of a file: nothing, when there was none.
    using Seen = std::optional<std::size_t>;  // a hash of its bytes
    void Note(std::string_view name, Seen seen);
    void WatchFolder();
    // Looks at every file this object has seen; true when one has changed since.
    bool SeenChanged();

    QString folder_;
    std::chrono::milliseconds lock_wait_;
    std::map<std::string, Seen, std::less<>> seen_;
    std::function<void()> changed_;
    std::unique_ptr<QFileSystemWatcher> watcher_;
    std::unique_ptr<QTimer> settle_;
};
