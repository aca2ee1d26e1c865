// The Qt window's UiOps: showing it and the windows it owns, the controls' texts and
// lists, the clipboard, the file dialogs and dropped files, the kept files, the
// modal boxes and questions; and Qt's own Chinese texts.
#include "adapters/qt/qt_ui.h"

#include <QAbstractItemView>
#include <QAccessible>
#include <QApplication>
#include <QClipboard>
#include <QDir>
#include <QFileDialog>
#include <QFileInfo>
#include <QLabel>
#include <QLibraryInfo>
#include <QLineEdit>
#include <QLocale>
#include <QMessageBox>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QScreen>
#include <QStandardPaths>
#include <QStyle>
#include <QTranslator>
#include <QWidget>
#include <stdexcept>

#include "adapters/qt/qt_accessibility.h"
#include "adapters/qt/qt_chart.h"
#include "adapters/qt/qt_files.h"
#include "adapters/qt/qt_kept_files.h"
#include "adapters/qt/qt_table.h"
#include "adapters/qt/qt_text.h"

namespace {

// A window manager hands the activation back to a window when a modal dialog it owned
// closes; a bare X server or the offscreen platform does not, and the keyboard would
// stay with no widget.
void ActivateAgain(QWidget* window) {
    if (window != nullptr && window->isVisible()) window->activateWindow();
}

// A modal box with one button "确定" that closes it; Esc and the close box close it
// too, since a box with a single button makes that button its escape button. Qt
// publishes it as an alert named by its title; its text is its description too, so
// a screen reader speaks it as the box opens.
void ShowModalBox(QWidget* parent, QMessageBox::Icon icon, const QString& title, const QString& text) {
    InstallQtChineseTexts();
    QMessageBox box(icon, title, text, QMessageBox::NoButton, parent);
    box.setTextFormat(Qt::PlainText);
    box.setAccessibleDescription(text);
    box.addButton(QStringLiteral("确定"), QMessageBox::AcceptRole);
    box.exec();
    ActivateAgain(parent);
}

// The file dialogs' filters for `kind`: "文本或 CSV 文件 (*.txt *.csv);;所有文件 (*)".
QString FiltersOf(const FileKind& kind) {
    return FromUtf8(kind.filter_name) + QStringLiteral(" (") + FromUtf8(kind.patterns) + QStringLiteral(");;") +
           FromUtf8(kind.all_files_name) + QStringLiteral(" (*)");
}

}  // namespace

QtUi::~QtUi() {
    QAccessible::removeActivationObserver(this);
    // The form may be gone already; nothing the widgets report on the way out reaches it.
    Disconnect();
    // The owned windows go first, while this window still exists to own them.
    opened_.clear();
}

void QtUi::ConnectEvents() {
    for (const ControlLayout& row : Layout().controls) {
        const ControlId id = row.id;
        // Direct connections: a change set by a handler is handled inside that step.
        // Each connection lives in the control itself: Qt publishes any other
        // receiver of a control's signal as something the control controls (AT-SPI
        // "controller-for"), which the window is not.
        if (row.kind == ControlKind::MenuItem) {
            QObject::connect(&Action(id), &QAction::triggered, &Action(id), [this, id] { Deliver(id, Event::Click); });
        } else if (row.kind == ControlKind::TextBox) {
            QObject::connect(&LineEditOf(id), &QLineEdit::textChanged, &LineEditOf(id),
                             [this, id] { Deliver(id, Event::Change); });
        } else if (row.kind == ControlKind::TextArea && row.raises == Event::Change) {
            auto* area = static_cast<QPlainTextEdit*>(&Widget(id));
            QObject::connect(area, &QPlainTextEdit::textChanged, area, [this, id] { Deliver(id, Event::Change); });
        } else if (row.kind == ControlKind::Button) {
            auto* button = static_cast<QAbstractButton*>(&Widget(id));
            QObject::connect(button, &QAbstractButton::clicked, button, [this, id] { Deliver(id, Event::Click); });
        }
    }
}

