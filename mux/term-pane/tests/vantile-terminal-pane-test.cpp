// An in-process pane driven through the Pane interface: the GUI's keys,
// mouse events, pastes, text and resizes reach the terminal as toolkit
// events, what the terminal renders reaches the pane's model through the
// output reader, and a pane whose terminal has gone behaves as specified.

#include <gtest/gtest.h>

#include "mux/term-pane/allocate-terminal.h"
#include "mux/term-pane/end-in-process-panes.h"
#include "mux/tests/fake-pane.h"
#include "mux/tests/mux-fixture.h"
#include "mux/tests/pane-screen.h"

namespace mux::testing {
namespace {

using input_types::KeyCode;
using input_types::Modifiers;
using vantile::InputEvent;

// Each test holds both sides of one in-process pane: pane_ is driven as the GUI would drive it,
// and terminal_ stands for the code drawing in the pane.
class VantileTerminalPaneTest : public MuxFixture {
 protected:
  void SetUp() override {
    // The base comes first because it sets up the mux in which the new pane is then filed.
    MuxFixture::SetUp();
    // 800 by 480 pixels over 80 columns and 24 rows gives cells of 10 by 20, the size the resize
    // test expects to see again.
    std::tie(terminal_, pane_) = allocate_vantile_terminal({24, 80, 800, 480, 96}, nullptr);
  }

  InputEvent next_event() {
    // The outer layer is a failed channel, the inner one a timeout. Either is reported by the
    // check below and turned into a wakeup event, so nothing empty is dereferenced and the
    // caller's comparison still has a value.
    auto event = terminal_->poll_input(std::chrono::seconds(20));
    EXPECT_TRUE(event.has_value() && event->has_value());
    return event && *event ? **event : InputEvent::wakeup();
  }
  void render(std::vector<surface::Change> changes) {
    // ASSERT leaves only this helper, so a test goes on after a failed render and fails again at
    // what it expected to see.
    ASSERT_TRUE(terminal_->render(changes).has_value());
  }
  bool shows(std::size_t row, const std::string& text) {
    // Rendered bytes go through the pipe and the output reader before the model has them, so the
    // row is polled, not read once.
    return run_until([&] { return visible_row(*pane_, row) == text; });
  }

