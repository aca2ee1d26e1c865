// The browser window's construction from a control table and its UiOps, on the DOM
// operations of the page's scripts.
#include "adapters/web/web_ui.h"

#include <emscripten.h>

#include <algorithm>
#include <stdexcept>
#include <string>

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
// "textarea", "table") named `name` at `left`, `top` in the client area; `width`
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

// 1 when the control has the keyboard focus afterwards.
EM_JS(int, PageFocus, (WebUi * ui, int control), { return Module.ui.focus(ui, control) ? 1 : 0; });

// A modal box; returns once the user has closed it. The page's promise never
// rejects: a rejection would leave the suspended C++ stack waiting forever.
EM_ASYNC_JS(void, PageShowBox,
            (const char* text, int text_size, const char* title, int title_size, const char* button, int warning), {
                await Module.ui.showBox(UTF8ToString(text, text_size), UTF8ToString(title, title_size),
                                        UTF8ToString(button), warning != 0);
            });

// 1 once `text` is on the clipboard, 0 when the browser took it by no way. The
// page's promise never rejects, for the same reason as a box's.
EM_ASYNC_JS(int, PageCopyToClipboard, (const char* text, int size),
            { return (await Module.ui.copyText(size > 0 ? UTF8ToString(text, size) : "")) ? 1 : 0; });

// Opens the page's file dialog for a text or CSV file and waits until the user has
// chosen one or cancelled. Returns -1 for a cancel, 0 when the file was read (its
// UTF-8 bytes and name wait in the page for PageTakeFile), 1 when it is larger than
// `max_bytes` and was not read, 2 when the browser could not read it. The page's
// promise never rejects, for the same reason as a box's.
EM_ASYNC_JS(int, PageChooseFile, (double max_bytes), { return await Module.ui.chooseTextFile(max_bytes); });

// The chosen file's size in bytes, and the byte counts of its name and of the text
// the page holds.
EM_JS(double, PageChosenSize, (), { return Module.ui.chosen.size; });
EM_JS(int, PageChosenNameSize, (), { return lengthBytesUTF8(Module.ui.chosen.name); });
EM_JS(int, PageChosenTextSize, (), { return Module.ui.chosen.bytes ? Module.ui.chosen.bytes.length : 0; });

// Copies the chosen file's name (with a closing NUL) and text into the module's
// memory, and lets the page forget them.
EM_JS(void, PageTakeFile, (char* name, int name_capacity, char* text), {
    const chosen = Module.ui.chosen;
    stringToUTF8(chosen.name, name, name_capacity);
    if (chosen.bytes) HEAPU8.set(chosen.bytes, text);
    Module.ui.chosen = null;
});

// The kept files in localStorage. Each returns a status: 0 done, else the page
// holds the browser's refusal for PageKeptError (1 storage full, 2 any other).
// A read leaves the value in the page for PageTakeKept; -1 when there is none.
EM_JS(int, PageKeptRead, (const char* name), { return Module.ui.keptRead(UTF8ToString(name)); });
EM_JS(int, PageKeptSize, (), { return lengthBytesUTF8(Module.ui.keptValue); });
EM_JS(void, PageTakeKept, (char* out, int capacity), {
    stringToUTF8(Module.ui.keptValue, out, capacity);
    Module.ui.keptValue = "";
});
EM_JS(int, PageKeptWrite, (const char* name, const char* bytes, int size),
      { return Module.ui.keptWrite(UTF8ToString(name), size > 0 ? UTF8ToString(bytes, size) : ""); });
// Sets the file aside; the name it went to waits in the page for PageTakeKept.
EM_JS(int, PageKeptSetAside, (const char* name), { return Module.ui.keptSetAside(UTF8ToString(name)); });
EM_JS(int, PageKeptRemove, (const char* name), { return Module.ui.keptRemove(UTF8ToString(name)); });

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
    }
    return "label";
}

// Twips to CSS pixels, which are the pixels of a 96-dpi screen; the browser scales
// them itself on denser screens.
int Pixels(int twips) { return TwipsToPixels(twips, 96); }

int Size(std::string_view text) { return static_cast<int>(text.size()); }

int IndexOf(ControlId control) { return static_cast<int>(control.Index()); }

