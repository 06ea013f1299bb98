#pragma once

// What the WebGPU back end needs of a WebGPU implementation: adapters with
// their descriptions, limits and surface capabilities, and a surface that
// takes a configuration. No implementation is packaged for this system, so
// only the decisions made over these interfaces are built (adapter choice,
// surface format, alpha and present mode, resizing), and tests drive them
// with fakes; the GUI renders through OpenGL instead (see front-end.h).

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "config/frontend/front-end.h"
#include "errors/error.h"

namespace gui::render::webgpu {

enum class TextureFormat : std::uint8_t {
  Rgba8Unorm,
  Rgba8UnormSrgb,
  Bgra8Unorm,
  Bgra8UnormSrgb,
  Rgb10a2Unorm,
  Rgba16Float,
};
enum class AlphaMode : std::uint8_t { Auto, Opaque, PreMultiplied, PostMultiplied, Inherit };
enum class PresentMode : std::uint8_t { AutoVsync, AutoNoVsync, Fifo, FifoRelaxed, Immediate, Mailbox };

// The sRGB form of a format that has one; others are their own.
TextureFormat add_srgb_suffix(TextureFormat format);
TextureFormat remove_srgb_suffix(TextureFormat format);

struct AdapterDescription {
  std::string name;
  std::uint32_t vendor = 0;
  std::uint32_t device = 0;
  std::string device_type;  // the implementation's name of the kind
  std::string driver;
  std::string driver_info;
  std::string backend;  // the implementation's name of the graphics interface
};

struct SurfaceCapabilities {
  std::vector<TextureFormat> formats;  // preferred first
  std::vector<PresentMode> present_modes;
  std::vector<AlphaMode> alpha_modes;
};

struct SurfaceConfiguration {
  TextureFormat format = TextureFormat::Rgba8UnormSrgb;
  std::uint32_t width = 0;
  std::uint32_t height = 0;
  PresentMode present_mode = PresentMode::Fifo;
  std::uint32_t desired_maximum_frame_latency = 2;
  AlphaMode alpha_mode = AlphaMode::Auto;
  std::vector<TextureFormat> view_formats;
  friend bool operator==(const SurfaceConfiguration&, const SurfaceConfiguration&) = default;
};

class Surface {
 public:
  virtual ~Surface() = default;
  virtual void configure(const SurfaceConfiguration& configuration) = 0;
};

class Adapter {
 public:
  virtual ~Adapter() = default;
  virtual AdapterDescription description() const = 0;
  virtual bool is_surface_supported(const Surface& surface) const = 0;
  virtual SurfaceCapabilities surface_capabilities(const Surface& surface) const = 0;
  // The downlevel flag that lets a surface and a texture be viewed in the
  // sRGB and the plain form of their format.
  virtual bool supports_surface_view_formats() const = 0;
  virtual std::uint32_t max_texture_dimension_2d() const = 0;
  // "caps" and "downlevel_caps" of the trace log.
  virtual std::string capabilities_text(const Surface& surface) const = 0;
  virtual std::string downlevel_text() const = 0;
};

class Instance {
 public:
  virtual ~Instance() = default;
  // Every adapter of every back end, in enumeration order.
  virtual std::vector<std::shared_ptr<Adapter>> enumerate_adapters() = 0;
  // The implementation's own choice; an error when none fits.
  virtual errors::Result<std::shared_ptr<Adapter>> request_adapter(config::WebGpuPowerPreference power,
                                                                   bool force_fallback_adapter,
                                                                   const Surface& compatible_surface) = 0;
};

}  // namespace gui::render::webgpu
