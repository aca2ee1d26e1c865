// The Qt window's construction from the control table and its UiOps.
#include "adapters/qt/qt_ui.h"

#include <QAccessible>
#include <QAccessibleWidget>
#include <QApplication>
#include <QLabel>
#include <QLibraryInfo>
#include <QLineEdit>
#include <QLocale>
#include <QMessageBox>
#include <QPushButton>
#include <QScreen>
#include <QStyle>
#include <QTranslator>
#include <QWidget>
#include <limits>

#include "window/form_layout.h"

namespace {

QString FromUtf8(std::string_view text) { return QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size())); }

// Twips to Qt's device-independent pixels, which are the pixels of a 96-dpi screen;
// Qt scales them itself on denser screens.
int Pixels(int twips) { return TwipsToPixels(twips, 96); }

// The window Form_Dz as assistive technology sees it: a window (AT-SPI role
// "frame") named by its caption. Qt publishes a plain top-level QWidget as a
// filler, which screen readers do not announce as a window.
QAccessibleInterface* FormDzAccessible(const QString& class_name, QObject* object) {
    if (class_name != QLatin1String("QWidget") || object == nullptr || !object->isWidgetType()) return nullptr;
    auto* widget = static_cast<QWidget*>(object);
    if (!widget->isWindow() || widget->objectName() != FromUtf8(kFormDz.name)) return nullptr;
    return new QAccessibleWidget(widget, QAccessible::Window);
}

// Installs Qt's Chinese texts as a box's context menu is about to open.
class ChineseTextsOnDemand : public QObject {
  public:
    using QObject::QObject;
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (event->type() == QEvent::ContextMenu) InstallQtChineseTexts();
        return QObject::eventFilter(watched, event);
    }
};

// A modal box with one button "确定" that closes it; Esc and the close box close it
// too, since a box with a single button makes that button its escape button. Qt
// publishes it as an alert named by its title; its text is its description too, so
// a screen reader speaks it as the box opens.
void ShowBox(QWidget* parent, QMessageBox::Icon icon, const QString& title, const QString& text) {
    InstallQtChineseTexts();
    QMessageBox box(icon, title, text, QMessageBox::NoButton, parent);
    box.setTextFormat(Qt::PlainText);
    box.setAccessibleDescription(text);
    box.addButton(QStringLiteral("确定"), QMessageBox::AcceptRole);
    box.exec();
    // A window manager hands the activation back to the window when its transient box
    // closes; a bare X server or the offscreen platform does not, and the keyboard
    // would stay with no widget.
    if (parent != nullptr && parent->isVisible()) parent->activateWindow();
}

}  // namespace

QtUi::QtUi() : window_(std::make_unique<QWidget>()) {
    // Installed once the application exists, whose own factory would come first
    // otherwise; the factory installed last is asked first.
    static const bool factory_installed = (QAccessible::installFactory(FormDzAccessible), true);
    static_cast<void>(factory_installed);
    SetUpWindow();
    for (const ControlLayout& row : kFormDzControls) widgets_.at(IndexOf(row.id)) = CreateControl(row);
    ChainFocusOrder();
    TieLabelsToTheirBoxes();
    // Names and descriptions matter to assistive technology alone. Setting them makes
    // Qt build an accessible object for each control and look for accessibility
    // plugins, which a start without assistive technology need not wait for: they are
    // set at once when it is active, else as soon as it becomes so.
    if (QAccessible::isActive()) {
        NameControls();
    } else {
        QAccessible::installActivationObserver(this);
    }
}

void QtUi::accessibilityActiveChanged(bool active) {
    if (!active) return;
    QAccessible::removeActivationObserver(this);
    NameControls();
}

void QtUi::NameControls() {
    for (const ControlLayout& row : kFormDzControls) {
        QWidget& widget = Widget(row.id);
        if (!row.accessible.name.empty()) widget.setAccessibleName(FromUtf8(row.accessible.name));
        if (!row.accessible.description.empty()) widget.setAccessibleDescription(FromUtf8(row.accessible.description));
    }
}

void QtUi::SetUpWindow() {
    // A plain QWidget and not a QDialog: a dialog makes its buttons auto-default,
    // and Enter in a box would press one.
    window_->setObjectName(FromUtf8(kFormDz.name));
    window_->setWindowTitle(FromUtf8(kFormDz.caption));
    window_->setWindowFlags(Qt::Window | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowSystemMenuHint |
                            Qt::WindowMinimizeButtonHint | Qt::WindowCloseButtonHint);
    // A fixed client area keeps Command3 (824 pixels from the left) out of view.
    window_->setFixedSize(Pixels(kFormDz.client_width), Pixels(kFormDz.client_height));
}

