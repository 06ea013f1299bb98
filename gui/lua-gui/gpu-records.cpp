// EGL devices to GPU records.

#include "gui/lua-gui/gpu-records.h"

#include "logging/log.h"

namespace gui::lua_gui {
namespace {

constexpr std::string_view kLogTarget = "tondrel_tty_gui::scripting";

}  // namespace

std::vector<config::GpuInfo> gpu_infos(const std::vector<window::egl::EglDevice>& devices) {
  std::vector<config::GpuInfo> infos;
  infos.reserve(devices.size());
  for (const window::egl::EglDevice& device : devices) {
    config::GpuInfo info;
    info.name = !device.gl_renderer.empty() ? device.gl_renderer
                : device.drm_file            ? *device.drm_file
                                             : "unknown EGL device";
    info.device_type = device.software ? "Cpu" : "Other";
    info.backend = "Gl";
    info.driver = device.driver_name;
    if (!device.gl_version.empty()) info.driver_info = device.gl_version;
    info.vendor = device.pci_vendor;
    info.device = device.pci_device;
    infos.push_back(std::move(info));
  }
  return infos;
}

std::vector<config::GpuInfo> enumerate_gpus() {
  auto devices = window::egl::enumerate_egl_devices();
  if (!devices) {
    logging::warn(kLogTarget, "cannot list GPUs: {}", devices.error().to_string());
    return {};
  }
  return gpu_infos(*devices);
}

}  // namespace gui::lua_gui
