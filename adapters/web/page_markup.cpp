// The first window's HTML and CSS from its control table, element for element and
// attribute for attribute what ui.js, controls.js and windows.js make of it.
#include "adapters/web/page_markup.h"

#include <stdexcept>
#include <string>

namespace {

// Twips to CSS pixels, as the browser adapter counts them.
int Pixels(int twips) { return TwipsToPixels(twips, 96); }

// Escapes the characters that could close a double-quoted attribute value or open a tag. Every
// other byte is copied as it stands, so UTF-8 text passes through whole. A single quote stays
// unescaped; Attribute always writes double quotes.
std::string Escaped(std::string_view text) {
    std::string out;
    for (const char c : text) {
        switch (c) {
            case '&': out += "&amp;"; break;
            case '<': out += "&lt;"; break;
            case '>': out += "&gt;"; break;
            case '"': out += "&quot;"; break;
            default: out += c;
        }
    }
    return out;
}

// Writes ` name="value"` with its leading space, so calls can simply be concatenated. Only the
// value is escaped; every caller passes a literal name.
std::string Attribute(std::string_view name, std::string_view value) {
    return " " + std::string(name) + "=\"" + Escaped(value) + "\"";
}

// aria-label and aria-description, as describeControl sets them; a live box is
// spoken through the page's live region and carries nothing of its own.
std::string Described(const ControlLayout& row, bool named) {
    // MenuEntry passes `named` as false, so a menu entry carries only its description.
    std::string out;
    if (named && !row.accessible.name.empty()) out += Attribute("aria-label", row.accessible.name);
    if (!row.accessible.description.empty()) out += Attribute("aria-description", row.accessible.description);
    return out;
}

// The label that names `row`, where its own row gives it no name (tieLabel).
std::string LabelledBy(const WindowLayout& layout, const ControlLayout& row) {
    // A row with its own name returns here, so no control gets both aria-label and
    // aria-labelledby.
    if (!row.accessible.name.empty()) return {};
    // The first label tied to the row wins. It is referred to by its name, which Control also
    // writes as that label's id.
    for (const ControlLayout& label : layout.controls) {
        if (label.kind == ControlKind::Label && label.accessible.label_for == row.id) {
            return Attribute("aria-labelledby", label.name);
        }
    }
    return {};
}

std::string Control(const WindowLayout& layout, const ControlLayout& row) {
    // The row's name becomes the element's id, which WindowPlaces' selectors and LabelledBy's
    // references point at.
    std::string common = Attribute("id", row.name);
    // Only a positive focus order gets a tabindex; zero leaves the element in the browser's own
    // order.
    if (row.focus_order > 0) common += Attribute("tabindex", std::to_string(row.focus_order));
    // This needs a focus cycle with at least one control.
    if (row.id == layout.focus_cycle.front()) common += " autofocus";
    common += Described(row, true) + LabelledBy(layout, row);
    switch (row.kind) {
        case ControlKind::Label: return "<div class=\"label\"" + common + ">" + Escaped(row.caption) + "</div>";
        case ControlKind::Note:
            // A live note becomes a polite status region; any other note keeps role "note".
            return "<div class=\"note\"" + common + Attribute("role", row.accessible.live ? "status" : "note") +
                   (row.accessible.live ? Attribute("aria-live", "polite") : "") + ">" + Escaped(row.caption) +
                   "</div>";
        case ControlKind::TextBox:
            // A text box's caption becomes its starting value.
            return R"(<input type="text" value=")" + Escaped(row.caption) +
                   R"(" autocomplete="off" spellcheck="false" autocapitalize="off" autocorrect="off")" + common +
                   (row.keyboard == Keyboard::Digits ? Attribute("inputmode", "numeric") : "") + ">";
        case ControlKind::Button: return "<button type=\"button\"" + common + ">" + Escaped(row.caption) + "</button>";
        // Menu entries never reach here, because WindowMarkup sends them to MenuEntry; any other
        // kind throws.
        default: throw std::invalid_argument(std::string(row.name) + ": the page builds this kind only in a script");
    }
}

