// The Qt window's construction from its control table: the window, its controls at
// their places, menu entries and keys, the focus order, labels tied to their
// controls, the events connected, and the names assistive technology reads.
#include <QAction>
#include <QApplication>
#include <QContextMenuEvent>
#include <QHeaderView>
#include <QKeySequence>
#include <QLabel>
#include <QLineEdit>
#include <QListView>
#include <QMenu>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QShortcut>
#include <QTableView>
#include <limits>

#include "adapters/qt/qt_accessibility.h"
#include "adapters/qt/qt_chart.h"
#include "adapters/qt/qt_files.h"
#include "adapters/qt/qt_table.h"
#include "adapters/qt/qt_text.h"
#include "adapters/qt/qt_ui.h"

namespace {

// Twips to Qt's device-independent pixels, which are the pixels of a 96-dpi screen;
// Qt scales them itself on denser screens.
int Pixels(int twips) { return TwipsToPixels(twips, 96); }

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

}  // namespace

QtUi::QtUi(const WindowLayout& layout, QtUi* owner)
    : UiOps(layout),
      owner_(owner),
      window_(std::make_unique<QWidget>()),
      widgets_(layout.controls.size()),
      actions_(layout.controls.size()) {
    InstallTableAccessibility();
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
        // A list or table that the table names only by its label takes the label's
        // caption: Qt names a box after its label by itself, a list or table not.
        if (row.accessible.label_for) {
            const ControlLayout& named = Layout().Row(*row.accessible.label_for);
            if ((named.kind == ControlKind::List || named.kind == ControlKind::Table) &&
                named.accessible.name.empty()) {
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
    MarkTableWindow(*window_);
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
            if (row.kind == ControlKind::Note) {
                // Marked before its first text: with assistive technology active, setting
                // a text makes Qt build the label's accessible interface, once for good.
                MarkNote(*label);
                label->setWordWrap(true);
                label->setAlignment(Qt::AlignLeft | Qt::AlignTop);
                // Not selectable: a selectable label reports each change of its text to
                // assistive technology by itself, late (when it is drawn), twice and with
                // blanks for the old text, beside the one report of a live note
                // (SetControlText).
                label->setFocusPolicy(Qt::NoFocus);
            }
            label->setText(caption);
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
            // Each line is one draw or one condition, and shows as one: long lines
            // scroll sideways. Wrapping would also lay a pasted line of a megabyte
            // out in quadratic time.
            area->setLineWrapMode(QPlainTextEdit::NoWrap);
            area->setPlainText(caption);
            if (row.raises == Event::Drop && row.files != nullptr) {
                AcceptFileDrops(*area, [this, id = row.id](const QString& path) { TakeDrop(id, path); });
            }
            widget = area;
            break;
        }
        case ControlKind::Chart: {
            const ControlId id = row.id;
            auto* chart = new QtChart(
                window_.get(),
                [this, id](canvas::Canvas& canvas, double width, double height) {
                    DeliverPaint(id, canvas, width, height);
                },
                [this, id](const ChartInput& input) { DeliverChartInput(id, input); });
            widget = chart;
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