// A menu caption's text as shown: each "&" that marks the access key dropped, "&&"
// kept as one "&".
std::string MenuText(std::string_view caption) {
    std::string text;
    for (std::size_t i = 0; i < caption.size(); ++i) {
        if (caption[i] == '&' && i + 1 < caption.size()) ++i;
        text += caption[i];
    }
    return text;
}

// The value the page holds after a read or a setting aside.
std::string TakeKept() {
    std::string value(static_cast<std::size_t>(PageKeptSize()), '\0');
    PageTakeKept(value.data(), Size(value) + 1);
    return value;
}

// Throws the words for the user for a refusal of the browser's storage.
void ThrowKeptFault(int status, std::string_view doing) {
    if (status == 1) {
        throw std::runtime_error("浏览器给这个页面的存储空间已满，" + std::string(doing) +
                                 "没有完成；原来保存的历史不变。");
    }
    throw std::runtime_error("浏览器不让这个页面使用它的存储，" + std::string(doing) + "没有完成。");
}

// Page events under way, in every window: Asyncify keeps one suspended stack for
// the whole program.
int page_events = 0;

}  // namespace

// Called by the page (windows.js), through Module.ccall(..., {async: true}), for every event a
// control of the window `ui` reports.
extern "C" EMSCRIPTEN_KEEPALIVE void DispatchEvent(WebUi* ui, int control, int event) {
    ui->OnPageEvent(control, event);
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
}

void WebUi::CreateMenuItem(const ControlLayout& row) {
    const MenuCaption caption = SplitMenuCaption(row.caption);
    const std::string text = MenuText(caption.text);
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

std::optional<ChosenFile> WebUi::ChooseTextFile(std::size_t max_bytes) {
    const int status = PageChooseFile(static_cast<double>(max_bytes));
    if (status < 0) return std::nullopt;
    ChosenFile file;
    file.size = static_cast<std::uint64_t>(PageChosenSize());
    file.too_large = status == 1;
    file.name.resize(static_cast<std::size_t>(PageChosenNameSize()));
    file.bytes.resize(static_cast<std::size_t>(PageChosenTextSize()));
    PageTakeFile(file.name.data(), Size(file.name) + 1, file.bytes.data());
    if (status == 2) throw std::runtime_error("浏览器读不出文件“" + file.name + "”的内容。");
    return file;
}

std::optional<std::string> WebKeptFiles::Read(std::string_view name) {
    const int status = PageKeptRead(std::string(name).c_str());
    if (status < 0) return std::nullopt;
    if (status > 0) ThrowKeptFault(status, "读入保存的历史");
    return TakeKept();
}

void WebKeptFiles::Write(std::string_view name, std::string_view bytes) {
    const int status = PageKeptWrite(std::string(name).c_str(), bytes.data(), Size(bytes));
    if (status != 0) ThrowKeptFault(status, "保存历史");
}

std::string WebKeptFiles::SetAside(std::string_view name) {
    const int status = PageKeptSetAside(std::string(name).c_str());
    if (status != 0) ThrowKeptFault(status, "把读不出的历史另存");
    return TakeKept();
}

void WebKeptFiles::Remove(std::string_view name) {
    const int status = PageKeptRemove(std::string(name).c_str());
    if (status != 0) ThrowKeptFault(status, "删除保存的历史");
}

void WebUi::OnPageEvent(int control, int event) {
    if (control < 0 || !Layout().Has(ControlId::AtIndex(static_cast<std::size_t>(control)))) return;
    if (page_events != 0) {
        PageReportFault("an event reached the window while another was under way");
        return;
    }
    ++page_events;
    Deliver(ControlId::AtIndex(static_cast<std::size_t>(control)), static_cast<Event>(event));
    --page_events;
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

void WebUi::SetControlText(ControlId control, std::string_view text) {
    const bool box = Layout().Row(control).kind == ControlKind::TextBox;
    if (box && ControlText(control) == text) return;
    PageSetText(this, IndexOf(control), text.data(), Size(text));
    if (box) Deliver(control, Event::Change);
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

void WebUi::MoveFocus(ControlId control) {
    if (PageFocus(this, IndexOf(control)) == 0) {
        throw std::runtime_error("页面没有让控件 " + std::string(Layout().Row(control).name) + " 得到焦点");
    }
}

void WebUi::ShowBox(std::string_view text, std::string_view title, BoxIcon icon) {
    PageShowBox(text.data(), Size(text), title.data(), Size(title), kOkCaption, icon == BoxIcon::Warning ? 1 : 0);
}
