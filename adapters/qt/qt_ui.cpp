// The Qt window's construction from a control table and its UiOps.
#include "adapters/qt/qt_ui.h"

#include <QAccessible>
#include <QAccessibleWidget>
#include <QAction>
#include <QApplication>
#include <QClipboard>
#include <QContextMenuEvent>
#include <QDropEvent>
#include <QFile>
#include <QFileDialog>
#include <QFileInfo>
#include <QHeaderView>
#include <QKeySequence>
#include <QLabel>
#include <QLibraryInfo>
#include <QLineEdit>
#include <QListView>
#include <QLocale>
#include <QMenu>
#include <QMessageBox>
#include <QMimeData>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QScreen>
#include <QShortcut>
#include <QStringDecoder>
#include <QStyle>
#include <QTableView>
#include <QTranslator>
#include <QWidget>
#include <limits>
#include <stdexcept>

#include "adapters/qt/qt_kept_files.h"
#include "adapters/qt/qt_table.h"

namespace {

QString FromUtf8(std::string_view text) { return QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size())); }

// Twips to Qt's device-independent pixels, which are the pixels of a 96-dpi screen;
// Qt scales them itself on denser screens.
int Pixels(int twips) { return TwipsToPixels(twips, 96); }

// Marks the top-level widgets that are windows of the tables, and the labels that
// are notes.
constexpr const char* kTableWindow = "duanzuWindow";
constexpr const char* kNote = "duanzuNote";

// A note as assistive technology sees it: a label named by the table, whose text is
// read through the text interface, as a box's is. Qt publishes a label's text as its
// name only, which the table's name replaces; the text would not be read at all.
class NoteAccessible : public QAccessibleWidget, public QAccessibleTextInterface {
  public:
    explicit NoteAccessible(QLabel* note) : QAccessibleWidget(note, QAccessible::StaticText) {}

    void* interface_cast(QAccessible::InterfaceType type) override {
        if (type == QAccessible::TextInterface) return static_cast<QAccessibleTextInterface*>(this);
        return QAccessibleWidget::interface_cast(type);
    }
    QString text(QAccessible::Text kind) const override {
        if (kind == QAccessible::Name && widget()->accessibleName().isEmpty()) return Note().text();
        return QAccessibleWidget::text(kind);
    }
    QAccessible::State state() const override {
        QAccessible::State state = QAccessibleWidget::state();
        state.readOnly = true;
        return state;
    }

    // The whole text, and no caret or selection a user could move.
    QString text(int start, int end) const override {
        const QString all = Note().text();
        if (end < 0 || end > all.size()) end = static_cast<int>(all.size());
        return start < 0 || start >= end ? QString() : all.mid(start, end - start);
    }
    int characterCount() const override { return static_cast<int>(Note().text().size()); }
    void selection(int /*index*/, int* start, int* end) const override { *start = *end = 0; }
    int selectionCount() const override { return 0; }
    void addSelection(int /*start*/, int /*end*/) override {}
    void removeSelection(int /*index*/) override {}
    void setSelection(int /*index*/, int /*start*/, int /*end*/) override {}
    int cursorPosition() const override { return 0; }
    void setCursorPosition(int /*position*/) override {}
    QRect characterRect(int /*offset*/) const override { return {}; }
    int offsetAtPoint(const QPoint& /*point*/) const override { return -1; }
    void scrollToSubstring(int /*start*/, int /*end*/) override {}
    QString attributes(int /*offset*/, int* start, int* end) const override {
        *start = 0;
        *end = characterCount();
        return {};
    }

  private:
    const QLabel& Note() const { return *static_cast<const QLabel*>(widget()); }
};

// The windows of the tables as assistive technology sees them: a window (AT-SPI role
// "frame") named by its caption, for Qt publishes a plain top-level QWidget as a
// filler, which screen readers do not announce as a window; and the notes.
QAccessibleInterface* TableAccessible(const QString& class_name, QObject* object) {
    if (object == nullptr || !object->isWidgetType()) return nullptr;
    auto* widget = static_cast<QWidget*>(object);
    if (class_name == QLatin1String("QLabel") && widget->property(kNote).toBool()) {
        return new NoteAccessible(static_cast<QLabel*>(widget));
    }
    if (class_name != QLatin1String("QWidget")) return nullptr;
    if (!widget->isWindow() || !widget->property(kTableWindow).toBool()) return nullptr;
    return new QAccessibleWidget(widget, QAccessible::Window);
}

