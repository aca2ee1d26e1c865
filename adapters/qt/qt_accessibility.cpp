// The Qt windows' accessible interfaces for windows, notes and charts.
#include "adapters/qt/qt_accessibility.h"

#include <QAccessible>
#include <QAccessibleWidget>
#include <QLabel>
#include <QWidget>

#include "adapters/qt/qt_chart.h"

namespace {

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

// A chart as assistive technology sees it: a chart named by the table, described
// by the text its form gives it (what it shows, and how to move through it).
class ChartAccessible : public QAccessibleWidget {
  public:
    explicit ChartAccessible(QtChart* chart) : QAccessibleWidget(chart, QAccessible::Chart) {}

    QString text(QAccessible::Text kind) const override {
        if (kind == QAccessible::Description) return static_cast<const QtChart*>(widget())->Text();
        return QAccessibleWidget::text(kind);
    }
};

// The windows of the tables as assistive technology sees them: a window (AT-SPI role
// "frame") named by its caption, for Qt publishes a plain top-level QWidget as a
// filler, which screen readers do not announce as a window; the notes and charts.
QAccessibleInterface* TableAccessible(const QString& class_name, QObject* object) {
    if (object == nullptr || !object->isWidgetType()) return nullptr;
    auto* widget = static_cast<QWidget*>(object);
    if (class_name == QLatin1String("QLabel") && widget->property(kNote).toBool()) {
        return new NoteAccessible(static_cast<QLabel*>(widget));
    }
    if (class_name == QLatin1String("QtChart")) return new ChartAccessible(static_cast<QtChart*>(widget));
    if (class_name != QLatin1String("QWidget")) return nullptr;
    if (!widget->isWindow() || !widget->property(kTableWindow).toBool()) return nullptr;
    return new QAccessibleWidget(widget, QAccessible::Window);
}

}  // namespace

void MarkTableWindow(QWidget& window) { window.setProperty(kTableWindow, true); }

void MarkNote(QLabel& note) { note.setProperty(kNote, true); }

void InstallTableAccessibility() {
    // Installed once the application exists, whose own factory would come first
    // otherwise; the factory installed last is asked first.
    static const bool installed = (QAccessible::installFactory(TableAccessible), true);
    static_cast<void>(installed);
}

void AnnounceNoteChange(QLabel& note, const QString& before, const QString& after) {
    if (after == before || !QAccessible::isActive()) return;
    QAccessibleTextUpdateEvent change(&note, 0, before, after);
    QAccessible::updateAccessibility(&change);
}
