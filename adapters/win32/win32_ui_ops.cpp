// Win32Ui's operations of the port: showing the window and those it opens, the
// texts, lines, rows and focus of its controls, and the clipboard, dialogs, files
// and boxes it opens for its handlers.
#include <windows.h>

#include <commctrl.h>

#include <memory>
#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "adapters/win32/wide_text.h"
#include "adapters/win32/win32_clipboard.h"
#include "adapters/win32/win32_dialogs.h"
#include "adapters/win32/win32_error.h"
#include "adapters/win32/win32_files.h"
#include "adapters/win32/win32_ui.h"

namespace {

// Counts a modal box, which runs a message loop of its own, as open while it is.
class BoxOpen {
  public:
    explicit BoxOpen(int& open_boxes) : open_boxes_(open_boxes) { ++open_boxes_; }
    BoxOpen(const BoxOpen&) = delete;
    BoxOpen& operator=(const BoxOpen&) = delete;
    ~BoxOpen() { --open_boxes_; }

  private:
    int& open_boxes_;
};

}  // namespace

void Win32Ui::Show() {
    if (!IsWindowVisible(hwnd_)) {
        PlaceForShowing(hwnd_, owner_ != nullptr ? owner_->hwnd_ : nullptr,
                        WindowSize(Layout(), owner_ != nullptr, dpi_));
    }
    const HWND first = ControlWindow(Layout().focus_cycle.front());
    last_focus_ = first;
    // The main window's first show takes the way the program was started (minimised,
    // say) from its start-up information.
    ShowWindow(hwnd_, owner_ == nullptr && !shown_before_ ? SW_SHOWDEFAULT : SW_SHOW);
    shown_before_ = true;
    SetForegroundWindow(hwnd_);
    // Activation gives the window the focus, and OnSetFocus passes it on to `first`.
    if (GetActiveWindow() == hwnd_) SetFocus(first);
    UpdateWindow(hwnd_);
}

Win32Ui* Win32Ui::Opened(const WindowLayout& layout) const {
    for (const std::unique_ptr<Win32Ui>& window : opened_) {
        if (&window->Layout() == &layout) return window.get();
    }
    return nullptr;
}

UiOps& Win32Ui::OpenWindow(const WindowLayout& layout) {
    if (Win32Ui* window = Opened(layout)) return *window;
    // Built on the first call only: nothing of the window runs before it first opens.
    opened_.push_back(std::make_unique<Win32Ui>(layout, this));
    return *opened_.back();
}

std::string Win32Ui::ControlText(ControlId control) const {
    if (Layout().Row(control).kind == ControlKind::Chart) return chart_texts_.at(control.Index());
    const HWND window = ControlWindow(control);
    SetLastError(ERROR_SUCCESS);
    const int length = GetWindowTextLengthW(window);
    if (length == 0 && GetLastError() != ERROR_SUCCESS) ThrowLastError("GetWindowTextLengthW");
    std::wstring text(static_cast<std::size_t>(length) + 1, L'\0');
    const int copied = GetWindowTextW(window, text.data(), length + 1);
    if (copied == 0 && GetLastError() != ERROR_SUCCESS) ThrowLastError("GetWindowTextW");
    text.resize(static_cast<std::size_t>(copied));
    if (Layout().Row(control).kind == ControlKind::TextArea) return Narrow(WithoutCarriageReturns(text));
    return Narrow(text);
}

void Win32Ui::SetControlText(ControlId control, std::string_view text) {
    const ControlLayout& row = Layout().Row(control);
    const HWND window = ControlWindow(control);
    if (row.kind == ControlKind::Chart) {
        // What a screen reader reads of it: its description. Its name stays.
        chart_texts_.at(control.Index()) = text;
        annotations_.Describe(window, text);
        return;
    }
    // WM_SETTEXT makes a single-line EDIT send EN_CHANGE before SetWindowTextW
    // returns, so the box's change handler has run by then (even for the text it
    // already held). A multi-line one sends none, so a text area whose row reports
    // its changes is given its change here, as a box would have it.
    const bool area = row.kind == ControlKind::TextArea;
    const bool reports = area && row.raises == Event::Change;
    const HWND outer_area = std::exchange(setting_area_, reports ? window : setting_area_);
    const BOOL set = SetWindowTextW(window, (area ? WithWindowsLineEnds(Widen(text)) : Widen(text)).c_str());
    setting_area_ = outer_area;
    if (!set) ThrowLastError("SetWindowTextW");
    if (row.accessible.live) AnnounceLiveChange(window);
    if (reports) Deliver(control, Event::Change);
}

