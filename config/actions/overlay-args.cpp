/*
 * Reads an optional count: null succeeds with an empty optional, while other values go through
 * usize_from_dynamic, whose error is handed on.
 */
#include "config/actions/overlay-args.h"

namespace config {

std::expected<std::optional<std::size_t>, dynamic_value::Error> optional_usize_from_dynamic(
    const dynamic_value::Value& value, const dynamic_value::ConversionOptions& options) {
  if (value.is_null()) return std::optional<std::size_t>();
  auto n = dynamic_value::usize_from_dynamic(value, options);
  if (!n) return std::unexpected(std::move(n.error()));
  return std::optional<std::size_t>(*n);
}

}  // namespace config
