// The kept files in the data folder, with Qt Core alone.
#include "adapters/qt/qt_kept_files.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QFileSystemWatcher>
#include <QLockFile>
#include <QRegularExpression>
#include <QSaveFile>
#include <QStandardPaths>
#include <QTimer>
#include <stdexcept>

#include "adapters/qt/qt_text.h"

namespace {

// How long the folder stays quiet before a change is looked at: a save is several
// steps (the lock, the previous version, the history), each noticed on its own.
constexpr std::chrono::milliseconds kSettle{200};

std::string Native(const QString& path) { return QDir::toNativeSeparators(path).toStdString(); }

[[noreturn]] void Fail(const char* what, const QString& path, const QString& reason) {
    throw std::runtime_error(std::string(what) + "“" + Native(path) + "”：" + reason.toStdString());
}

class HeldLock : public KeptFiles::Lock {
  public:
    explicit HeldLock(std::unique_ptr<QLockFile> file) : file_(std::move(file)) {}

  private:
    std::unique_ptr<QLockFile> file_;  // unlocked and removed as it goes
};

std::optional<std::size_t> HashOf(const std::optional<std::string>& bytes) {
    if (!bytes) return std::nullopt;
    return std::hash<std::string_view>{}(*bytes);
}

// The bytes of the file at `path`, nothing when there is none; throws `what` with
// the path when it cannot be read.
std::optional<std::string> ReadFile(const QString& path) {
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) {
        if (!QFileInfo::exists(path)) return std::nullopt;
        Fail("无法读取保存的文件", path, file.errorString());
    }
    const QByteArray bytes = file.readAll();
    if (file.error() != QFileDevice::NoError) Fail("无法读取保存的文件", path, file.errorString());
    return bytes.toStdString();
}

}  // namespace

QString DataFolder() {
    return QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation) + QStringLiteral("/duanzu");
}

QtKeptFiles::QtKeptFiles(QString folder, std::chrono::milliseconds lock_wait)
    : folder_(std::move(folder)), lock_wait_(lock_wait) {}

QtKeptFiles::~QtKeptFiles() = default;

QString QtKeptFiles::PathOf(std::string_view name) const { return folder_ + QStringLiteral("/") + FromUtf8(name); }

std::string QtKeptFiles::Where() const { return Native(folder_); }

std::unique_ptr<KeptFiles::Lock> QtKeptFiles::TakeLock() {
    if (!QDir().mkpath(folder_)) {
        Fail("无法建立保存历史的文件夹", folder_, QStringLiteral("没有权限，或者那里已经有同名的文件"));
    }
    auto file = std::make_unique<QLockFile>(PathOf(kLockName));
    file->setStaleLockTime(kStaleLock);
    if (!file->tryLock(lock_wait_)) {
        if (file->error() == QLockFile::LockFailedError) {
            throw std::runtime_error("另一个 DuanZu 程序正在改动保存的历史，等了 " +
                                     std::to_string((lock_wait_.count() + 999) / 1000) +
                                     " 秒还没有改完；保存的历史没有改变，请稍后再试。");
        }
        Fail("无法锁定保存的历史", PathOf(kLockName),
             file->error() == QLockFile::PermissionError ? QStringLiteral("没有写入这个文件夹的权限")
                                                         : QStringLiteral("无法建立锁文件"));
    }
    // A save killed between writing its temporary file and renaming it leaves the
    // temporary file ("history.txt.AbC123"); under the lock no save is under way.
    static const QRegularExpression leftover(QStringLiteral("^.+\\.txt\\.[A-Za-z0-9]{6}$"));
    for (const QString& name : QDir(folder_).entryList(QDir::Files | QDir::Hidden)) {
        if (leftover.match(name).hasMatch()) QFile::remove(folder_ + QStringLiteral("/") + name);
    }
    WatchFolder();
    return std::make_unique<HeldLock>(std::move(file));
}

std::vector<std::string> QtKeptFiles::Names() {
    std::vector<std::string> names;
    for (const QString& name : QDir(folder_).entryList(QDir::Files | QDir::Hidden)) names.push_back(name.toStdString());
    return names;
}

std::optional<std::string> QtKeptFiles::Read(std::string_view name) {
    std::optional<std::string> bytes = ReadFile(PathOf(name));
    Note(name, HashOf(bytes));
    return bytes;
}

void QtKeptFiles::Replace(std::string_view name, std::string_view bytes) {
    if (!QDir().mkpath(folder_)) {
        Fail("无法建立保存历史的文件夹", folder_, QStringLiteral("没有权限，或者那里已经有同名的文件"));
    }
    QSaveFile file(PathOf(name));
    if (!file.open(QIODevice::WriteOnly)) Fail("无法保存文件", file.fileName(), file.errorString());
    const auto size = static_cast<qint64>(bytes.size());
    if (file.write(bytes.data(), size) != size) {
        file.cancelWriting();
        Fail("无法保存文件", file.fileName(), file.errorString());
    }
    if (!file.commit()) Fail("无法保存文件", file.fileName(), file.errorString());
    Note(name, std::hash<std::string_view>{}(bytes));
}

void QtKeptFiles::Rename(std::string_view from, std::string_view to) {
    QFile file(PathOf(from));
    if (!file.rename(PathOf(to))) {
        throw std::runtime_error("无法把“" + Native(PathOf(from)) + "”改名为“" + std::string(to) + "”：" +
                                 file.errorString().toStdString());
    }
    const auto seen = seen_.find(from);
    if (seen != seen_.end()) Note(to, seen->second);
    Note(from, std::nullopt);
}

void QtKeptFiles::Remove(std::string_view name) {
    QFile file(PathOf(name));
    if (file.exists() && !file.remove()) Fail("无法删除保存的文件", file.fileName(), file.errorString());
    Note(name, std::nullopt);
}

void QtKeptFiles::Note(std::string_view name, Seen seen) {
    const auto found = seen_.find(name);
    if (found != seen_.end()) {
        found->second = seen;
    } else {
        seen_.emplace(std::string(name), seen);
    }
}

void QtKeptFiles::WatchOthers(std::function<void()> changed) {
    changed_ = std::move(changed);
    watcher_ = std::make_unique<QFileSystemWatcher>();
    settle_ = std::make_unique<QTimer>();
    settle_->setSingleShot(true);
    settle_->setInterval(kSettle);
    // A save replaces files by renaming new ones over them, which changes the folder.
    QObject::connect(watcher_.get(), &QFileSystemWatcher::directoryChanged, settle_.get(),
                     [timer = settle_.get()] { timer->start(); });
    QObject::connect(settle_.get(), &QTimer::timeout, settle_.get(), [this] {
        WatchFolder();  // made again, if it was removed
        try {
            if (SeenChanged()) changed_();
        } catch (const std::exception&) {
            // A file that cannot be read now is reported by the next operation on it.
        }
    });
    WatchFolder();
}

void QtKeptFiles::WatchFolder() {
    if (watcher_ && watcher_->directories().isEmpty() && QFileInfo(folder_).isDir()) watcher_->addPath(folder_);
}

bool QtKeptFiles::SeenChanged() {
    bool changed = false;
    for (auto& [name, seen] : seen_) {
        const Seen now = HashOf(ReadFile(PathOf(name)));
        if (now != seen) {
            seen = now;
            changed = true;
        }
    }
    return changed;
}
