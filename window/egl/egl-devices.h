#pragma once

// The graphics devices the EGL library can render on, listed through its
// device enumeration: for each, whether it is a software renderer, its DRM
// node and the PCI ids behind that node, the EGL driver's vendor and name,
// and what an OpenGL context made on it says of itself.
//
//   auto devices = enumerate_egl_devices();
//   for (const EglDevice& d : *devices) log(d.gl_renderer);
//
// The queries make a context of their own current on the calling thread and
// then put back the context and API that were current, so a window's drawing
// goes on as it was. Any thread.

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "errors/error.h"

namespace window::egl {

struct EglDevice {
  bool software = false;
  // The device's DRM node (its primary node, else its render node).
  std::optional<std::string> drm_file;
  // Read from sysfs for the DRM node; none without one.
  std::optional<std::uint32_t> pci_vendor;
  std::optional<std::uint32_t> pci_device;
  std::string egl_vendor;
  std::optional<std::string> driver_name;
  // Empty when no context could be made on the device.
  std::string gl_renderer;
  std::string gl_version;
};

// Every device in the library's order. A library without device
// enumeration lists none; one that cannot be opened is an error naming
// every library tried.
errors::Result<std::vector<EglDevice>> enumerate_egl_devices(
    const std::vector<std::string>& libraries = {"libEGL.so.1", "libEGL.so"});

// "0x8086\n" as sysfs writes a PCI id; none for anything else.
std::optional<std::uint32_t> parse_sysfs_id(std::string_view text);

}  // namespace window::egl
