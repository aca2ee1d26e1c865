// Reading the files a Qt window's user chooses or drops.
#include "adapters/qt/qt_files.h"

#include <QDropEvent>
#include <QFile>
#include <QFileInfo>
#include <QMimeData>
#include <QPlainTextEdit>
#include <stdexcept>
#include <string_view>

#include "engine/text.h"

namespace {

// A file's bytes as UTF-8 text, decoded as the engine reads every text file
// (text::FileText: UTF-16 with its byte-order mark converted, a UTF-8 one dropped).
std::string AsUtf8(const QByteArray& bytes) {
    return text::FileText(std::string_view(bytes.constData(), static_cast<std::size_t>(bytes.size())));
}

}  // namespace

ChosenFile ReadChosenFile(const QString& path, std::size_t max_bytes) {
    QFile file(path);
    ChosenFile chosen;
    chosen.name = QFileInfo(path).fileName().toStdString();
    if (!file.open(QIODevice::ReadOnly)) {
        throw std::runtime_error("无法打开文件“" + chosen.name + "”：" + file.errorString().toStdString());
    }
    chosen.size = static_cast<std::uint64_t>(file.size());
    if (chosen.size > max_bytes) {
        chosen.too_large = true;
        return chosen;
    }
    const QByteArray bytes = file.readAll();
    if (file.error() != QFileDevice::NoError) {
        throw std::runtime_error("无法读取文件“" + chosen.name + "”：" + file.errorString().toStdString());
    }
    chosen.bytes = AsUtf8(bytes);
    return chosen;
}

namespace {

class FileDrop : public QObject {
  public:
    FileDrop(QPlainTextEdit* area, std::size_t max_bytes) : QObject(area), area_(area), max_bytes_(max_bytes) {}
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (event->type() != QEvent::DragEnter && event->type() != QEvent::Drop) {
            return QObject::eventFilter(watched, event);
        }
        auto* drop = static_cast<QDropEvent*>(event);
        const QList<QUrl> urls = drop->mimeData()->urls();
        if (urls.size() != 1 || !urls.front().isLocalFile()) return QObject::eventFilter(watched, event);
        drop->acceptProposedAction();
        if (event->type() == QEvent::Drop) {
            try {
                const ChosenFile file = ReadChosenFile(urls.front().toLocalFile(), max_bytes_);
                if (!file.too_large) area_->setPlainText(QString::fromStdString(file.bytes));
            } catch (const std::exception&) {
                // A file that cannot be read is not dropped.
            }
        }
        return true;
    }

  private:
    QPlainTextEdit* area_;
    std::size_t max_bytes_;
};

// The largest file a text area takes by a drop: as much text as a history may hold.
constexpr std::size_t kLargestDrop = std::size_t{16} << 20;

}  // namespace

void AcceptFileDrops(QPlainTextEdit& area) { area.viewport()->installEventFilter(new FileDrop(&area, kLargestDrop)); }
