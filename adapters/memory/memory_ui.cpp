// The in-memory window's operations and user actions.
#include "adapters/memory/memory_ui.h"

#include <algorithm>
#include <stdexcept>
#include <utility>

#include "engine/utf8.h"

// Sizes the text and list tables to the control count, so every control's id indexes both; the
// focus starts on the first control of the focus cycle, which must not be empty.
MemoryUi::MemoryUi(SameText same_text, const WindowLayout& layout)
    : UiOps(layout),
      same_text_(same_text),
      texts_(layout.controls.size()),
      items_(layout.controls.size()),
      focus_(layout.focus_cycle.front()) {
    // Each row's caption is its control's starting text. at() throws if a row's id falls outside
    // the control count.
    for (const ControlLayout& row : layout.controls) texts_.at(row.id.Index()) = row.caption;
}

// Only a single-line box counts here, not a text area, so only boxes report changes made by
// SetControlText.
bool MemoryUi::IsTextBox(ControlId control) const { return Layout().Row(control).kind == ControlKind::TextBox; }

bool MemoryUi::TakesTyping(ControlId control) const {
    const ControlKind kind = Layout().Row(control).kind;
    return kind == ControlKind::TextBox || kind == ControlKind::TextArea;
}

// Every Show, even a repeated one, puts the focus back on the first control of the cycle through
// UiOps::Focus.
void MemoryUi::Show() {
    shown_ = true;
    Focus(Layout().focus_cycle.front());
}

// One child window per layout address: the first call builds it and later calls return the same
// object, with its texts and focus as left. A window opened from the child is kept in the child's
// own map.
UiOps& MemoryUi::OpenWindow(const WindowLayout& layout) {
    std::unique_ptr<MemoryUi>& window = opened_[&layout];
    if (!window) {
        window = std::make_unique<MemoryUi>(same_text_, layout);
        // The shared pointers are copied, not their contents, so a copy or a kept-file change in
        // any window shows in all of them.
        window->clipboard_ = clipboard_;
        window->kept_ = kept_;
    }
    return *window;
}

MemoryUi* MemoryUi::Opened(const WindowLayout& layout) const {
    const auto found = opened_.find(&layout);
    return found == opened_.end() ? nullptr : found->second.get();
}

// Writes through the shared string, so every window opened from this one reads the same clipboard.
void MemoryUi::CopyToClipboard(std::string_view text) { clipboard_->assign(text); }

namespace {

// A file as the adapters read it: not at all when larger than `kind` allows.
std::optional<ChosenFile> ReadAs(const FileKind& kind, std::optional<ChosenFile> file) {
    // A file of exactly max_bytes passes unchanged, and nothing stays nothing. Example: max_bytes
    // 10 and 12 bytes give size 12, no bytes and too_large set.
    if (file && file->bytes.size() > kind.max_bytes) {
        file->size = file->bytes.size();
        file->bytes.clear();
        file->too_large = true;
    }
    return file;
}

// Sets the referenced flag while the object lives and clears it when it is destroyed, so TakeLock
// sees the lock as held until the returned pointer goes. Copying is deleted so that only one
// object clears the flag. The MemoryKeptFiles must outlive it.
class MemoryLock : public KeptFiles::Lock {
  public:
    explicit MemoryLock(bool& locked) : locked_(locked) { locked_ = true; }
    MemoryLock(const MemoryLock&) = delete;
    MemoryLock& operator=(const MemoryLock&) = delete;
    ~MemoryLock() override { locked_ = false; }

  private:
    bool& locked_;
};

}  // namespace

// Answers are used from the front. Example: after AnswerNext({true, false}), three questions give
// true, false, then false once the list is empty.
bool MemoryUi::Ask(std::string_view question, std::string_view title, std::string_view yes, std::string_view no) {
    dialogs_.push_back({std::string(question) + " [" + std::string(yes) + "/" + std::string(no) + "]",
                        std::string(title), Dialog::Icon::Question});
    if (answers_.empty()) return false;
    const bool answer = answers_.front();
    answers_.erase(answers_.begin());
    return answer;
}

std::optional<ChosenFile> MemoryUi::ChooseTextFile(const FileKind& kind) {
    // exchange empties the pick, so a second call gives nothing unless PickNextFile is called
    // again.
    return ReadAs(kind, std::exchange(next_file_, std::nullopt));
}

ChosenFile MemoryUi::DroppedFile() {
    // dropped_ is set only while Drop delivers its event, so outside a drop handler, or when the
    // drop carried no readable file, this throws.
    if (!dropped_) throw std::runtime_error("无法读取拖来的文件。");
    return *dropped_;
}

void MemoryUi::Drop(ControlId area, std::optional<ChosenFile> file) {
    const ControlLayout& row = Layout().Row(area);
    // Such an area gets no event at all, not even an unreadable drop.
    if (row.raises != Event::Drop || row.files == nullptr) return;  // the area takes no files
    dropped_ = ReadAs(*row.files, std::move(file));
    Deliver(area, Event::Drop);
    dropped_.reset();
}

// The setting is used once and goes back to saving, so SaveNext(false) cancels one dialog only. A
// failing write throws after that, and records nothing.
bool MemoryUi::SaveTextFile(const FileKind&, std::string_view suggested_name, std::string_view text) {
    if (!std::exchange(save_next_, true)) return false;
    if (kept_->fail_writes) throw std::runtime_error("磁盘已满，文件没有保存。");
    saved_.push_back({std::string(suggested_name), std::string(text)});
    return true;
}

std::unique_ptr<KeptFiles::Lock> MemoryKeptFiles::TakeLock() {
    // Throws before counting, so locks_taken counts only the locks actually handed out.
    if (locked) throw std::logic_error("the kept files' lock is taken twice");
    ++locks_taken;
    return std::make_unique<MemoryLock>(locked);
}

