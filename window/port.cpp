// The checks that the port makes for every adapter.
#include "window/port.h"

#include <stdexcept>

namespace {

void RequireTextBox(Control control) {
    const ControlLayout& layout = LayoutOf(control);
    if (layout.kind != ControlKind::TextBox) {
        throw std::logic_error("控件 " + std::string(layout.name) + " 不是文本框");
    }
}

}  // namespace

std::string UiOps::Text(Control box) const {
    RequireTextBox(box);
    return BoxText(box);
}

void UiOps::SetText(Control box, std::string_view text) {
    RequireTextBox(box);
    SetBoxText(box, text);
}

void UiOps::Focus(Control control) {
    const ControlLayout& layout = LayoutOf(control);
    if (layout.focus_order == 0) throw std::logic_error("控件 " + std::string(layout.name) + " 不接受焦点");
    MoveFocus(control);
}
