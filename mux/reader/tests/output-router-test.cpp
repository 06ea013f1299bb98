// The router between a pane's output and its terminal: output outside a
// synchronized update goes straight into the terminal, held output waits as
// actions, and both leave the terminal exactly as applying lists of actions
// batch by batch did, for any way the output is split.

#include <gtest/gtest.h>

#include <random>
#include <string>
#include <vector>

#include <fmt/format.h>

#include "escape-parser/parser/collecting-actor.h"
#include "escape-parser/parser/parser.h"
#include "mux/pane/output-batch.h"
#include "mux/reader/output-router.h"
#include "mux/tests/mux-fixture.h"

namespace mux::testing {
namespace {

std::unique_ptr<term::Terminal> new_terminal() {
  auto terminal = term::Terminal::create({6, 20, 200, 120, 96}, term::default_terminal_configuration(),
                                         "tondrel-tty", "test", term::discarding_sink());
  EXPECT_TRUE(terminal.has_value());
  return std::move(*terminal);
}

// A terminal's batch that says another thread waits for the terminal.
class WaitedForBatch final : public OutputBatch {
 public:
  explicit WaitedForBatch(std::unique_ptr<OutputBatch> inner) : inner_(std::move(inner)) {}
  escape_parser::ActionStream& stream() override { return inner_->stream(); }
  bool contended() const override { return true; }

 private:
  std::unique_ptr<OutputBatch> inner_;
};

// A pane over a real terminal that takes batches the way a local pane does.
class RoutedPane final : public FakePane {
 public:
  RoutedPane() : FakePane(alloc_pane_id()), terminal_(new_terminal()) {}
  explicit RoutedPane(bool waited_for) : RoutedPane() { waited_for_ = waited_for; }

  void perform_actions(std::vector<escape_parser::Action> actions) const override {
    std::lock_guard lock(mutex_);
    ++lists_;
    terminal_->perform_actions(std::move(actions));
  }
  std::unique_ptr<OutputBatch> begin_output() const override {
    ++opened_;
    auto batch = std::make_unique<TerminalOutputBatch>(std::unique_lock(mutex_), *terminal_);
    if (!waited_for_) return batch;
    return std::make_unique<WaitedForBatch>(std::move(batch));
  }

  term::Terminal& terminal() const { return *terminal_; }
  // Batches that came as lists of actions (the held ones).
  int lists() const { return lists_; }
  // Batches parsed straight into the terminal.
  int opened() const { return opened_; }

 private:
  mutable TerminalMutex mutex_;
  std::unique_ptr<term::Terminal> terminal_;
  bool waited_for_ = false;
  mutable int lists_ = 0;
  mutable int opened_ = 0;
};

// What the pane's output thread did before the router: every piece parsed
// into one list of actions, a list applied at each edge of an update and
// after each piece read outside one.
class ListedOutput final : public escape_parser::ActionStream {
 public:
  explicit ListedOutput(term::Terminal& terminal) : terminal_(terminal) {}

  void piece(std::string_view bytes) {
    parser_.parse(bytes, *this);
    if (!hold_ && !pending_.empty()) terminal_.perform_actions(pending_.take());
  }
  void end() {
    if (!pending_.empty()) terminal_.perform_actions(pending_.take());
  }

 private:
  void text(std::string_view utf8) override { pending_.push_text(utf8); }
  void action(escape_parser::Action&& action) override {
    const std::optional<bool> edge = synchronized_update_edge(action);
    pending_.push(std::move(action));
    if (!edge) return;
    hold_ = *edge;
    terminal_.perform_actions(pending_.take());
  }

