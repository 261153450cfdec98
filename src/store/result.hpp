#pragma once

#include <optional>
#include <string>
#include <utility>
#include <variant>

namespace tarvomen {

// The store never speaks to the user: it returns what is refused, and what must be asked before
// it goes on, as values; the window models show them and ask.

// Why a value or a save is refused, in the chosen language, as the user is told.
struct Refusal {
    std::string message;
    // An editor's save: the entry box whose value was refused; nothing for the body text.
    std::optional<int> box;
};

// A question to ask (OK and Cancel) before the store goes on.
struct Question {
    std::string text;
    std::string title;
};

// A value, or the refusal that stands in its place.
template <class T>
class Result {
  public:
    Result(T value) : value_(std::move(value)) {}
    Result(Refusal refusal) : value_(std::move(refusal)) {}

    bool ok() const { return value_.index() == 0; }
    explicit operator bool() const { return ok(); }
    // The value; only when ok().
    T& operator*() { return std::get<0>(value_); }
    const T& operator*() const { return std::get<0>(value_); }
    T* operator->() { return &std::get<0>(value_); }
    const T* operator->() const { return &std::get<0>(value_); }
    // The refusal; only when not ok().
    const Refusal& refusal() const { return std::get<1>(value_); }

  private:
    std::variant<T, Refusal> value_;
};

}  // namespace tarvomen
