#pragma once

// The X resource database text of the root window's RESOURCE_MANAGER
// property ("Xft.dpi:\t96" lines), and the DPI that new windows start with,
// decided from it and from XSETTINGS.

#include <xcb/xcb.h>

#include <map>
#include <string>
#include <string_view>

#include "errors/error.h"
#include "window/x11/xsettings.h"

namespace window::x11 {

// Resource name to value, names as written (patterns included).
using ResourceMap = std::map<std::string, std::string>;

// One "name: value" per line, split at the first colon, both sides trimmed
// of white space; lines without a colon are skipped; a later line replaces
// an earlier one of the same name. Invalid UTF-8 becomes U+FFFD.
ResourceMap parse_resources(std::string_view bytes);

errors::Result<ResourceMap> read_resources(xcb_connection_t* connection, xcb_window_t root);

// "Xft/DPI" / 1024 when XSETTINGS has it as an integer; else the "Xft.dpi"
// resource (96 when it is no number); else 96.
double compute_dpi(const ResourceMap& resources, const XSettingsMap& settings);

}  // namespace window::x11
