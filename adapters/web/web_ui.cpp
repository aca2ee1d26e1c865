// The browser window's construction from a control table and its UiOps, on the DOM
// operations of the page's scripts.
#include "adapters/web/web_ui.h"

#include <emscripten.h>

#include <algorithm>
#include <stdexcept>
#include <string>

#include "adapters/web/page_markup.h"
#include "adapters/web/web_canvas.h"
#include "adapters/web/web_kept_files.h"

namespace {

// The page's side of each operation: the functions of ui.js, which page.js puts on Module.ui.
// Texts go over as a pointer and a byte count of UTF-8; `ui` names the window and
// comes back with every event the page reports for it.

// The window frame with its caption bar and a client area of `width` × `height`
// CSS pixels, hidden; an owned window (`owner` not null) has a close box.
EM_JS(void, PageCreateWindow,
      (WebUi * ui, WebUi* owner, const char* name, const char* caption, int caption_size, int width, int height),
      { Module.ui.createWindow(ui, owner, UTF8ToString(name), UTF8ToString(caption, caption_size), width, height); });

EM_JS(void, PageDestroyWindow, (WebUi * ui), { Module.ui.destroyWindow(ui); });

// One control of kind `kind` ("label", "textbox", "button", "note", "list",
// "textarea", "table", "chart") named `name` at `left`, `top` in the client area; `width`
// and `height` of 0 leave its size to its caption. `focus_order` 0 keeps it out of the focus cycle; `raises` is
// the event code the page reports for it.
EM_JS(void, PageCreateControl,
      (WebUi * ui, int control, const char* kind, const char* name, const char* caption, int caption_size, int left,
       int top, int width, int height, int focus_order, int raises),
      {
          Module.ui.createControl(ui, control, UTF8ToString(kind), UTF8ToString(name),
                                  UTF8ToString(caption, caption_size), left, top, width, height, focus_order, raises);
      });

// A menu entry: a button below the window frame showing `text` and the key `key`
// ("Ctrl+B", "" for none), which chooses it from anywhere in the page.
EM_JS(void, PageCreateMenuItem,
      (WebUi * ui, int control, const char* name, const char* text, int text_size, const char* key, int key_size,
       int raises),
      {
          Module.ui.createMenuItem(ui, control, UTF8ToString(name), UTF8ToString(text, text_size),
                                   UTF8ToString(key, key_size), raises);
      });

// What assistive technology reads of `control` beside its caption: a name and a
// description ("" for none), and whether a screen reader speaks a new text of it.
EM_JS(void, PageDescribeControl,
      (WebUi * ui, int control, const char* name, int name_size, const char* description, int description_size,
       int live),
      {
          Module.ui.describeControl(ui, control, UTF8ToString(name, name_size),
                                    UTF8ToString(description, description_size), live != 0);
      });

// The label `label` gives `control` its name.
EM_JS(void, PageTieLabel, (WebUi * ui, int label, int control), { Module.ui.tieLabel(ui, label, control); });

// A text area that takes the files dropped on it, read when they have at most
// `max_bytes`.
EM_JS(void, PageTakeFiles, (WebUi * ui, int control, double max_bytes),
      { Module.ui.takeFiles(ui, control, max_bytes); });

// A box that takes digits: a touch screen brings up its numeric keypad for it.
EM_JS(void, PageUseKeypad, (WebUi * ui, int control), { Module.ui.useKeypad(ui, control); });

EM_JS(void, PageShowWindow, (WebUi * ui), { Module.ui.showWindow(ui); });

// The control's text as UTF-8 into `out`, at most `capacity` bytes with the closing
// NUL; returns the byte count of the whole text, without the NUL.
EM_JS(int, PageCopyText, (const WebUi* ui, int control, char* out, int capacity), {
    const text = Module.ui.text(ui, control);
    const size = lengthBytesUTF8(text);
    if (size < capacity) stringToUTF8(text, out, capacity);
    return size;
});

EM_JS(void, PageSetText, (WebUi * ui, int control, const char* text, int size),
      { Module.ui.setText(ui, control, UTF8ToString(text, size)); });

// The list's `count` items, one a line: `size` bytes of UTF-8 handed over as they
// lie in the module's memory, which the page decodes at once.
EM_JS(void, PageSetItems, (WebUi * ui, int control, const char* lines, int size, int count),
      { Module.ui.setItems(ui, control, HEAPU8.subarray(lines, lines + size), count); });

// The chart is drawn afresh in the page's next frame (DispatchPaint).
EM_JS(void, PageRedraw, (WebUi * ui, int control), { Module.ui.redraw(ui, control); });

// 1 when the control has the keyboard focus afterwards.
EM_JS(int, PageFocus, (WebUi * ui, int control), { return Module.ui.focus(ui, control) ? 1 : 0; });

// A modal box; returns once the user has closed it. The page's promise never
// rejects: a rejection would leave the suspended C++ stack waiting forever.
EM_ASYNC_JS(void, PageShowBox,
            (const char* text, int text_size, const char* title, int title_size, const char* button, int warning), {
                await Module.ui.showBox(UTF8ToString(text, text_size), UTF8ToString(title, title_size),
                                        UTF8ToString(button), warning != 0);
            });

// A modal question with two buttons, `no` focused; 1 when the user pressed `yes`,
// 0 for `no`, Esc or a box that could not open. Never rejects, as a box's.
EM_ASYNC_JS(int, PageAsk,
            (const char* text, int text_size, const char* title, int title_size, const char* yes, int yes_size,
             const char* no, int no_size),
            {
                return (await Module.ui.ask(UTF8ToString(text, text_size), UTF8ToString(title, title_size),
                                            UTF8ToString(yes, yes_size), UTF8ToString(no, no_size)))
                           ? 1
                           : 0;
            });

// 1 once `text` is on the clipboard, 0 when the browser took it by no way. The
// page's promise never rejects, for the same reason as a box's.
EM_ASYNC_JS(int, PageCopyToClipboard, (const char* text, int size),
            { return (await Module.ui.copyText(size > 0 ? UTF8ToString(text, size) : "")) ? 1 : 0; });

// A fault of the page's event queue: the page stops its windows and says so.
EM_JS(void, PageReportFault, (const char* what), { Module.ui.fault(UTF8ToString(what)); });

// The single button of every box, as on the desktop programs' boxes.
constexpr const char* kOkCaption = "确定";

// What the page makes of each kind of control.
const char* KindName(ControlKind kind) {
    switch (kind) {
        case ControlKind::Label: return "label";
        case ControlKind::TextBox: return "textbox";
        case ControlKind::Button: return "button";
        case ControlKind::Note: return "note";
        case ControlKind::List: return "list";
        case ControlKind::MenuItem: return "menuitem";
        case ControlKind::TextArea: return "textarea";
        case ControlKind::Table: return "table";
        case ControlKind::Chart: return "chart";
    }
    return "label";
}

// Twips to CSS pixels, which are the pixels of a 96-dpi screen; the browser scales
// them itself on denser screens.
int Pixels(int twips) { return TwipsToPixels(twips, 96); }

int Size(std::string_view text) { return static_cast<int>(text.size()); }

int IndexOf(ControlId control) { return static_cast<int>(control.Index()); }

// Page events under way, in every window: Asyncify keeps one suspended stack for
// the whole program.
int page_events = 0;

}  // namespace

