#pragma once

// A terminal window on a real desktop for tests: Xvfb with openbox, Mesa's
// software renderer, the multiplexer with a local domain, and one window
// running `bash --norc` with a fixed prompt. The test thread is the GUI and
// main thread; its turns run the window's loop until a condition holds or a
// generous deadline passes. Pixels are read back from the X server.

#include <poll.h>
#include <xcb/xcb.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include <gtest/gtest.h>
#if defined(__SANITIZE_ADDRESS__)
#include <sanitizer/lsan_interface.h>
#endif

#include "config/state/config-state.h"
#include "executor/schedule/spawn.h"
#include "gui/frame-decoder/decoder-pool.h"
#include "gui/frame-decoder/tests/blob-storage-fixture.h"
#include "gui/term-window/term-window.h"
#include "lua-support/main-thread.h"
#include "mux/domain/local-domain.h"
#include "mux/local/local-pane.h"
#include "mux/options/config-option-sources.h"
#include "mux/registry/mux.h"
#include "mux/tab/tab.h"
#include "mux/term-config/term-config.h"
#include "test-support/capture-logger.h"
#include "test-support/config/config-home.h"
#include "test-support/x11-desktop.h"
#include "window/common/gui-timers.h"
#include "window/common/spawn-queue.h"
#include "window/x11/x-connection.h"

namespace gui::term_window::testing {

using namespace std::chrono_literals;

// The prompt as bash prints it, and as the screen's text shows it (without
// the trailing space).
inline constexpr std::string_view kPrompt = "test$ ";
inline constexpr std::string_view kPromptText = "test$";

// An RGB image read back from the server.
struct Pixels {
  std::size_t width = 0, height = 0;
  std::vector<std::uint8_t> rgb;

  // P6 with maximum value 255.
  void write_ppm(const std::string& path) const {
    std::ofstream out(path, std::ios::binary);
    out << "P6\n" << width << " " << height << "\n255\n";
    out.write(reinterpret_cast<const char*>(rgb.data()), static_cast<std::streamsize>(rgb.size()));
  }
  static std::optional<Pixels> read_ppm(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::string magic;
    Pixels p;
    int max = 0;
    if (!(in >> magic >> p.width >> p.height >> max) || magic != "P6" || max != 255) {
      return std::nullopt;
    }
    in.get();
    p.rgb.resize(p.width * p.height * 3);
    if (!in.read(reinterpret_cast<char*>(p.rgb.data()), static_cast<std::streamsize>(p.rgb.size()))) {
      return std::nullopt;
    }
    return p;
  }
  // Pixels whose channels differ by more than `tolerance` somewhere.
  std::size_t differing_pixels(const Pixels& other, int tolerance) const {
    if (width != other.width || height != other.height) return width * height + 1;
    std::size_t n = 0;
    for (std::size_t i = 0; i < width * height; ++i) {
      for (int c = 0; c < 3; ++c) {
        if (std::abs(int(rgb[i * 3 + c]) - int(other.rgb[i * 3 + c])) > tolerance) {
          ++n;
          break;
        }
      }
    }
    return n;
  }
};

class DesktopWindowTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // Mesa keeps allocations of its own until the process ends.
#if defined(__SANITIZE_ADDRESS__)
    __lsan_disable();
#endif
    const auto missing = test_support::X11Desktop::missing_programs({});
    if (!missing.empty()) GTEST_SKIP() << "missing " << missing.front();
    setenv("LIBGL_ALWAYS_SOFTWARE", "1", 1);
    test_support::X11DesktopOptions options;
    options.width = 1024;
    options.height = 768;
    adjust_desktop(options);
    auto desktop = test_support::X11Desktop::start(options);
    ASSERT_TRUE(desktop.has_value()) << desktop.error().to_string();
    desktop_ = std::move(*desktop);

    test_support::CaptureLogger::instance().clear();
    logging::set_max_level(logging::Level::Debug);
    lua_support::mark_lua_main_thread();
    home_ = std::make_unique<test_support::ConfigHome>();
    // Whatever the test configures, the update checker asks no server:
    // a test reaches no network, and the checker's fetch (libcurl and its
    // resolver thread) would still be under way when the binary exits.
    home_->write_script("local config = (function()\n" + config_script() +
                        "end)()\nconfig.check_for_updates = false\nreturn config\n");
    config::state::config_state().set_load_inputs(home_->inputs());
    config::state::reload();
    ASSERT_TRUE(config::state::configuration_result().has_value())
        << config::state::configuration_result().error().to_string();

    auto conn = window::x11::XConnection::create_new(desktop_->display());
    ASSERT_TRUE(conn.has_value()) << conn.error().to_string();
    conn_ = *conn;
    window::Connection::set_for_this_thread(conn_);
    window::install_spawn_schedulers();

    // Where pictures shown in the window keep their bytes, and the threads
    // that decode them, as at the program's start.
    frame_decoder::testing::ensure_blob_storage();
    decoders_.emplace();

