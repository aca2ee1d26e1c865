// Reading the files a Qt window's user chooses or drops, and writing the one the
// user saves.
#include "adapters/qt/qt_files.h"

#include <QDropEvent>
#include <QFile>
#include <QFileInfo>
#include <QMimeData>
#include <QPlainTextEdit>
#include <QSaveFile>
#include <stdexcept>
#include <string_view>

#include "engine/text.h"

namespace {

// A file's bytes as UTF-8 text, decoded as the engine reads every text file
// (text::FileText: UTF-16 with its byte-order mark converted, a UTF-8 one dropped).
std::string AsUtf8(const QByteArray& bytes) {
    return text::FileText(std::string_view(bytes.constData(), static_cast<std::size_t>(bytes.size())));
}

// Why the file at `path` could not be opened, in the user's words where the cause
// is plain; else as the system says it.
std::string WhyNotOpened(const QFile& file) {
    const QFileInfo info(file.fileName());
    if (!info.exists()) return "文件不存在";
    if (info.isDir()) return "这是一个文件夹";
    if (!info.isReadable()) return "没有读取它的权限";
    return file.errorString().toStdString();
}

}  // namespace

ChosenFile ReadChosenFile(const QString& path, std::size_t max_bytes) {
    QFile file(path);
    ChosenFile chosen;
    chosen.name = QFileInfo(path).fileName().toStdString();
    if (!file.open(QIODevice::ReadOnly)) {
        throw std::runtime_error("无法打开文件“" + chosen.name + "”：" + WhyNotOpened(file) + "。");
    }
    chosen.size = static_cast<std::uint64_t>(file.size());
    if (chosen.size > max_bytes) {
        chosen.too_large = true;
        return chosen;
    }
    const QByteArray bytes = file.read(static_cast<qint64>(max_bytes) + 1);
    if (file.error() != QFileDevice::NoError) {
        throw std::runtime_error("无法读取文件“" + chosen.name + "”：" + file.errorString().toStdString() + "。");
    }
    // A file that grew since its size was taken is too large all the same.
    chosen.size = static_cast<std::uint64_t>(bytes.size());
    if (chosen.size > max_bytes) {
        chosen.too_large = true;
        return chosen;
    }
    chosen.bytes = AsUtf8(bytes);
    return chosen;
}

void WriteWholeFile(const QString& path, std::string_view text) {
    const std::string name = QFileInfo(path).fileName().toStdString();
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly)) {
        throw std::runtime_error("无法保存文件“" + name + "”：" + file.errorString().toStdString() + "。");
    }
    const auto size = static_cast<qint64>(text.size());
    if (file.write(text.data(), size) != size || !file.commit()) {
        const std::string why = file.errorString().toStdString();
        file.cancelWriting();
        throw std::runtime_error("无法保存文件“" + name + "”：" + why + "。原来的文件没有改变。");
    }
}

namespace {

class FileDrop : public QObject {
  public:
    FileDrop(QPlainTextEdit* area, std::function<void(const QString&)> dropped)
        : QObject(area), dropped_(std::move(dropped)) {}
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (event->type() != QEvent::DragEnter && event->type() != QEvent::DragMove && event->type() != QEvent::Drop) {
            return QObject::eventFilter(watched, event);
        }
        auto* drop = static_cast<QDropEvent*>(event);
        const QList<QUrl> urls = drop->mimeData()->urls();
        if (urls.size() != 1 || !urls.front().isLocalFile()) return QObject::eventFilter(watched, event);
        drop->acceptProposedAction();
        if (event->type() == QEvent::Drop) {
            QMetaObject::invokeMethod(
                this, [this, path = urls.front().toLocalFile()] { dropped_(path); }, Qt::QueuedConnection);
        }
        return true;
    }

  private:
    std::function<void(const QString&)> dropped_;
};

}  // namespace

void AcceptFileDrops(QPlainTextEdit& area, std::function<void(const QString& path)> dropped) {
    area.viewport()->installEventFilter(new FileDrop(&area, std::move(dropped)));
}
