// The browser window's construction from the control table and its UiOps, on the
// DOM operations of the page's script.
#include "adapters/web/web_ui.h"

#include <emscripten.h>

#include <stdexcept>
#include <string>

#include "window/form_layout.h"

namespace {

// The page's side of each operation: page.js puts these functions on Module.ui.
// Texts go over as a pointer and a byte count of UTF-8.

// The window frame with its caption bar and a client area of `width` × `height`
// CSS pixels; `ui` comes back with every event the page reports.
EM_JS(void, PageCreateWindow,
      (WebUi * ui, const char* name, const char* caption, int caption_size, int width, int height),
      { Module.ui.createWindow(ui, UTF8ToString(name), UTF8ToString(caption, caption_size), width, height); });

// One control: a `tag` element named `name` at `left`, `top` in the client area;
// `width` and `height` of 0 leave its size to its caption. `focus_order` 0 keeps it
// out of the focus cycle; `raises` is the event code the page reports for it.
EM_JS(void, PageCreateControl,
      (int control, const char* tag, const char* name, const char* caption, int caption_size, int left, int top,
       int width, int height, int focus_order, int raises),
      {
          Module.ui.createControl(control, UTF8ToString(tag), UTF8ToString(name), UTF8ToString(caption, caption_size),
                                  left, top, width, height, focus_order, raises);
      });

// What assistive technology reads of `control` beside its caption: a name and a
// description ("" for none), and whether a screen reader speaks a new text of it.
EM_JS(void, PageDescribeControl,
      (int control, const char* name, int name_size, const char* description, int description_size, int live), {
          Module.ui.describeControl(control, UTF8ToString(name, name_size), UTF8ToString(description, description_size),
                                    live != 0);
      });

// A box that takes digits: a touch screen brings up its numeric keypad for it.
EM_JS(void, PageUseKeypad, (int control), { Module.ui.useKeypad(control); });

EM_JS(void, PageShowWindow, (), { Module.ui.showWindow(); });

// The box's text as UTF-8 into `out`, at most `capacity` bytes with the closing
// NUL; returns the byte count of the whole text, without the NUL.
EM_JS(int, PageCopyText, (int control, char* out, int capacity), {
    const text = Module.ui.text(control);
    const size = lengthBytesUTF8(text);
    if (size < capacity) stringToUTF8(text, out, capacity);
    return size;
});

EM_JS(void, PageSetText, (int control, const char* text, int size),
      { Module.ui.setText(control, UTF8ToString(text, size)); });

// 1 when the control has the keyboard focus afterwards.
EM_JS(int, PageFocus, (int control), { return Module.ui.focus(control) ? 1 : 0; });

// A modal box; returns once the user has closed it. The page's promise never
// rejects: a rejection would leave the suspended C++ stack waiting forever.
EM_ASYNC_JS(void, PageShowBox,
            (const char* text, int text_size, const char* title, int title_size, const char* button, int warning), {
                await Module.ui.showBox(UTF8ToString(text, text_size), UTF8ToString(title, title_size),
                                        UTF8ToString(button), warning != 0);
            });

// A fault of the page's event queue: the page stops the window and says so.
EM_JS(void, PageReportFault, (const char* what), { Module.ui.fault(UTF8ToString(what)); });

// The single button of every box, as on the desktop programs' boxes.
constexpr const char* kOkCaption = "确定";

// The element each kind of control is made of.
const char* TagOf(ControlKind kind) {
    switch (kind) {
        case ControlKind::Label: return "div";
        case ControlKind::TextBox: return "input";
        case ControlKind::Button: return "button";
    }
    return "div";
}

// Twips to CSS pixels, which are the pixels of a 96-dpi screen; the browser scales
// them itself on denser screens.
int Pixels(int twips) { return TwipsToPixels(twips, 96); }

int Size(std::string_view text) { return static_cast<int>(text.size()); }

}  // namespace

// Called by page.js, through Module.ccall(..., {async: true}), for every event a
// control reports.
extern "C" EMSCRIPTEN_KEEPALIVE void DispatchEvent(WebUi* ui, int control, int event) {
    ui->OnPageEvent(control, event);
}

WebUi::WebUi() {
    const std::string name(kFormDz.name);
    PageCreateWindow(this, name.c_str(), kFormDz.caption.data(), Size(kFormDz.caption), Pixels(kFormDz.client_width),
                     Pixels(kFormDz.client_height));
    for (const ControlLayout& row : kFormDzControls) {
        // A label sizes itself to its caption in the window's font; the table's label
        // sizes are those of one particular font.
        const bool sized = row.kind != ControlKind::Label;
        PageCreateControl(static_cast<int>(row.id), TagOf(row.kind), std::string(row.name).c_str(), row.caption.data(),
                          Size(row.caption), Pixels(row.left), Pixels(row.top), sized ? Pixels(row.width) : 0,
                          sized ? Pixels(row.height) : 0, row.focus_order, static_cast<int>(row.raises));
        const Accessibility& accessible = row.accessible;
        PageDescribeControl(static_cast<int>(row.id), accessible.name.data(), Size(accessible.name),
                            accessible.description.data(), Size(accessible.description), accessible.live ? 1 : 0);
        if (row.keyboard == Keyboard::Digits) PageUseKeypad(static_cast<int>(row.id));
    }
}

void WebUi::Show() {
    PageShowWindow();
    Focus(kFocusCycle.front());
}

void WebUi::OnPageEvent(int control, int event) {
    if (control < 0 || static_cast<std::size_t>(control) >= kControlCount) return;
    if (page_events_ != 0) {
        PageReportFault("an event reached the window while another was under way");
        return;
    }
    ++page_events_;
    Deliver(static_cast<Control>(control), static_cast<Event>(event));
    --page_events_;
}

void WebUi::Deliver(Control control, Event event) {
    if (form_ != nullptr && event != Event::None && LayoutOf(control).raises == event) form_->Dispatch(control, event);
}

std::string WebUi::BoxText(Control box) const {
    // Most texts fit the first try; a longer one is copied once more at its size.
    std::string text(32, '\0');
    const int id = static_cast<int>(box);
    int size = PageCopyText(id, text.data(), Size(text) + 1);
    if (size > Size(text)) {
        text.resize(static_cast<std::size_t>(size));
        size = PageCopyText(id, text.data(), size + 1);
    }
    text.resize(static_cast<std::size_t>(size));
    return text;
}

void WebUi::SetBoxText(Control box, std::string_view text) {
    if (BoxText(box) == text) return;
    PageSetText(static_cast<int>(box), text.data(), Size(text));
    Deliver(box, Event::Change);
}

void WebUi::MoveFocus(Control control) {
    if (PageFocus(static_cast<int>(control)) == 0) {
        throw std::runtime_error("页面没有让控件 " + std::string(LayoutOf(control).name) + " 得到焦点");
    }
}

void WebUi::ShowMessage(std::string_view text, std::string_view title) {
    PageShowBox(text.data(), Size(text), title.data(), Size(title), kOkCaption, 0);
}

void WebUi::ShowErrorReport(std::string_view text, std::string_view title) noexcept {
    PageShowBox(text.data(), Size(text), title.data(), Size(title), kOkCaption, 1);
}