    mux::install_config_option_sources();
    if (terminals_read_the_configuration()) {
      local_ = std::make_shared<mux::LocalDomain>(
          "local", []() -> term::SharedTerminalConfiguration { return std::make_shared<mux::TermConfig>(); });
    } else {
      local_ = std::make_shared<mux::LocalDomain>("local");
    }
    mux_ = std::make_shared<mux::Mux>(local_);
    mux::Mux::set_mux(mux_);

    peer_ = xcb_connect(desktop_->display().c_str(), nullptr);
    ASSERT_EQ(xcb_connection_has_error(peer_), 0);
  }

  void TearDown() override {
    box_.reset();
    if (mux_) {
      for (const auto& pane : mux_->iter_panes()) mux_->remove_pane(pane->pane_id());
      for (mux::WindowId id : mux_->iter_windows()) mux_->kill_window(id);
    }
    if (conn_) turn_until([] { return false; }, 300ms);
    if (peer_ != nullptr) xcb_disconnect(peer_);
    peer_ = nullptr;
    mux::Mux::shutdown();
    mux_.reset();
    local_.reset();
    // Tasks still queued may use the connection: they run while it exists.
    while (window::SpawnQueue::global().run()) {
    }
    window::Connection::release_current();
    conn_.reset();
    while (window::SpawnQueue::global().run()) {
    }
    executor::set_schedulers([](executor::Runnable) {}, [](executor::Runnable) {});
    // The windows, and the receivers of their decoders, are gone.
    decoders_.reset();
    expect_no_image_setup_failure();
    home_.reset();
    desktop_.reset();
#if defined(__SANITIZE_ADDRESS__)
    __lsan_enable();
#endif
  }

  virtual void adjust_desktop(test_support::X11DesktopOptions&) const {}
  // Whether the panes' terminals take their options (colours, the kitty
  // keyboard) from the test's configuration, as in the program; otherwise
  // they keep the terminal's defaults.
  virtual bool terminals_read_the_configuration() const { return false; }

  // A picture that found no storage or no decoder shows as a black square
  // and only logs: the test that sent it fails here.
  static void expect_no_image_setup_failure() {
    for (const auto& record : test_support::CaptureLogger::instance().records()) {
      if (record.message.find("Storage has not been initialized") != std::string::npos ||
          record.message.find("no image decoder pool is running") != std::string::npos) {
        ADD_FAILURE() << "an image was not shown: " << record.message;
      }
    }
  }

  // No file watching: the watch thread of the process-wide configuration
  // would reload when the test's home goes, while the test binary exits.
  virtual std::string config_script() const {
    return "return { enable_tab_bar = false, font_size = 12.0, dpi = 96.0, max_fps = 30,\n"
           "  cursor_blink_rate = 0, automatically_reload_config = false }\n";
  }

  // Runs the loop until `done` or `limit`; the test waits on the display,
  // the spawn queue and the timers, looking again at least every 10 ms.
  bool turn_until(const std::function<bool()>& done, std::chrono::milliseconds limit = 60s) {
    const auto deadline = std::chrono::steady_clock::now() + limit;
    while (!done()) {
      if (std::chrono::steady_clock::now() > deadline) return false;
      auto turned = conn_->turn(false);
      EXPECT_TRUE(turned.has_value()) << turned.error().to_string();
      if (!turned) return false;
      pollfd fds[2] = {{xcb_get_file_descriptor(conn_->conn()), POLLIN, 0},
                       {window::SpawnQueue::global().raw_fd(), POLLIN, 0}};
      ::poll(fds, 2, 10);
    }
    return true;
  }

  template <class T>
  T run(executor::Task<T> task) {
    auto handle = executor::spawn(std::move(task));
    EXPECT_TRUE(turn_until([&] { return handle.is_finished(); }, 120s)) << "the task did not end";
    return handle.take();
  }

  // A new multiplexer window with bash in its one tab, and its GUI window.
  void open_window() {
    auto command = pty::CommandBuilder::from_argv({"bash", "--norc", "--noprofile"});
    command.env("PS1", std::string(kPrompt));
    command.env("TERM", "xterm-256color");
    {
      auto builder = mux_->new_empty_window();
      mux_window_ = builder.window_id;
      auto tab = run(local_->spawn(mux::TerminalSize{24, 80, 0, 0, 96}, std::move(command),
                                   std::nullopt, mux_window_));
      ASSERT_TRUE(tab.has_value()) << tab.error().to_string();
      pane_ = (*tab)->get_active_pane();
    }
    auto created = run(TermWindow::new_window(mux_window_));
    ASSERT_TRUE(created.has_value()) << created.error().to_string();
    box_ = created->lock();
    ASSERT_NE(box_, nullptr);
    ASSERT_TRUE(turn_until([&] { return window()->frame_stats().frames_total > 0; }))
        << "no frame was painted\n" << recent_logs();
  }

  // The last records logged, for failure messages.
  static std::string recent_logs(std::size_t count = 60) {
    const auto records = test_support::CaptureLogger::instance().records();
    std::string out;
    for (std::size_t i = records.size() > count ? records.size() - count : 0; i < records.size();
         ++i) {
      out += records[i].target + ": " + records[i].message.substr(0, 300) + "\n";
    }
    return out;
  }

  TermWindowBox::Borrow window() { return box_->borrow(); }
  xcb_window_t xid() { return static_cast<xcb_window_t>(window()->window()->id()); }

  std::string screen_text(const mux::Pane& pane) {
    const auto* local = dynamic_cast<const mux::LocalPane*>(&pane);
    std::string out;
    for (const std::string& row :
         local->with_terminal([](term::Terminal& t) { return t.visible_text(); })) {
      out += row;
      out += '\n';
    }
    return out;
  }
  bool screen_shows(const mux::Pane& pane, std::string_view text,
                    std::chrono::milliseconds limit = 60s) {
    return turn_until([&] { return screen_text(pane).find(text) != std::string::npos; }, limit);
  }

  // Cells (column, row, columns, rows) of the window's text area, read back.
  Pixels grab_cells(std::size_t col, std::size_t row, std::size_t cols, std::size_t rows) {
    const auto& g = window()->geometry();
    const auto cw = static_cast<std::size_t>(g.metrics.cell_size.width);
    const auto ch = static_cast<std::size_t>(g.metrics.cell_size.height);
    return grab(g.padding.left + col * cw, g.padding.top + g.tab_bar_height + row * ch, cols * cw,
                rows * ch);
  }
  Pixels grab(std::size_t x, std::size_t y, std::size_t w, std::size_t h) {
    Pixels p;
    auto* reply = xcb_get_image_reply(
        peer_,
        xcb_get_image(peer_, XCB_IMAGE_FORMAT_Z_PIXMAP, xid(), static_cast<std::int16_t>(x),
                      static_cast<std::int16_t>(y), static_cast<std::uint16_t>(w),
                      static_cast<std::uint16_t>(h), ~0u),
        nullptr);
    if (reply == nullptr) return p;
    const std::uint8_t* data = xcb_get_image_data(reply);
    p.width = w;
    p.height = h;
    p.rgb.resize(w * h * 3);
    for (std::size_t i = 0; i < w * h; ++i) {
      // 24-bit TrueColor in 32-bit pixels, little-endian BGRX.
      p.rgb[i * 3 + 0] = data[i * 4 + 2];
      p.rgb[i * 3 + 1] = data[i * 4 + 1];
      p.rgb[i * 3 + 2] = data[i * 4 + 0];
    }
    std::free(reply);
    return p;
  }

  // For a person to look at: `pixels` as `name`.ppm in the build's
  // goldens/ folder.
  static void keep_for_review(const Pixels& pixels, const std::string& name) {
    const auto dir = std::filesystem::path(TONDREL_GOLDEN_OUT_DIR);
    std::filesystem::create_directories(dir);
    pixels.write_ppm((dir / (name + ".ppm")).string());
  }
  // The whole window, a few frames after the last change.
  void keep_window_for_review(const std::string& name) {
    turn_until([] { return false; }, 300ms);
    const auto& g = window()->geometry();
    keep_for_review(grab(0, 0, g.dimensions.pixel_width, g.dimensions.pixel_height), name);
  }

  // Waits until `grab` matches the golden image `name` of tests/data, with
  // a tolerance per channel and 1% of pixels allowed to differ; the last
  // grab is written to the test's temporary directory when it never does.
  // With TONDREL_UPDATE_GOLDEN=1 the grab after a settling second becomes
  // the golden image instead.
  void expect_golden(const std::function<Pixels()>& grab, const std::string& name) {
    const std::string path =
        std::string(TONDREL_TEST_DATA_DIR) + "/term-window/tests/data/" + name + ".ppm";
    if (std::getenv("TONDREL_UPDATE_GOLDEN") != nullptr) {
      turn_until([] { return false; }, 1s);
      grab().write_ppm(path);
      return;
    }
    auto golden = Pixels::read_ppm(path);
    ASSERT_TRUE(golden.has_value()) << "no golden image " << path;
    Pixels got;
    std::size_t differing = 0;
    const bool matched = turn_until([&] {
      got = grab();
      differing = got.differing_pixels(*golden, 48);
      return differing <= got.width * got.height / 100;
    });
    if (!matched) got.write_ppm(::testing::TempDir() + name + "-got.ppm");
    EXPECT_TRUE(matched) << name << ": " << differing << " pixels differ from " << path
                         << "; the window's image is in " << ::testing::TempDir() << name
                         << "-got.ppm";
  }

  std::unique_ptr<test_support::X11Desktop> desktop_;
  std::unique_ptr<test_support::ConfigHome> home_;
  std::shared_ptr<window::x11::XConnection> conn_;
  std::shared_ptr<mux::LocalDomain> local_;
  std::shared_ptr<mux::Mux> mux_;
  xcb_connection_t* peer_ = nullptr;
  mux::WindowId mux_window_ = 0;
  std::shared_ptr<mux::Pane> pane_;
  std::shared_ptr<TermWindowBox> box_;
  std::optional<frame_decoder::ProcessDecoderPool> decoders_;
};

}  // namespace gui::term_window::testing
