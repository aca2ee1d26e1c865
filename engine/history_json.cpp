// Reading a history from a pasted JSON text, as results pages and their web services
// give it: through nlohmann-json's SAX parser, which hands each value over as it
// reads, so that each object is known with the line it begins on.
#include <array>
#include <iterator>
#include <nlohmann/json.hpp>

#include "engine/history_read.h"

namespace history::read {
namespace {

constexpr std::array<std::string_view, 4> kPeriodKeys = {"code", "issue", "period", "\u671F\u53F7"};  // 期号
constexpr std::array<std::string_view, 4> kDrawKeys = {"red", "number", "draw",
                                                       "\u5F00\u5956\u53F7\u7801"};  // 开奖号码

template <std::size_t Count>
bool IsOneOf(std::string_view key, const std::array<std::string_view, Count>& keys) {
    for (const std::string_view candidate : keys) {
        if (key == candidate) return true;
    }
    return false;
}

// Where the parser stands in the text: the bytes it has taken and the line ends
// among them (CR LF, LF or CR, as the lines of history.h).
struct Place {
    std::string_view text;
    std::size_t taken = 0;
    int line_ends = 0;
};

// The text's characters one by one, counting the place as the parser takes them.
class CountingIterator {
  public:
    // NOLINTBEGIN(readability-identifier-naming): the names of an iterator's traits
    using iterator_category = std::input_iterator_tag;
    using value_type = char;
    using difference_type = std::ptrdiff_t;
    using pointer = const char*;
    using reference = const char&;
    // NOLINTEND(readability-identifier-naming)

    CountingIterator() = default;
    CountingIterator(Place* place, std::size_t at) : place_(place), at_(at) {}

    reference operator*() const { return place_->text[at_]; }
    CountingIterator& operator++() {
        const std::string_view text = place_->text;
        if (text[at_] == '\n' || (text[at_] == '\r' && (at_ + 1 == text.size() || text[at_ + 1] != '\n'))) {
            ++place_->line_ends;
        }
        place_->taken = ++at_;
        return *this;
    }
    CountingIterator operator++(int) {
        CountingIterator before = *this;
        ++*this;
        return before;
    }
    bool operator==(const CountingIterator& other) const { return at_ == other.at_; }

  private:
    Place* place_ = nullptr;
    std::size_t at_ = 0;
};

// The text of a value that spans lines, on one line: each line end, with the blanks
// that indent the next line, as one blank.
std::string OnOneLine(std::string_view text) {
    std::string line;
    line.reserve(text.size());
    for (std::size_t at = 0; at < text.size(); ++at) {
        if (text[at] != '\n' && text[at] != '\r') {
            line += text[at];
            continue;
        }
        while (at + 1 < text.size() &&
               (text[at + 1] == '\n' || text[at + 1] == '\r' || text[at + 1] == ' ' || text[at + 1] == '\t')) {
            ++at;
        }
        line += ' ';
    }
    return line;
}

// Takes the parser's values: finds the array of objects (the root, or the first
// member of the root object that holds an object) and gives each of its elements to
// `found` as a draw or a line that is none.
class Reader {
  public:
    using Json = nlohmann::json;

    Reader(Place& place, Found& found) : place_(place), found_(found) {}

    // Whether the text held an array of objects.
    bool FoundArray() const { return chosen_; }
    bool Stopped() const { return found_.fault.has_value(); }

    // NOLINTBEGIN(readability-identifier-naming): the names the SAX parser calls
    bool null() { return Scalar("null"); }
    bool boolean(bool value) { return Scalar(value ? "true" : "false"); }
    bool number_integer(Json::number_integer_t value) { return Scalar(std::to_string(value), false); }
    bool number_unsigned(Json::number_unsigned_t value) { return Scalar(std::to_string(value), true); }
    bool number_float(Json::number_float_t /*value*/, const Json::string_t& text) { return Scalar(text); }
    bool string(Json::string_t& value) {
        if (AtItemLevel()) {
            if (IsOneOf(key_, kPeriodKeys) && !item_.period) item_.period = ReadPeriodText(value);
            if (IsOneOf(key_, kDrawKeys) && !item_.draw_given) {
                item_.draw_given = true;
                item_.draw = ReadDrawText(value);
            }
            return true;
        }
        return Scalar("\"" + value + "\"");
    }
    bool binary(Json::binary_t& /*value*/) { return true; }
    bool key(Json::string_t& value) {
        if (AtItemLevel()) key_ = value;
        return true;
    }
    bool start_object(std::size_t /*elements*/) { return Open('{'); }
    bool end_object() { return Close(); }
    bool start_array(std::size_t /*elements*/) { return Open('['); }
    bool end_array() { return Close(); }
    bool parse_error(std::size_t /*position*/, const std::string& /*token*/, const nlohmann::detail::exception&) {
        return false;
    }
    // NOLINTEND(readability-identifier-naming)

