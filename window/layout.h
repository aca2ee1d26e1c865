// A window as data: the shape of a control table (kind, name, caption, place in
// twips, focus order, the event each control raises, what assistive technology
// reads of it) and the checks every table passes. Each window's own table lives
// beside its handlers (form_layout.h, bets_layout.h); every adapter builds any
// window from its table alone.
#pragma once

#include <array>
#include <cstddef>
#include <optional>
#include <span>
#include <string_view>
#include <type_traits>

// Whether the enum E names the controls of one window, its values being the indexes
// of their rows. Each window's layout header says so for its enum.
template <typename E>
inline constexpr bool kIsControlEnum = false;

// A control of a window: the index of its row in the window's control table. The
// window's own enum (Control, BetControl ...) converts to it wherever the port or
// an adapter takes one, so handlers name their controls as the table does.
class ControlId {
  public:
    constexpr ControlId() = default;
    template <typename E>
    requires kIsControlEnum<E>
    constexpr ControlId(E control)  // NOLINT(google-explicit-constructor): a window's names are its ids
        : index_(static_cast<std::size_t>(control)) {}
    static constexpr ControlId AtIndex(std::size_t index) {
        ControlId id;
        id.index_ = index;
        return id;
    }
    constexpr std::size_t Index() const { return index_; }
    // The control as its window's enum names it.
    template <typename E>
    requires kIsControlEnum<E>
    constexpr E As() const { return static_cast<E>(index_); }
    friend constexpr bool operator==(ControlId, ControlId) = default;

  private:
    std::size_t index_ = 0;
};

// Label: a fixed caption. TextBox: one line the user types into. Button: pressed by
// mouse or keyboard. Note: text the handlers write and the user reads, on one or
// more lines ("\n"), which the user can neither type into nor focus. List: lines
// the handlers set and the user reads and moves through, one item a line. MenuItem:
// an entry of the window's context menu (and, where the system has one, of its
// system menu), with a key that chooses it; it has no place in the client area.
// TextArea: many lines the user types or pastes into ("\n" between them); one
// whose row raises Event::Change reports every change of its text as a text box
// does, and one whose row raises Event::Drop takes files dropped on it (see
// FileKind). Table: rows the handlers set, each of cells separated by "\t",
// under the column names that its caption gives, separated by "\t" too; the user
// reads and moves through it row by row. Chart: a picture its form draws through
// the drawing port (canvas.h) whenever the toolkit asks, which the user reads by
// pointer and arrow keys; its text is what a screen reader reads of it.
enum class ControlKind { Label, TextBox, Button, Note, List, MenuItem, TextArea, Table, Chart };

// What a control reports to Form::Dispatch: a button or menu item its clicks (mouse
// or keyboard), a text box (and a text area whose row says so) every change of its
// text, a text area that takes files a file dropped on it (UiOps::DroppedFile); the
// others nothing.
enum class Event { None, Click, Change, Drop };

// What a screen reader says of a control, beside what the toolkit publishes by
// itself: the role follows the kind (label, text, push button, list, menu item), and
// a label's, button's or menu item's name is its caption.
struct Accessibility {
    std::string_view name;                              // set only where no caption says it
    std::string_view description;                       // what it does, or ""
    std::optional<ControlId> label_for = std::nullopt;  // a label: the control it names
    bool live = false;                                  // a screen reader speaks the text a handler writes here
};

// The keyboard a text box asks a touch screen for: the full one, or the numeric
// keypad of a box that takes digits. The desktop programs, typed into with a
// keyboard of their own, ignore it.
enum class Keyboard { Text, Digits };

// The files a window opens, saves or takes by a drop, as its dialogs name them: the
// titles of the open and the save dialog, the filter's name and its patterns
// (blank-separated, "*.txt *.csv") and the name of a second filter that shows every
// file, the suffix a saved file gets when the user gives none, and the largest file
// that is read (a larger one is refused unread).
struct FileKind {
    std::string_view open_title;
    std::string_view save_title;
    std::string_view filter_name;
    std::string_view patterns;
    std::string_view all_files_name;
    std::string_view suffix;
    std::size_t max_bytes;
};

