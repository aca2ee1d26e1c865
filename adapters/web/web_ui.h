// The browser adapter: the window Form_Dz built in the page's DOM from the control
// table, and UiOps carried out on it.
//
// The C++ side asks the page's script (page.js, the object Module.ui) for each DOM
// operation through EM_JS. The script reports a box's `input` event (with an input
// method, the end of its composition) and a button's `click` back through the
// exported function DispatchEvent, one event at a time. The DOM reports no change
// that a script makes, so SetBoxText delivers the change itself, inside the step
// that set the text, when the text really changed (as Qt's QLineEdit::textChanged
// does). A modal box waits for the page with Asyncify: the C++ stack is put aside
// while the <dialog> is open and resumed when it closes, so the handler goes on
// exactly where a desktop message box returns.
#pragma once

#include <string>
#include <string_view>

#include "window/form_dz.h"
#include "window/port.h"

class WebUi : public UiOps {
  public:
    // Builds the window and its controls in the page from kFormDz and
    // kFormDzControls, with no handler connected, so giving the controls their
    // initial texts runs nothing.
    WebUi();
    WebUi(const WebUi&) = delete;
    WebUi& operator=(const WebUi&) = delete;
    ~WebUi() override = default;

    // From now on every event a control raises goes to form.Dispatch.
    void Connect(Form_Dz& form) { form_ = &form; }

    // Shows the window, centred in the page, puts the focus into the first control
    // of the focus order and tells the page that the window takes input.
    void Show();

    // An event the page reports for `control`: delivered to Form_Dz::Dispatch when
    // the control's row raises it. Page events come one at a time; a second one
    // while the first waits in a modal box is a fault of the page's event queue: it
    // is dropped, and the page stops the window and says so.
    void OnPageEvent(int control, int event);

    void ShowMessage(std::string_view text, std::string_view title) override;
    void ShowErrorReport(std::string_view text, std::string_view title) noexcept override;

  protected:
    std::string BoxText(Control box) const override;
    void SetBoxText(Control box, std::string_view text) override;
    void MoveFocus(Control control) override;

  private:
    void Deliver(Control control, Event event);

    Form_Dz* form_ = nullptr;
    int page_events_ = 0;  // page events under way: 0 or 1
};
