/*
 * Holds the list of Wayland globals to bind and the rules for matching it against what a
 * compositor offers. global_table builds the list in bind order, and check_required runs
 * choose_version on each entry, joining the failures into one message. An entry that is optional
 * never fails: it yields an empty version instead.
 */
#include "window/wayland/global-table.h"

#include <fmt/format.h>

#include <algorithm>

namespace window::wayland {

std::vector<GlobalSpec> global_table(bool enable_zwlr_output_manager) {
  std::vector<GlobalSpec> table = {
      {"wl_shm", 1, 1, true},
      {"wl_compositor", 1, 6, true},
      {"wl_subcompositor", 1, 1, true},
      {"org_kde_kwin_blur_manager", 1, 1, false},
      {"ext_background_effect_manager_v1", 1, 1, false},
      {"wl_output", 1, 4, false, true},
      {"zxdg_output_manager_v1", 1, 3, false},
      {"zwp_text_input_manager_v3", 1, 1, false},
  };
  // Pushed between the two blocks so that it lands after the text input manager and before
  // wl_seat; appending it at the end would change the bind order.
  if (enable_zwlr_output_manager) table.push_back({"zwlr_output_manager_v1", 1, 1, true});
  table.insert(table.end(), {
                                {"wl_seat", 1, 7, false, true},
                                {"wp_cursor_shape_manager_v1", 1, 1, false},
                                {"xdg_wm_base", 1, 6, true},
                                {"zxdg_decoration_manager_v1", 1, 1, false},
                                {"wl_data_device_manager", 1, 3, true},
                                {"zwp_primary_selection_device_manager_v1", 1, 1, false},
                            });
  return table;
}

errors::Result<std::optional<std::uint32_t>> choose_version(
    const GlobalSpec& spec, const std::vector<OfferedGlobal>& offered) {
  std::optional<std::uint32_t> best_offer;
  for (const OfferedGlobal& global : offered) {
    if (global.interface != spec.interface) continue;
    // One interface may be announced more than once, and the highest version wins: offers of 2 and
    // 5 give 5.
    best_offer = std::max(best_offer.value_or(0), global.version);
  }
  if (best_offer && *best_offer >= spec.min_version) {
    // An offer above the range is capped, so 9 against 1 to 6 binds 6.
    return std::min(*best_offer, spec.max_version);
  }
  if (!spec.required) return std::nullopt;
  if (!best_offer) return errors::failf("the compositor offers no {}", spec.interface);
  return errors::failf("the compositor offers {} version {}, this client needs {} to {}",
                       spec.interface, *best_offer, spec.min_version, spec.max_version);
}

errors::Result<void> check_required(const std::vector<GlobalSpec>& table,
                                    const std::vector<OfferedGlobal>& offered) {
  std::string missing;
  for (const GlobalSpec& spec : table) {
    auto version = choose_version(spec, offered);
    // An optional global without a usable version still counts as success here, since the result
    // holds an empty optional rather than an error.
    if (version) continue;
    if (!missing.empty()) missing += "; ";
    missing += version.error().to_string();
  }
  if (missing.empty()) return {};
  return errors::fail(missing);
}

}  // namespace window::wayland