// Called by the page (windows.js), through Module.ccall(..., {async: true}), for every event a
// control of the window `ui` reports, and for the word of another tab that the kept
// files changed.
extern "C" EMSCRIPTEN_KEEPALIVE void DispatchEvent(WebUi* ui, int control, int event) {
    ui->OnPageEvent(control, event);
}

extern "C" EMSCRIPTEN_KEEPALIVE void DispatchKeptFilesChanged(WebUi* ui) { ui->OnKeptFilesChanged(); }

// Called by the page (windows.js) in the event queue's turn, once it has made the
// chart's canvas ready, and for a key or pointer move on a chart.
extern "C" EMSCRIPTEN_KEEPALIVE void DispatchPaint(WebUi* ui, int control, double width, double height) {
    ui->OnPagePaint(control, width, height);
}

extern "C" EMSCRIPTEN_KEEPALIVE void DispatchChartInput(WebUi* ui, int control, int kind, double x, double width) {
    ui->OnPageChartInput(control, kind, x, width);
}

WebUi::WebUi(const WindowLayout& layout, WebUi* owner) : UiOps(layout), owner_(owner) {
    CreateWindow();
    for (const ControlLayout& row : layout.controls) {
        if (row.kind == ControlKind::MenuItem) {
            CreateMenuItem(row);
        } else {
            CreateControl(row);
        }
    }
    TieLabelsToTheirControls();
}

