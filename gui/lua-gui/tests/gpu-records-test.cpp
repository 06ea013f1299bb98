// EGL devices as GPU records: what EGL cannot tell stays absent.

#include "gui/lua-gui/gpu-records.h"

#include <gtest/gtest.h>

namespace gui::lua_gui {
namespace {

TEST(GpuRecordsTest, DescribesEachDeviceWithWhatWasFound) {
  window::egl::EglDevice software;
  // This flag, not the renderer's name, is what sets this device apart as Cpu; the other two leave
  // it unset and are expected as Other.
  software.software = true;
  software.egl_vendor = "Mesa Project";
  software.driver_name = "swrast";
  software.gl_renderer = "llvmpipe (LLVM 15.0.6, 256 bits)";
  software.gl_version = "4.5 (Compatibility Profile) Mesa 22.3.6";
  window::egl::EglDevice card;
  card.drm_file = "/dev/dri/card0";
  // The record prints ids in decimal: 0x8086 becomes 32902 and 0x46a6 becomes 18086.
  card.pci_vendor = 0x8086;
  card.pci_device = 0x46a6;
  card.gl_renderer = "Mesa Intel(R) Graphics (ADL GT2)";
  window::egl::EglDevice silent;  // no context could be made on it
  // With no renderer string the DRM path serves as the name, whereas the card above has both and
  // is named by its renderer.
  silent.drm_file = "/dev/dri/renderD129";

  const std::vector<config::GpuInfo> infos = gpu_infos({software, card, silent});
  // Fatal on a mismatch, because the checks below index three records.
  ASSERT_EQ(infos.size(), 3u);
  EXPECT_EQ(infos[0].to_string(),
            "name=llvmpipe (LLVM 15.0.6, 256 bits), device_type=Cpu, backend=Gl, driver=swrast, "
            "driver_info=4.5 (Compatibility Profile) Mesa 22.3.6");
  EXPECT_EQ(infos[1].to_string(),
            "name=Mesa Intel(R) Graphics (ADL GT2), device_type=Other, backend=Gl, vendor=32902, "
            "device=18086");
  EXPECT_EQ(infos[2].to_string(), "name=/dev/dri/renderD129, device_type=Other, backend=Gl");
}

}  // namespace
}  // namespace gui::lua_gui