void QtUi::Show() {
    if (!window_->isVisible()) {
        // Places the client area; a window manager's frame adds its title bar around
        // it. An owned window opens over its owner, the main one on its screen.
        const QRect area =
            owner_ != nullptr ? owner_->Window().frameGeometry() : window_->screen()->availableGeometry();
        QRect place = QStyle::alignedRect(Qt::LeftToRight, Qt::AlignCenter, window_->size(), area);
        if (owner_ != nullptr) {
            // Kept on its owner's screen where the owner sits near an edge.
            const QRect screen = owner_->Window().screen()->availableGeometry();
            place.moveLeft(
                std::clamp(place.left(), screen.left(), std::max(screen.left(), screen.right() - place.width())));
            place.moveTop(
                std::clamp(place.top(), screen.top(), std::max(screen.top(), screen.bottom() - place.height())));
        }
        window_->setGeometry(place);
    }
    window_->show();
    window_->raise();
    window_->activateWindow();
    Focus(Layout().focus_cycle.front());
}

UiOps& QtUi::OpenWindow(const WindowLayout& layout) {
    std::unique_ptr<QtUi>& window = opened_[layout.name];
    if (!window) window = std::make_unique<QtUi>(layout, this);
    return *window;
}

QtUi* QtUi::Opened(const WindowLayout& layout) const {
    const auto found = opened_.find(layout.name);
    return found == opened_.end() ? nullptr : found->second.get();
}

QAction& QtUi::Action(ControlId item) const { return *actions_.at(item.Index()); }

void QtUi::CopyToClipboard(std::string_view text) { QGuiApplication::clipboard()->setText(FromUtf8(text)); }

QLineEdit& QtUi::LineEditOf(ControlId box) const {
    // Every text box of the table is made a QLineEdit (CreateControl).
    return *static_cast<QLineEdit*>(&Widget(box));
}

std::string QtUi::ControlText(ControlId control) const {
    switch (Layout().Row(control).kind) {
        case ControlKind::TextBox: return LineEditOf(control).text().toStdString();
        case ControlKind::TextArea: return static_cast<QPlainTextEdit&>(Widget(control)).toPlainText().toStdString();
        case ControlKind::Button: return static_cast<QAbstractButton&>(Widget(control)).text().toStdString();
        case ControlKind::Chart: return static_cast<QtChart&>(Widget(control)).Text().toStdString();
        default: return static_cast<QLabel&>(Widget(control)).text().toStdString();
    }
}

void QtUi::SetControlText(ControlId control, std::string_view text) {
    switch (Layout().Row(control).kind) {
        case ControlKind::TextBox: LineEditOf(control).setText(FromUtf8(text)); break;
        case ControlKind::TextArea: static_cast<QPlainTextEdit&>(Widget(control)).setPlainText(FromUtf8(text)); break;
        case ControlKind::Button: static_cast<QAbstractButton&>(Widget(control)).setText(FromUtf8(text)); break;
        case ControlKind::Chart: static_cast<QtChart&>(Widget(control)).SetText(FromUtf8(text)); break;
        default: {
            auto& label = static_cast<QLabel&>(Widget(control));
            const QString before = label.text();
            const QString after = FromUtf8(text);
            label.setText(after);
            // A screen reader speaks what a handler writes into a live note.
            if (Layout().Row(control).accessible.live) AnnounceNoteChange(label, before, after);
            break;
        }
    }
}

void QtUi::SetListItems(ControlId list, const std::vector<std::string>& items) {
    auto& view = static_cast<QAbstractItemView&>(Widget(list));
    static_cast<RowsModel*>(view.model())->SetRows(items);
    view.scrollToTop();
}

void QtUi::RedrawChart(ControlId chart) { Widget(chart).update(); }

bool QtUi::Ask(std::string_view question, std::string_view title, std::string_view yes, std::string_view no) {
    InstallQtChineseTexts();
    const QString text = FromUtf8(question);
    QMessageBox box(QMessageBox::Question, FromUtf8(title), text, QMessageBox::NoButton, window_.get());
    box.setTextFormat(Qt::PlainText);
    box.setAccessibleDescription(text);
    QPushButton* agree = box.addButton(FromUtf8(yes), QMessageBox::AcceptRole);
    QPushButton* cancel = box.addButton(FromUtf8(no), QMessageBox::RejectRole);
    // Enter, Esc and the close box all leave things as they are.
    box.setDefaultButton(cancel);
    box.setEscapeButton(cancel);
    box.exec();
    ActivateAgain(window_.get());
    return box.clickedButton() == agree;
}

