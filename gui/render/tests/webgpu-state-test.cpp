// The WebGPU back end's decisions over fake adapters and surfaces.

#include "gui/render/webgpu-state.h"

#include <gtest/gtest.h>

#include "gui/render/front-end.h"
#include "test-support/capture-logger.h"

namespace gui::render::webgpu {
namespace {

// Keeps a copy of each configuration in call order, so a test can tell from the size how often the
// surface was configured and from the back what it was given last.
struct FakeSurface final : Surface {
  void configure(const SurfaceConfiguration& configuration) override { configured.push_back(configuration); }
  std::vector<SurfaceConfiguration> configured;
};

// An adapter whose answers are plain fields that a test sets before use; the surface passed in is
// ignored. With the defaults, surface_configuration picks Rgba8UnormSrgb, because the sRGB form of
// the first format is also listed, and PreMultiplied alpha.
struct FakeAdapter final : Adapter {
  AdapterDescription info;
  bool compatible = true;
  SurfaceCapabilities capabilities{{TextureFormat::Rgba8Unorm, TextureFormat::Rgba8UnormSrgb},
                                   {PresentMode::Fifo},
                                   {AlphaMode::Opaque, AlphaMode::PreMultiplied}};
  bool view_formats = false;

  AdapterDescription description() const override { return info; }
  bool is_surface_supported(const Surface&) const override { return compatible; }
  SurfaceCapabilities surface_capabilities(const Surface&) const override { return capabilities; }
  bool supports_surface_view_formats() const override { return view_formats; }
  std::uint32_t max_texture_dimension_2d() const override { return 8192; }
  std::string capabilities_text(const Surface&) const override { return "fake caps"; }
  std::string downlevel_text() const override { return "fake downlevel"; }
};

// Keeps the two sources of adapters apart: `adapters` is what enumeration finds, `requested` is
// what a request returns whatever the power preference or fallback flag. A test can therefore tell
// by pointer, or by the `requests` counter, which way choose_adapter went.
struct FakeInstance final : Instance {
  std::vector<std::shared_ptr<Adapter>> adapters;
  std::shared_ptr<Adapter> requested = std::make_shared<FakeAdapter>();
  int requests = 0;
  std::vector<std::shared_ptr<Adapter>> enumerate_adapters() override { return adapters; }
  errors::Result<std::shared_ptr<Adapter>> request_adapter(config::WebGpuPowerPreference, bool,
                                                           const Surface&) override {
    ++requests;
    return requested;
  }
};

// Builds an adapter with fixed device 7, type and backend, so that tests vary just the name,
// vendor, driver and compatibility. The empty driver_info becomes an absent one in
// gpu_info_from_adapter.
std::shared_ptr<FakeAdapter> adapter(std::string name, std::uint32_t vendor, std::string driver,
                                     bool compatible = true) {
  auto a = std::make_shared<FakeAdapter>();
  a->info = {std::move(name), vendor, 7, "DiscreteGpu", std::move(driver), "", "Vulkan"};
  a->compatible = compatible;
  return a;
}

// Leaves driver, vendor and device unset, which adapter_matches takes as no demand on them; type
// and backend equal those that adapter() gives.
config::GpuInfo preferred(std::string name) {
  config::GpuInfo info;
  info.name = std::move(name);
  info.device_type = "DiscreteGpu";
  info.backend = "Vulkan";
  return info;
}

TEST(WebGpuAdapter, APreferredAdapterByNameTypeAndBackendMatchesAnyVendorAndDriver) {
  FakeInstance instance;
  FakeSurface surface;
  auto wanted = adapter("Card", 0x1002, "radv");
  instance.adapters = {adapter("Other", 1, "x"), wanted};
  config::Config config;
  config.webgpu_preferred_adapter = preferred("Card");
  auto chosen = choose_adapter(instance, surface, config);
  ASSERT_TRUE(chosen.has_value());
  // Pointers are compared, since two adapters could carry equal descriptions. The zero request
  // count shows that a match returns before the instance is asked for its own choice.
  EXPECT_EQ(chosen->get(), wanted.get());
  EXPECT_EQ(instance.requests, 0);

  // The wanted adapter reports "radv", so once a driver is named it no longer matches, and the
  // choice falls through to the requested adapter.
  config.webgpu_preferred_adapter->driver = "amdvlk";
  auto other_driver = choose_adapter(instance, surface, config);
  ASSERT_TRUE(other_driver.has_value());
  EXPECT_EQ(other_driver->get(), instance.requested.get());
}

TEST(WebGpuAdapter, AnIncompatibleOrMissingPreferenceWarnsAndRequestsOne) {
  auto& logger = test_support::CaptureLogger::instance();
  logger.clear();
  FakeInstance instance;
  FakeSurface surface;
  // Each adapter fails for a different reason: "Card" matches the preference but does not support
  // the surface, while "Soft" supports it but has another name.
  instance.adapters = {adapter("Card", 4, "radv", false), adapter("Soft", 5, "")};
  config::Config config;
  config.webgpu_preferred_adapter = preferred("Card");
  auto chosen = choose_adapter(instance, surface, config);
  ASSERT_TRUE(chosen.has_value());
  EXPECT_EQ(chosen->get(), instance.requested.get());
  const auto records = logger.records_for("tondrel_tty_gui::termwindow::webgpu");
  // The first record comes from the loop over the adapters and the second from the summary after
  // it. "Soft" adds no record of its own, because a compatible adapter that merely differs is
  // passed over silently.
  ASSERT_EQ(records.size(), 2u);
  EXPECT_EQ(records[0].message, "name=Card, device_type=DiscreteGpu, backend=Vulkan, driver=radv, vendor=4, "
                                "device=7 is not compatible with surface");
  // The quoted preference shows no driver, vendor or device because none was set, and the line for
  // "Soft" has no driver part because its empty text became absent.
  EXPECT_EQ(records[1].message,
            "Your webgpu preferred adapter 'name=Card, device_type=DiscreteGpu, backend=Vulkan' was either not "
            "found or is not compatible with your display. Available:\n"
            "name=Card, device_type=DiscreteGpu, backend=Vulkan, driver=radv, vendor=4, device=7, compatible=NO\n"
            "name=Soft, device_type=DiscreteGpu, backend=Vulkan, vendor=5, device=7, compatible=yes");
}

TEST(WebGpuSurface, FormatAlphaModeAndViewFormatsFollowWhatTheSurfaceOffers) {
  const window::Dimensions size{640, 480, 96};
  SurfaceCapabilities srgb_offered{{TextureFormat::Rgba8Unorm, TextureFormat::Rgba8UnormSrgb}, {}, {}};
  // Neither PostMultiplied nor PreMultiplied is offered, so the result is Auto, even though Opaque
  // comes first in the list.
  srgb_offered.alpha_modes = {AlphaMode::Opaque, AlphaMode::Auto};
  const SurfaceConfiguration a = surface_configuration(srgb_offered, size, false);
  EXPECT_EQ(a.format, TextureFormat::Rgba8UnormSrgb);
  EXPECT_EQ(a.alpha_mode, AlphaMode::Auto);
  EXPECT_EQ(a.present_mode, PresentMode::Fifo);
  EXPECT_EQ(a.desired_maximum_frame_latency, 2u);
  EXPECT_EQ(a.width, 640u);
  EXPECT_TRUE(a.view_formats.empty());

  // The sRGB form of Bgra8Unorm is not offered, so the plain format stays. The view formats still
  // name both forms, sRGB first, since they are derived from the chosen format and not from the
  // offered list.
  SurfaceCapabilities plain{{TextureFormat::Bgra8Unorm}, {}, {AlphaMode::PreMultiplied, AlphaMode::PostMultiplied}};
  const SurfaceConfiguration b = surface_configuration(plain, size, true);
  EXPECT_EQ(b.format, TextureFormat::Bgra8Unorm);
  EXPECT_EQ(b.alpha_mode, AlphaMode::PostMultiplied);
  EXPECT_EQ(b.view_formats, (std::vector{TextureFormat::Bgra8UnormSrgb, TextureFormat::Bgra8Unorm}));

  // Opaque is listed first, yet PreMultiplied wins: the order of preference is the function's, not
  // the surface's.
  plain.alpha_modes = {AlphaMode::Opaque, AlphaMode::PreMultiplied};
  EXPECT_EQ(surface_configuration(plain, size, false).alpha_mode, AlphaMode::PreMultiplied);
}

TEST(WebGpuState, AResizeReconfiguresOnlyForANewNonZeroSize) {
  FakeInstance instance;
  auto surface = std::make_shared<FakeSurface>();
  auto state = WebGpuState::create(instance, surface, config::Config{}, {800, 600, 96});
  ASSERT_TRUE(state.has_value());
  // Creation configures the surface once; the counts below build on this one.
  ASSERT_EQ(surface->configured.size(), 1u);
  (*state)->resize({800, 600, 96});
  EXPECT_EQ(surface->configured.size(), 1u);
  (*state)->resize({0, 0, 96});
  EXPECT_EQ(surface->configured.size(), 1u);
  // A zero size is remembered though the surface is not configured with it, so the next real size
  // is compared with 0x0 and not with 800x600.
  EXPECT_EQ((*state)->dimensions(), (window::Dimensions{0, 0, 96}));
  (*state)->resize({1024, 768, 96});
  ASSERT_EQ(surface->configured.size(), 2u);
  EXPECT_EQ(surface->configured.back().width, 1024u);
  (*state)->resize({1024, 768, 192});
  // The pixel size is unchanged here, but the whole Dimensions value is compared, so a change from
  // 96 to 192 alone configures the surface again.
  EXPECT_EQ(surface->configured.size(), 3u);
}

TEST(WebGpuAtlas, ASideAboveTheAdaptersLimitIsRefused) {
  // The limit is inclusive: a side of exactly 8192 passes and 8193 is the first one refused.
  EXPECT_TRUE(check_atlas_side(8192, 8192).has_value());
  auto refused = check_atlas_side(8193, 8192);
  ASSERT_FALSE(refused.has_value());
  EXPECT_EQ(refused.error().to_string(),
            "texture dimensions 8193x8193 exceeed the max dimension 8192 supported by your GPU");
}

TEST(WebGpuAdapter, EmptyDriverTextsAreAbsent) {
  const config::GpuInfo info = gpu_info_from_adapter({"Soft", 0, 0, "Cpu", "", "", "Gl"});
  EXPECT_FALSE(info.driver.has_value());
  EXPECT_FALSE(info.driver_info.has_value());
  // Zero is kept as a present value. Were the vendor left unset, as the empty driver texts are,
  // this comparison would fail.
  EXPECT_EQ(info.vendor, 0u);
}

TEST(FrontEnd, WebGpuRendersThroughOpenGlWithOneWarning) {
  auto& logger = test_support::CaptureLogger::instance();
  logger.clear();
  EXPECT_EQ(effective_front_end(config::FrontEndSelection::Software), config::FrontEndSelection::Software);
  EXPECT_EQ(effective_front_end(config::FrontEndSelection::WebGpu), config::FrontEndSelection::OpenGL);
  EXPECT_EQ(effective_front_end(config::FrontEndSelection::WebGpu), config::FrontEndSelection::OpenGL);
  // Once per process: an earlier test in the same process may have had it.
  const auto records = logger.records_for("tondrel_tty_gui::termwindow::webgpu");
  // Three calls, two of them for WebGpu, may add one record at most. None is accepted too, so the
  // test does not depend on the order in which tests run.
  ASSERT_LE(records.size(), 1u);
  if (!records.empty()) {
    EXPECT_EQ(records[0].level, logging::Level::Warn);
    EXPECT_NE(records[0].message.find("no WebGPU implementation"), std::string::npos) << records[0].message;
  }
}

}  // namespace
}  // namespace gui::render::webgpu