// Positions and sizes are in twips from the client area's top-left corner.
struct ControlLayout {
    ControlId id;
    ControlKind kind;
    std::string_view name;
    // A label's, button's or note's caption; a box's initial text; a menu item's
    // caption, with "&" before its access key and, after a tab, the key that
    // chooses it from anywhere in the window ("Ctrl+B").
    std::string_view caption;
    int left;
    int top;
    int width;
    int height;
    int focus_order;  // 1 takes the focus first; 0 never takes it
    Event raises;
    Accessibility accessible;
    Keyboard keyboard = Keyboard::Text;
    // A text area raising Event::Drop: the files dropped on it, read by this kind.
    const FileKind* files = nullptr;
};

// One window: its name and caption, its client area in twips, its controls in
// creation order (each at its index) and those that take the focus, in focus order
// (Tab goes forward, Shift+Tab back, both wrapping round).
struct WindowLayout {
    std::string_view name;
    std::string_view caption;
    int client_width;
    int client_height;
    std::span<const ControlLayout> controls;
    std::span<const ControlId> focus_cycle;

    const ControlLayout& Row(ControlId control) const { return controls[control.Index()]; }
    bool Has(ControlId control) const { return control.Index() < controls.size(); }
};

// Whether each row of `table` sits at its control's index, so arrays indexed by a
// control have a row for each; a window's header fails its build otherwise.
template <std::size_t N>
constexpr bool RowsInPlace(const std::array<ControlLayout, N>& table) {
    for (std::size_t i = 0; i < N; ++i) {
        if (table[i].id.Index() != i) return false;
    }
    return true;
}

// How many controls of `table` take the focus.
template <std::size_t N>
constexpr std::size_t FocusCount(const std::array<ControlLayout, N>& table) {
    std::size_t count = 0;
    for (const ControlLayout& layout : table) count += layout.focus_order > 0 ? 1 : 0;
    return count;
}

// The controls of `table` that take the focus, in focus order. The focus orders
// must be 1..Count, each once: two controls that share one fail the constant
// evaluation, and so the build.
template <std::size_t Count, std::size_t N>
constexpr std::array<ControlId, Count> FocusCycleOf(const std::array<ControlLayout, N>& table) {
    std::array<ControlId, Count> cycle{};
    std::array<bool, Count> taken{};
    for (const ControlLayout& layout : table) {
        if (layout.focus_order == 0) continue;
        const auto at = static_cast<std::size_t>(layout.focus_order - 1);
        if (taken.at(at)) throw "two controls share a focus order";  // fails the constant evaluation
        taken.at(at) = true;
        cycle.at(at) = layout.id;
    }
    return cycle;
}

// A menu item's caption as its parts: the text shown, with "&" before the access
// key, and the key that chooses it ("" for none).
struct MenuCaption {
    std::string_view text;
    std::string_view key;
};

constexpr MenuCaption SplitMenuCaption(std::string_view caption) {
    const std::size_t tab = caption.find('\t');
    if (tab == std::string_view::npos) return {caption, {}};
    return {caption.substr(0, tab), caption.substr(tab + 1)};
}

// A length in twips (1/1440 inch) as pixels at `dpi` dots per inch, rounded to the
// nearest pixel: 15 twips make one pixel at 96 dots per inch.
constexpr int TwipsToPixels(int twips, int dpi) {
    constexpr int kTwipsPerInch = 1440;
    const long long scaled = static_cast<long long>(twips) * dpi;
    const long long half = kTwipsPerInch / 2;
    return static_cast<int>(scaled >= 0 ? (scaled + half) / kTwipsPerInch : -((-scaled + half) / kTwipsPerInch));
}
