// The browser adapter: any window of the tables built in the page's DOM from its
// control table, and UiOps carried out on it.
//
// The C++ side asks the page's scripts (ui.js, the object Module.ui) for each DOM
// operation through EM_JS, naming the window by its WebUi pointer. The page
// reports a box's `input` event (with an input method, the end of its
// composition), a button's `click` and a menu entry's key or button back through the
// exported function DispatchEvent with that pointer, one event at a time. The DOM
// reports no change that a script makes, so SetControlText delivers the change
// itself, inside the step that set the text, when the text really changed (as Qt's
// QLineEdit::textChanged does). A modal box and a copy to the clipboard wait for the
// page with Asyncify: the C++ stack is put aside while the <dialog> is open or the
// clipboard answers, and resumed afterwards, so the handler goes on exactly where a
// desktop call returns. A file dialog waits the same way, and the kept files are
// the browser's storage for the page's folder.
#pragma once

#include <map>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "window/port.h"

// The files the page keeps, in the browser's localStorage for the page's origin,
// each under a key that holds the page's folder, so two copies of the page on one
// origin keep their own. Nothing is read before a window asks.
class WebKeptFiles : public KeptFiles {
  public:
    std::optional<std::string> Read(std::string_view name) override;
    void Write(std::string_view name, std::string_view bytes) override;
    std::string SetAside(std::string_view name) override;
    void Remove(std::string_view name) override;
};

class WebUi : public UiOps {
  public:
    // Builds the window and its controls in the page from `layout`, hidden and with
    // no handler connected, so giving the controls their initial texts runs
    // nothing. A window with an `owner` is that window's own: the page shows it
    // beside its owner with a close box, and closing it gives the focus back to the
    // owner.
    explicit WebUi(const WindowLayout& layout, WebUi* owner = nullptr);
    WebUi(const WebUi&) = delete;
    WebUi& operator=(const WebUi&) = delete;
    ~WebUi() override;

    // Shows the window (the main one centred in the page, an owned one below its
    // owner, scrolled into view), puts the focus into the first control of its
    // focus cycle and tells the page that the window takes input.
    void Show() override;
    UiOps& OpenWindow(const WindowLayout& layout) override;
    // Through the browser's clipboard, or the page's fallback where the browser
    // refuses it; a copy that neither takes throws.
    void CopyToClipboard(std::string_view text) override;
    // Through the page's <input type=file>, opened inside the click that asked for
    // it; a cancelled dialog gives nothing.
    std::optional<ChosenFile> ChooseTextFile(std::size_t max_bytes) override;
    KeptFiles& Kept() override { return kept_; }

    // An event the page reports for the control at `control`, handed to the
    // connected form, which checks it against the table. Page events come one at a
    // time; a second one while the first waits for the page is a fault of the
    // page's event queue: it is dropped, and the page stops its windows and says so.
    void OnPageEvent(int control, int event);

  protected:
    std::string ControlText(ControlId control) const override;
    void SetControlText(ControlId control, std::string_view text) override;
    void SetListItems(ControlId list, const std::vector<std::string>& items) override;
    void MoveFocus(ControlId control) override;
    void ShowBox(std::string_view text, std::string_view title, BoxIcon icon) override;

  private:
    // The window's frame and its controls, as the table lays them out.
    void CreateWindow();
    void CreateControl(const ControlLayout& row);
    void CreateMenuItem(const ControlLayout& row);
    // A label names the control it is for where the table gives that control no
    // name of its own.
    void TieLabelsToTheirControls();

    WebUi* owner_;
    WebKeptFiles kept_;
    std::map<const WindowLayout*, std::unique_ptr<WebUi>> opened_;
};
