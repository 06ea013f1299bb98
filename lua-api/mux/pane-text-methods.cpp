// The MuxPane methods that read text: the last rows of the screen, the
// semantic zones, and the text of a zone or region.

#include <optional>

#include <lua.hpp>

#include "dynamic-value/convert.h"
#include "dynamic-value/enumeration.h"
#include "lua-api/mux/lua-values.h"
#include "lua-api/mux/mux-access.h"
#include "lua-api/mux/pane-methods.h"
#include "lua-api/mux/pane-text.h"
#include "lua-api/mux/semantic-zones.h"
#include "lua-api/vantile-funcs/escape-rendering.h"
#include "lua-support/lua-convert.h"
#include "lua-support/lua-error.h"
#include "term/terminal/dynamic-forms.h"

namespace lua_api::pane_methods {

namespace {

constexpr std::string_view kZoneTypeTarget = "Option<SemanticType>";
constexpr std::string_view kZoneTarget = "corvane_term::SemanticZone";

// The optional row count (argument 2), then the pane and its row range.
template <class Build>
errors::Result<int> screen_rows_text(const MethodCall& call, Build build) {
  auto rows = call.optional_unsigned_integer(2);
  if (!rows) return std::unexpected(rows.error());
  auto pane = resolve(call);
  if (!pane) return std::unexpected(pane.error());
  const mux::RowRange range = screen_row_range((*pane)->get_dimensions(), *rows);
  errors::Result<std::string> text = build(**pane, range);
  if (!text) return std::unexpected(text.error());
  return one_result(push_text(call.L, *text));
}

// The argument at `position` through the dynamic value tree, with the
// failure named for `target`.
template <class T, class Convert>
errors::Result<T> via_dynamic(const MethodCall& call, int position, std::string_view target,
                              Convert convert) {
  const std::string source(lua_support::kind_name(call.L, position));
  auto fail = [&](const std::string& detail) {
    return std::unexpected(
        call.argument_error(position, lua_support::conversion_error(source, target, detail)));
  };
  dynamic_value::Value value;
  if (!lua_isnone(call.L, position)) {
    auto tree = lua_support::lua_value_to_dynamic(call.L, position);
    if (!tree) return fail(tree.error().to_string());
    value = std::move(*tree);
  }
  auto converted = convert(value);
  if (!converted) return fail(converted.error().to_string());
  return std::move(*converted);
}

errors::Result<void> push_zone(lua_State* L, const term::SemanticZone& zone) {
  return lua_support::dynamic_to_lua_value(L, dynamic_value::to_dynamic(zone));
}

errors::Result<int> region_text(const MethodCall& call, const term::SemanticZone& zone) {
  auto pane = resolve(call);
  if (!pane) return std::unexpected(pane.error());
  return one_result(push_text(call.L, text_of_region(**pane, zone)));
}

}  // namespace

errors::Result<int> get_lines_as_text(const MethodCall& call) {
  return screen_rows_text(call, [](const mux::Pane& pane, mux::RowRange range) {
    return errors::Result<std::string>(text_of_lines(pane.get_lines(range).second));
  });
}

errors::Result<int> get_lines_as_escapes(const MethodCall& call) {
  return screen_rows_text(call, [](const mux::Pane& pane, mux::RowRange range) {
    return vantile_funcs::lines_to_escapes(pane.get_lines(range).second);
  });
}

errors::Result<int> get_logical_lines_as_text(const MethodCall& call) {
  return screen_rows_text(call, [](const mux::Pane& pane, mux::RowRange range) {
    return errors::Result<std::string>(text_of_logical_lines(pane.get_logical_lines(range)));
  });
}

errors::Result<int> get_semantic_zones(const MethodCall& call) {
  auto pane = resolve(call);
  if (!pane) return std::unexpected(pane.error());
  auto type = via_dynamic<std::optional<cell::SemanticType>>(
      call, 2, kZoneTypeTarget, [](const dynamic_value::Value& value) {
        return dynamic_value::from_dynamic<std::optional<cell::SemanticType>>(value);
      });
  if (!type) return std::unexpected(type.error());
  auto zones = (*pane)->get_semantic_zones();
  if (!zones) return std::unexpected(zones.error());
  std::vector<term::SemanticZone> kept;
  for (const term::SemanticZone& zone : *zones) {
    if (!*type || zone.semantic_type == **type) kept.push_back(zone);
  }
  return one_result(push_list(call.L, kept, push_zone));
}

errors::Result<int> get_semantic_zone_at(const MethodCall& call) {
  auto x = call.unsigned_integer(2);
  if (!x) return std::unexpected(x.error());
  auto y = call.signed_integer(3);
  if (!y) return std::unexpected(y.error());
  auto pane = resolve(call);
  if (!pane) return std::unexpected(pane.error());
  // A pane that cannot tell its zones has none under any cell.
  auto zones = (*pane)->get_semantic_zones();
  std::optional<term::SemanticZone> zone;
  if (zones) zone = semantic_zone_at(*zones, *x, *y);
  if (!zone) {
    lua_pushnil(call.L);
    return 1;
  }
  return one_result(push_zone(call.L, *zone));
}

errors::Result<int> get_text_from_semantic_zone(const MethodCall& call) {
  // Keys beyond the five are ignored: a script may hand back a table it
  // added its own notes to.
  auto zone =
      via_dynamic<term::SemanticZone>(call, 2, kZoneTarget, [](const dynamic_value::Value& value) {
        return dynamic_value::from_dynamic<term::SemanticZone>(
            value, {dynamic_value::FieldPolicy::Ignore, dynamic_value::FieldPolicy::Ignore});
      });
  if (!zone) return std::unexpected(zone.error());
  return region_text(call, *zone);
}

errors::Result<int> get_text_from_region(const MethodCall& call) {
  term::SemanticZone zone;
  auto start_x = call.unsigned_integer(2);
  if (!start_x) return std::unexpected(start_x.error());
  auto start_y = call.signed_integer(3);
  if (!start_y) return std::unexpected(start_y.error());
  auto end_x = call.unsigned_integer(4);
  if (!end_x) return std::unexpected(end_x.error());
  auto end_y = call.signed_integer(5);
  if (!end_y) return std::unexpected(end_y.error());
  zone.start_x = *start_x;
  zone.start_y = *start_y;
  zone.end_x = *end_x;
  zone.end_y = *end_y;
  return region_text(call, zone);
}

}  // namespace lua_api::pane_methods