// Installs Qt's Chinese texts as a box's context menu is about to open, and adds
// the window's own menu entries below the box's standard ones.
class BoxContextMenu : public QObject {
  public:
    BoxContextMenu(QLineEdit* box, QWidget* window) : QObject(box), window_(window) {}
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (event->type() != QEvent::ContextMenu) return QObject::eventFilter(watched, event);
        InstallQtChineseTexts();
        auto* box = static_cast<QLineEdit*>(watched);
        const QList<QAction*> entries = window_->actions();
        if (entries.isEmpty()) return false;  // the box's own menu, as it is
        // As QLineEdit opens its own: a popup that deletes itself once closed.
        QMenu* menu = box->createStandardContextMenu();
        menu->setAttribute(Qt::WA_DeleteOnClose);
        menu->addSeparator();
        menu->addActions(entries);
        menu->popup(static_cast<QContextMenuEvent*>(event)->globalPos());
        return true;
    }

  private:
    QWidget* window_;
};

// Hands the keyboard back to an owned window's owner as the window closes (its
// close box) while it is the active one: the owner's control that had the focus
// has it again. A window manager does so for a transient window; a bare X server or
// the offscreen platform leaves no window active, and keys would go nowhere.
class HandBackToOwner : public QObject {
  public:
    HandBackToOwner(QWidget* window, QWidget* owner) : QObject(window), owner_(owner) {}
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (event->type() == QEvent::Close && QApplication::activeWindow() == watched && owner_->isVisible()) {
            owner_->activateWindow();
        }
        return QObject::eventFilter(watched, event);
    }

  private:
    QWidget* owner_;
};

// Asks the focused control of `window` for its context menu, as the menu key does:
// a box opens its own menu, anything else passes the request up to the window,
// which lists its menu entries.
void RequestContextMenu(QWidget* window) {
    QWidget* target = window->focusWidget() != nullptr ? window->focusWidget() : window;
    auto* box = qobject_cast<QLineEdit*>(target);
    const QPoint at =
        box != nullptr ? box->inputMethodQuery(Qt::ImCursorRectangle).toRect().center() : target->rect().center();
    QContextMenuEvent request(QContextMenuEvent::Keyboard, at, target->mapToGlobal(at));
    QCoreApplication::sendEvent(target, &request);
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
    // A window manager hands the activation back to the window when its transient box
    // closes; a bare X server or the offscreen platform does not, and the keyboard
    // would stay with no widget.
    if (parent != nullptr && parent->isVisible()) parent->activateWindow();
}

// A file's bytes as UTF-8 text: a UTF-16 file (with its byte-order mark, as Windows
// programs save "Unicode" text) is converted, anything else taken as it is.
std::string AsUtf8(const QByteArray& bytes) {
    const bool utf16 = bytes.startsWith("\xFF\xFE") || bytes.startsWith("\xFE\xFF");
    if (!utf16) return bytes.toStdString();
    QStringDecoder decoder(QStringConverter::Utf16);
    const QString text = decoder(bytes);
    return text.toUtf8().toStdString();
}

// Reads the file at `path` whole, or says how large it is when it is larger than
// `max_bytes`.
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

// A file dropped on a text area puts its text there in place of what it held, as
// opening it would; text dropped is inserted as the toolkit does.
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

QtUi::QtUi(const WindowLayout& layout, QtUi* owner)
    : UiOps(layout),
      owner_(owner),
      window_(std::make_unique<QWidget>()),
      widgets_(layout.controls.size()),
      actions_(layout.controls.size()) {
    // Installed once the application exists, whose own factory would come first
    // otherwise; the factory installed last is asked first.
    static const bool factory_installed = (QAccessible::installFactory(TableAccessible), true);
    static_cast<void>(factory_installed);
    SetUpWindow();
    for (const ControlLayout& row : layout.controls) {
        if (row.kind == ControlKind::MenuItem) {
            actions_.at(row.id.Index()) = CreateMenuItem(row);
        } else {
            widgets_.at(row.id.Index()) = CreateControl(row);
        }
    }
    ChainFocusOrder();
    TieLabelsToTheirControls();
    ConnectEvents();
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
    for (const ControlLayout& row : Layout().controls) {
        if (row.kind == ControlKind::MenuItem) continue;  // a menu entry says its caption
        QWidget& widget = Widget(row.id);
        if (!row.accessible.name.empty()) widget.setAccessibleName(FromUtf8(row.accessible.name));
        if (!row.accessible.description.empty()) widget.setAccessibleDescription(FromUtf8(row.accessible.description));
        // A list that the table names only by its label takes the label's caption:
        // Qt names a box after its label by itself, a list not.
        if (row.accessible.label_for) {
            const ControlLayout& named = Layout().Row(*row.accessible.label_for);
            if (named.kind == ControlKind::List && named.accessible.name.empty()) {
                Widget(named.id).setAccessibleName(FromUtf8(row.caption));
            }
        }
    }
}

