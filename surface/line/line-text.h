/*
 * Holds text either as a view into storage kept elsewhere or as an owned string, and gives readers
 * one view for both.
 */
#pragma once

// The text of a line: borrowed from a compressed line, owned otherwise.

#include <string>
#include <string_view>
#include <variant>

namespace surface {

class LineText {
 public:
  explicit LineText(std::string_view borrowed) : text_(borrowed) {}
  explicit LineText(std::string owned) : text_(std::move(owned)) {}

  // For owned text the view points into this object, so it must not outlive it.
  std::string_view view() const {
    if (const auto* s = std::get_if<std::string>(&text_)) return *s;
    return std::get<std::string_view>(text_);
  }
  operator std::string_view() const { return view(); }
  bool is_borrowed() const { return std::holds_alternative<std::string_view>(text_); }
  std::string into_string() && {
    // Owned text is moved out; only borrowed text costs a copy here.
    if (auto* s = std::get_if<std::string>(&text_)) return std::move(*s);
    return std::string(std::get<std::string_view>(text_));
  }

  friend bool operator==(const LineText& a, std::string_view b) { return a.view() == b; }

 private:
  std::variant<std::string_view, std::string> text_;
};

}  // namespace surface