std::optional<ChosenFile> QtUi::ChooseTextFile(const FileKind& kind) {
    InstallQtChineseTexts();
    const QString path =
        QFileDialog::getOpenFileName(window_.get(), FromUtf8(kind.open_title), QString(), FiltersOf(kind));
    ActivateAgain(window_.get());
    if (path.isEmpty()) return std::nullopt;
    return ReadChosenFile(path, kind.max_bytes);
}

ChosenFile QtUi::DroppedFile() {
    if (!dropped_) throw std::runtime_error("没有拖来的文件。");
    if (const auto* why = std::get_if<std::string>(&*dropped_)) throw std::runtime_error(*why);
    return std::get<ChosenFile>(*dropped_);
}

void QtUi::TakeDrop(ControlId area, const QString& path) {
    try {
        dropped_ = ReadChosenFile(path, Layout().Row(area).files->max_bytes);
    } catch (const std::runtime_error& error) {
        dropped_ = std::string(error.what());
    } catch (...) {
        dropped_ = "无法读取文件“" + QFileInfo(path).fileName().toStdString() + "”。";
    }
    Deliver(area, Event::Drop);
    dropped_.reset();
}

bool QtUi::SaveTextFile(const FileKind& kind, std::string_view suggested_name, std::string_view text) {
    InstallQtChineseTexts();
    QString folder = QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation);
    if (!QFileInfo(folder).isDir()) folder = QDir::homePath();
    QFileDialog dialog(window_.get(), FromUtf8(kind.save_title), folder, FiltersOf(kind));
    dialog.setAcceptMode(QFileDialog::AcceptSave);
    dialog.setDefaultSuffix(FromUtf8(kind.suffix));
    dialog.selectFile(FromUtf8(suggested_name));
    const bool saving = dialog.exec() == QDialog::Accepted && !dialog.selectedFiles().isEmpty();
    ActivateAgain(window_.get());
    if (!saving) return false;
    QString path = dialog.selectedFiles().front();
    // A system's own dialog may leave the default suffix out.
    if (QFileInfo(path).suffix().isEmpty()) path += QStringLiteral(".") + FromUtf8(kind.suffix);
    WriteWholeFile(path, text);
    return true;
}

KeptFiles& QtUi::Kept() {
    if (owner_ != nullptr) return owner_->Kept();
    if (!kept_) {
        kept_ = std::make_unique<QtKeptFiles>(DataFolder());
        kept_->WatchOthers([this] { TellKeptFilesChanged(); });
    }
    return *kept_;
}

void QtUi::TellKeptFilesChanged() {
    DeliverKeptFilesChanged();
    std::vector<QtUi*> owned;
    for (const auto& [layout, window] : opened_) owned.push_back(window.get());
    for (QtUi* window : owned) window->TellKeptFilesChanged();
}

void QtUi::MoveFocus(ControlId control) { Widget(control).setFocus(Qt::OtherFocusReason); }

void QtUi::ShowBox(std::string_view text, std::string_view title, BoxIcon icon) {
    ShowModalBox(window_.get(), icon == BoxIcon::Warning ? QMessageBox::Warning : QMessageBox::NoIcon, FromUtf8(title),
                 FromUtf8(text));
}

void UseChineseLocale() { QLocale::setDefault(QLocale(QLocale::Chinese, QLocale::China)); }

QString QtChineseTextsPath() {
    return QLibraryInfo::path(QLibraryInfo::TranslationsPath) + QStringLiteral("/qtbase_zh_CN.qm");
}

bool InstallQtChineseTexts() {
    static const bool installed = [] {
        auto* translator = new QTranslator(QCoreApplication::instance());
        if (!translator->load(QtChineseTextsPath())) {
            delete translator;
            return false;
        }
        return QCoreApplication::installTranslator(translator);
    }();
    return installed;
}
