#pragma once

// A log argument whose text is built only when the record is written:
//
//   logging::trace(kTarget, "listed {}", logging::LazyText{[&] { return expensive_text(); }});

#include <string_view>

#include <fmt/format.h>

namespace logging {

template <class Make>
struct LazyText {
  Make make;
};
template <class Make>
LazyText(Make) -> LazyText<Make>;

}  // namespace logging

template <class Make>
struct fmt::formatter<logging::LazyText<Make>> : fmt::formatter<std::string_view> {
  auto format(const logging::LazyText<Make>& lazy, fmt::format_context& ctx) const {
    return fmt::formatter<std::string_view>::format(lazy.make(), ctx);
  }
};
