// The in-process terminal on its own: what entering raw mode writes, the
// operations it refuses, its size and input events, and the buffered
// writer into the render pipe.

#include <gtest/gtest.h>

#include <poll.h>

#include <cerrno>
#include <string>
#include <vector>

#include "mux/term-pane/vantile-terminal.h"
#include "pty/descriptors/pipe.h"
#include "vantile/render/process-renderer.h"

namespace mux {
namespace {

using input_types::KeyCode;
using input_types::Modifiers;
using vantile::InputEvent;

// A terminal over a fresh pipe and channel; the test holds the other ends.
struct TerminalRig {
  // The default size makes cells of 800 / 80 = 10 by 480 / 24 = 20 pixels.
  explicit TerminalRig(term::TerminalSize size = {24, 80, 800, 480, 96}, bool mouse = true) {
    // The terminal gets the pipe's write end and the channel's receiver. The test keeps the read
    // end and the sender, which is the part a pane plays.
    auto pipe = pty::Pipe::create();
    EXPECT_TRUE(pipe.has_value());
    auto [tx, rx] = executor::channel<InputEvent>();
    input.emplace(std::move(tx));
    reader.emplace(std::move(pipe->read));
    terminal = std::make_unique<VantileTerminal>(std::move(rx), std::move(pipe->write), size,
                                                 vantile::new_terminfo_renderer(), mouse);
    // Without this, drain would block on an empty pipe, because the terminal still holds the write
    // end open.
    EXPECT_TRUE(reader->set_non_blocking(true).has_value());
  }

  // Everything in the pipe now.
  std::string drain() const {
    std::string out;
    char buffer[4096];
    while (true) {
      auto n = reader->read(buffer);
      // A read that fails because the pipe is empty and a read at the end of the pipe both end the
      // loop, so whatever was collected is returned.
      if (!n || *n == 0) return out;
      out.append(buffer, *n);
    }
  }

