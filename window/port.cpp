// The checks that the port makes for every adapter, and the one way a window
// reports an error.
#include "window/port.h"

#include <stdexcept>

#include "window/error_report.h"
#include "window/form.h"

namespace {

const ControlLayout& RowOf(const WindowLayout& layout, ControlId control) {
    if (!layout.Has(control)) {
        throw std::logic_error("窗口 " + std::string(layout.name) + " 没有第 " + std::to_string(control.Index()) +
                               " 个控件");
    }
    return layout.Row(control);
}

void Require(const ControlLayout& row, bool kind_fits, std::string_view what) {
    if (!kind_fits) throw std::logic_error("控件 " + std::string(row.name) + " 不是" + std::string(what));
}

bool HoldsText(ControlKind kind) {
    return kind == ControlKind::TextBox || kind == ControlKind::Note || kind == ControlKind::Button ||
           kind == ControlKind::TextArea;
}

}  // namespace

std::string UiOps::Text(ControlId control) const {
    Require(RowOf(layout_, control), HoldsText(RowOf(layout_, control).kind), "文本框、说明、按钮或多行文本框");
    return ControlText(control);
}

void UiOps::SetText(ControlId control, std::string_view text) {
    Require(RowOf(layout_, control), HoldsText(RowOf(layout_, control).kind), "文本框、说明、按钮或多行文本框");
    SetControlText(control, text);
}

void UiOps::SetItems(ControlId list, const std::vector<std::string>& items) {
    const ControlKind kind = RowOf(layout_, list).kind;
    Require(RowOf(layout_, list), kind == ControlKind::List || kind == ControlKind::Table, "列表或表格");
    SetListItems(list, items);
}

void UiOps::Focus(ControlId control) {
    Require(RowOf(layout_, control), RowOf(layout_, control).focus_order > 0, "接受焦点的控件");
    MoveFocus(control);
}

void UiOps::Report(const std::exception_ptr& error) noexcept {
    const ErrorReport report = ReportFor(error, layout_.caption);
    try {
        ShowBox(report.text, report.title, BoxIcon::Warning);
    } catch (...) {
        // Not even the box could be made (out of memory, the window gone): the report
        // is lost, the window goes on.
    }
}

void UiOps::Deliver(ControlId control, Event event) {
    if (form_ != nullptr) form_->Dispatch(control, event);
}
