// A key press in the window, from the cooked key event entering the
// window's key road to the bytes on the pseudo-terminal: the leader check,
// the lookups in two active key tables and in a default table of 200
// bindings (the configured ones and the built-in defaults), the terminal's
// encoding, its answer thread and the pty. `cat` in raw mode on the other
// side copies what it reads into a pipe the benchmark reads, so each
// iteration ends when the byte has crossed the pty.
//
//   build/release/bench/key-input --benchmark_counters_tabular=true
//
// BM_KeyRoadOnly is the window side alone, into a pane that drops the key.

#include <benchmark/benchmark.h>

#include <fcntl.h>
#include <poll.h>
#include <sys/stat.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <string>

#include <fmt/format.h>

#include "config/schema/config.h"
#include "escape-parser/parser/action.h"
#include "executor/event-loop/event-loop.h"
#include "executor/schedule/spawn.h"
#include "gui/input/input-map-bindings.h"
#include "gui/input/key-input.h"
#include "mux/domain/local-domain.h"
#include "mux/registry/mux.h"

namespace {

using input_types::KeyCode;
using input_types::Modifiers;

// 200 bindings of CTRL|ALT with letters and digits, F-keys with SUPER and
// so on, none of them the typed key; two key tables of 20 each.
config::Config config_with_bindings() {
  // Five modifier sets times 26 letters and 14 function keys is 40 bindings per set, so n reaches
  // 200 exactly at the end of the fifth set. The n < 200 tests cut the list short only if a set or
  // a key is added. With fewer sets the table falls below 200 and the lookup measured gets
  // smaller.
  config::Config config;
  const Modifiers mods[] = {Modifiers::CTRL | Modifiers::ALT, Modifiers::SUPER,
                            Modifiers::SUPER | Modifiers::SHIFT, Modifiers::ALT | Modifiers::SHIFT,
                            Modifiers::CTRL | Modifiers::SUPER};
  std::size_t n = 0;
  for (const Modifiers m : mods) {
    for (char c = 'a'; c <= 'z' && n < 200; ++c, ++n) {
      // The number in the string makes each letter's assignment distinct: CTRL|ALT gives b0 to
      // b25, and the SUPER letters start at b40, because the 14 function keys advance n as well.
      config.keys.push_back(config::Key{
          config::KeyNoAction{KeyCode::Char(static_cast<char32_t>(c)), m},
          config::KeyAssignment(config::KeyAssignment::Kind::SendString, fmt::format("b{}", n))});
    }
    for (std::uint8_t f = 1; f <= 14 && n < 200; ++f, ++n) {
      config.keys.push_back(config::Key{config::KeyNoAction{KeyCode::Function(f), m},
                                        config::KeyAssignment(config::KeyAssignment::Kind::Nop)});
    }
  }
  // Road's constructor activates the tables by these same names, so the two lists have to change
  // together.
  for (const char* name : {"resize", "marks"}) {
    auto& table = config.key_tables[name];
    // Covers 'a' to 't'. The benchmarks type 'x', which lies outside that range, so a press finds
    // no entry in either table and goes on to the default bindings.
    for (char c = 'a'; c < 'a' + 20; ++c) {
      table.push_back(config::Key{config::KeyNoAction{KeyCode::Char(static_cast<char32_t>(c)),
                                                      Modifiers::CTRL | Modifiers::SUPER},
                                  config::KeyAssignment(config::KeyAssignment::Kind::Nop)});
    }
  }
  return config;
}

// Stands in for the window with fixed answers: no modal, no overlay and no overlay key tables, so
// a key is not diverted from the active tables and the pane. The notifications do nothing, which
// keeps drawing and title work out of the measured time.
class NullWindow final : public gui::input::KeyInputWindow {
 public:
  gui::input::AssignmentResult perform_key_assignment(const std::shared_ptr<mux::Pane>&,
                                                      const config::KeyAssignment&) override {
    return gui::input::AssignmentOutcome::Handled;
  }
  gui::input::KeyTableState* overlay_key_tables(mux::PaneId) override { return nullptr; }
  bool has_overlay(mux::PaneId) override { return false; }
  std::shared_ptr<gui::input::Modal> modal() override { return nullptr; }
  void repaint() override {}
  void update_title() override {}
  void scroll_to_bottom(const mux::Pane&) override {}
  void hide_pointer() override {}
  void repaint_at(gui::input::Instant) override {}
  void modifiers_changed() override {}
  void await_answer() override {}
};

// Everything a key press needs on the window side, kept between presses. Members are initialised
// in declaration order, and bindings and options are both built from config, so config must stay
// declared before them.
struct Road {
  config::Config config = config_with_bindings();
  gui::input::InputMapBindings bindings{config};
  gui::input::KeyInputOptions options = gui::input::KeyInputOptions::from(config);
  gui::input::KeyInputState state;
  NullWindow window;
  gui::repaint::NextFrameDeadline deadline;

