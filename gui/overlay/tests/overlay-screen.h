#pragma once

// An overlay function run against a real in-process terminal in a test:
// the function draws on its own thread, what it renders is parsed by a
// terminal model, and the test sends the input events. Rows are read back
// as text, with whether a cell is drawn in reverse video.
//
//   OverlayScreen screen(24, 80);
//   screen.start([](mux::VantileTerminal& t) { ... });
//   ASSERT_TRUE(screen.wait_for_row(12, "        [Y]es")) << screen.dump();
//   screen.send(vantile::InputEvent::key(KeyCode::Char('y')));

#include <poll.h>

#include <atomic>
#include <functional>
#include <mutex>
#include <optional>
#include <string>
#include <thread>

#include "errors/error.h"
#include "mux/term-pane/allocate-terminal.h"
#include "test-support/eventually.h"
#include "test-support/mux/terminal-pane.h"

namespace gui::overlay::testing {

class OverlayScreen {
 public:
  OverlayScreen(std::size_t rows, std::size_t cols)
      : parts_(mux::make_in_process_terminal({rows, cols, cols * 8, rows * 16, 96})),
        model_(test_support::TerminalPane::create(rows, cols)),
        rows_(rows) {}
  ~OverlayScreen() {
    // Without a sender the function's next wait fails and it ends.
    { mux::InputSender dropped = std::move(parts_.input); }
    if (thread_.joinable()) thread_.join();
  }

  void start(std::function<errors::Result<void>(mux::VantileTerminal&)> function) {
    thread_ = std::thread([this, function = std::move(function),
                           terminal = std::move(parts_.terminal)]() mutable {
      auto result = function(*terminal);
      terminal.reset();
      std::lock_guard lock(mutex_);
      result_ = std::move(result);
    });
  }

  void send(vantile::InputEvent event) { (void)parts_.input.send(std::move(event)); }
  void key(char32_t c, input_types::Modifiers mods = input_types::Modifiers::NONE) {
    send(vantile::InputEvent::key(input_types::KeyCode::Char(c), mods));
  }
  void mouse(std::uint16_t x, std::uint16_t y, vantile::MouseButtonSet buttons) {
    send(vantile::InputEvent::mouse({x, y, buttons, input_types::Modifiers::NONE}));
  }

  // The function's result once it has returned.
  std::optional<errors::Result<void>> result() {
    std::lock_guard lock(mutex_);
    return result_;
  }
  bool wait_done() {
    return test_support::eventually([&] { return result().has_value(); });
  }

  std::string row(std::size_t y) {
    pump();
    auto [first, lines] = model_->get_lines({0, static_cast<mux::StableRowIndex>(rows_)});
    if (y >= lines.size()) return {};
    std::string text(lines[y].as_str().view());
    while (!text.empty() && text.back() == ' ') text.pop_back();
    return text;
  }
  bool reverse_at(std::size_t x, std::size_t y) {
    pump();
    auto [first, lines] = model_->get_lines({0, static_cast<mux::StableRowIndex>(rows_)});
    if (y >= lines.size()) return false;
    const auto c = lines[y].get_cell(x);
    return c.has_value() && c->attrs().reverse();
  }
  bool wait_for_row(std::size_t y, std::string_view text) {
    return test_support::eventually([&] { return row(y) == text; });
  }
  std::string dump() {
    std::string out;
    for (std::size_t y = 0; y < rows_; ++y) out += row(y) + "\n";
    return out;
  }

 private:
  void pump() {
    const int fd = parts_.render_reader.raw();
    char buffer[4096];
    while (true) {
      pollfd p{fd, POLLIN, 0};
      if (::poll(&p, 1, 0) <= 0 || !(p.revents & POLLIN)) return;
      auto got = parts_.render_reader.read(buffer);
      if (!got || *got == 0) return;
      model_->feed(std::string_view(buffer, *got));
    }
  }

  mux::InProcessTerminalParts parts_;
  std::shared_ptr<test_support::TerminalPane> model_;
  std::size_t rows_;
  std::thread thread_;
  std::mutex mutex_;
  std::optional<errors::Result<void>> result_;
};

}  // namespace gui::overlay::testing
