// Images that a hostile program sends to a pane, on a real desktop: many
// distinct large PNGs and a GIF of very many frames flood the left half of
// a split window while a key is typed into the right half. The window must
// keep answering (the key's echo reaches the screen) and the process's
// resident memory must stay within what the GUI's caps allow.

#include <fmt/format.h>

#include <fstream>
#include <sstream>

#include "cell/image-codec.h"
#include "escape-parser/base64/base64.h"
#include "gui/frame-decoder/decoded-frame.h"
#include "gui/term-window/tests/desktop-input-fixture.h"
#include "mux/local/local-pane.h"
#include "test-support/images/image-writer.h"

namespace gui::term_window::testing {
namespace {

// How much the process may grow through the flood. ThreadSanitizer keeps
// shadow memory beside every byte of the heap, which its resident size
// counts too.
#if defined(__SANITIZE_THREAD__)
constexpr double kGrowthLimitMib = 3072.0;
#else
constexpr double kGrowthLimitMib = 1536.0;
#endif

TEST(MarkedPngSeries, EachPngDecodesToItsColourWithItsMark) {
  const test_support::MarkedPngSeries series(300, 200, {10, 20, 30, 255});
  for (std::uint32_t mark : {0u, 1u, 0x1234u}) {
    auto still = cell::image_codec::decode_png_still(series.png(mark), {});
    ASSERT_TRUE(still) << still.error().message;
    ASSERT_EQ(still->width, 300u);
    ASSERT_EQ(still->height, 200u);
    std::vector<std::uint8_t> want(300 * 200 * 4);
    for (std::size_t i = 0; i < want.size(); ++i) want[i] = std::array<std::uint8_t, 4>{10, 20, 30, 255}[i % 4];
    want[0] = static_cast<std::uint8_t>(mark);
    want[1] = static_cast<std::uint8_t>(mark >> 8);
    EXPECT_EQ(still->rgba, want) << "mark " << mark;
  }
}

// Resident and peak resident memory of this process, in MiB.
struct Resident {
  double now = 0;
  double peak = 0;
};

Resident resident() {
  std::ifstream status("/proc/self/status");
  Resident r;
  for (std::string line; std::getline(status, line);) {
    std::istringstream fields(line);
    std::string name;
    double kib = 0;
    fields >> name >> kib;
    if (name == "VmRSS:") r.now = kib / 1024;
    if (name == "VmHWM:") r.peak = kib / 1024;
  }
  return r;
}

std::string inline_image(const std::vector<std::uint8_t>& file, int cols, int rows) {
  return fmt::format("\x1b]1337;File=inline=1;width={};height={};preserveAspectRatio=0:{}\x07\r\n",
                     cols, rows, escape_parser::base64_encode(std::string(file.begin(), file.end())));
}

class HostileImagesDesktopTest : public DesktopInputTest {
 protected:
  std::size_t line_count(const mux::Pane& pane) {
    const auto* local = dynamic_cast<const mux::LocalPane*>(&pane);
    return local->with_terminal([](term::Terminal& t) { return t.screen.active().line_count(); });
  }
};

// 100 distinct 4000x4000 PNGs (4000 x 4000 x 4 = 64,000,000 bytes each
// when decoded, 6.4 GB for all of them) and a GIF of 100,000 frames. Five
// hundred images take about 50 s under the address sanitizer (15 s to make
// the 50 MB of output, 30 s to show it), too long for both sanitizer
// lanes; bench/hostile-images runs 500 of them.
TEST_F(HostileImagesDesktopTest, AFloodOfLargeImagesAndFramesLeavesTheWindowAnsweringKeys) {
  constexpr std::size_t kImages = 100;
  constexpr std::uint32_t kSide = 4000;
  constexpr std::size_t kFrames = 100'000;
  const std::string flood = (dir_.path() / "flood").string();
  {
    std::ofstream out(flood, std::ios::binary);
    const test_support::MarkedPngSeries series(kSide, kSide, {40, 90, 160, 255});
    for (std::size_t i = 0; i < kImages; ++i) out << inline_image(series.png(static_cast<std::uint32_t>(i)), 20, 10);
    std::vector<test_support::Rgb> colours;
    for (int i = 0; i < 200; ++i) colours.push_back({static_cast<std::uint8_t>(i), 0, 100});
    out << inline_image(test_support::encode_cycling_gif(8, 8, colours, kFrames, 2), 10, 5);
  }

  open_focused_window();
  auto tab = mux_->get_active_tab_for_window(mux_window_);
  ASSERT_NE(tab, nullptr);
  config::SpawnCommand shell;
  shell.args = std::vector<std::string>{"bash", "--norc", "--noprofile"};
  shell.set_environment_variables = {{"PS1", std::string(kPrompt)}, {"TERM", "xterm-256color"}};
  (void)window()->perform_key_assignment(
      pane_, config::KeyAssignment(config::KeyAssignment::Kind::SplitHorizontal, shell));
  ASSERT_TRUE(turn_until([&] { return tab->iter_panes().size() == 2; })) << "no split";
  const auto panes = tab->iter_panes();
  const mux::PositionedPane typed = panes[1];
  ASSERT_EQ(tab->get_active_pane()->pane_id(), typed.pane->pane_id()) << "the new pane is active";
  ASSERT_TRUE(screen_shows(*typed.pane, kPromptText)) << screen_text(*typed.pane);

  const Resident before = resident();
  ASSERT_TRUE(pane_->write_input("cat " + flood + "; echo FLOOD-DONE\r").has_value());
  // Fifty images in: the flood is well under way.
  ASSERT_TRUE(turn_until([&] { return line_count(*pane_) > 50 * 11; }, 120s))
      << "the flood did not reach the pane\n" << recent_logs();

  // The echo's row of the typed pane, from past the prompt to its right end.
  const auto grab_echo_row = [&] {
    return grab_cells(typed.left + kPromptText.size(), typed.top, typed.width - kPromptText.size(), 1);
  };
  const Pixels blank = grab_echo_row();
  const auto typed_at = std::chrono::steady_clock::now();
  xdotool({"type", "--delay", "0", "q"});
  bool drawn = false;
  const bool echoed = turn_until([&] {
    drawn = grab_echo_row().differing_pixels(blank, 48) > 0;
    return drawn && screen_text(*typed.pane).find("test$ q") != std::string::npos;
  }, 60s);
  const double echo_seconds =
      std::chrono::duration<double>(std::chrono::steady_clock::now() - typed_at).count();
  const bool flood_running = screen_text(*pane_).find("FLOOD-DONE") == std::string::npos;
  EXPECT_TRUE(echoed) << "the key typed during the flood was not echoed on screen within 60 s (text "
                      << (drawn ? "drawn" : "not drawn") << ")\n" << screen_text(*typed.pane);

  ASSERT_TRUE(screen_shows(*pane_, "FLOOD-DONE", 180s))
      << "the flood did not end\n" << recent_logs();
  // And after it, with the GIF on screen.
  const Pixels once = grab_echo_row();
  xdotool({"type", "--delay", "0", "w"});
  EXPECT_TRUE(turn_until([&] {
    return grab_echo_row().differing_pixels(once, 48) > 0 &&
           screen_text(*typed.pane).find("test$ qw") != std::string::npos;
  }, 60s)) << "the key typed after the flood was not echoed on screen within 60 s\n"
           << screen_text(*typed.pane);

  const Resident after = resident();
  const double frame_mib =
      static_cast<double>(frame_decoder::process_frame_budget().in_use()) / (1 << 20);
  RecordProperty("echo_seconds", fmt::format("{:.2f}", echo_seconds));
  RecordProperty("resident_mib_before", fmt::format("{:.0f}", before.now));
  RecordProperty("resident_mib_peak", fmt::format("{:.0f}", after.peak));
  RecordProperty("resident_mib_after", fmt::format("{:.0f}", after.now));
  std::printf(
      "hostile images: echo after %.2f s (flood %s); resident %.0f MiB before, %.0f MiB peak, %.0f "
      "MiB after; decoded frames hold %.0f MiB\n",
      echo_seconds, flood_running ? "still running" : "over", before.now, after.peak, after.now,
      frame_mib);
  // Without caps, the decoded images alone would be 6.4 GB. With them the
  // frames alive hold at most the frame budget, and the process grows by
  // far less.
  EXPECT_LE(frame_decoder::process_frame_budget().in_use(),
            frame_decoder::process_frame_budget().limit());
  EXPECT_LT(after.peak - before.now, kGrowthLimitMib) << "the GUI grew past its caps";
}

}  // namespace
}  // namespace gui::term_window::testing