  // Activates both key tables once, "marks" after "resize". Nothing activates them again later, so
  // one_shot is off: the tables are meant to stay for the whole run, not for a single key.
  Road() {
    const auto now = std::chrono::steady_clock::now();
    for (const char* name : {"resize", "marks"}) {
      config::ActivateKeyTable args;
      args.name = name;
      args.one_shot = false;
      state.key_tables.activate(args, now);
    }
  }
  // Builds a temporary KeyInput for each press over the long-lived state, so its construction and
  // the clock reading are part of the measured time.
  void press(const std::shared_ptr<mux::Pane>& pane, const input_types::KeyEvent& event) {
    gui::input::KeyInput(state, bindings, options, window, deadline, std::chrono::steady_clock::now())
        .key_event(event, pane);
  }
};

// The event loop, mux and pane running cat, shared by the whole process. It is built on the first
// call of get() and never deleted, so no destructor of it runs at exit. A failed set-up step
// aborts, as there is nothing to measure without the pane.
struct PtyWorld {
  std::unique_ptr<executor::EventLoop> loop;
  std::shared_ptr<mux::LocalDomain> domain;
  std::shared_ptr<mux::Mux> mux;
  std::shared_ptr<mux::Pane> pane;
  int fifo = -1;

  static PtyWorld& get() {
    static PtyWorld* world = [] {
      auto* w = new PtyWorld();
      w->loop = std::move(*executor::EventLoop::create());
      w->loop->install_as_schedulers();
      w->domain = std::make_shared<mux::LocalDomain>("local");
      w->mux = std::make_shared<mux::Mux>(w->domain);
      mux::Mux::set_mux(w->mux);
      // A writable array is needed here, since mkdtemp replaces the X's in place.
      char dir[] = "/tmp/key-input-bench-XXXXXX";
      if (mkdtemp(dir) == nullptr) std::abort();
      const std::string fifo = std::string(dir) + "/keys";
      // The FIFO must exist before the shell starts, otherwise the shell's redirection would
      // create a regular file under that name.
      if (mkfifo(fifo.c_str(), 0600) != 0) std::abort();
      // Raw mode hands over each byte without waiting for a newline. The exec replaces the shell,
      // so cat itself is the process reading the pty.
      auto command = pty::CommandBuilder::from_argv(
          {"sh", "-c", "stty raw -echo; exec cat > " + fifo});
      auto handle = executor::spawn(w->domain->spawn_pane({24, 80, 800, 480, 96}, std::move(command),
                                                          std::nullopt));
      // The spawned task finishes only while the loop turns, so the loop runs until the handle can
      // be taken.
      w->loop->run_until([&] { return handle.is_finished(); });
      auto pane = handle.take();
      if (!pane) std::abort();
      w->pane = *pane;
      // Opening a FIFO for reading blocks until a writer opens it. The writer is the shell's
      // redirection for cat, which comes after stty in the command, so stty has ended when this
      // returns.
      w->fifo = ::open(fifo.c_str(), O_RDONLY);
      return w;
    }();
    return *world;
  }