void Win32Ui::RedrawChart(ControlId chart) { InvalidateRect(ControlWindow(chart), nullptr, FALSE); }

void Win32Ui::SetListItems(ControlId list, const std::vector<std::string>& items) {
    if (Layout().Row(list).kind == ControlKind::Table) {
        rows_.at(list.Index()).Set(ControlWindow(list), items);
    } else {
        FillListBox(ControlWindow(list), items);
    }
}

void Win32Ui::MoveFocus(ControlId control) {
    const HWND target = ControlWindow(control);
    // Remembered first, so that it also holds when the window is not active now and
    // gets the focus back later (OnSetFocus).
    last_focus_ = target;
    SetLastError(ERROR_SUCCESS);
    SetFocus(target);
    if (GetFocus() != target) ThrowLastError("SetFocus");
}

void Win32Ui::CopyToClipboard(std::string_view text) { PutOnClipboard(hwnd_, text); }

bool Win32Ui::Ask(std::string_view question, std::string_view title, std::string_view yes, std::string_view no) {
    // As a box: none once the program is closing, and then the answer is `no`.
    if (Root().closing_ || hwnd_ == nullptr) return false;
    const AlertAnnouncer alerts;
    const BoxOpen box(open_boxes_);
    return AskYesOrNo(hwnd_, question, title, yes, no) && !Root().closing_;
}

std::optional<ChosenFile> Win32Ui::ChooseTextFile(const FileKind& kind) {
    if (Root().closing_ || hwnd_ == nullptr) return std::nullopt;
    std::optional<std::wstring> path;
    {
        const BoxOpen box(open_boxes_);
        path = AskForFileToOpen(hwnd_, kind);
    }
    if (!path || Root().closing_) return std::nullopt;
    return ReadChosenFile(*path, kind.max_bytes);
}

ChosenFile Win32Ui::DroppedFile() {
    if (drop_error_) std::rethrow_exception(drop_error_);
    if (!dropped_) throw std::logic_error("没有正在送达的拖放文件");
    return *dropped_;
}

bool Win32Ui::SaveTextFile(const FileKind& kind, std::string_view suggested_name, std::string_view text) {
    if (Root().closing_ || hwnd_ == nullptr) return false;
    std::optional<std::wstring> path;
    {
        const BoxOpen box(open_boxes_);
        path = AskForFileToSave(hwnd_, kind, suggested_name);
    }
    if (!path || Root().closing_) return false;
    ReplaceWhole(*path, text);
    return true;
}

Win32KeptFiles& Win32Ui::Kept() {
    if (owner_ != nullptr) return owner_->Kept();
    if (!kept_) kept_ = std::make_unique<Win32KeptFiles>(RoamingDataFolder());
    return *kept_;
}

void Win32Ui::ShowBox(std::string_view text, std::string_view title, BoxIcon icon) {
    // Nothing appears once the program is closing or the window is gone: no box
    // without its window.
    if (Root().closing_ || hwnd_ == nullptr) return;
    const std::wstring wide_text = Widen(text);
    const std::wstring wide_title = Widen(title);
    // Owned by the window, so it is disabled while the box is open.
    const AlertAnnouncer alerts;
    const BoxOpen box(open_boxes_);
    const int pressed = MessageBoxW(hwnd_, wide_text.c_str(), wide_title.c_str(),
                                    MB_OK | (icon == BoxIcon::Warning ? MB_ICONWARNING : 0U));
    if (pressed == 0 && !Root().closing_) ThrowLastError("MessageBoxW");
}
