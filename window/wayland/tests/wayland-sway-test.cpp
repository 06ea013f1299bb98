// A window on a real headless sway: keys from wtype's virtual keyboard
// through the seat, the clipboard and the primary selection (which weston
// does not offer) against wl-copy and wl-paste, and a compositor that goes
// away while the window is open.

#include <atomic>
#include <thread>

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "test-support/child-process.h"
#include "window/wayland/kde-blur.h"
#include "window/wayland/tests/wayland-window-fixture.h"
#include "xdg-shell-client-protocol.h"

namespace window::wayland {
namespace {

class WaylandOnSway : public WaylandWindowTest {
 protected:
  // A shown window with the keyboard's focus.
  void open_with_keyboard() {
    open_on_sway({"wtype", "wl-copy", "wl-paste"});
    if (HasFatalFailure() || IsSkipped()) return;
    ASSERT_TRUE(draw_a_frame());
    auto held = sway_->hold_keyboard();
    ASSERT_TRUE(held.has_value()) << held.error().to_string();
    held_keyboard_ = std::move(*held);
    ASSERT_TRUE(turn_until([&] { return conn_->state().keyboard.has_value(); }))
        << "the seat never got wtype's keyboard";
    ASSERT_TRUE(sway_->refocus().has_value());
    ASSERT_TRUE(turn_until([&] { return state_->has_focus; })) << "the window never got the keyboard";
  }

  // Runs `work` beside the loop, turning it until the work is done.
  bool beside_the_loop(const std::function<void()>& work) {
    std::atomic<bool> done{false};
    std::thread worker([&] {
      work();
      done = true;
    });
    const bool finished = turn_until([&] { return done.load(); });
    worker.join();
    return finished;
  }

  void type(const std::vector<std::string>& args) {
    errors::Result<void> typed;
    ASSERT_TRUE(beside_the_loop([&] { typed = sway_->type(args); }));
    ASSERT_TRUE(typed.has_value()) << typed.error().to_string();
  }

  std::vector<std::string> wayland_env(std::vector<std::string> command) const {
    std::vector<std::string> argv = {"env", "XDG_RUNTIME_DIR=" + sway_->runtime_dir().string(),
                                     "WAYLAND_DISPLAY=" + sway_->socket_path()};
    argv.insert(argv.end(), command.begin(), command.end());
    return argv;
  }