  std::unique_ptr<VantileTerminal> terminal_;
  std::shared_ptr<Pane> pane_;
};

TEST_F(VantileTerminalPaneTest, IsFiledInNoTabUnderDomainZero) {
  EXPECT_EQ(mux_->get_pane(pane_->pane_id()), pane_);
  // The mux finds the pane by its id, but it belongs to no tab or window until someone puts it in
  // one.
  EXPECT_FALSE(mux_->resolve_pane_id(pane_->pane_id()).has_value());
  EXPECT_EQ(pane_->domain_id(), 0u);
  EXPECT_TRUE(pane_->can_close_without_prompting(CloseReason{0}));
  EXPECT_FALSE(pane_->is_dead());
}

TEST_F(VantileTerminalPaneTest, KeysArriveWithoutPositionalBitsAndControlLettersUpperCase) {
  struct Case {
    KeyCode key;
    Modifiers modifiers;
    InputEvent expected;
  };
  // Both halves of the path are covered: key_down strips the positional bits, and the terminal's
  // poll then raises the letter. The order matters in the second row, where CTRL with LEFT_CTRL
  // must first become plain CTRL for 'a' to turn into 'A'.
  const std::vector<Case> cases = {
      {KeyCode::Char('a'), Modifiers::CTRL, InputEvent::key(KeyCode::Char('A'), Modifiers::CTRL)},
      {KeyCode::Char('a'), Modifiers::CTRL | Modifiers::LEFT_CTRL,
       InputEvent::key(KeyCode::Char('A'), Modifiers::CTRL)},
      {KeyCode::Char('a'), Modifiers::CTRL | Modifiers::SHIFT,
       InputEvent::key(KeyCode::Char('a'), Modifiers::CTRL | Modifiers::SHIFT)},
      {KeyCode::Char('1'), Modifiers::CTRL, InputEvent::key(KeyCode::Char('1'), Modifiers::CTRL)},
      {KeyCode(KeyCode::Kind::UpArrow), Modifiers::SHIFT | Modifiers::ENHANCED_KEY,
       InputEvent::key(KeyCode(KeyCode::Kind::UpArrow), Modifiers::SHIFT)},
  };
  for (const Case& c : cases) {
    // Each event is taken before the next is sent, so the channel is empty again when the key
    // release is tried below.
    ASSERT_TRUE(pane_->key_down(c.key, c.modifiers).has_value());
    EXPECT_EQ(next_event(), c.expected) << c.expected.debug_text();
  }
  EXPECT_TRUE(pane_->key_up(KeyCode::Char('a'), Modifiers::NONE).has_value());
  // Sending is done by the time a pane call returns, so a wait of one millisecond is enough to
  // show that nothing was queued.
  auto nothing = terminal_->poll_input(std::chrono::milliseconds(1));
  ASSERT_TRUE(nothing.has_value());
  EXPECT_FALSE(nothing->has_value()) << "key releases send nothing";
}

TEST_F(VantileTerminalPaneTest, MouseReleaseCarriesTheButtonOfItsPress) {
  term::MouseEvent event;
  event.x = 12;
  event.y = 3;
  event.button = term::MouseButton::right();
  // Press and release must give equal events: the kind is not passed on, and the button is kept in
  // both.
  for (auto kind : {term::MouseEventKind::Press, term::MouseEventKind::Release}) {
    event.kind = kind;
    ASSERT_TRUE(pane_->mouse_event(event).has_value());
    EXPECT_EQ(next_event(),
              InputEvent::mouse({12, 3, vantile::MouseButtonSet::BUTTON_RIGHT, Modifiers::NONE}));
  }
}

TEST_F(VantileTerminalPaneTest, PasteAndTextArriveAsPastes) {
  // Both are sent before either is read, which also checks that the channel keeps their order.
  // write_input goes through send_paste, so typed text is a paste event as well.
  ASSERT_TRUE(pane_->send_paste("pasted\n").has_value());
  ASSERT_TRUE(pane_->write_input("typed").has_value());
  EXPECT_EQ(next_event(), InputEvent::paste("pasted\n"));
  EXPECT_EQ(next_event(), InputEvent::paste("typed"));
}

TEST_F(VantileTerminalPaneTest, ResizeReachesBothTheModelAndTheTerminal) {
  ASSERT_TRUE(pane_->resize({30, 100, 1000, 600, 96}).has_value());
  EXPECT_EQ(pane_->get_dimensions().cols, 100u);
  EXPECT_EQ(pane_->get_dimensions().viewport_rows, 30u);
  // The event takes columns first, while TerminalSize and ScreenSize take rows first.
  EXPECT_EQ(next_event(), InputEvent::resize(100, 30));
  // This is read after the poll because the event is how the terminal hears of the new size. The
  // event carries no pixels, so the cell stays 10 by 20, which also agrees with 1000 / 100 and 600
  // / 30.
  EXPECT_EQ(terminal_->get_screen_size(), (vantile::ScreenSize{30, 100, 10, 20}));
}

TEST_F(VantileTerminalPaneTest, RenderedOutputReachesThePaneModel) {
  render({surface::Change(surface::Change::Title{"prompt"}), surface::Change::text("hello\r\n"),
          surface::Change::text("world")});
  EXPECT_TRUE(shows(0, "hello"));
  EXPECT_TRUE(shows(1, "world"));
  // The pair is column then row: "world" is five cells long on the second row, which counts as 1.
  EXPECT_EQ(cursor_cell(*pane_), (std::pair<std::size_t, std::size_t>{5, 1}));
  EXPECT_TRUE(run_until([&] { return pane_->get_title() == "prompt"; }));

  EXPECT_FALSE(pane_->is_mouse_grabbed());
  // Raw mode is written as escape sequences into the render pipe, so the model reports the mouse
  // as grabbed only after the reader has parsed them.
  ASSERT_TRUE(terminal_->set_raw_mode().has_value());
  EXPECT_TRUE(run_until([&] { return pane_->is_mouse_grabbed(); }));
  EXPECT_FALSE(pane_->is_alt_screen_active());

  EXPECT_FALSE(pane_->get_current_working_dir(CachePolicy::FetchNow).has_value());
  // OSC 7 reports the working directory. It travels as ordinary text through the renderer, and the
  // model picks it out when the output is parsed.
  render({surface::Change::text("\x1b]7;file://host/tmp/\x1b\\")});
  EXPECT_TRUE(run_until(
      [&] { return pane_->get_current_working_dir(CachePolicy::FetchNow) == "file://host/tmp/"; }));
}

TEST_F(VantileTerminalPaneTest, OnceTheTerminalIsGoneKeysAndMouseKillThePaneAndPastesOnlyFail) {
  // Destroying the terminal closes the receiving end, while the pane still holds its sender and
  // its model.
  terminal_.reset();

  EXPECT_FALSE(pane_->send_paste("x").has_value());
  EXPECT_FALSE(pane_->write_input("x").has_value());
  // The event is sent before the model is touched, so the failed send leaves the model at 80
  // columns.
  EXPECT_FALSE(pane_->resize({30, 100, 0, 0, 96}).has_value());
  EXPECT_EQ(pane_->get_dimensions().cols, 80u) << "the model keeps its size";
  EXPECT_FALSE(pane_->is_dead());

  // Failures that must not kill the pane are tried before this one, since the dead flag is never
  // cleared once a key sets it.
  auto key = pane_->key_down(KeyCode::Char('q'), Modifiers::NONE);
  ASSERT_FALSE(key.has_value());
  EXPECT_EQ(key.error().to_string(), "sending on a closed channel");
  EXPECT_TRUE(pane_->is_dead());

  // A second pane is needed to show that a mouse event alone is enough, as the first is already
  // dead.
  auto [other_terminal, other] = allocate_vantile_terminal({24, 80, 0, 0, 0}, nullptr);
  other_terminal.reset();
  EXPECT_FALSE(other->mouse_event(term::MouseEvent{}).has_value());
  EXPECT_TRUE(other->is_dead());
}

// A killed pane still held elsewhere (a window's tab, say) kept the code
// drawing in it waiting for input for good.
TEST_F(VantileTerminalPaneTest, KillMarksThePaneDeadAndEndsTheTerminalsInput) {
  pane_->kill();
  EXPECT_TRUE(pane_->is_dead());
  // The terminal still exists here. The wait ends because kill released the pane's sender, so it
  // fails at once and does not use up the 20 seconds.
  auto polled = terminal_->poll_input(std::chrono::seconds(20));
  ASSERT_FALSE(polled.has_value()) << "an event came after the kill";
  EXPECT_NE(polled.error().to_error().to_string().find("receive from channel"), std::string::npos)
      << polled.error().to_error().to_string();
  // The receiver is still alive, so these fail because the pane no longer has a sender.
  EXPECT_FALSE(pane_->key_down(KeyCode::Char('q'), Modifiers::NONE).has_value());
  EXPECT_FALSE(pane_->send_paste("x").has_value());
}

TEST_F(VantileTerminalPaneTest, TheEndOfTheGuiKillsOnlyInProcessPanes) {
  // This pane is filed in the same mux, so end_in_process_panes has one pane to end and one to
  // leave alone.
  auto other = std::make_shared<FakePane>(alloc_pane_id());
  ASSERT_TRUE(mux_->add_pane(other).has_value());
  end_in_process_panes(*mux_);
  EXPECT_TRUE(pane_->is_dead());
  EXPECT_FALSE(terminal_->poll_input(std::chrono::seconds(20)).has_value());
  EXPECT_FALSE(other->killed());
}

}  // namespace
}  // namespace mux::testing