QWidget* QtUi::CreateControl(const ControlLayout& row) {
    QWidget* widget = nullptr;
    const QString caption = FromUtf8(row.caption);
    switch (row.kind) {
        case ControlKind::Label: {
            auto* label = new QLabel(window_.get());
            label->setTextFormat(Qt::PlainText);
            label->setText(caption);
            widget = label;
            break;
        }
        case ControlKind::TextBox: {
            auto* box = new QLineEdit(window_.get());
            // QLineEdit cuts text at 32767 characters by default; the boxes have no limit.
            box->setMaxLength(std::numeric_limits<int>::max());
            box->installEventFilter(new ChineseTextsOnDemand(box));
            box->setText(caption);
            widget = box;
            break;
        }
        case ControlKind::Button: {
            auto* button = new QPushButton(caption, window_.get());
            button->setAutoDefault(false);
            button->setDefault(false);
            widget = button;
            break;
        }
    }
    widget->setObjectName(FromUtf8(row.name));
    widget->setGeometry(Pixels(row.left), Pixels(row.top), Pixels(row.width), Pixels(row.height));
    // A label sizes itself to its caption in the window's font; the table's label
    // sizes are those of one particular font.
    if (row.kind == ControlKind::Label) widget->adjustSize();
    return widget;
}

void QtUi::TieLabelsToTheirBoxes() {
    // A label's buddy gets the "labelled by" relation; its own name stays its own.
    for (const ControlLayout& row : kFormDzControls) {
        if (row.accessible.label_for) {
            static_cast<QLabel&>(Widget(row.id)).setBuddy(&Widget(*row.accessible.label_for));
        }
    }
}

void QtUi::ChainFocusOrder() {
    for (std::size_t i = 0; i + 1 < kFocusCycle.size(); ++i) {
        QWidget::setTabOrder(&Widget(kFocusCycle.at(i)), &Widget(kFocusCycle.at(i + 1)));
    }
}

QtUi::~QtUi() {
    QAccessible::removeActivationObserver(this);
    // The form may be gone already; nothing the widgets report on the way out reaches it.
    form_ = nullptr;
}

void QtUi::Connect(Form_Dz& form) {
    form_ = &form;
    for (const ControlLayout& row : kFormDzControls) {
        const Control id = row.id;
        // Direct connections: a change set by a handler is handled inside that step.
        switch (row.raises) {
            case Event::Change:
                QObject::connect(&LineEditOf(id), &QLineEdit::textChanged, window_.get(),
                                 [this, id] { Deliver(id, Event::Change); });
                break;
            case Event::Click:
                QObject::connect(static_cast<QAbstractButton*>(&Widget(id)), &QAbstractButton::clicked, window_.get(),
                                 [this, id] { Deliver(id, Event::Click); });
                break;
            case Event::None: break;
        }
    }
}

void QtUi::Show() {
    // Places the client area; a window manager's frame adds its title bar around it.
    const QRect available = window_->screen()->availableGeometry();
    window_->setGeometry(QStyle::alignedRect(Qt::LeftToRight, Qt::AlignCenter, window_->size(), available));
    window_->show();
    window_->activateWindow();
    Focus(kFocusCycle.front());
}

QLineEdit& QtUi::LineEditOf(Control box) const {
    // Every text box of the table is made a QLineEdit (CreateControl).
    return *static_cast<QLineEdit*>(&Widget(box));
}

std::string QtUi::BoxText(Control box) const { return LineEditOf(box).text().toStdString(); }

void QtUi::SetBoxText(Control box, std::string_view text) { LineEditOf(box).setText(FromUtf8(text)); }

void QtUi::MoveFocus(Control control) { Widget(control).setFocus(Qt::OtherFocusReason); }

void QtUi::ShowMessage(std::string_view text, std::string_view title) {
    ShowBox(window_.get(), QMessageBox::NoIcon, FromUtf8(title), FromUtf8(text));
}

void QtUi::ShowErrorReport(std::string_view text, std::string_view title) noexcept {
    try {
        ShowBox(window_.get(), QMessageBox::Warning, FromUtf8(title), FromUtf8(text));
    } catch (...) {
        // Not even the box could be made (out of memory): the report is lost, the
        // window goes on answering.
    }
}

void QtUi::Deliver(Control control, Event event) {
    if (form_ != nullptr) form_->Dispatch(control, event);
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