void QtUi::SetUpWindow() {
    // A plain QWidget and not a QDialog: a dialog makes its buttons auto-default,
    // and Enter in a box would press one. An owned window is a top-level window of
    // its own that its owner's window carries, of the dialog type: Qt's X11 platform
    // marks only such a window as its owner's (WM_TRANSIENT_FOR), so that a window
    // manager keeps it in front of it. It has no minimise button: it would hide
    // without its owner.
    Qt::WindowFlags type = Qt::Window | Qt::WindowMinimizeButtonHint;
    if (owner_ != nullptr) {
        type = Qt::Dialog;
        window_->setParent(&owner_->Window(), type);
        window_->installEventFilter(new HandBackToOwner(window_.get(), &owner_->Window()));
    }
    window_->setProperty(kTableWindow, true);
    window_->setObjectName(FromUtf8(Layout().name));
    window_->setWindowTitle(FromUtf8(Layout().caption));
    window_->setWindowFlags(type | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowSystemMenuHint |
                            Qt::WindowCloseButtonHint);
    // A fixed client area keeps Command3 (824 pixels from the left) out of view.
    window_->setFixedSize(Pixels(Layout().client_width), Pixels(Layout().client_height));
    // A right click on the window, or Shift+F10 and the menu key where no box has
    // the focus, opens the window's menu entries. Qt's X11 platform makes the menu
    // key a context menu request by itself; Shift+F10 is made one here.
    window_->setContextMenuPolicy(Qt::ActionsContextMenu);
    auto* menu_keys = new QShortcut(QKeySequence(Qt::SHIFT | Qt::Key_F10), window_.get());
    QObject::connect(menu_keys, &QShortcut::activated, window_.get(),
                     [window = window_.get()] { RequestContextMenu(window); });
}

QWidget* QtUi::CreateControl(const ControlLayout& row) {
    QWidget* widget = nullptr;
    const QString caption = FromUtf8(row.caption);
    switch (row.kind) {
        case ControlKind::Label:
        case ControlKind::Note: {
            auto* label = new QLabel(window_.get());
            label->setTextFormat(Qt::PlainText);
            label->setText(caption);
            if (row.kind == ControlKind::Note) {
                label->setWordWrap(true);
                label->setAlignment(Qt::AlignLeft | Qt::AlignTop);
                // Not selectable: a selectable label reports each change of its text to
                // assistive technology by itself, late (when it is drawn), twice and with
                // blanks for the old text, beside the one report of a live note
                // (SetControlText).
                label->setFocusPolicy(Qt::NoFocus);
                label->setProperty(kNote, true);
            }
            widget = label;
            break;
        }
        case ControlKind::TextBox: {
            auto* box = new QLineEdit(window_.get());
            // QLineEdit cuts text at 32767 characters by default; the boxes have no limit.
            box->setMaxLength(std::numeric_limits<int>::max());
            box->installEventFilter(new BoxContextMenu(box, window_.get()));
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
        case ControlKind::List: {
            // Draws only the lines in view, however many there are.
            auto* list = new QListView(window_.get());
            list->setModel(new RowsModel({}, list));
            list->setUniformItemSizes(true);
            list->setEditTriggers(QAbstractItemView::NoEditTriggers);
            list->setSelectionMode(QAbstractItemView::SingleSelection);
            widget = list;
            break;
        }
        case ControlKind::Table: {
            // Rows of one height, and only those in view are drawn.
            auto* table = new QTableView(window_.get());
            table->setModel(new RowsModel(caption.split(QLatin1Char('\t')), table));
            table->verticalHeader()->setSectionResizeMode(QHeaderView::Fixed);
            table->verticalHeader()->hide();
            table->horizontalHeader()->setStretchLastSection(true);
            table->setEditTriggers(QAbstractItemView::NoEditTriggers);
            table->setSelectionBehavior(QAbstractItemView::SelectRows);
            table->setSelectionMode(QAbstractItemView::SingleSelection);
            table->setTabKeyNavigation(false);
            widget = table;
            break;
        }
        case ControlKind::TextArea: {
            auto* area = new QPlainTextEdit(window_.get());
            area->setTabChangesFocus(true);  // Tab goes round the focus cycle
            area->setPlainText(caption);
            area->viewport()->installEventFilter(new FileDrop(area, kLargestDrop));
            widget = area;
            break;
        }
        case ControlKind::MenuItem: break;  // CreateMenuItem
    }
    widget->setObjectName(FromUtf8(row.name));
    widget->setGeometry(Pixels(row.left), Pixels(row.top), Pixels(row.width), Pixels(row.height));
    // A label sizes itself to its caption in the window's font; the table's label
    // sizes are those of one particular font.
    if (row.kind == ControlKind::Label) widget->adjustSize();
    return widget;
}

QAction* QtUi::CreateMenuItem(const ControlLayout& row) {
    const MenuCaption caption = SplitMenuCaption(row.caption);
    auto* action = new QAction(FromUtf8(caption.text), window_.get());
    action->setObjectName(FromUtf8(row.name));
    if (!caption.key.empty()) {
        action->setShortcut(QKeySequence(FromUtf8(caption.key), QKeySequence::PortableText));
        action->setShortcutContext(Qt::WindowShortcut);
    }
    if (!row.accessible.description.empty()) action->setStatusTip(FromUtf8(row.accessible.description));
    // Part of the window: its key works wherever the focus is in it.
    window_->addAction(action);
    return action;
}

void QtUi::TieLabelsToTheirControls() {
    // A label's buddy gets the "labelled by" relation; its own name stays its own.
    for (const ControlLayout& row : Layout().controls) {
        if (row.accessible.label_for) {
            static_cast<QLabel&>(Widget(row.id)).setBuddy(&Widget(*row.accessible.label_for));
        }
    }
}

void QtUi::ChainFocusOrder() {
    const auto cycle = Layout().focus_cycle;
    for (std::size_t i = 0; i + 1 < cycle.size(); ++i) QWidget::setTabOrder(&Widget(cycle[i]), &Widget(cycle[i + 1]));
}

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
    std::unique_ptr<QtUi>& window = opened_[&layout];
    if (!window) window = std::make_unique<QtUi>(layout, this);
    return *window;
}

