// The browser adapter: any window of the tables built in the page's DOM from its
// control table, and UiOps carried out on it.
//
// The C++ side asks the page's scripts (ui.js, the object Module.ui) for each DOM
// operation through EM_JS, naming the window by its WebUi pointer. The page
// reports a box's `input` event (with an input method, the end of its
// composition), a button's `click` and a menu entry's key or button back through the
// exported function DispatchEvent with that pointer, one event at a time. A chart
// is a <canvas>: the page asks for its picture (DispatchPaint) in the event queue's
// turn, once a frame at most, and hands its keys and pointer moves in
// (DispatchChartInput); the picture's calls become the canvas's 2D-context calls
// (web_canvas.cpp). The DOM
// reports no change that a script makes, so SetControlText delivers the change
// itself, inside the step that set the text, when the text really changed (as Qt's
// QLineEdit::textChanged does). A modal box and a copy to the clipboard wait for the
// page with Asyncify: the C++ stack is put aside while the <dialog> is open or the
// clipboard answers, and resumed afterwards, so the handler goes on exactly where a
// desktop call returns. A file dialog, a question and every operation of the kept
// files (web_kept_files.h) wait the same way. A file dropped on a text area that
// takes files is read by the page (its size checked first) before the event goes
// in. Another tab's word that the kept files changed is one more event of the
// page's queue, handed to every window.
#pragma once

#include <map>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "window/port.h"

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
    // The page's own <dialog>, with the two buttons; Esc is `no`.
    bool Ask(std::string_view question, std::string_view title, std::string_view yes, std::string_view no) override;
    // Through the page's <input type=file>, opened inside the click that asked for
    // it, accepting the kind's patterns; the size is checked (File.size) before the
    // file is read; a cancelled dialog gives nothing.
    std::optional<ChosenFile> ChooseTextFile(const FileKind& kind) override;
    // Read by the page before the drop was delivered.
    ChosenFile DroppedFile() override;
    // A download of the text under the suggested name; the browser saves it where
    // it saves downloads (or asks, as the user set it), so never false.
    bool SaveTextFile(const FileKind& kind, std::string_view suggested_name, std::string_view text) override;
    // One for the whole page.
    KeptFiles& Kept() override;

    // An event the page reports for the control at `control`, handed to the
    // connected form, which checks it against the table. Page events come one at a
    // time; a second one while the first waits for the page is a fault of the
    // page's event queue: it is dropped, and the page stops its windows and says so.
    void OnPageEvent(int control, int event);
    // Another tab changed the kept files: an event of the page's queue like the others.
    void OnKeptFilesChanged();
    // The page paints the chart at `control` now, `width` × `height` of its CSS pixels,
    // on the canvas context it has made ready for it (scaled to the device's pixels).
    void OnPagePaint(int control, double width, double height);
    // A key on the focused chart, or the pointer over it, as ChartInput::Kind `kind`
    // (`x` and `width` in the chart's CSS pixels for the pointer).
    void OnPageChartInput(int control, int kind, double x, double width);

  protected:
    std::string ControlText(ControlId control) const override;
    void SetControlText(ControlId control, std::string_view text) override;
    void SetListItems(ControlId list, const std::vector<std::string>& items) override;
    // The page draws the chart afresh in its next frame, requests of the same frame
    // taken together.
    void RedrawChart(ControlId chart) override;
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
    // Runs `step` as one of the page's events: never two at once (see OnPageEvent).
    template <typename Step>
    void AsPageEvent(const char* what, Step step);
    // Whether setting the control's text reports its change, as a text box's does.
    bool ReportsChanges(ControlId control) const;

    WebUi* owner_;
    std::map<const WindowLayout*, std::unique_ptr<WebUi>> opened_;
};