  term::Terminal& terminal_;
  escape_parser::Parser parser_;
  escape_parser::CollectingActor pending_;
  bool hold_ = false;
};

// The visible rows, one after the other.
std::string screen_text(const RoutedPane& pane) {
  std::string out;
  for (const std::string& row : pane.terminal().visible_text()) out += row;
  return out;
}

void expect_same_terminals(const term::Terminal& routed, const term::Terminal& listed,
                           const std::string& context) {
  const term::Screen& a = routed.active_screen();
  const term::Screen& b = listed.active_screen();
  ASSERT_EQ(a.line_count(), b.line_count()) << context;
  for (term::PhysRowIndex row = 0; row < a.line_count(); ++row) {
    ASSERT_EQ(a.line(row), b.line(row)) << context << " row " << row;
  }
  EXPECT_EQ(routed.cursor_pos(), listed.cursor_pos()) << context;
  EXPECT_EQ(routed.current_seqno(), listed.current_seqno()) << context;
  EXPECT_EQ(routed.titles.title, listed.titles.title) << context;
  EXPECT_EQ(routed.is_alt_screen_active(), listed.is_alt_screen_active()) << context;
}

// Output with updates begun and ended in every way the parser knows, and
// what a program writes around them.
std::string random_step(std::mt19937& rng) {
  static const std::vector<std::string> steps = {
      "\x1b[?2026h", "\x1b[?2026l", "\x1b[?1;2026h", "\x1b[?2026;25l", "\x1b[!p", "\x1b[?02026h",
      "\r\n", "\x1b[H", "\x1b[2J", "\x1b[K", "\x1b[3;4H", "\x1b[m", "\x1b[1;31m", "\x07",
      "\x1b]0;title\x07", "\x1b]8;;https://example.com/\x1b\\", "\x1b]8;;\x1b\\",
      "\xe4\xb8\xad\xe6\x96\x87", "\xf0\x9f\x98\x80", "e\xcc\x81", "\x1b[?1049h", "\x1b[?1049l",
      "\x1b[?20\n26h", "\x1b[2;5r", "\x1b[r", "\x1b(0q\x1b(B", "\x1b[4h", "\x1b[4l"};
  switch (rng() % 4) {
    case 0:
    case 1: return steps[rng() % steps.size()];
    case 2:
      return fmt::format("\x1b[38;2;{};{};{};48;2;{};{};{}m{}", rng() % 256, rng() % 256,
                         rng() % 256, rng() % 256, rng() % 256, rng() % 256,
                         static_cast<char>(0x21 + rng() % 0x5e));
    default: {
      std::string ascii(1 + rng() % 30, ' ');
      for (char& c : ascii) c = static_cast<char>(0x20 + rng() % 0x5f);
      return ascii;
    }
  }
}

class OutputRouterTest : public MuxFixture {};

TEST_F(OutputRouterTest, LeavesTheTerminalAsListsOfActionsDidForAnySplit) {
  std::mt19937 rng(2026);
  for (int round = 0; round < 150; ++round) {
    std::string output;
    for (int step = 0; step < 60; ++step) output += random_step(rng);
    auto pane = std::make_shared<RoutedPane>();
    auto dead = std::make_shared<std::atomic<bool>>(false);
    OutputRouter router(pane, dead);
    auto listed_terminal = new_terminal();
    ListedOutput listed(*listed_terminal);

    const std::size_t longest = 1 + rng() % 40;
    for (std::size_t at = 0; at < output.size();) {
      const std::size_t n = std::min<std::size_t>(1 + rng() % longest, output.size() - at);
      const std::string_view piece = std::string_view(output).substr(at, n);
      router.add(piece);
      if (!router.hold) router.deliver();
      listed.piece(piece);
      at += n;
    }
    router.deliver();
    router.release_held();
    listed.end();
    expect_same_terminals(pane->terminal(), *listed_terminal, fmt::format("round {}", round));
    EXPECT_FALSE(dead->load());
    if (::testing::Test::HasFailure()) break;
  }
}

TEST_F(OutputRouterTest, AnUpdateIsHeldUntilItEndsAndTheOutputAroundItGoesStraightIn) {
  auto pane = std::make_shared<RoutedPane>();
  OutputRouter router(pane, std::make_shared<std::atomic<bool>>(false));
  auto text = [&] { return screen_text(*pane); };

  router.add("before\x1b[?2026hheld");
  router.deliver();
  EXPECT_TRUE(router.hold);
  EXPECT_EQ(text().rfind("before", 0), 0u);
  EXPECT_EQ(text().find("held"), std::string::npos);
  EXPECT_EQ(pane->lists(), 0);

  router.add(" more");
  EXPECT_EQ(text().find("held"), std::string::npos);
  router.add("\x1b[?2026lafter");
  EXPECT_FALSE(router.hold);
  EXPECT_EQ(text().rfind("beforeheld moreafter", 0), 0u);
  // The held part came as one list; what followed it went straight in.
  EXPECT_EQ(pane->lists(), 1);
  EXPECT_TRUE(router.empty());
  drain();
  // Before and with the edge, the update with its end, the rest.
  EXPECT_EQ(recorder_->count("PaneOutput"), 3);
}

TEST_F(OutputRouterTest, AHeldUpdateCanBeAppliedAsItStandsAndStaysOn) {
  auto pane = std::make_shared<RoutedPane>();
  OutputRouter router(pane, std::make_shared<std::atomic<bool>>(false));
  router.add("\x1b[?2026hpart");
  router.deliver();
  ASSERT_FALSE(router.held_empty());
  router.release_held();
  EXPECT_TRUE(router.hold);
  EXPECT_EQ(screen_text(*pane).rfind("part", 0), 0u);
  router.add(" rest");
  EXPECT_EQ(screen_text(*pane).find("rest"), std::string::npos);
}

TEST_F(OutputRouterTest, ALongBatchLetsTheTerminalGoBetweenSlicesOnlyWhenSomeoneWaitsAndIsAnnouncedOnce) {
  // Rows of true colour whose sequences the slices cut anywhere.
  std::string output;
  for (int row = 0; output.size() < 5 * kOutputSliceBytes + 100; ++row) {
    output +=
        fmt::format("\x1b[38;2;{};{};{}m{:05} \xe4\xb8\xad\r\n", row % 256, row / 3 % 256, 7, row);
  }
  const int slices = static_cast<int>((output.size() + kOutputSliceBytes - 1) / kOutputSliceBytes);
  struct Case {
    bool waited_for;
    int batches;
  };
  for (const Case& c : {Case{false, 1}, Case{true, slices}}) {
    SCOPED_TRACE(c.waited_for);
    auto pane = std::make_shared<RoutedPane>(c.waited_for);
    OutputRouter router(pane, std::make_shared<std::atomic<bool>>(false));
    router.add(output);
    router.deliver();
    EXPECT_EQ(pane->opened(), c.batches);
    // Announced once however many times the terminal was let go: clients
    // that wait for it are not sent a note per slice.
    EXPECT_EQ(router.delivered(), 1u);
    EXPECT_TRUE(router.empty());

    // A list per batch, each batch a slice when the terminal was let go.
    auto listed_terminal = new_terminal();
    ListedOutput listed(*listed_terminal);
    const std::size_t piece = c.waited_for ? kOutputSliceBytes : output.size();
    for (std::size_t at = 0; at < output.size(); at += piece) {
      listed.piece(std::string_view(output).substr(at, piece));
    }
    listed.end();
    expect_same_terminals(pane->terminal(), *listed_terminal, "sliced");
  }
}

TEST_F(OutputRouterTest, OutputForAPaneThatIsGoneMarksTheOutputDead) {
  auto dead = std::make_shared<std::atomic<bool>>(false);
  std::weak_ptr<Pane> gone;
  {
    auto pane = std::make_shared<RoutedPane>();
    gone = pane;
  }
  OutputRouter router(gone, dead);
  router.add("text");
  router.deliver();
  EXPECT_TRUE(dead->load());
  EXPECT_TRUE(router.empty());
}

}  // namespace
}  // namespace mux::testing
