#pragma once

// XSETTINGS: the settings that the screen's settings manager publishes in
// the `_XSETTINGS_SETTINGS` property of the window that owns the
// `_XSETTINGS_S<screen>` selection. The program uses "Xft/DPI" (an integer in
// 1/1024 dots per inch) and "Net/ThemeName"; the rest is kept and logged.

#include <xcb/xcb.h>

#include <array>
#include <cstdint>
#include <map>
#include <span>
#include <string>
#include <variant>

#include "errors/error.h"

namespace window::x11 {

// Integer (type 0), String (type 1), Color (type 2: four components in wire order).
using XSetting = std::variant<std::int32_t, std::string, std::array<std::uint16_t, 4>>;
using XSettingsMap = std::map<std::string, XSetting>;

// The wire format (either byte order). A later setting of the same name
// replaces the earlier one. A short or malformed buffer fails with the check
// that did not hold, e.g. "Condition failed: `buf.remaining() >= 4` (3 vs 4)".
errors::Result<XSettingsMap> parse_xsettings(std::span<const std::uint8_t> data);

// Grabs the server, asks for the selection's owner and reads its property,
// and releases the server again whatever happened in between.
errors::Result<XSettingsMap> read_xsettings(xcb_connection_t* connection, xcb_atom_t selection,
                                            xcb_atom_t property);

// {"Net/ThemeName": String("Adwaita"), "Xft/DPI": Integer(98304)}
std::string xsettings_debug_text(const XSettingsMap& settings);

}  // namespace window::x11
