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

#include "window/layout.h"

class Form;

// A file the user chose: its name as the user sees it and its bytes.
struct ChosenFile {
    std::string name;
    std::string bytes;
    std::uint64_t size = 0;  // in bytes, also when too large to be read
    bool too_large = false;
};

// The files the program keeps between runs, by a short name ("history"), in the
// user's own data folder (on the page: the browser's storage for the page). Each is
// read whole and written whole in one step: a crash or a full disk leaves the old
// file or the new one, never a mix. Every operation throws, with words for the
// user, when the system refuses.
class KeptFiles {
  public:
    virtual ~KeptFiles() = default;
    // The file's bytes, or nothing when there is none.
    virtual std::optional<std::string> Read(std::string_view name) = 0;
    // Replaces the file by `bytes`, or leaves it as it was and throws.
    virtual void Write(std::string_view name, std::string_view bytes) = 0;
    // Moves the file aside under a name of its own that no file has yet, and
    // returns that name as the user would look for it.
    virtual std::string SetAside(std::string_view name) = 0;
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

    // Events go to `form` from now on; before, nothing handles them.
    void Connect(Form& form) { form_ = &form; }

    // The text that `control` (a text box, text area, note or button) holds now,
    // user edits included; a button's is its caption. A text area's lines are
    // joined by "\n".
    std::string Text(ControlId control) const;

    // Afterwards `control` (a text box, text area, note or button) holds and shows
    // exactly `text`. Synchronous: when a text box's text really changes (or a text
    // area's whose row raises Event::Change), its change notification has been
    // delivered to Form::Dispatch and has run to its end before this returns. Whether setting the text a box already
    // holds notifies is the toolkit's affair.
    void SetText(ControlId control, std::string_view text);

    // The list or table `list` shows `items` from now on, one a line (a table's
    // cells separated by "\t"), scrolled to the first.
    void SetItems(ControlId list, const std::vector<std::string>& items);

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

    // Asks the user for a text or CSV file with the toolkit's own file dialog and
    // reads it whole. Nothing when the user cancels; a file larger than `max_bytes`
    // is not read (ChosenFile::too_large). Throws, with words for the user, when the
    // file cannot be read.
    virtual std::optional<ChosenFile> ChooseTextFile(std::size_t max_bytes) = 0;

    // The files the program keeps between runs.
    virtual KeptFiles& Kept() = 0;

  protected:
    // The adapter calls this for every event a control reports; it goes to the
    // connected form, which checks it against the table.
    void Deliver(ControlId control, Event event);
    // No event reaches the form any more: for an adapter whose window is going.
    void Disconnect() { form_ = nullptr; }

    virtual std::string ControlText(ControlId control) const = 0;
    virtual void SetControlText(ControlId control, std::string_view text) = 0;
    virtual void SetListItems(ControlId list, const std::vector<std::string>& items) = 0;
    virtual void MoveFocus(ControlId control) = 0;
    // A modal box with one OK button; returns once it has closed.
    virtual void ShowBox(std::string_view text, std::string_view title, BoxIcon icon) = 0;

  private:
    const WindowLayout& layout_;
    Form* form_ = nullptr;
};
