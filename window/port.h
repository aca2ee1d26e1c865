// The port between the windows' handlers and a toolkit: the only way the handlers
// reach a window, its message boxes, the clipboard and the error report.
//
// How the pieces meet. The house has four floors, and every include points down:
//   app/       one small start-up per program
//   adapters/  Qt Widgets, Win32, the browser page, and the in-memory window that
//              tests and fuzzers drive; each implements UiOps for any window
//   window/    each window as data (a control table: layout.h, form_layout.h,
//              bets_layout.h), this port, the dispatch every window shares
//              (form.h), the handlers of each window (form_dz.h, form_bets.h) and
//              the wording of every message
//   engine/    module WindowsDB (the grouping state and every rule of a cut group),
//              the bet lists and the 16-bit number rules; standard library only
// An adapter builds a window from its table. When the toolkit reports a click or a
// change of a box's text, the adapter hands it to UiOps::Deliver, which passes it to
// the window's Form::Dispatch; Dispatch checks it against the table and runs the
// matching handler. A handler reads the boxes through UiOps, calls the engine with
// the texts, writes the results and moves the focus through UiOps. A handler never
// catches an error: Dispatch turns any exception into one report (error_report.h),
// shown through UiOps::Report, and the window goes on answering events.
#pragma once

#include <cstddef>
#include <cstdint>
#include <exception>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "window/canvas.h"
#include "window/layout.h"

// How the user moves through a chart: a key (the row before or after, the first or
// the last, a view's width back or on), or the pointer at `x` of a chart `width`
// wide (in the chart's pixels), or the pointer gone.
struct ChartInput {
    enum class Kind { Previous, Next, First, Last, PageBack, PageOn, Pointer, PointerGone };
    Kind kind = Kind::Next;
    double x = 0;
    double width = 0;
};

// Where a window's events go: its form (form.h).
class EventSink {
  public:
    // An event a control reported; see Form::Dispatch. Never throws.
    virtual void Dispatch(ControlId control, Event event) noexcept = 0;
    // Another copy of the program (another window, tab or process) changed the kept
    // files. Never throws.
    virtual void KeptFilesChanged() noexcept = 0;
    // The chart `chart` is to be drawn now on `canvas`, `width` × `height` of its
    // pixels. Never throws.
    virtual void PaintChart(ControlId chart, canvas::Canvas& canvas, double width, double height) noexcept = 0;
    // The user moved through the chart `chart`, which has the keyboard focus or the
    // pointer. Never throws.
    virtual void MoveInChart(ControlId chart, const ChartInput& input) noexcept = 0;

  protected:
    ~EventSink() = default;
};

// A file the user chose or dropped: its name as the user sees it and its bytes.
struct ChosenFile {
    std::string name;
    std::string bytes;
    std::uint64_t size = 0;  // in bytes, also when too large to be read
    bool too_large = false;  // larger than its FileKind's max_bytes: not read
};

// The files the program keeps between runs, by file name ("history.txt"), in the
// user's own data folder (on the page: the browser's storage for the page's folder).
// These are the few things a system does with files; what is kept, merged, set
// aside and said about it is the kept history's affair (kept_history.h). Every
// operation throws, with words for the user, when the system refuses.
class KeptFiles {
  public:
    // Held from TakeLock until destroyed.
    class Lock {
      public:
        virtual ~Lock() = default;
    };

    virtual ~KeptFiles() = default;

    // Where the files are kept, as the user would look for them: the folder's path,
    // or on the page the words for the browser's storage.
    virtual std::string Where() const = 0;

    // Waits until no other copy of the program (another window or tab, the command
    // line) holds the kept files' lock, and holds it until the lock returned is
    // destroyed. A lock left by a process that has ended is free at once, or after a
    // few seconds at worst. Throws when another copy still holds it after that.
    virtual std::unique_ptr<Lock> TakeLock() = 0;

    // The names of the files kept now, in no particular order.
    virtual std::vector<std::string> Names() = 0;

    // The file's bytes, or nothing when there is none.
    virtual std::optional<std::string> Read(std::string_view name) = 0;

    // Replaces the file `name` (made when there is none) by `bytes` in one step:
    // whatever happens (a crash, a full disk, the process killed), it holds the old
    // bytes or the new ones afterwards, never a mix. Throws, leaving the old file, on
    // failure.
    virtual void Replace(std::string_view name, std::string_view bytes) = 0;

    // Renames the file `from` to `to`, which no file has; nothing else changes.
    virtual void Rename(std::string_view from, std::string_view to) = 0;

    // Removes the file; nothing when there is none.
    virtual void Remove(std::string_view name) = 0;
};

// The icon of a modal box: none for a message, the toolkit's warning sign for the
// general error report.
enum class BoxIcon { None, Warning };

// What the window handlers may ask of a window. Nothing else reaches the toolkit.
// All texts are UTF-8. The public operations check what they are given, once for
// every adapter, and throw std::logic_error for a control of the wrong kind; the
// adapter implements the protected ones.
class UiOps {
  public:
    explicit UiOps(const WindowLayout& layout) : layout_(layout) {}
    UiOps(const UiOps&) = delete;
    UiOps& operator=(const UiOps&) = delete;
    virtual ~UiOps() = default;

