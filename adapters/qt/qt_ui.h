// The Qt 6 Widgets window: any window built from its control table with real
// widgets, and UiOps carried out on them.
#pragma once

#include <QAccessible>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

#include "adapters/qt/qt_kept_files.h"
#include "window/port.h"

class QAction;
class QLineEdit;
class QString;
class QWidget;

class QtUi : public UiOps, private QAccessible::ActivationObserver {
  public:
    // Builds the window and its controls from `layout`, hidden and with no handler
    // connected, so giving the controls their initial texts runs nothing. A window
    // with an `owner` is that window's own: it stays in front of it and closes with
    // it.
    explicit QtUi(const WindowLayout& layout, QtUi* owner = nullptr);
    ~QtUi() override;
    QtUi(const QtUi&) = delete;
    QtUi& operator=(const QtUi&) = delete;

    // Centres the window (on its screen's available area, or over its owner), shows
    // it and puts the focus into the first control of the focus order.
    void Show() override;
    UiOps& OpenWindow(const WindowLayout& layout) override;
    void CopyToClipboard(std::string_view text) override;
    // A QMessageBox with the question mark and the two buttons; `no` is the default
    // and the escape button.
    bool Ask(std::string_view question, std::string_view title, std::string_view yes, std::string_view no) override;
    // QFileDialog's open dialog, titled and filtered as `kind` says.
    std::optional<ChosenFile> ChooseTextFile(const FileKind& kind) override;
    ChosenFile DroppedFile() override;
    // QFileDialog's save dialog in the user's documents folder; `kind`'s suffix is
    // added to a name given without one.
    bool SaveTextFile(const FileKind& kind, std::string_view suggested_name, std::string_view text) override;
    // The main window's, in the data folder (DataFolder); owned windows share it.
    // When another process changes the kept files, every window's form hears of it.
    KeptFiles& Kept() override;

    QWidget& Window() const { return *window_; }
    QWidget& Widget(ControlId control) const { return *widgets_.at(control.Index()); }
    // A menu entry of the window: its action, in the context menu and by its key.
    QAction& Action(ControlId item) const;
    // The window OpenWindow built from `layout`, or nullptr before.
    QtUi* Opened(const WindowLayout& layout) const;

  protected:
    std::string ControlText(ControlId control) const override;
    void SetControlText(ControlId control, std::string_view text) override;
    void SetListItems(ControlId list, const std::vector<std::string>& items) override;
    // Qt paints the chart again (QWidget::update) once the event loop runs.
    void RedrawChart(ControlId chart) override;
    void MoveFocus(ControlId control) override;
    void ShowBox(std::string_view text, std::string_view title, BoxIcon icon) override;

  private:
    void SetUpWindow();
    QWidget* CreateControl(const ControlLayout& row);
    QAction* CreateMenuItem(const ControlLayout& row);
    void ChainFocusOrder();
    void TieLabelsToTheirControls();
    // Every event a control raises goes to UiOps::Deliver: a box's
    // QLineEdit::textChanged and a text area's QPlainTextEdit::textChanged where its
    // row raises Event::Change (typed, deleted, pasted or set by the program), a
    // button's QAbstractButton::clicked (mouse or keyboard) and a menu entry's
    // QAction::triggered. A chart's paints and moves go to it as they come
    // (CreateControl).
    void ConnectEvents();
    // The table's accessible names and descriptions on the controls.
    void NameControls();
    // QAccessible::ActivationObserver: assistive technology came (or went).
    void accessibilityActiveChanged(bool active) override;
    // The QLineEdit that the port's text box `box` is.
    QLineEdit& LineEditOf(ControlId box) const;
    // The file at `path` was dropped on the text area `area`: read by the area's
    // FileKind and delivered as Event::Drop, also when it could not be read.
    void TakeDrop(ControlId area, const QString& path);
    // This window's form and those of the windows it owns hear that another process
    // changed the kept files.
    void TellKeptFilesChanged();

    QtUi* owner_;
    std::unique_ptr<QWidget> window_;
    std::vector<QWidget*> widgets_;  // indexed by control, owned by window_; nullptr for a menu entry
    std::vector<QAction*> actions_;  // indexed by control, owned by window_; a menu entry's, else nullptr
    // By the window's name, not its table's address: a library the program loads
    // has a copy of the tables of its own.
    std::map<std::string_view, std::unique_ptr<QtUi>> opened_;
    std::unique_ptr<QtKeptFiles> kept_;
    // While a drop is delivered: the file read, or why it could not be.
    std::optional<std::variant<ChosenFile, std::string>> dropped_;
};

// Makes Chinese (PRC) the program's locale. Qt's own Simplified Chinese texts, which
// only a box's context menu and a message box show, are installed when the first of
// them opens (InstallQtChineseTexts), not at start.
void UseChineseLocale();

// Installs Qt's own Simplified Chinese texts (qtbase_zh_CN.qm from Qt's translations
// folder) once, so that they read in Chinese whatever the system locale; later calls
// do nothing. Returns false when the file is missing: Qt's own texts stay English.
bool InstallQtChineseTexts();

// Where InstallQtChineseTexts finds Qt's Simplified Chinese texts.
QString QtChineseTextsPath();