WebUi::~WebUi() {
    Disconnect();
    // The owned windows go first, while this window still exists to own them.
    opened_.clear();
    PageDestroyWindow(this);
}

void WebUi::CreateWindow() {
    const std::string name(Layout().name);
    PageCreateWindow(this, owner_, name.c_str(), Layout().caption.data(), Size(Layout().caption),
                     Pixels(Layout().client_width), Pixels(Layout().client_height));
}

void WebUi::CreateControl(const ControlLayout& row) {
    // A label sizes itself to its caption in the window's font; the table's label
    // sizes are those of one particular font.
    const bool sized = row.kind != ControlKind::Label;
    PageCreateControl(this, IndexOf(row.id), KindName(row.kind), std::string(row.name).c_str(), row.caption.data(),
                      Size(row.caption), Pixels(row.left), Pixels(row.top), sized ? Pixels(row.width) : 0,
                      sized ? Pixels(row.height) : 0, row.focus_order, static_cast<int>(row.raises));
    const Accessibility& accessible = row.accessible;
    PageDescribeControl(this, IndexOf(row.id), accessible.name.data(), Size(accessible.name),
                        accessible.description.data(), Size(accessible.description), accessible.live ? 1 : 0);
    if (row.keyboard == Keyboard::Digits) PageUseKeypad(this, IndexOf(row.id));
    if (row.raises == Event::Drop && row.files != nullptr) {
        PageTakeFiles(this, IndexOf(row.id), static_cast<double>(row.files->max_bytes));
    }
}

void WebUi::CreateMenuItem(const ControlLayout& row) {
    const MenuCaption caption = SplitMenuCaption(row.caption);
    const std::string text = MenuEntryText(caption.text);
    PageCreateMenuItem(this, IndexOf(row.id), std::string(row.name).c_str(), text.data(), Size(text),
                       caption.key.data(), Size(caption.key), static_cast<int>(row.raises));
    PageDescribeControl(this, IndexOf(row.id), "", 0, row.accessible.description.data(),
                        Size(row.accessible.description), 0);
}

void WebUi::TieLabelsToTheirControls() {
    for (const ControlLayout& row : Layout().controls) {
        const auto& named = row.accessible.label_for;
        if (row.kind != ControlKind::Label || !named || !Layout().Has(*named)) continue;
        if (Layout().Row(*named).accessible.name.empty()) PageTieLabel(this, IndexOf(row.id), IndexOf(*named));
    }
}

void WebUi::Show() {
    PageShowWindow(this);
    Focus(Layout().focus_cycle.front());
}

UiOps& WebUi::OpenWindow(const WindowLayout& layout) {
    std::unique_ptr<WebUi>& window = opened_[&layout];
    if (!window) window = std::make_unique<WebUi>(layout, this);
    return *window;
}

void WebUi::CopyToClipboard(std::string_view text) {
    if (PageCopyToClipboard(text.data(), Size(text)) == 0) {
        throw std::runtime_error("浏览器没有让页面把文本放到剪贴板上");
    }
}

template <typename Step>
void WebUi::AsPageEvent(const char* what, Step step) {
    if (page_events != 0) {
        PageReportFault(what);
        return;
    }
    ++page_events;
    step();
    --page_events;
}

void WebUi::OnPageEvent(int control, int event) {
    if (control < 0 || !Layout().Has(ControlId::AtIndex(static_cast<std::size_t>(control)))) return;
    AsPageEvent("an event reached the window while another was under way",
                [&] { Deliver(ControlId::AtIndex(static_cast<std::size_t>(control)), static_cast<Event>(event)); });
}