  // The characters of the key presses so far, each after the modifiers it came with.
  std::string pressed() const {
    std::string text;
    for (const auto& k : events_of<input_types::KeyEvent>()) {
      if (!k.key_is_down) continue;
      const auto c = k.key.as_char();
      if (!c) continue;
      if (k.modifiers.contains(input_types::Modifiers::CTRL)) text += "C-";
      if (k.modifiers.contains(input_types::Modifiers::ALT)) text += "M-";
      text += static_cast<char>(*c);
    }
    return text;
  }
};

TEST_F(WaylandOnSway, TextAndModifiersTypedOnTheSeatArrive) {
  open_with_keyboard();
  if (HasFatalFailure() || IsSkipped()) return;
  type({"hi"});
  type({"-M", "ctrl", "c", "-m", "ctrl"});
  type({"-M", "alt", "x", "-m", "alt"});
  EXPECT_TRUE(turn_until([&] { return pressed() == "hiC-cM-x"; })) << "pressed: " << pressed();
  ASSERT_TRUE(conn_->state().repeat.has_value());
  // sway's defaults: 25 keys a second after 600 ms.
  EXPECT_EQ(conn_->state().repeat->interval, 40ms);
  EXPECT_EQ(conn_->state().repeat->delay, 600ms);
}

TEST_F(WaylandOnSway, AKeyHeldOnTheSeatRepeatsUntilReleased) {
  open_with_keyboard();
  if (HasFatalFailure() || IsSkipped()) return;
  type({"-P", "r", "-s", "1200", "-p", "r"});
  // wtype may end before the loop has read what it sent.
  const auto released = [&] {
    for (const auto& k : events_of<input_types::KeyEvent>()) {
      if (!k.key_is_down && k.key.as_char() == U'r') return true;
    }
    return false;
  };
  ASSERT_TRUE(turn_until(released)) << "the release never arrived";
  std::size_t repeats = 0;
  for (const auto& k : events_of<input_types::KeyEvent>()) {
    if (k.key_is_down && k.key.as_char() == U'r') repeats += k.repeat_count;
  }
  // The press, then 600 ms on, one each 40 ms until the release.
  EXPECT_GE(repeats, 4u);
  ASSERT_TRUE(turn_until([&] { return !state_->key_repeat.has_value(); }))
      << "the release did not stop the repeat";
}

TEST_F(WaylandOnSway, ThePrimarySelectionRoundTripsWithWlClipboard) {
  open_with_keyboard();
  if (HasFatalFailure() || IsSkipped()) return;
  // Theirs to ours.
  ASSERT_EQ(test_support::run_quiet(wayland_env({"wl-copy", "-p", "from wl-copy"})), 0);
  ASSERT_TRUE(turn_until([&] { return conn_->state().seats.at(0)->primary_offer != nullptr; }))
      << "no primary selection offer arrived";
  auto pasted = window_->get_clipboard(Clipboard::PrimarySelection);
  std::optional<errors::Result<std::string>> text;
  ASSERT_TRUE(turn_until([&] {
    if (pasted.await_ready()) text = pasted.wait();
    return text.has_value();
  })) << "the paste never finished";
  ASSERT_TRUE(text->has_value()) << text->error().to_string();
  EXPECT_EQ(**text, "from wl-copy");

  // Ours to theirs, while our loop answers; the clipboard stays apart. The
  // compositor takes a selection only with a serial newer than the one it
  // has, as after the user's key or click that made it.
  type({"k"});
  window_->set_clipboard(Clipboard::PrimarySelection, "from tondrel");
  window_->set_clipboard(Clipboard::Clipboard, "the clipboard");
  for (int i = 0; i < 3; ++i) ASSERT_TRUE(conn_->turn(false).has_value());
  std::optional<test_support::ChildOutput> primary, clipboard;
  ASSERT_TRUE(beside_the_loop([&] {
    primary = test_support::run_child(wayland_env({"wl-paste", "-p", "-n"}));
    clipboard = test_support::run_child(wayland_env({"wl-paste", "-n"}));
  }));
  ASSERT_TRUE(primary && clipboard);
  EXPECT_EQ(primary->out, "from tondrel");
  EXPECT_EQ(clipboard->out, "the clipboard");
}

// One surface unit is one pixel at scale 1, whatever the dpi: sway tiles
// the window to its 640 × 480 output, which is 640 × 480 pixels told at the
// configured 144 dpi. The resize increments fit the next size the
// compositor gives to the base and whole steps.
TEST_F(WaylandOnSway, TheConfiguredDpiAndTheResizeIncrementsShapeTheWindowsPixels) {
  WindowConfig config;
  config.dpi = 144.0;
  open_on_sway({}, config);
  if (HasFatalFailure() || IsSkipped()) return;
  ASSERT_TRUE(draw_a_frame());
  const auto last = [&] {
    const auto resized = events_of<event::Resized>();
    return resized.empty() ? Dimensions{} : resized.back().dimensions;
  };
  ASSERT_TRUE(turn_until([&] { return last().pixel_width == 640; }))
      << "last size " << last().pixel_width << "x" << last().pixel_height;
  EXPECT_EQ(last(), (Dimensions{640, 480, 144}));

  window_->set_resize_increments({7, 9, 2, 3});
  for (int i = 0; i < 3; ++i) ASSERT_TRUE(conn_->turn(false).has_value());
  const std::size_t before = events_of<event::Resized>().size();
  ASSERT_TRUE(sway_->swaymsg({"floating enable"}).has_value());
  ASSERT_TRUE(turn_until([&] { return events_of<event::Resized>().size() > before; }))
      << "floating the window sized it anew";
  const Dimensions fitted = last();
  EXPECT_EQ(fitted.dpi, 144u);
  EXPECT_EQ((fitted.pixel_width - 2) % 7, 0u) << fitted.pixel_width;
  EXPECT_EQ((fitted.pixel_height - 3) % 9, 0u) << fitted.pixel_height;
}

// A tiled window has the size of its tile: asked for another, it says it
// kept the tile's, so that what is drawn for it still fits.
TEST_F(WaylandOnSway, ATiledWindowAskedForAnotherSizeKeepsItsTile) {
  open_on_sway();
  if (HasFatalFailure() || IsSkipped()) return;
  ASSERT_TRUE(draw_a_frame());
  const auto last = [&] {
    const auto resized = events_of<event::Resized>();
    return resized.empty() ? Dimensions{} : resized.back().dimensions;
  };
  ASSERT_TRUE(turn_until([&] { return last().pixel_width == 640; }))
      << "last size " << last().pixel_width << "x" << last().pixel_height;
  const Dimensions tile = last();
  const std::size_t completed = events_of<event::SetInnerSizeCompleted>().size();

  window_->set_inner_size(300, 200);
  ASSERT_TRUE(turn_until([&] { return events_of<event::SetInnerSizeCompleted>().size() > completed; }));
  EXPECT_EQ(last(), tile) << "told " << last().pixel_width << "x" << last().pixel_height;
  EXPECT_EQ(state_->dimensions, tile);
}

// A floating window keeps the size it asks for, so the first window's
// geometry is what the window made of the resolved pixels: on a scale-1
// output a configured dpi of 192 sizes only the font, and 300 × 200 pixels
// are 300 × 200 units, the buffer's own size.
TEST_F(WaylandOnSway, TheFirstWindowsPixelsAreAsManySurfaceUnitsAtDpi192OnAScaleOneOutput) {
  if (auto missing = test_support::SwayServer::missing_programs(); !missing.empty()) {
    GTEST_SKIP() << missing.front() << " is not installed";
  }
  auto sway = test_support::SwayServer::start({.width = 1280, .height = 800});
  ASSERT_TRUE(sway.has_value()) << sway.error().to_string();
  sway_ = std::move(*sway);
  ASSERT_TRUE(sway_->swaymsg({"for_window [app_id=\"org.tondrel.test\"] floating enable"}).has_value());
  WindowConfig config;
  config.dpi = 192.0;
  open_window(sway_->socket_path(), config);
  if (HasFatalFailure()) return;
  ASSERT_TRUE(draw_a_frame());
  EXPECT_EQ(state_->dimensions.pixel_width, 300u);
  EXPECT_EQ(state_->dimensions.pixel_height, 200u);

  // As the compositor has it.
  std::string tree;
  ASSERT_TRUE(turn_until([&] {
    auto got = sway_->swaymsg({"-t", "get_tree"});
    tree = got ? *got : std::string();
    // Compact, to be searched.
    std::erase_if(tree, [](char c) { return c == ' ' || c == '\n'; });
    return tree.find("\"app_id\":\"org.tondrel.test\"") != std::string::npos;
  })) << tree;
  const auto app = tree.find("\"app_id\":\"org.tondrel.test\"");
  const auto geometry = tree.rfind("\"geometry\":", app);
  ASSERT_NE(geometry, std::string::npos) << tree;
  const std::string rect = tree.substr(geometry, tree.find('}', geometry) - geometry);
  EXPECT_THAT(rect, ::testing::HasSubstr("\"width\":300")) << rect;
  EXPECT_THAT(rect, ::testing::HasSubstr("\"height\":200")) << rect;
}

// sway repeats in every configure the size it last asked for, also after a
// floating window took another of its own: the focus gone to another
// workspace and back leaves the window at its own size.
TEST_F(WaylandOnSway, AFloatingWindowKeepsTheSizeItTookWhenTheFocusComesBack) {
  if (auto missing = test_support::SwayServer::missing_programs(); !missing.empty()) {
    GTEST_SKIP() << missing.front() << " is not installed";
  }
  auto sway = test_support::SwayServer::start({.width = 1280, .height = 800, .floating = true});
  ASSERT_TRUE(sway.has_value()) << sway.error().to_string();
  sway_ = std::move(*sway);
  open_window(sway_->socket_path(), {});
  if (HasFatalFailure()) return;
  ASSERT_TRUE(draw_a_frame());
  // Floated at the size of its first frame.
  ASSERT_TRUE(turn_until([&] { return state_->configured_size.first > 0; }))
      << "sway never sized the window";
  ASSERT_EQ(state_->dimensions, (Dimensions{300, 200, 96}));
  const std::size_t completed = events_of<event::SetInnerSizeCompleted>().size();
  window_->set_inner_size(420, 260);
  ASSERT_TRUE(
      turn_until([&] { return events_of<event::SetInnerSizeCompleted>().size() > completed; }));
  ASSERT_TRUE(draw_a_frame());

  // Each step is a configure that says whether the window has the focus.
  ASSERT_TRUE(sway_->swaymsg({"workspace 2"}).has_value());
  ASSERT_TRUE(turn_until([&] { return !state_->activated; })) << "the window kept the focus";
  ASSERT_TRUE(sway_->swaymsg({"workspace 1"}).has_value());
  ASSERT_TRUE(turn_until([&] { return state_->activated; })) << "the focus never came back";
  for (int i = 0; i < 3; ++i) ASSERT_TRUE(conn_->turn(false).has_value());
  EXPECT_EQ(state_->dimensions, (Dimensions{420, 260, 96}))
      << state_->dimensions.pixel_width << "x" << state_->dimensions.pixel_height;
  EXPECT_EQ(state_->logical_width, 420);
  EXPECT_EQ(state_->logical_height, 260);
}

// The requests of KDE's blur protocol, recorded in place of a compositor
// that has it (Debian has none that runs here).
std::vector<std::string>& blur_log() {
  static std::vector<std::string> log;
  return log;
}
int fake_manager_object, fake_blur_object;
org_kde_kwin_blur_manager* const kFakeManager =
    reinterpret_cast<org_kde_kwin_blur_manager*>(&fake_manager_object);
org_kde_kwin_blur* const kFakeBlur = reinterpret_cast<org_kde_kwin_blur*>(&fake_blur_object);

KdeBlurRequests recording_blur_requests() {
  return {
      [](org_kde_kwin_blur_manager* manager, wl_surface*) {
        blur_log().push_back(manager == kFakeManager ? "create" : "create on another manager");
        return kFakeBlur;
      },
      [](org_kde_kwin_blur* blur, wl_region* region) {
        blur_log().push_back(blur == kFakeBlur && region == nullptr ? "set_region(whole surface)"
                                                                    : "set_region(other)");
      },
      [](org_kde_kwin_blur*) { blur_log().push_back("commit"); },
      [](org_kde_kwin_blur*) { blur_log().push_back("release"); },
      [](org_kde_kwin_blur_manager*, wl_surface*) { blur_log().push_back("unset"); },
  };
}

// Blur goes on with the option, is asked again when the size changes, and
// comes off with the option; without the protocol a wanted blur is a
// warning.
TEST_F(WaylandOnSway, BlurFollowsTheOptionAndTheSizeThroughKdesProtocol) {
  open_on_sway();
  if (HasFatalFailure() || IsSkipped()) return;
  ASSERT_TRUE(draw_a_frame());
  WindowConfig blurred;
  blurred.kde_window_background_blur = true;
  state_->config_did_change({std::make_shared<const WindowConfig>(blurred)});
  const auto warnings = [] {
    std::size_t n = 0;
    for (const auto& r :
         test_support::CaptureLogger::instance().records_for("window::os::wayland::window")) {
      if (r.message == "window bg: blur wanted but no provider available") ++n;
    }
    return n;
  };
  EXPECT_EQ(warnings(), 1u) << "sway has no blur protocol";

  blur_log().clear();
  conn_->state().kde_blur_manager = kFakeManager;
  kde_blur_requests() = recording_blur_requests();
  struct Restore {
    WaylandWindowTest* test;
    std::shared_ptr<WaylandConnection> conn;
    std::shared_ptr<WaylandWindowInner> window;
    ~Restore() {
      window->kde_blur = nullptr;
      conn->state().kde_blur_manager = nullptr;
      kde_blur_requests() = protocol_kde_blur_requests();
    }
  } restore{this, conn_, state_};

  state_->config_did_change({std::make_shared<const WindowConfig>(blurred)});
  EXPECT_EQ(blur_log(), (std::vector<std::string>{"create", "set_region(whole surface)", "commit"}));
  const std::size_t before = events_of<event::Resized>().size();
  ASSERT_TRUE(sway_->swaymsg({"floating enable"}).has_value());
  ASSERT_TRUE(turn_until([&] { return events_of<event::Resized>().size() > before; }));
  // Once per new size: sway may pass through more than one size on the
  // way, which one Resized delivers.
  std::vector<std::string> expected = {"create", "set_region(whole surface)", "commit"};
  do {
    expected.insert(expected.end(), {"set_region(whole surface)", "commit"});
  } while (expected.size() < blur_log().size());
  EXPECT_EQ(blur_log(), expected);
  blur_log().clear();
  state_->config_did_change({std::make_shared<const WindowConfig>(WindowConfig{})});
  EXPECT_EQ(blur_log(), (std::vector<std::string>{"release", "unset"}));
  EXPECT_EQ(warnings(), 1u);
}

// Requests written after the compositor closed its end fail with EPIPE; the
// loop still reads what the compositor sent and ends with why.
TEST_F(WaylandOnSway, ACompositorThatGoesAwayEndsTheLoopSayingSo) {
  open_on_sway();
  if (HasFatalFailure() || IsSkipped()) return;
  ASSERT_TRUE(draw_a_frame());
  for (int i = 0; i < 3; ++i) ASSERT_TRUE(conn_->turn(false).has_value());
  sway_.reset();
  window_->set_title("after the compositor");
  std::optional<errors::Error> ended;
  const auto deadline = std::chrono::steady_clock::now() + 20s;
  while (!ended && std::chrono::steady_clock::now() < deadline) {
    auto more = conn_->turn(true, 10);
    if (!more) ended = more.error();
  }
  ASSERT_TRUE(ended.has_value()) << "the loop went on without its compositor";
  EXPECT_EQ(ended->to_string(),
            "the Wayland compositor closed the connection (it stopped, or dropped this client)");
}

// A compositor that drops the client for a fault of ours says which: the
// message names the protocol error and the object.
TEST_F(WaylandOnSway, AProtocolErrorEndsTheLoopNamingIt) {
  open_on_sway();
  if (HasFatalFailure() || IsSkipped()) return;
  // No configure had this serial.
  xdg_surface_ack_configure(state_->xdg, 0x7fffffff);
  std::optional<errors::Error> ended;
  const auto deadline = std::chrono::steady_clock::now() + 20s;
  while (!ended && std::chrono::steady_clock::now() < deadline) {
    auto more = conn_->turn(true, 10);
    if (!more) ended = more.error();
  }
  ASSERT_TRUE(ended.has_value()) << "the loop went on past the protocol error";
  EXPECT_THAT(ended->to_string(),
              ::testing::HasSubstr("the Wayland compositor ended the connection for protocol error"));
  EXPECT_THAT(ended->to_string(), ::testing::HasSubstr("protocol error 4 on xdg_wm_base@"));
}

}  // namespace
}  // namespace window::wayland