  private:
    // An element of the array being read, as far as it has been read.
    struct Item {
        int line = 0;
        std::size_t begin = 0;  // its first byte
        std::optional<std::string> period;
        bool draw_given = false;
        std::optional<Digits> draw;
    };

    int Line() const { return place_.line_ends + 1; }

    // Whether an array that is being read holds the current container as an element.
    bool AtElementLevel() const { return reading_ && open_.size() == array_depth_; }
    bool AtItemLevel() const { return reading_ && in_item_ && open_.size() == array_depth_ + 1; }

    // An array is read when it is the root, or a member of the root object while no
    // array has given an object yet.
    bool Open(char kind) {
        if (AtElementLevel()) {
            if (kind == '{' && !chosen_) Choose();
            item_ = Item{Line(), place_.taken - 1, std::nullopt, false, std::nullopt};
            in_item_ = true;
            item_is_object_ = kind == '{';
        }
        open_.push_back(kind);
        const bool root_array = open_.size() == 1;
        const bool member_array = open_.size() == 2 && open_.front() == '{' && !chosen_;
        if (kind == '[' && (root_array || member_array)) {
            reading_ = true;
            array_depth_ = open_.size();
            pending_.clear();
        }
        return true;
    }

    bool Close() {
        open_.pop_back();
        if (reading_ && in_item_ && open_.size() == array_depth_) {
            in_item_ = false;
            key_.clear();
            return Finish(place_.text.substr(item_.begin, place_.taken - item_.begin));
        }
        if (reading_ && open_.size() + 1 == array_depth_) {
            reading_ = false;
            // The elements of an array that held no object are no part of the history.
            pending_.clear();
        }
        return true;
    }

    // The first object of an array makes it the one read: its elements before that
    // object, which waited, are lines that are no draw.
    void Choose() {
        chosen_ = true;
        for (Skipped& element : pending_) found_.AddSkipped(std::move(element));
        pending_.clear();
    }

    // An element that is no object: a line that is no draw, once the array is chosen.
    bool Scalar(std::string text, bool unsigned_number = false) {
        if (AtItemLevel()) {
            if (IsOneOf(key_, kPeriodKeys) && !item_.period && unsigned_number) item_.period = ReadPeriodText(text);
            if (IsOneOf(key_, kDrawKeys)) item_.draw_given = true;
            return true;
        }
        if (!AtElementLevel()) return true;
        Skipped element{Line(), std::move(text), SkipReason::NotADraw};
        if (!chosen_) {
            pending_.push_back(std::move(element));
            return true;
        }
        return found_.AddSkipped(std::move(element));
    }

    bool Finish(std::string_view text) {
        if (!chosen_) {
            // An array among the elements, before any object.
            pending_.push_back({item_.line, OnOneLine(text), SkipReason::NotADraw});
            return true;
        }
        if (item_is_object_ && item_.draw) {
            return found_.AddDraw({item_.period.value_or(std::string()), *item_.draw, item_.line}, OnOneLine(text));
        }
        return found_.AddSkipped({item_.line, OnOneLine(text), SkipReason::NotADraw});
    }

    Place& place_;
    Found& found_;
    std::string open_;  // the containers open, '{' or '[', outermost first
    bool reading_ = false;
    std::size_t array_depth_ = 0;
    bool chosen_ = false;
    bool in_item_ = false;
    bool item_is_object_ = false;
    Item item_;
    std::string key_;
    std::vector<Skipped> pending_;
};

}  // namespace

JsonOutcome ReadJson(std::string_view text, Found& found) {
    const std::size_t first = text.find_first_not_of(" \t\r\n");
    if (first == std::string_view::npos || (text[first] != '[' && text[first] != '{')) return JsonOutcome::NotJson;
    Place place{text};
    Found read;
    Reader reader(place, read);
    const bool parsed =
        nlohmann::json::sax_parse(CountingIterator(&place, 0), CountingIterator(&place, text.size()), &reader);
    if (reader.Stopped()) {
        found = std::move(read);
        return JsonOutcome::Stopped;
    }
    if (!parsed || !reader.FoundArray()) return JsonOutcome::NotJson;
    found = std::move(read);
    return JsonOutcome::Read;
}

}  // namespace history::read