void WebUi::OnKeptFilesChanged() {
    AsPageEvent("the kept files' news reached a window while an event was under way",
                [&] { DeliverKeptFilesChanged(); });
}

void WebUi::OnPagePaint(int control, double width, double height) {
    const ControlId chart = ControlId::AtIndex(static_cast<std::size_t>(control));
    if (control < 0 || !Layout().Has(chart) || Layout().Row(chart).kind != ControlKind::Chart) return;
    AsPageEvent("a chart was painted while an event was under way", [&] {
        WebCanvas canvas;
        DeliverPaint(chart, canvas, width, height);
    });
}

void WebUi::OnPageChartInput(int control, int kind, double x, double width) {
    const ControlId chart = ControlId::AtIndex(static_cast<std::size_t>(control));
    if (control < 0 || !Layout().Has(chart) || Layout().Row(chart).kind != ControlKind::Chart) return;
    if (kind < static_cast<int>(ChartInput::Kind::Previous) || kind > static_cast<int>(ChartInput::Kind::PointerGone)) {
        return;
    }
    AsPageEvent("a chart's key or pointer reached the window while an event was under way", [&] {
        DeliverChartInput(chart, {static_cast<ChartInput::Kind>(kind), x, width});
    });
}

KeptFiles& WebUi::Kept() {
    static WebKeptFiles kept;
    return kept;
}

std::string WebUi::ControlText(ControlId control) const {
    // Most texts fit the first try; a longer one is copied once more at its size.
    std::string text(32, '\0');
    const int id = IndexOf(control);
    int size = PageCopyText(this, id, text.data(), Size(text) + 1);
    if (size > Size(text)) {
        text.resize(static_cast<std::size_t>(size));
        size = PageCopyText(this, id, text.data(), size + 1);
    }
    text.resize(static_cast<std::size_t>(size));
    return text;
}

bool WebUi::ReportsChanges(ControlId control) const {
    const ControlLayout& row = Layout().Row(control);
    return row.kind == ControlKind::TextBox || (row.kind == ControlKind::TextArea && row.raises == Event::Change);
}

void WebUi::SetControlText(ControlId control, std::string_view text) {
    const bool reports = ReportsChanges(control);
    if (reports && ControlText(control) == text) return;
    PageSetText(this, IndexOf(control), text.data(), Size(text));
    if (reports) Deliver(control, Event::Change);
}

void WebUi::SetListItems(ControlId list, const std::vector<std::string>& items) {
    // One text for the page, the items one a line: a list's items are lines. Made
    // with one allocation and plain copies: each call that may throw costs a trip
    // through JavaScript here (Emscripten's exceptions), and a list holds thousands.
    std::size_t size = 0;
    for (const std::string& item : items) size += item.size() + 1;
    std::string lines(size, '\n');
    char* out = lines.data();
    for (const std::string& item : items) out = std::copy(item.begin(), item.end(), out) + 1;
    // The count goes beside the text, which ends without a line break.
    PageSetItems(this, IndexOf(list), lines.data(), size > 0 ? Size(lines) - 1 : 0, static_cast<int>(items.size()));
}

void WebUi::RedrawChart(ControlId chart) { PageRedraw(this, IndexOf(chart)); }

void WebUi::MoveFocus(ControlId control) {
    if (PageFocus(this, IndexOf(control)) == 0) {
        throw std::runtime_error("页面没有让控件 " + std::string(Layout().Row(control).name) + " 得到焦点");
    }
}

void WebUi::ShowBox(std::string_view text, std::string_view title, BoxIcon icon) {
    PageShowBox(text.data(), Size(text), title.data(), Size(title), kOkCaption, icon == BoxIcon::Warning ? 1 : 0);
}

bool WebUi::Ask(std::string_view question, std::string_view title, std::string_view yes, std::string_view no) {
    return PageAsk(question.data(), Size(question), title.data(), Size(title), yes.data(), Size(yes), no.data(),
                   Size(no)) != 0;
}
