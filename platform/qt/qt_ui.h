// The Qt 6 Widgets window: Form_Dz built from the control table with real widgets,
// and UiOps carried out on them.
#pragma once

#include <array>
#include <memory>
#include <string>
#include <string_view>

#include "platform/ui_ops.h"
#include "window/form_dz.h"

class QApplication;
class QWidget;

class QtUi : public UiOps {
  public:
    // Builds the window and its nine controls from kFormDz and kFormDzControls,
    // hidden and with no handler connected, so giving the controls their initial
    // texts runs nothing.
    QtUi();
    ~QtUi() override;
    QtUi(const QtUi&) = delete;
    QtUi& operator=(const QtUi&) = delete;

    // From now on every change of a box's text (QLineEdit::textChanged: typed,
    // deleted, pasted or set by the program) and every click of a button
    // (QAbstractButton::clicked: mouse or keyboard) goes to form.Dispatch.
    void Connect(Form_Dz& form);

    // Centres the window on its screen's available area, shows it and puts the
    // focus into the first control of the focus order.
    void Show();

    // UiOps
    std::string Text(Control box) const override;
    void SetText(Control box, std::string_view text) override;
    void Focus(Control control) override;
    void ShowMessage(std::string_view text, std::string_view title) override;
    void ReportError(const std::exception& error) noexcept override;

    QWidget& window() const { return *window_; }
    QWidget& widget(Control control) const { return *widgets_.at(static_cast<std::size_t>(control)); }

  private:
    void Deliver(Control control, Event event);

    std::unique_ptr<QWidget> window_;
    std::array<QWidget*, 9> widgets_{};  // indexed by Control, owned by window_
    Form_Dz* form_ = nullptr;
};

// Makes Chinese (PRC) the program's locale and installs Qt's own Simplified Chinese
// texts (qtbase_zh_CN.qm from Qt's translations folder), so the boxes' context
// menus read in Chinese whatever the system locale. Returns false when the file is
// missing; Qt's own texts then stay English.
bool InstallChineseTranslations(QApplication& app);
