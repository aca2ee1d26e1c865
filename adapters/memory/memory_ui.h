// The in-memory window: UiOps without a toolkit, for any window's table, plus the
// actions of a user (type, paste, delete, Tab, press a button, click, choose a menu
// entry). Tests and fuzzers drive it, and it is the reference that the real
// windows' replays are compared with.
#pragma once

#include <map>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "adapters/memory/recording_canvas.h"
#include "window/form_layout.h"
#include "window/port.h"

// The files the in-memory program keeps: a map shared by its windows, whose writes
// and renames a test can make fail, and whose lock tells when it is taken twice.
class MemoryKeptFiles : public KeptFiles {
  public:
    std::string Where() const override { return "内存"; }
    // Throws when the lock is held already: one program never waits for itself.
    std::unique_ptr<Lock> TakeLock() override;
    std::vector<std::string> Names() override;
    std::optional<std::string> Read(std::string_view name) override;
    // Throws, changing nothing, while fail_writes is set: as a full disk would.
    void Replace(std::string_view name, std::string_view bytes) override;
    // Throws, changing nothing, while fail_renames is set or when `to` is there.
    void Rename(std::string_view from, std::string_view to) override;
    void Remove(std::string_view name) override;

    std::map<std::string, std::string, std::less<>> files;
    bool fail_writes = false;
    bool fail_renames = false;
    bool locked = false;
    int locks_taken = 0;
};

class MemoryUi : public UiOps {
  public:
    // Whether setting the text a box already holds reports a change: Qt does not,
    // a Win32 EDIT does. The handlers must come out the same either way.
    enum class SameText { Silent, Notifies };

    // A modal box the window showed: a message box has no icon, an error report the
    // warning icon, a question the question mark (its title, and its text with the
    // two buttons' captions after it: "text [yes/no]").
    struct Dialog {
        enum class Icon { None, Warning, Question };
        std::string text;
        std::string title;
        Icon icon = Icon::None;
        bool operator==(const Dialog&) const = default;
    };

    explicit MemoryUi(SameText same_text = SameText::Silent, const WindowLayout& layout = kFormDz);

    void Show() override;
    UiOps& OpenWindow(const WindowLayout& layout) override;
    void CopyToClipboard(std::string_view text) override;
    // Answers as a test said (AnswerNext), else as a user who cancels; the question
    // is kept among the dialogs.
    bool Ask(std::string_view question, std::string_view title, std::string_view yes, std::string_view no) override;
    // The file the user picks next time the window asks for one; nothing (as
    // cancelled) unless a test said which.
    std::optional<ChosenFile> ChooseTextFile(const FileKind& kind) override;
    ChosenFile DroppedFile() override;
    // Keeps what was saved (Saved); cancelled or failing as a test said.
    bool SaveTextFile(const FileKind& kind, std::string_view suggested_name, std::string_view text) override;
    MemoryKeptFiles& Kept() override { return *kept_; }

    // The next ChooseTextFile gives `file` (nothing: the user cancels).
    void PickNextFile(std::optional<ChosenFile> file) { next_file_ = std::move(file); }
    // The next questions are answered `yes` (true) or cancelled, in order.
    void AnswerNext(std::vector<bool> answers) { answers_ = std::move(answers); }
    // The next save dialog: cancelled (false), or saving.
    void SaveNext(bool save) { save_next_ = save; }
    // A file saved through SaveTextFile: the name proposed and the text.
    struct SavedFile {
        std::string name;
        std::string text;
        bool operator==(const SavedFile&) const = default;
    };
    const std::vector<SavedFile>& Saved() const { return saved_; }
    // The user drops `file` on the text area `area`: read as its row's FileKind
    // says (too large: not read). Nothing as `file` drops a file that cannot be read.
    void Drop(ControlId area, std::optional<ChosenFile> file);
    // The chart `chart` drawn as the toolkit would draw it now, `width` × `height`
    // of its pixels: the calls its form made.
    RecordingCanvas Paint(ControlId chart, double width, double height);
    // How often a handler asked for `chart` to be drawn afresh.
    int Redraws(ControlId chart) const { return redraws_.at(chart.Index()); }
    // A key on the focused chart, or the pointer over a chart.
    void ChartKey(ChartInput::Kind kind);
    void PointAt(ControlId chart, double x, double width);
    // Another copy of the program changed the kept files.
    void KeptFilesChangedElsewhere() { DeliverKeptFilesChanged(); }
    // What a user does, always to the control with the focus, as the keyboard would.
    // One change per character, each at the end of the focused box; on a focused
    // button a blank presses it and other characters do nothing.
    void Type(std::string_view characters);
    void Paste(std::string_view text);  // one change, the whole text at the end
    void Backspace();                   // deletes the last character, if any
    void Tab();
    void ShiftTab();
    void PressFocused();  // space on a focused button clicks it
    void PressEnter();    // a line break in a text area; nothing elsewhere
    // A mouse click: the control takes the focus, and a button is clicked.
    void Click(ControlId control);
    // Chooses the menu entry `item` from the window's context menu, or by its key.
    void ChooseMenuItem(ControlId item);
    // Closes the window by its close box: hidden until shown again.
    void Close() { shown_ = false; }

    bool Shown() const { return shown_; }
    ControlId Focused() const { return focus_; }
    // Every control that took the focus, in order, nested moves included.
    const std::vector<ControlId>& FocusTrail() const { return focus_trail_; }
    // Every box shown, in order.
    const std::vector<Dialog>& Dialogs() const { return dialogs_; }
    // The lines a list shows.
    const std::vector<std::string>& Items(ControlId list) const { return items_.at(list.Index()); }
    // What the last copy put on the clipboard, shared by every window of the program.
    const std::string& Clipboard() const { return *clipboard_; }
    // The window built from `layout` by OpenWindow, or nullptr before.
    MemoryUi* Opened(const WindowLayout& layout) const;

  protected:
    std::string ControlText(ControlId control) const override;
    void SetControlText(ControlId control, std::string_view text) override;
    void SetListItems(ControlId list, const std::vector<std::string>& items) override;
    void RedrawChart(ControlId chart) override { ++redraws_.at(chart.Index()); }
    void MoveFocus(ControlId control) override;
    void ShowBox(std::string_view text, std::string_view title, BoxIcon icon) override;

  private:
    void ChangeByUser(ControlId box, std::string text);
    bool ReportsChanges(ControlId control) const;
    // A text box or text area: keys and pastes go into it.
    bool TakesTyping(ControlId control) const;

    SameText same_text_;
    std::vector<std::string> texts_;               // indexed by control
    std::vector<std::vector<std::string>> items_;  // a list's lines, indexed by control
    std::vector<int> redraws_;                     // indexed by control
    ControlId focus_;
    bool shown_ = false;
    std::vector<ControlId> focus_trail_;
    std::vector<Dialog> dialogs_;
    std::shared_ptr<std::string> clipboard_ = std::make_shared<std::string>();
    std::shared_ptr<MemoryKeptFiles> kept_ = std::make_shared<MemoryKeptFiles>();
    std::optional<ChosenFile> next_file_;
    std::optional<ChosenFile> dropped_;
    std::vector<bool> answers_;
    bool save_next_ = true;
    std::vector<SavedFile> saved_;
    std::map<const WindowLayout*, std::unique_ptr<MemoryUi>> opened_;
};
