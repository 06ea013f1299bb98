#pragma once

// Text forms used only by trace records.

#include <span>
#include <string>

#include <fmt/format.h>

#include "bidi/bidi-class.h"
#include "bidi/level.h"
#include "bidi/log-targets.h"

namespace bidi {

// A list printed as "[a, b, c]", built only when a record is formatted.
template <class T>
struct ListForm {
  std::span<const T> items;
};

template <class T>
ListForm<T> list_form(std::span<const T> items) {
  return {items};
}

}  // namespace bidi

template <class T>
struct fmt::formatter<bidi::ListForm<T>> {
  constexpr auto parse(fmt::format_parse_context& ctx) { return ctx.begin(); }
  auto format(const bidi::ListForm<T>& list, fmt::format_context& ctx) const {
    auto out = fmt::format_to(ctx.out(), "[");
    for (std::size_t i = 0; i < list.items.size(); ++i) {
      out = fmt::format_to(out, "{}{}", i ? ", " : "", list.items[i]);
    }
    return fmt::format_to(out, "]");
  }
};
