// Small rules of the X11 back end: event routing offsets, the Motif
// decorations, the theme's appearance, the repaint interval and the DPI in
// a resize.

#include <cstring>
#include <limits>

#include <xcb/present.h>

#include <gtest/gtest.h>

#include "window/x11/atoms.h"
#include "window/x11/event-routing.h"
#include "window/x11/x-connection.h"
#include "window/x11/x-window.h"

namespace window::x11 {
namespace {

using F = input_types::WindowDecorationFlags;

// An event's bytes as the connection hands them out: at least 32 bytes.
struct RawEvent {
  // Zeroed, so fields a test leaves unset read as 0. Aligned for the cast below, and larger than
  // 32 bytes because the Present event needs more.
  alignas(8) unsigned char bytes[64] = {};
  // The reference points into this object. A temporary passed straight to a routing call lives
  // until the full expression ends, which is long enough; the reference must not be kept longer.
  operator const xcb_generic_event_t&() const {
    return *reinterpret_cast<const xcb_generic_event_t*>(bytes);
  }
};

template <class Event>
RawEvent as_generic(const Event& e) {
  // Stops the build if an event would overrun the buffer in the memcpy.
  static_assert(sizeof(Event) <= sizeof(RawEvent::bytes));
  RawEvent raw;
  std::memcpy(raw.bytes, &e, sizeof(e));
  return raw;
}

TEST(EventRouting, WindowOfEachRoutedCoreEvent) {
  xcb_key_press_event_t key{};
  key.response_type = XCB_KEY_PRESS;
  // The neighbouring ids differ from the expected 42, so reading at a wrong offset shows up as 1
  // or 3.
  key.root = 1;
  key.event = 42;
  key.child = 3;
  EXPECT_EQ(core_event_window(as_generic(key)), 42u);
  // The top bit marks a sent event; masking with 0x7f removes it before the switch.
  key.response_type = XCB_MOTION_NOTIFY | 0x80;  // sent with SendEvent
  EXPECT_EQ(core_event_window(as_generic(key)), 42u);

  xcb_leave_notify_event_t leave{};
  leave.response_type = XCB_LEAVE_NOTIFY;
  leave.event = 43;
  EXPECT_EQ(core_event_window(as_generic(leave)), 43u);
  // The bytes are those of the leave event except for the type, so it is the type alone that makes
  // this one unrouted.
  leave.response_type = XCB_ENTER_NOTIFY;
  EXPECT_EQ(core_event_window(as_generic(leave)), std::nullopt);

  xcb_expose_event_t expose{};
  expose.response_type = XCB_EXPOSE;
  expose.window = 44;
  EXPECT_EQ(core_event_window(as_generic(expose)), 44u);

  xcb_configure_notify_event_t configure{};
  configure.response_type = XCB_CONFIGURE_NOTIFY;
  // The event window sits at byte 4, just before the window at byte 8; reading the wrong one would
  // give 1.
  configure.event = 1;
  configure.window = 45;
  EXPECT_EQ(core_event_window(as_generic(configure)), 45u);

  xcb_selection_notify_event_t selection{};
  selection.response_type = XCB_SELECTION_NOTIFY;
  selection.requestor = 46;
  EXPECT_EQ(core_event_window(as_generic(selection)), 46u);

  // This event does have a window field, but its type is not among the routed ones.
  xcb_map_notify_event_t map{};
  map.response_type = XCB_MAP_NOTIFY;
  map.window = 47;
  EXPECT_EQ(core_event_window(as_generic(map)), std::nullopt);
}

TEST(EventRouting, PresentConfigureNotifyByItsWindowField) {
  xcb_present_configure_notify_event_t e{};
  e.response_type = XCB_GE_GENERIC;
  e.extension = 77;
  e.event_type = XCB_PRESENT_CONFIGURE_NOTIFY;
  e.event = 5;  // the event id, not the window
  e.window = 48;
  EXPECT_EQ(present_event_window(as_generic(e), 77), 48u);
  // The same bytes under another opcode belong to a different extension.
  EXPECT_EQ(present_event_window(as_generic(e), 78), std::nullopt);
  e.event_type = XCB_PRESENT_COMPLETE_NOTIFY;
  EXPECT_EQ(present_event_window(as_generic(e), 77), std::nullopt);
}

TEST(MotifDecorations, ExactCombinations) {
  struct Case {
    F flags;
    std::uint32_t value;
  };
  // The flags are matched as exact sets. TITLE alone gives 60, but TITLE with a macOS flag no
  // longer equals it and gives 1, the same value as TITLE with RESIZE; likewise RESIZE falls from
  // 2 to 1 once a further flag outside the listed pairs is set.
  const Case cases[] = {
      {F::NONE, 0},
      {F::TITLE, 60},
      {F::RESIZE, 2},
      {F::INTEGRATED_BUTTONS, 2},
      {F::INTEGRATED_BUTTONS | F::RESIZE, 2},
      {F::TITLE | F::RESIZE, 1},
      {F::TITLE | F::MACOS_FORCE_SQUARE_CORNERS, 1},
      {F::RESIZE | F::MACOS_FORCE_DISABLE_SHADOW, 1},
  };
  for (const Case& c : cases)
    EXPECT_EQ(motif_decorations(c.flags), c.value) << c.flags.debug_text();
}

TEST(ThemeAppearance, ByName) {
  struct Case {
    const char* theme;
    Appearance appearance;
  };
  // "dark" counts in either case and at either end of the name. HighContrastInverse begins with
  // HighContrast, so a plain prefix test for the shorter name would wrongly make it light.
  const Case cases[] = {
      {"Adwaita-Dark", Appearance::Dark},
      {"Yaru-dark", Appearance::Dark},
      {"DarkBlue", Appearance::Dark},
      {"HighContrast", Appearance::LightHighContrast},
      {"HighContrastInverse", Appearance::DarkHighContrast},
      {"Adwaita", Appearance::Light},
      {"Arc", Appearance::Light},
      {"", Appearance::Light},
  };
  for (const Case& c : cases)
    EXPECT_EQ(appearance_from_theme_name(c.theme), c.appearance) << c.theme;
}

// The division truncates: 1000 / 60 is 16, and above 1000 frames per second the interval becomes
// 0. A rate of 0 is treated as 1, which avoids dividing by zero.
TEST(FrameInterval, WholeMillisecondsAndZeroCountsAsOne) {
  EXPECT_EQ(frame_interval_ms(1), 1000u);
  EXPECT_EQ(frame_interval_ms(60), 16u);
  EXPECT_EQ(frame_interval_ms(1000), 1u);
  EXPECT_EQ(frame_interval_ms(1001), 0u);
  EXPECT_EQ(frame_interval_ms(0), 1000u);
}

// Converting a NaN, a negative value below -1 or a too large double to an unsigned integer is
// undefined in C++, so these inputs need an answer before the cast: 0, 0 and the maximum.
TEST(DpiToDimension, TruncatesAndSaturates) {
  EXPECT_EQ(dpi_to_dimension(144.9), 144u);
  EXPECT_EQ(dpi_to_dimension(-3), 0u);
  EXPECT_EQ(dpi_to_dimension(std::numeric_limits<double>::quiet_NaN()), 0u);
  EXPECT_EQ(dpi_to_dimension(1e300), std::numeric_limits<std::size_t>::max());
}

// Pins positions in the table, so inserting or reordering a name shows here. The argument 1 ends
// up in "_XSETTINGS_S1", and the size is asserted first because the indices reach 40.
TEST(Atoms, TableOrderWithTheScreenInTheSelectionName) {
  const std::vector<std::string> names = atom_names(1);
  ASSERT_EQ(names.size(), 41u);
  EXPECT_EQ(names[0], "WM_PROTOCOLS");
  EXPECT_EQ(names[23], "_XSETTINGS_S1");
  EXPECT_EQ(names[39], "_NET_ACTIVE_WINDOW");
  EXPECT_EQ(names[40], "INCR");
}

TEST(Screens, RefreshRateOfAMode) {
  constexpr std::uint32_t kInterlace = 0x10, kDoubleScan = 0x20;
  struct Case {
    const char* name;
    std::uint32_t dot_clock;
    std::uint16_t htotal, vtotal;
    std::uint32_t flags;
    std::optional<std::uint32_t> fps;
  };
  // The rate is the dot clock over the product of the totals, rounded up: 148351648 / (2200 ×
  // 1125) is about 59.94, giving 60. Interlace halves 1125 to 562 in whole numbers, so 74250000 /
  // (2200 × 562) is about 60.05 and gives 61. A total of 1 halves to 0, which gives none instead
  // of a division by zero, while a zero clock is a valid 0.
  const Case cases[] = {
      {"59.94 Hz is taken up to 60", 148351648, 2200, 1125, 0, 60},
      {"exactly 60 Hz", 148500000, 2200, 1125, 0, 60},
      {"interlace halves the vertical total", 74250000, 2200, 1125, kInterlace, 61},
      {"double scan doubles it", 25175000, 800, 262, kDoubleScan, 61},
      {"no horizontal total", 25175000, 0, 525, 0, std::nullopt},
      {"no vertical total", 25175000, 800, 0, 0, std::nullopt},
      {"a vertical total of 1 interlaced is 0", 25175000, 800, 1, kInterlace, std::nullopt},
      {"no dot clock", 0, 800, 525, 0, 0},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(mode_max_fps(c.dot_clock, c.htotal, c.vtotal, c.flags), c.fps) << c.name;
  }
}

}  // namespace
}  // namespace window::x11
