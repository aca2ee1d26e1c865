// The checks that the port makes for every adapter, and the one way a window
// reports an error.
#include "window/port.h"

#include <stdexcept>

#include "window/error_report.h"

namespace {

// The row of `control`, which must be of a kind `fits` accepts: a logic error, naming
// what was wanted, otherwise.
template <typename Fits>
void Require(const WindowLayout& layout, ControlId control, Fits fits, std::string_view wanted) {
    if (!layout.Has(control)) {
        throw std::logic_error("窗口 " + std::string(layout.name) + " 没有第 " + std::to_string(control.Index()) +
                               " 个控件");
    }
    const ControlLayout& row = layout.Row(control);
    if (!fits(row)) throw std::logic_error("控件 " + std::string(row.name) + " 不是" + std::string(wanted));
}

bool HoldsText(const ControlLayout& row) {
    return row.kind == ControlKind::TextBox || row.kind == ControlKind::Note || row.kind == ControlKind::Button ||
           row.kind == ControlKind::TextArea;
}

constexpr std::string_view kHoldsText = "文本框、说明、按钮或多行文本框";

}  // namespace

std::string UiOps::Text(ControlId control) const {
    Require(layout_, control, HoldsText, kHoldsText);
    return ControlText(control);
}

void UiOps::SetText(ControlId control, std::string_view text) {
    Require(layout_, control, HoldsText, kHoldsText);
    SetControlText(control, text);
}

void UiOps::SetItems(ControlId list, const std::vector<std::string>& items) {
    Require(
        layout_, list,
        [](const ControlLayout& row) { return row.kind == ControlKind::List || row.kind == ControlKind::Table; },
        "列表或表格");
    SetListItems(list, items);
}

void UiOps::Focus(ControlId control) {
    Require(
        layout_, control, [](const ControlLayout& row) { return row.focus_order > 0; }, "接受焦点的控件");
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
