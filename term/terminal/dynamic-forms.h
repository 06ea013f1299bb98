#pragma once

// The dynamic value forms of the records the terminal shares with Lua and the
// configuration: semantic zones and terminal sizes (mouse buttons carry their
// own, see mouse-event.h).

#include <expected>

#include "dynamic-value/convert.h"
#include "dynamic-value/error.h"
#include "dynamic-value/value.h"
#include "term/screen/semantic-zone.h"
#include "term/screen/terminal-size.h"

// {start_y, start_x, end_y, end_x, semantic_type}; every key is required.
template <>
struct dynamic_value::FromDynamic<term::SemanticZone> {
  static std::expected<term::SemanticZone, Error> from_dynamic(const Value& value,
                                                               const ConversionOptions& options);
};
template <>
struct dynamic_value::ToDynamic<term::SemanticZone> {
  static Value to_dynamic(const term::SemanticZone& zone);
};

// {rows, cols, pixel_width, pixel_height, dpi}, all unsigned.
template <>
struct dynamic_value::FromDynamic<term::TerminalSize> {
  static std::expected<term::TerminalSize, Error> from_dynamic(const Value& value,
                                                               const ConversionOptions& options);
};
template <>
struct dynamic_value::ToDynamic<term::TerminalSize> {
  static Value to_dynamic(const term::TerminalSize& size);
};