// "Ctrl+B" as aria-keyshortcuts writes it.
std::string AriaKey(std::string_view key) {
    std::string out;
    std::size_t start = 0;
    // The `<=` takes the part after the last "+". For "Ctrl+Shift+B" the parts are "Ctrl", "Shift"
    // and "B", giving "Control+Shift+B". With no "+" left, find gives npos, min clamps it to the
    // size, and start becomes size + 1, which ends the loop.
    while (start <= key.size()) {
        const std::size_t plus = std::min(key.find('+', start), key.size());
        const std::string_view part = key.substr(start, plus - start);
        if (!out.empty()) out += '+';
        out += part == "Ctrl" ? "Control" : std::string(part);
        start = plus + 1;
    }
    return out;
}

std::string MenuEntry(const ControlLayout& row) {
    const MenuCaption caption = SplitMenuCaption(row.caption);
    // tabindex -1 keeps menu entries out of the Tab order while script can still focus them.
    std::string out = R"(<button type="button" tabindex="-1")" + Attribute("id", row.name);
    if (!caption.key.empty()) out += Attribute("aria-keyshortcuts", AriaKey(caption.key));
    out += Described(row, false) + ">" + Escaped(MenuEntryText(caption.text));
    // The visible key keeps the caption's spelling and is hidden from assistive technology, since
    // aria-keyshortcuts already carries it.
    if (!caption.key.empty()) out += R"(<span class="key" aria-hidden="true">)" + Escaped(caption.key) + "</span>";
    return out + "</button>";
}

}  // namespace

std::string MenuEntryText(std::string_view caption) {
    std::string text;
    for (std::size_t i = 0; i < caption.size(); ++i) {
        // An "&" drops out and the next character is kept as it is: "&Open" gives "Open" and "&&"
        // gives "&". A trailing "&" fails the bound check and is kept.
        if (caption[i] == '&' && i + 1 < caption.size()) ++i;
        text += caption[i];
    }
    return text;
}

std::string WindowMarkup(const WindowLayout& layout) {
    const std::string name(layout.name);
    std::string controls;
    std::string menu;
    // Menu entries are gathered apart, so the menu follows the client area whatever their order in
    // the table.
    for (const ControlLayout& row : layout.controls) {
        if (row.kind == ControlKind::MenuItem) {
            menu += MenuEntry(row);
        } else {
            controls += Control(layout, row);
        }
    }
    // The frame is a group named by its caption span. The icon's empty alt leaves it out of that
    // name.
    std::string out = "<div class=\"window\"" + Attribute("id", name) + " role=\"group\"" +
                      Attribute("aria-labelledby", name + "-caption") +
                      R"(><div class="caption"><img class="icon" src="duanzu-32.png" alt=""><span class="title")" +
                      Attribute("id", name + "-caption") + ">" + Escaped(layout.caption) + "</span></div>" +
                      "<div class=\"client\">" + controls + "</div>";
    // A window without menu entries gets no menu element.
    if (!menu.empty()) out += "<div class=\"menu\">" + menu + "</div>";
    return out + "</div>";
}

std::string WindowPlaces(const WindowLayout& layout) {
    const std::string frame = "#" + std::string(layout.name);
    const auto px = [](int twips) { return std::to_string(Pixels(twips)) + "px"; };
    std::string out =
        frame + " > .client { width: " + px(layout.client_width) + "; height: " + px(layout.client_height) + "; }\n";
    for (const ControlLayout& row : layout.controls) {
        // Menu entries get no rule; their buttons sit in the menu element.
        if (row.kind == ControlKind::MenuItem) continue;
        // Each selector nests the control's id under the window's id, so two windows can use the
        // same control name.
        out += frame + " #" + std::string(row.name) + " { left: " + px(row.left) + "; top: " + px(row.top);
        // A label sizes itself to its caption (web_ui.cpp).
        if (row.kind != ControlKind::Label) out += "; width: " + px(row.width) + "; height: " + px(row.height);
        out += "; }\n";
    }
    return out;
}
