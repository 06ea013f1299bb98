/*
 * Picks a GPU adapter, derives a surface configuration from what that adapter offers, and keeps
 * the surface in step with the window size. WebGpuState::create runs these in order:
 * choose_adapter, then surface_configuration, then the first configure call. Later resizes change
 * only the width and height of the stored configuration, so format, alpha mode and view formats
 * stay as chosen at creation. Adapter descriptions are turned into GpuInfo first, and that form
 * serves for matching, logging and listing alike.
 */
#include "gui/render/webgpu-state.h"

#include <algorithm>

#include <fmt/format.h>
#include <fmt/ranges.h>

#include "gui/render/log-targets.h"
#include "gui/render/saturating-cast.h"
#include "logging/log.h"

namespace gui::render::webgpu {

// Formats without an sRGB form here, such as Rgba16Float, come back unchanged, so callers need no
// special case for them.
TextureFormat add_srgb_suffix(TextureFormat format) {
  switch (format) {
    case TextureFormat::Rgba8Unorm: return TextureFormat::Rgba8UnormSrgb;
    case TextureFormat::Bgra8Unorm: return TextureFormat::Bgra8UnormSrgb;
    default: return format;
  }
}

TextureFormat remove_srgb_suffix(TextureFormat format) {
  switch (format) {
    case TextureFormat::Rgba8UnormSrgb: return TextureFormat::Rgba8Unorm;
    case TextureFormat::Bgra8UnormSrgb: return TextureFormat::Bgra8Unorm;
    default: return format;
  }
}

config::GpuInfo gpu_info_from_adapter(const AdapterDescription& description) {
  config::GpuInfo info;
  info.name = description.name;
  info.device_type = description.device_type;
  info.backend = description.backend;
  // Empty texts are left unset, so that they are neither printed nor compared as if they were
  // names. Vendor and device are set even when they are 0.
  if (!description.driver.empty()) info.driver = description.driver;
  if (!description.driver_info.empty()) info.driver_info = description.driver_info;
  info.vendor = description.vendor;
  info.device = description.device;
  return info;
}

// Name, type and backend must be equal; driver, vendor and device count only when the preference
// gives them. A preference without a vendor thus accepts that card from any vendor.
bool adapter_matches(const config::GpuInfo& preferred, const config::GpuInfo& adapter) {
  if (preferred.name != adapter.name || preferred.device_type != adapter.device_type ||
      preferred.backend != adapter.backend) {
    return false;
  }
  // A preference that names a driver also rejects an adapter that reports none, since a set value
  // never equals an unset one.
  if (preferred.driver && preferred.driver != adapter.driver) return false;
  if (preferred.vendor && preferred.vendor != adapter.vendor) return false;
  if (preferred.device && preferred.device != adapter.device) return false;
  return true;
}

// Lists incompatible adapters as well, marked NO, so that the warning shows why a preferred one
// was passed over.
std::vector<std::string> list_gpu_adapters(Instance& instance, const Surface& surface) {
  std::vector<std::string> texts;
  for (const auto& adapter : instance.enumerate_adapters()) {
    texts.push_back(fmt::format("{}, compatible={}", gpu_info_from_adapter(adapter->description()).to_string(),
                                adapter->is_surface_supported(surface) ? "yes" : "NO"));
  }
  return texts;
}

errors::Result<std::shared_ptr<Adapter>> choose_adapter(Instance& instance, const Surface& surface,
                                                        const config::Config& config) {
  if (const auto& preferred = config.webgpu_preferred_adapter) {
    for (const auto& adapter : instance.enumerate_adapters()) {
      const config::GpuInfo info = gpu_info_from_adapter(adapter->description());
      // Compatibility is tested before the match, so each incompatible adapter met on the way is
      // warned about, preferred or not. The first compatible match ends the search.
      if (!adapter->is_surface_supported(surface)) {
        logging::warn(kWebGpuTarget, "{} is not compatible with surface", info.to_string());
        continue;
      }
      if (adapter_matches(*preferred, info)) return adapter;
    }
    logging::warn(kWebGpuTarget,
                  "Your webgpu preferred adapter '{}' was either not found or is not compatible with your "
                  "display. Available:\n{}",
                  preferred->to_string(), fmt::join(list_gpu_adapters(instance, surface), "\n"));
  }
  // Reached both without a preference and after a failed one, so a wrong preference costs a
  // warning and not an error; an error can come only from this request.
  return instance.request_adapter(config.webgpu_power_preference, config.webgpu_force_fallback_adapter, surface);
}

SurfaceConfiguration surface_configuration(const SurfaceCapabilities& capabilities,
                                           const window::Dimensions& dimensions,
                                           bool surface_view_formats) {
  SurfaceConfiguration configuration;
  const auto offers = [&](auto list, auto value) { return std::ranges::find(list, value) != list.end(); };
  // If no formats are offered, the default of SurfaceConfiguration, Rgba8UnormSrgb, stays.
  if (!capabilities.formats.empty()) {
    const TextureFormat first = capabilities.formats.front();
    const TextureFormat srgb = add_srgb_suffix(first);
    // Only the first format's sRGB form is looked for. With Bgra8Unorm and Rgba8UnormSrgb offered,
    // the result is Bgra8Unorm, because Bgra8UnormSrgb is missing.
    configuration.format = offers(capabilities.formats, srgb) ? srgb : first;
  }
  configuration.width = saturating_cast<std::uint32_t>(static_cast<double>(dimensions.pixel_width));
  configuration.height = saturating_cast<std::uint32_t>(static_cast<double>(dimensions.pixel_height));
  // Set without consulting present_modes, so an empty list there makes no difference.
  configuration.present_mode = PresentMode::Fifo;
  configuration.desired_maximum_frame_latency = 2;
  // Opaque is never picked, even when it is the only mode offered; that case ends in Auto.
  if (offers(capabilities.alpha_modes, AlphaMode::PostMultiplied)) {
    configuration.alpha_mode = AlphaMode::PostMultiplied;
  } else if (offers(capabilities.alpha_modes, AlphaMode::PreMultiplied)) {
    configuration.alpha_mode = AlphaMode::PreMultiplied;
  } else {
    configuration.alpha_mode = AlphaMode::Auto;
  }
  if (surface_view_formats) {
    // Both forms are derived from the chosen format, so one of them is that format itself.
    configuration.view_formats = {add_srgb_suffix(configuration.format), remove_srgb_suffix(configuration.format)};
  }
  return configuration;
}

errors::Result<void> check_atlas_side(std::size_t side, std::uint32_t limit) {
  // Atlases are square, so one side is enough to test; a side equal to the limit passes.
  if (side > limit) {
    return errors::failf("texture dimensions {}x{} exceeed the max dimension {} supported by your GPU", side, side,
                         limit);
  }
  return {};
}

errors::Result<std::unique_ptr<WebGpuState>> WebGpuState::create(Instance& instance,
                                                                 std::shared_ptr<Surface> surface,
                                                                 const config::Config& config,
                                                                 const window::Dimensions& dimensions) {
  auto adapter = choose_adapter(instance, *surface, config);
  // A failed choice returns before the surface is touched.
  if (!adapter) return std::unexpected(std::move(adapter.error()));
  std::unique_ptr<WebGpuState> state(new WebGpuState());
  state->adapter_ = std::move(*adapter);
  state->adapter_info_ = gpu_info_from_adapter(state->adapter_->description());
  logging::trace(kWebGpuTarget, "Using adapter: {}", state->adapter_info_.to_string());
  logging::trace(kWebGpuTarget, "caps: {}", state->adapter_->capabilities_text(*surface));
  logging::trace(kWebGpuTarget, "downlevel_caps: {}", state->adapter_->downlevel_text());
  state->configuration_ = webgpu::surface_configuration(state->adapter_->surface_capabilities(*surface),
                                                        dimensions, state->adapter_->supports_surface_view_formats());
  // Must come before the move below, which leaves `surface` null.
  surface->configure(state->configuration_);
  state->surface_ = std::move(surface);
  state->dimensions_ = dimensions;
  return state;
}

void WebGpuState::resize(const window::Dimensions& dimensions) {
  // All of Dimensions is compared, so a change that leaves the pixel size alone still goes on to
  // configure.
  if (dimensions == dimensions_) return;
  dimensions_ = dimensions;
  configuration_.width = saturating_cast<std::uint32_t>(static_cast<double>(dimensions.pixel_width));
  configuration_.height = saturating_cast<std::uint32_t>(static_cast<double>(dimensions.pixel_height));
  // A zero width or height, as a hidden window may report, is stored but not sent to the surface.
  // Going from 800x600 to 0x0 and back configures once, on the return, because the stored size had
  // changed.
  if (configuration_.width != 0 && configuration_.height != 0) surface_->configure(configuration_);
}

}  // namespace gui::render::webgpu