std::vector<std::string> MemoryKeptFiles::Names() {
    std::vector<std::string> names;
    // The map keeps names sorted, so they come out in that order.
    for (const auto& [name, bytes] : files) names.push_back(name);
    return names;
}

std::optional<std::string> MemoryKeptFiles::Read(std::string_view name) {
    // std::less<> lets find take the string_view without building a string.
    const auto found = files.find(name);
    if (found == files.end()) return std::nullopt;
    return found->second;
}

void MemoryKeptFiles::Replace(std::string_view name, std::string_view bytes) {
    // Throws before any change; otherwise the name is created or overwritten.
    if (fail_writes) throw std::runtime_error("磁盘已满，历史没有保存。");
    files.insert_or_assign(std::string(name), std::string(bytes));
}

void MemoryKeptFiles::Rename(std::string_view from, std::string_view to) {
    const auto found = files.find(from);
    // Every failure is checked before anything moves, so a throw leaves the map as it was. Map
    // insertion invalidates no iterators, so `found` can still be erased after the emplace.
    if (fail_renames || found == files.end() || files.count(to) != 0) throw std::runtime_error("改名失败");
    files.emplace(std::string(to), std::move(found->second));
    files.erase(found);
}

void MemoryKeptFiles::Remove(std::string_view name) {
    const auto found = files.find(name);
    // A missing name is ignored.
    if (found != files.end()) files.erase(found);
}

std::string MemoryUi::ControlText(ControlId control) const { return texts_.at(control.Index()); }

void MemoryUi::SetControlText(ControlId control, std::string_view text) {
    std::string& held = texts_.at(control.Index());
    // Compared before assigning. Example: a box holding "a" set to "a" raises Change only under
    // SameText::Notifies; set to "b", it raises Change either way. Text areas and other controls
    // never raise Change here.
    const bool changed = held != text;
    held = text;
    if (IsTextBox(control) && (changed || same_text_ == SameText::Notifies)) Deliver(control, Event::Change);
}

void MemoryUi::SetListItems(ControlId list, const std::vector<std::string>& items) { items_.at(list.Index()) = items; }

void MemoryUi::MoveFocus(ControlId control) {
    focus_ = control;
    // Every move is recorded, including repeated moves to the same control.
    focus_trail_.push_back(control);
}

void MemoryUi::ShowBox(std::string_view text, std::string_view title, BoxIcon icon) {
    dialogs_.push_back(
        {std::string(text), std::string(title), icon == BoxIcon::Warning ? Dialog::Icon::Warning : Dialog::Icon::None});
}

void MemoryUi::Type(std::string_view characters) {
    while (!characters.empty()) {
        // One whole UTF-8 character at a time. The focus is checked again for each character
        // because a Change handler may move it partway through.
        const std::string_view character = characters.substr(0, utf8::FirstCharLength(characters));
        if (TakesTyping(focus_)) {
            ChangeByUser(focus_, Text(focus_).append(character));
        } else if (character == " ") {
            PressFocused();  // space presses a focused button
        }
        characters.remove_prefix(character.size());
    }
}

void MemoryUi::Paste(std::string_view text) {
    // An empty paste raises no change.
    if (TakesTyping(focus_) && !text.empty()) ChangeByUser(focus_, Text(focus_).append(text));
}

void MemoryUi::Backspace() {
    if (!TakesTyping(focus_)) return;
    std::string text = Text(focus_);
    if (text.empty()) return;
    // Drops the whole last UTF-8 character, not just its final byte; an empty box raises no
    // change.
    text.erase(text.size() - utf8::LastCharLength(text));
    ChangeByUser(focus_, std::move(text));
}

void MemoryUi::Tab() {
    const auto cycle = Layout().focus_cycle;
    const auto at = std::find(cycle.begin(), cycle.end(), focus_);
    // A focus outside the cycle, or on its last control, wraps to the first. Example: in the cycle
    // [A, B, C], Tab from C goes to A.
    Focus(at == cycle.end() || at + 1 == cycle.end() ? cycle.front() : *(at + 1));
}

void MemoryUi::ShiftTab() {
    const auto cycle = Layout().focus_cycle;
    const auto at = std::find(cycle.begin(), cycle.end(), focus_);
    // The mirror of Tab: from A, or from outside the cycle, it goes to C.
    Focus(at == cycle.end() || at == cycle.begin() ? cycle.back() : *(at - 1));
}

void MemoryUi::PressFocused() {
    if (Layout().Row(focus_).kind == ControlKind::Button) Deliver(focus_, Event::Click);
}

void MemoryUi::PressEnter() {
    if (Layout().Row(focus_).kind == ControlKind::TextArea) ChangeByUser(focus_, Text(focus_).append("\n"));
}

void MemoryUi::Click(ControlId control) {
    if (Layout().Row(control).focus_order == 0) return;  // labels and notes take no focus and no click
    Focus(control);
    // The control takes the focus before the click is delivered, so the handler sees it focused.
    if (Layout().Row(control).kind == ControlKind::Button) Deliver(control, Event::Click);
}

void MemoryUi::ChooseMenuItem(ControlId item) {
    // An id that is not a menu item is ignored.
    if (Layout().Row(item).kind == ControlKind::MenuItem) Deliver(item, Event::Click);
}

void MemoryUi::ChangeByUser(ControlId box, std::string text) {
    texts_.at(box.Index()) = std::move(text);
    // Unlike SetControlText, this always raises Change, for text areas too, whatever SameText
    // says.
    Deliver(box, Event::Change);
}