    // The table this window was built from.
    const WindowLayout& Layout() const { return layout_; }

    // Events go to `sink` (the window's form) from now on; before, nothing handles
    // them.
    void Connect(EventSink& sink) { sink_ = &sink; }

    // The text that `control` (a text box, text area, note, button or chart) holds now,
    // user edits included; a button's is its caption. A text area's lines are
    // joined by "\n".
    std::string Text(ControlId control) const;

    // Afterwards `control` (a text box, text area, note or button) holds and shows
    // exactly `text`; a chart has it as what a screen reader reads of it.
    // Synchronous: when a text box's text really changes (or a text area's whose
    // row raises Event::Change), its change notification has been delivered to
    // Form::Dispatch and has run to its end before this returns. Whether setting
    // the text a box already holds notifies is the toolkit's affair.
    void SetText(ControlId control, std::string_view text);

    // The list or table `list` shows `items` from now on, one a line (a table's
    // cells separated by "\t"), scrolled to the first.
    void SetItems(ControlId list, const std::vector<std::string>& items);

    // The chart `chart` is drawn afresh (PaintChart) before the user sees it again.
    void Redraw(ControlId chart);

    // Moves the keyboard focus to `control`, one of the window's focus cycle; the
    // control has the focus afterwards. A move the toolkit refuses throws.
    void Focus(ControlId control);

    // Modal box with `text`, `title`, a single OK button and no icon. Returns once
    // the user has closed it, however that was done.
    void ShowMessage(std::string_view text, std::string_view title) { ShowBox(text, title, BoxIcon::None); }

    // The general error report of `error`: its words (error_report.h) in a modal box
    // like ShowMessage's, titled as the window, with the warning sign. Never throws;
    // shows nothing once the window is gone, and a report that cannot be shown (out
    // of memory) is lost while the window goes on.
    void Report(const std::exception_ptr& error) noexcept;

    // Shows the window and puts the focus into the first control of its focus
    // cycle: the main window centred on the screen, any other over its owner. A
    // window already shown is brought to the front.
    virtual void Show() = 0;

    // The window built from `layout`, owned by this one and hidden until shown; the
    // same layout again gives the same window. Throws when the toolkit refuses.
    virtual UiOps& OpenWindow(const WindowLayout& layout) = 0;

    // Puts `text` on the system clipboard as plain text.
    virtual void CopyToClipboard(std::string_view text) = 0;

    // A modal box with `question`, titled `title`, and two buttons: `yes` (a verb,
    // "替换") and `no` ("取消"), which has the focus. True when the user pressed
    // `yes`; Esc or the close box is `no`.
    virtual bool Ask(std::string_view question, std::string_view title, std::string_view yes, std::string_view no) = 0;

    // Asks the user for a file of `kind` with the toolkit's own open dialog and
    // reads it whole. Nothing when the user cancels; a file larger than
    // kind.max_bytes is not read (ChosenFile::too_large). Throws, with words for the
    // user, when the file cannot be read.
    virtual std::optional<ChosenFile> ChooseTextFile(const FileKind& kind) = 0;

    // The file whose drop on a text area is being delivered (Event::Drop), read by
    // the area's FileKind as ChooseTextFile reads a chosen one; only while that
    // event is handled. Throws, with words for the user, when it could not be read.
    virtual ChosenFile DroppedFile() = 0;

    // Saves `text` as a file of `kind` that the user names in the toolkit's own save
    // dialog, which proposes `suggested_name`; the page downloads it under that
    // name. False when the user cancelled. The file is written whole in one step:
    // throws, with words for the user, when it cannot be, and a file that was there
    // stays as it was.
    virtual bool SaveTextFile(const FileKind& kind, std::string_view suggested_name, std::string_view text) = 0;

    // The files the program keeps between runs, shared by every window.
    virtual KeptFiles& Kept() = 0;

  protected:
    // The adapter calls this for every event a control reports; it goes to the
    // connected form, which checks it against the table.
    void Deliver(ControlId control, Event event);
    // The adapter calls this when the system says that another copy of the program
    // changed the kept files; it goes to the connected form.
    void DeliverKeptFilesChanged();
    // The adapter calls these when the toolkit asks for a chart's picture, and for a
    // key or pointer move on it; they go to the connected form.
    void DeliverPaint(ControlId chart, canvas::Canvas& canvas, double width, double height);
    void DeliverChartInput(ControlId chart, const ChartInput& input);
    // No event reaches the form any more: for an adapter whose window is going.
    void Disconnect() { sink_ = nullptr; }

    virtual std::string ControlText(ControlId control) const = 0;
    virtual void SetControlText(ControlId control, std::string_view text) = 0;
    virtual void SetListItems(ControlId list, const std::vector<std::string>& items) = 0;
    virtual void RedrawChart(ControlId chart) = 0;
    virtual void MoveFocus(ControlId control) = 0;
    // A modal box with one OK button; returns once it has closed.
    virtual void ShowBox(std::string_view text, std::string_view title, BoxIcon icon) = 0;

  private:
    const WindowLayout& layout_;
    EventSink* sink_ = nullptr;
};