QtUi* QtUi::Opened(const WindowLayout& layout) const {
    const auto found = opened_.find(&layout);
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
        default: return static_cast<QLabel&>(Widget(control)).text().toStdString();
    }
}

void QtUi::SetControlText(ControlId control, std::string_view text) {
    switch (Layout().Row(control).kind) {
        case ControlKind::TextBox: LineEditOf(control).setText(FromUtf8(text)); break;
        case ControlKind::TextArea: static_cast<QPlainTextEdit&>(Widget(control)).setPlainText(FromUtf8(text)); break;
        case ControlKind::Button: static_cast<QAbstractButton&>(Widget(control)).setText(FromUtf8(text)); break;
        default: {
            auto& label = static_cast<QLabel&>(Widget(control));
            const QString before = label.text();
            const QString after = FromUtf8(text);
            label.setText(after);
            // A screen reader speaks what a handler writes into a live note, told as a
            // box's change is: the old text removed, the new one inserted.
            if (Layout().Row(control).accessible.live && after != before && QAccessible::isActive()) {
                QAccessibleTextUpdateEvent change(&label, 0, before, after);
                QAccessible::updateAccessibility(&change);
            }
            break;
        }
    }
}

void QtUi::SetListItems(ControlId list, const std::vector<std::string>& items) {
    auto& view = static_cast<QAbstractItemView&>(Widget(list));
    static_cast<RowsModel*>(view.model())->SetRows(items);
    view.scrollToTop();
}

std::optional<ChosenFile> QtUi::ChooseTextFile(std::size_t max_bytes) {
    InstallQtChineseTexts();
    const QString path = QFileDialog::getOpenFileName(window_.get(), QStringLiteral("打开历史开奖"), QString(),
                                                      QStringLiteral("文本或 CSV 文件 (*.txt *.csv);;所有文件 (*)"));
    // As after a message box: the activation comes back to the window without a
    // window manager too.
    if (window_->isVisible()) window_->activateWindow();
    if (path.isEmpty()) return std::nullopt;
    return ReadChosenFile(path, max_bytes);
}

KeptFiles& QtUi::Kept() {
    if (owner_ != nullptr) return owner_->Kept();
    if (!kept_) kept_ = std::make_unique<QtKeptFiles>(AppDataFolder());
    return *kept_;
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
