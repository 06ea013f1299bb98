/*
 * Reads the root window's resource text into a map and picks a DPI. read_resources fetches the
 * property and hands its bytes to parse_resources, and compute_dpi weighs that map against the
 * XSETTINGS map without asking the server.
 */
#include "window/x11/xrm.h"

#include <charconv>

#include "utf8/validate.h"
#include "utf8/white-space.h"
#include "window/x11/xcb-request.h"

namespace window::x11 {
namespace {

constexpr double kDefaultDpi = 96.0;

}  // namespace

ResourceMap parse_resources(std::string_view bytes) {
  // The views below point into this repaired copy, so it must outlive the loop.
  const std::string text = utf8::replace_invalid(bytes);
  ResourceMap resources;
  std::string_view rest = text;
  while (true) {
    const std::size_t end = rest.find('\n');
    // On a last line without a newline, end is npos and substr takes all that is left, so that
    // line is parsed before the loop stops.
    const std::string_view line = rest.substr(0, end);
    const std::size_t colon = line.find(':');
    if (colon != std::string_view::npos) {
      resources.insert_or_assign(std::string(utf8::trim_white_space(line.substr(0, colon))),
                                 std::string(utf8::trim_white_space(line.substr(colon + 1))));
    }
    if (end == std::string_view::npos) break;
    rest.remove_prefix(end + 1);
  }
  return resources;
}

errors::Result<ResourceMap> read_resources(xcb_connection_t* connection, xcb_window_t root) {
  // 0x100000 units of 4 bytes is 4 MiB; a longer property is cut there.
  constexpr std::uint32_t kLength = 0x100000;  // in 32-bit units
  auto reply = send_and_wait_request(
      connection,
      xcb_get_property(connection, 0, root, XCB_ATOM_RESOURCE_MANAGER, XCB_ATOM_STRING, 0, kLength),
      xcb_get_property_reply, [&] {
        return request_text("GetProperty", {{"delete", "false"},
                                            {"window", root},
                                            {"property", "RESOURCE_MANAGER"},
                                            {"type", "STRING"},
                                            {"long_offset", 0},
                                            {"long_length", kLength}});
      });
  if (!reply) {
    return std::unexpected(
        std::move(reply.error()).add_context("GetProperty ATOM_RESOURCE_MANAGER"));
  }
  // A property that does not exist is answered with format 0, so a display without resources gives
  // an empty map, not an error.
  if ((*reply)->format != 8) return ResourceMap{};
  const auto* value = static_cast<const char*>(xcb_get_property_value(reply->get()));
  const auto length = static_cast<std::size_t>(xcb_get_property_value_length(reply->get()));
  return parse_resources({value, length});
}

double compute_dpi(const ResourceMap& resources, const XSettingsMap& settings) {
  if (auto it = settings.find("Xft/DPI"); it != settings.end()) {
    if (const auto* value = std::get_if<std::int32_t>(&it->second)) {
      // 98304 / 1024 gives 96 dpi. A setting of another type falls through to the resource.
      return static_cast<double>(*value) / 1024.0;
    }
  }
  if (auto it = resources.find("Xft.dpi"); it != resources.end()) {
    const std::string& text = it->second;
    double dpi = 0;
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), dpi);
    // The whole value must be a number: "120" gives 120, while "120dpi" stops early and gives the
    // default.
    if (error == std::errc() && end == text.data() + text.size()) return dpi;
    return kDefaultDpi;
  }
  return kDefaultDpi;
}

}  // namespace window::x11
