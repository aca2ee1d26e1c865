// The Qt program's kept files.
#include "adapters/qt/qt_kept_files.h"

#include <QDir>
#include <QFile>
#include <QSaveFile>
#include <QStandardPaths>
#include <stdexcept>

#include "adapters/qt/qt_text.h"

namespace {

[[noreturn]] void Fail(const char* what, const QString& path, const QString& reason) {
    throw std::runtime_error(std::string(what) + "“" + QDir::toNativeSeparators(path).toStdString() + "”：" +
                             reason.toStdString());
}

}  // namespace

QString AppDataFolder() { return QStandardPaths::writableLocation(QStandardPaths::AppDataLocation); }

QString QtKeptFiles::PathOf(std::string_view name) const {
    return folder_ + QStringLiteral("/") + FromUtf8(name) + QStringLiteral(".txt");
}

std::optional<std::string> QtKeptFiles::Read(std::string_view name) {
    QFile file(PathOf(name));
    if (!file.exists()) return std::nullopt;
    if (!file.open(QIODevice::ReadOnly)) Fail("无法读取保存的文件", file.fileName(), file.errorString());
    const QByteArray bytes = file.readAll();
    if (file.error() != QFileDevice::NoError) Fail("无法读取保存的文件", file.fileName(), file.errorString());
    return bytes.toStdString();
}

void QtKeptFiles::Write(std::string_view name, std::string_view bytes) {
    if (!QDir().mkpath(folder_)) Fail("无法建立保存文件的文件夹", folder_, QStringLiteral("没有权限或磁盘已满"));
    QSaveFile file(PathOf(name));
    if (!file.open(QIODevice::WriteOnly)) Fail("无法保存文件", file.fileName(), file.errorString());
    const auto size = static_cast<qint64>(bytes.size());
    if (file.write(bytes.data(), size) != size) {
        file.cancelWriting();
        Fail("无法保存文件", file.fileName(), file.errorString());
    }
    if (!file.commit()) Fail("无法保存文件", file.fileName(), file.errorString());
}

std::string QtKeptFiles::SetAside(std::string_view name) {
    const QString path = PathOf(name);
    for (int n = 1;; ++n) {
        const QString aside = folder_ + QStringLiteral("/") + FromUtf8(name) + QStringLiteral(".damaged-%1.txt").arg(n);
        if (QFile::exists(aside)) continue;
        if (!QFile::rename(path, aside)) Fail("无法把读不出的文件另存", path, QStringLiteral("改名失败"));
        return QDir::toNativeSeparators(aside).toStdString();
    }
}

void QtKeptFiles::Remove(std::string_view name) {
    QFile file(PathOf(name));
    if (file.exists() && !file.remove()) Fail("无法删除保存的文件", file.fileName(), file.errorString());
}
