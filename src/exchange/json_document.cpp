/*
 * Parses JSON text through nlohmann's event interface into an ordered value and checks each event
 * as it arrives. readJsonDocument first refuses a NUL byte. It then hands the text to the parser
 * through two TrackedIterators, which write the count of bytes read into the Builder's read_. When
 * the Builder refuses a repeated key or a container past maxDepth, placeOf turns that count into a
 * line and column. Parser errors are rethrown as Error with the library's own message.
 */
#include "exchange/json_document.hpp"

#include <cstddef>
#include <iterator>
#include <string>
#include <vector>

#include "platform/error.hpp"

namespace tarvomen::exchange {
namespace {

using Json = nlohmann::ordered_json;

// "line L, column C" of the byte at `offset` (both from 1).
std::string placeOf(std::string_view text, std::size_t offset) {
    const std::string_view before = text.substr(0, offset);
    const std::size_t lineStart =
        before.rfind('\n') == std::string_view::npos ? 0 : before.rfind('\n') + 1;
    std::size_t line = 1;
    for (const char c : before) line += c == '\n' ? 1 : 0;
    return "line " + std::to_string(line) + ", column " + std::to_string(offset - lineStart + 1);
}

// A pointer into the text that records how far the parser has read, so that what the reader
// refuses between tokens can be placed.
class TrackedIterator {
  public:
    using iterator_category = std::input_iterator_tag;
    using value_type = char;
    using difference_type = std::ptrdiff_t;
    using pointer = const char*;
    using reference = const char&;

    TrackedIterator(const char* at, const char* start, std::size_t* read)
        : at_(at), start_(start), read_(read) {}
    reference operator*() const { return *at_; }
    // Each step forward stores the distance from `start` into the shared counter, so read_ equals
    // the bytes consumed so far; the postfix form steps through this one too.
    TrackedIterator& operator++() {
        ++at_;
        *read_ = static_cast<std::size_t>(at_ - start_);
        return *this;
    }
    TrackedIterator operator++(int) {
        TrackedIterator before = *this;
        ++*this;
        return before;
    }
    bool operator==(const TrackedIterator& other) const { return at_ == other.at_; }
    bool operator!=(const TrackedIterator& other) const { return at_ != other.at_; }

  private:
    const char* at_;
    const char* start_;
    std::size_t* read_;
};

// Builds the value from the parser's events, refusing deep nesting and repeated keys.
class Builder : public nlohmann::json_sax<Json> {
  public:
    Builder(std::string_view text, int maxDepth) : text_(text), maxDepth_(maxDepth) {}

    bool null() override { return put(nullptr); }
    bool boolean(bool value) override { return put(value); }
    bool number_integer(number_integer_t value) override { return put(value); }
    bool number_unsigned(number_unsigned_t value) override { return put(value); }
    // The number is kept as the token the parser read, so a price keeps its written digits as a
    // string instead of becoming a double.
    bool number_float(number_float_t, const string_t& written) override { return put(written); }
    bool string(string_t& value) override { return put(std::move(value)); }
    bool binary(binary_t&) override { return false; }  // never in JSON text

    bool start_object(std::size_t) override { return open(Json::object()); }
    bool key(string_t& name) override {
        // Only the innermost open object, the one this key belongs to, is searched. read_ - 1
        // places the error at the last byte read, and a count of 0 stays 0 instead of wrapping
        // around.
        if (open_.back()->contains(name)) {
            throw Error("\"" + name + "\" is given twice in one object (" +
                        placeOf(text_, read_ == 0 ? 0 : read_ - 1) + ").");
        }
        key_ = std::move(name);
        return true;
    }
    bool end_object() override { return close(); }
    bool start_array(std::size_t) override { return open(Json::array()); }
    bool end_array() override { return close(); }

    bool parse_error(std::size_t, const std::string&,
                     const nlohmann::detail::exception& error) override {
        throw Error(error.what());
    }

    std::size_t read_ = 0;  // bytes the parser has read so far
    Json root;

  private:
    // The pointers in open_ stay valid because only the innermost container grows here; its
    // ancestors are not among its elements, so moving its storage moves none of them.
    Json* place(Json value) {
        if (open_.empty()) {
            root = std::move(value);
            return &root;
        }
        Json& container = *open_.back();
        if (container.is_array()) {
            container.push_back(std::move(value));
            return &container.back();
        }
        return &(container[key_] = std::move(value));
    }
    bool put(Json value) {
        place(std::move(value));
        return true;
    }
    bool open(Json container) {
        // Open containers are counted before a new one opens. With maxDepth 4, a shop object, its
        // products, a product and a list make four, and a fifth container is refused.
        if (static_cast<int>(open_.size()) >= maxDepth_) {
            throw Error("the document is nested deeper than a shop (" + std::to_string(maxDepth_) +
                        " levels of objects and lists) at " +
                        placeOf(text_, read_ == 0 ? 0 : read_ - 1) + ".");
        }
        open_.push_back(place(std::move(container)));
        return true;
    }
    bool close() {
        open_.pop_back();
        return true;
    }

    std::string_view text_;
    int maxDepth_;
    std::vector<Json*> open_;
    std::string key_;
};

}  // namespace

Json readJsonDocument(std::string_view text, int maxDepth) {
    // This byte is refused before parsing starts and is placed by its own offset.
    if (const std::size_t nul = text.find('\0'); nul != std::string_view::npos) {
        throw Error("a NUL byte at " + placeOf(text, nul) + " (JSON text holds none).");
    }
    Builder builder(text, maxDepth);
    const TrackedIterator first(text.data(), text.data(), &builder.read_);
    const TrackedIterator last(text.data() + text.size(), text.data(), &builder.read_);
    Json::sax_parse(first, last, &builder);
    return std::move(builder.root);
}

}  // namespace tarvomen::exchange
