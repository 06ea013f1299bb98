#pragma once

// The WebGPU back end's decisions: which adapter to use (the configured
// preferred one when it is present and can present to the window, else the
// implementation's choice), how to configure the window's surface, and when
// a resize reconfigures it. Drawing needs a WebGPU implementation, which
// this system lacks; see webgpu-device.h.

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "config/frontend/front-end.h"
#include "config/schema/config.h"
#include "errors/error.h"
#include "gui/render/webgpu-device.h"
#include "window/common/window-event.h"

namespace gui::render::webgpu {

// Name as is; the empty driver texts become absent.
config::GpuInfo gpu_info_from_adapter(const AdapterDescription& description);

// Name, device type and back end must be equal; driver, vendor and device
// when the preferred one gives them. The driver information is not compared.
bool adapter_matches(const config::GpuInfo& preferred, const config::GpuInfo& adapter);

// One text per adapter: its GpuInfo text, ", compatible=" and "yes" or "NO".
std::vector<std::string> list_gpu_adapters(Instance& instance, const Surface& surface);

// The preferred adapter of the configuration, else the one the instance
// picks for the configured power preference and fallback option.
errors::Result<std::shared_ptr<Adapter>> choose_adapter(Instance& instance, const Surface& surface,
                                                        const config::Config& config);

// The sRGB form of the first format when the surface offers it, else the
// first format; post-multiplied alpha when offered, else pre-multiplied,
// else automatic; FIFO, two frames in flight.
SurfaceConfiguration surface_configuration(const SurfaceCapabilities& capabilities,
                                           const window::Dimensions& dimensions,
                                           bool surface_view_formats);

// "texture dimensions {s}x{s} exceeed the max dimension {limit} supported by your GPU"
// when the side is above the adapter's limit.
errors::Result<void> check_atlas_side(std::size_t side, std::uint32_t limit);

// The 80-byte uniform block of the WGSL shader.
struct ShaderUniform {
  float foreground_text_hsb[3];
  std::uint32_t milliseconds;
  float projection[16];  // column-major
};
static_assert(sizeof(ShaderUniform) == 80);
static_assert(offsetof(ShaderUniform, milliseconds) == 12 && offsetof(ShaderUniform, projection) == 16);

class WebGpuState {
 public:
  static errors::Result<std::unique_ptr<WebGpuState>> create(Instance& instance,
                                                             std::shared_ptr<Surface> surface,
                                                             const config::Config& config,
                                                             const window::Dimensions& dimensions);

  // Stores a new size; reconfigures the surface unless the size and dpi are
  // unchanged, or either side is 0 (the old configuration stays).
  void resize(const window::Dimensions& dimensions);

  const config::GpuInfo& adapter_info() const { return adapter_info_; }
  const SurfaceConfiguration& surface_configuration() const { return configuration_; }
  const window::Dimensions& dimensions() const { return dimensions_; }
  const Adapter& adapter() const { return *adapter_; }

 private:
  WebGpuState() = default;

  config::GpuInfo adapter_info_;
  std::shared_ptr<Adapter> adapter_;
  std::shared_ptr<Surface> surface_;
  SurfaceConfiguration configuration_;
  window::Dimensions dimensions_;
};

}  // namespace gui::render::webgpu
