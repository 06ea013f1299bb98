#pragma once

// Escape text for the program's own terminal emulation: format items and
// terminal lines rendered as text and escape sequences, always for one
// built-in terminal description (vantile/render/builtin-capabilities.h),
// whatever terminal the process itself runs in or what its environment says.
// Every rendering starts from default attributes and ends in them.
//
// The tab bar, overlays and in-process panes call these directly; the
// corvane.format binding is one caller among them. Safe on any thread.

#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "errors/error.h"
#include "lua-api/vantile-funcs/format-item.h"
#include "surface/line/line.h"

namespace lua_api::vantile_funcs {

// The items in order, then a reset to default attributes.
errors::Result<std::string> format_as_escapes(std::span<const FormatItem> items);

// Each line's cells followed by `line_end` (CR LF for a terminal, LF for a
// file), written while the attributes of its last cell are still in force;
// the next line starts from them.
errors::Result<std::string> lines_to_escapes(std::vector<surface::Line> lines,
                                             std::string_view line_end = "\r\n");

}  // namespace lua_api::vantile_funcs