  // Waits for one byte from cat; false past a generous limit.
  bool read_one() {
    // Waits at most 10 seconds. A timeout or a poll error gives a value other than 1, and a closed
    // pipe makes read return 0, so both end as false.
    pollfd p{fifo, POLLIN, 0};
    if (::poll(&p, 1, 10'000) != 1) return false;
    char c = 0;
    return ::read(fifo, &c, 1) == 1;
  }
};

void BM_KeyEventToPty(benchmark::State& state) {
  PtyWorld& world = PtyWorld::get();
  Road road;
  input_types::KeyEvent event;
  event.key = KeyCode::Char('x');
  // The first key waits for stty to take effect.
  road.press(world.pane, event);
  // Takes the first byte out of the pipe before timing starts. Left there, it would satisfy the
  // first timed read, and each iteration would then measure the key before its own.
  if (!world.read_one()) {
    state.SkipWithError("cat never echoed the first key");
    return;
  }
  for (auto _ : state) {
    // One press is followed by one byte read, so a single key is in flight at a time and the
    // result is a latency, not a throughput.
    road.press(world.pane, event);
    if (!world.read_one()) {
      state.SkipWithError("a key never reached the pty");
      return;
    }
  }
  state.SetItemsProcessed(state.iterations());
}
// The benchmark thread sleeps in poll while other threads and cat do their part, so its CPU time
// would miss most of the round trip.
BENCHMARK(BM_KeyEventToPty)->UseRealTime();

// A pane without a terminal: queries return empty or fixed values, and key_down returns at once
// without using the key.
class DroppingPane final : public mux::Pane {
 public:
  mux::PaneId pane_id() const override { return 1; }
  mux::StableCursorPosition get_cursor_position() const override { return {}; }
  mux::SequenceNo current_seqno() const override { return 0; }
  mux::RangeSet get_changed_since(mux::RowRange, mux::SequenceNo) const override { return {}; }
  std::pair<mux::StableRowIndex, std::vector<surface::Line>> get_lines(mux::RowRange) const override {
    return {0, {}};
  }
  void with_lines_mut(mux::RowRange, const std::function<void(mux::StableRowIndex,
                                                              std::span<surface::Line*>)>&) const override {}
  void for_each_logical_line_in_range_mut(
      mux::RowRange, const std::function<bool(mux::RowRange, std::span<surface::Line*>)>&) const override {}
  mux::RenderableDimensions get_dimensions() const override { return {}; }
  std::string get_title() const override { return {}; }
  errors::Result<> send_paste(std::string_view) const override { return {}; }
  errors::Result<> write_input(std::string_view) const override { return {}; }
  errors::Result<> resize(const mux::TerminalSize&) const override { return {}; }
  errors::Result<> key_down(const KeyCode&, Modifiers) const override { return {}; }
  void perform_actions(std::vector<escape_parser::Action>) const override {}
  bool is_dead() const override { return false; }
  mux::DomainId domain_id() const override { return 0; }
  std::map<std::string, std::string> get_user_vars() const override { return {}; }
  void erase_scrollback(mux::ScrollbackEraseMode) const override {}
  std::optional<std::string> get_current_working_dir(mux::CachePolicy) const override {
    return std::nullopt;
  }
};

// Needs no PtyWorld, hence no event loop, shell or pty. The difference from BM_KeyEventToPty is
// roughly the cost of the terminal, the pty and cat.
void BM_KeyRoadOnly(benchmark::State& state) {
  Road road;
  auto pane = std::make_shared<DroppingPane>();
  input_types::KeyEvent event;
  event.key = KeyCode::Char('x');
  for (auto _ : state) road.press(pane, event);
  state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_KeyRoadOnly);

}  // namespace

BENCHMARK_MAIN();
