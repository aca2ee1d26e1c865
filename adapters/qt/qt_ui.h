// The Qt 6 Widgets window: Form_Dz built from the control table with real widgets,
// and UiOps carried out on them.
#pragma once

#include <QAccessible>
#include <array>
#include <memory>
#include <string>
#include <string_view>

#include "window/form_dz.h"
#include "window/port.h"

class QLineEdit;
class QString;
class QWidget;

class QtUi : public UiOps, private QAccessible::ActivationObserver {
  public:
    // Builds the window and its controls from kFormDz and kFormDzControls, hidden
    // and with no handler connected, so giving the controls their initial texts
    // runs nothing.
    QtUi();
    ~QtUi() override;
    QtUi(const QtUi&) = delete;
    QtUi& operator=(const QtUi&) = delete;

    // From now on every event a control raises goes to form.Dispatch: a box's
    // QLineEdit::textChanged (typed, deleted, pasted or set by the program) and a
    // button's QAbstractButton::clicked (mouse or keyboard).
    void Connect(Form_Dz& form);

    // Centres the window on its screen's available area, shows it and puts the
    // focus into the first control of the focus order.
    void Show();

    void ShowMessage(std::string_view text, std::string_view title) override;
    void ShowErrorReport(std::string_view text, std::string_view title) noexcept override;

    QWidget& Window() const { return *window_; }
    QWidget& Widget(Control control) const { return *widgets_.at(IndexOf(control)); }

  protected:
    std::string BoxText(Control box) const override;
    void SetBoxText(Control box, std::string_view text) override;
    void MoveFocus(Control control) override;

  private:
    void SetUpWindow();
    QWidget* CreateControl(const ControlLayout& row);
    void ChainFocusOrder();
    void TieLabelsToTheirBoxes();
    // The table's accessible names and descriptions on the controls.
    void NameControls();
    // QAccessible::ActivationObserver: assistive technology came (or went).
    void accessibilityActiveChanged(bool active) override;
    // The QLineEdit that the port's text box `box` is.
    QLineEdit& LineEditOf(Control box) const;
    void Deliver(Control control, Event event);

    std::unique_ptr<QWidget> window_;
    std::array<QWidget*, kControlCount> widgets_{};  // indexed by Control, owned by window_
    Form_Dz* form_ = nullptr;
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