  // The sender and the reader are optional so that a test can drop one of them to act as a pane
  // that has gone.
  std::optional<InputSender> input;
  std::optional<pty::FileDescriptor> reader;
  std::unique_ptr<VantileTerminal> terminal;
};

TEST(VantileTerminalTest, RawModeTurnsOnBracketedPasteAndMouseReportsWhenAsked) {
  struct Case {
    bool mouse;
    std::string bytes;
  };
  // Mode 2004 is bracketed paste, 1003 reports all mouse motion and 1006 selects the SGR form of
  // the reports. Without the mouse only the first is written.
  for (const Case& c :
       {Case{true, "\x1b[?2004h\x1b[?1003h\x1b[?1006h"}, Case{false, "\x1b[?2004h"}}) {
    TerminalRig rig({24, 80, 0, 0, 0}, c.mouse);
    ASSERT_TRUE(rig.terminal->set_raw_mode().has_value());
    EXPECT_EQ(rig.drain(), c.bytes) << "mouse " << c.mouse;
    EXPECT_TRUE(rig.terminal->set_cooked_mode().has_value());
    // Going back to cooked mode succeeds but writes nothing, so the modes turned on above are not
    // turned off by it.
    EXPECT_EQ(rig.drain(), "");
  }
}

TEST(VantileTerminalTest, RefusesTheAlternateScreenAndResizingItself) {
  TerminalRig rig;
  VantileTerminal& terminal = *rig.terminal;
  struct Case {
    std::string name;
    vantile::ToolkitResult<void> result;
    std::string message;
  };
  // The three calls run while the table is built, all on one terminal, and the loop then only
  // looks at the stored results.
  const std::vector<Case> cases = {
      {"enter", terminal.enter_alternate_screen(), "VantileTerminalPane has no alt screen"},
      {"exit", terminal.exit_alternate_screen(), "VantileTerminalPane has no alt screen"},
      {"set size", terminal.set_screen_size({10, 10, 1, 1}),
       "VantileTerminalPane cannot set screen size"},
  };
  for (const Case& c : cases) {
    ASSERT_FALSE(c.result.has_value()) << c.name;
    EXPECT_EQ(c.result.error().display(), c.message) << c.name;
  }
  EXPECT_EQ(terminal.probe_capabilities(), nullptr);
}

TEST(VantileTerminalTest, CellSizeComesFromThePixelSizeAndZeroCountsDivideAsOne) {
  struct Case {
    term::TerminalSize size;
    vantile::ScreenSize expected;
  };
  // Sizes are given as rows, columns, pixel width, pixel height and dpi. The last row has no
  // cells, so 30 and 40 are divided by 1 and come out unchanged, where a plain division would be
  // by zero.
  const std::vector<Case> cases = {
      {{24, 80, 800, 480, 96}, {24, 80, 10, 20}},
      {{24, 80, 0, 0, 0}, {24, 80, 0, 0}},
      {{0, 0, 30, 40, 0}, {0, 0, 30, 40}},
  };
  for (const Case& c : cases) {
    TerminalRig rig(c.size);
    EXPECT_EQ(rig.terminal->get_screen_size(), c.expected) << c.size.debug_string();
  }
}

TEST(VantileTerminalTest, ResizeEventsChangeRowsAndColumnsButNotTheCellSize) {
  TerminalRig rig;
  // The event is already queued, so the poll without a time limit returns at once.
  ASSERT_TRUE(rig.input->send(InputEvent::resize(100, 30)).has_value());
  auto event = rig.terminal->poll_input(std::nullopt);
  ASSERT_TRUE(event.has_value());
  // The terminal takes the new size from the event and still hands the event on, so its caller can
  // react to the resize too.
  EXPECT_EQ(*event, InputEvent::resize(100, 30));
  // 100 columns and 30 rows replace 80 and 24, while the cell keeps the 10 by 20 worked out at
  // construction.
  EXPECT_EQ(rig.terminal->get_screen_size(), (vantile::ScreenSize{30, 100, 10, 20}));
}

TEST(VantileTerminalTest, PollDeliversControlLettersInUpperCase) {
  TerminalRig rig;
  // The events go straight into the channel with no pane between, so the change to upper case must
  // come from poll_input itself.
  ASSERT_TRUE(rig.input->send(InputEvent::key(KeyCode::Char('a'), Modifiers::CTRL)).has_value());
  ASSERT_TRUE(rig.input->send(InputEvent::key(KeyCode::Char('1'), Modifiers::CTRL)).has_value());
  EXPECT_EQ(rig.terminal->poll_input(std::nullopt).value(),
            InputEvent::key(KeyCode::Char('A'), Modifiers::CTRL));
  EXPECT_EQ(rig.terminal->poll_input(std::nullopt).value(),
            InputEvent::key(KeyCode::Char('1'), Modifiers::CTRL));
}

TEST(VantileTerminalTest, PollTimesOutWithNothingAndFailsOnceThePaneIsGone) {
  TerminalRig rig;
  // The sender is still there, so running out of time is a success with no event inside, not an
  // error.
  auto nothing = rig.terminal->poll_input(std::chrono::milliseconds(1));
  ASSERT_TRUE(nothing.has_value());
  EXPECT_FALSE(nothing->has_value());
  EXPECT_FALSE(rig.terminal->pane_gone());

  // This drops the only sender. pane_gone must notice it without a poll having failed first.
  rig.input.reset();
  EXPECT_TRUE(rig.terminal->pane_gone());
  // Both forms of waiting must fail on a closed channel. The one without a limit would otherwise
  // never return.
  for (auto wait :
       {std::optional<std::chrono::milliseconds>(), std::optional(std::chrono::milliseconds(10))}) {
    auto closed = rig.terminal->poll_input(wait);
    ASSERT_FALSE(closed.has_value());
    EXPECT_EQ(vantile::chain_to_string(closed.error()),
              "receive from channel: receiving on a closed channel");
  }
}

TEST(VantileTerminalTest, RenderedListReachesThePipeInOneFlush) {
  TerminalRig rig;
  const surface::Change changes[] = {surface::Change::text("hello"),
                                     surface::Change::text(" world")};
  ASSERT_TRUE(rig.terminal->render(changes).has_value());
  // The bytes are in the pipe as soon as render returns, so a caller needs no flush of its own.
  EXPECT_EQ(rig.drain(), "hello world");
}

TEST(VantileTerminalTest, RenderingAfterThePaneWentFailsWithoutKillingTheProcess) {
  TerminalRig rig;
  // Writing to a pipe with no reader raises SIGPIPE, which by default ends the process. The checks
  // below are reached only if the write comes back as the error EPIPE.
  rig.reader.reset();  // the only reading end
  const surface::Change changes[] = {surface::Change::text("anyone there?")};
  auto rendered = rig.terminal->render(changes);
  ASSERT_FALSE(rendered.has_value());
  ASSERT_NE(rendered.error().io_error(), nullptr);
  EXPECT_EQ(rendered.error().io_error()->os_error(), EPIPE);
}

TEST(RenderPipeWriterTest, HoldsBytesUntilFullOrFlushed) {
  auto pipe = pty::Pipe::create();
  ASSERT_TRUE(pipe.has_value());
  ASSERT_TRUE(pipe->read.set_non_blocking(true).has_value());
  // The lambda uses only the read end, so it still works after the write end has been moved into
  // the writer below.
  auto pending = [&] {
    std::string out;
    char buffer[16384];
    while (true) {
      auto n = pipe->read.read(buffer);
      if (!n || *n == 0) return out;
      out.append(buffer, *n);
    }
  };
  vantile::ScreenSize size{24, 80, 0, 0};
  {
    // The writer lives in an inner block so that its destructor has run before the last check.
    RenderPipeWriter writer(std::move(pipe->write), size);
    // ScreenSize puts rows first and CellSize puts columns first, so 24, 80 becomes 80, 24.
    EXPECT_EQ(writer.size_in_cells().value(), (vantile::CellSize{80, 24}));

    ASSERT_TRUE(writer.write_bytes("abc").has_value());
    EXPECT_EQ(pending(), "");
    ASSERT_TRUE(writer.flush().has_value());
    EXPECT_EQ(pending(), "abc");

    // One byte short of the capacity still fits, so nothing reaches the pipe yet.
    const std::string most(RenderPipeWriter::kCapacity - 1, 'x');
    ASSERT_TRUE(writer.write_bytes(most).has_value());
    EXPECT_EQ(pending(), "");
    // kCapacity - 1 held bytes and 2 new ones make kCapacity + 1, so the old bytes are written out
    // and "yz" stays behind in the buffer.
    ASSERT_TRUE(writer.write_bytes("yz").has_value());  // does not fit: the buffer goes first
    EXPECT_EQ(pending(), most);

    const std::string huge(RenderPipeWriter::kCapacity * 2, 'h');
    // Twice the capacity can never fit. The waiting "yz" must go out ahead of it to keep the
    // order, and the rest follows without an explicit flush.
    ASSERT_TRUE(writer.write_bytes(huge).has_value());
    EXPECT_EQ(pending(), "yz" + huge);

    ASSERT_TRUE(writer.write_bytes("tail").has_value());
  }
  EXPECT_EQ(pending(), "tail");  // flushed when the writer went
}

}  // namespace
}  // namespace mux
