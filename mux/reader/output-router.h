#pragma once

// Where a pane's output goes on its way to the pane's terminal. Output that
// no synchronized update (DEC private mode 2026) holds waits as bytes until
// its batch is delivered, and is then parsed straight into the terminal
// (Pane::begin_output), with no list of actions between the two. Inside an
// update the output is parsed as it comes into a list of actions that is
// held until the update ends. Either edge of an update delivers what came
// before together with itself, so a batch never ends inside an update and
// the update shows at once.
//
//   OutputRouter router(pane, dead);
//   router.add(bytes);                  // kept, or parsed into the held update
//   if (!router.hold) router.deliver();
//
// One parser, kept here, parses every byte of the pane's output in order,
// whichever way its actions go. Used by one thread at a time. A batch holds
// the terminal's lock while it is open, so a long one is parsed in slices,
// and one that another thread waits for ends between two of them.

#include <atomic>
#include <chrono>
#include <cstddef>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include "escape-parser/parser/action-stream.h"
#include "escape-parser/parser/collecting-actor.h"
#include "escape-parser/parser/parser.h"
#include "mux/pane/pane.h"

namespace mux {

class OutputBatch;

// The most parsed into an open batch before it checks whether another
// thread waits for the terminal: a fraction of a millisecond of parsing.
inline constexpr std::size_t kOutputSliceBytes = 4 * 1024;

// Whether the action begins (true) or ends (false) a synchronized update.
std::optional<bool> synchronized_update_edge(const escape_parser::csi::CSI& csi);
std::optional<bool> synchronized_update_edge(const escape_parser::Action& action);

class OutputRouter final : private escape_parser::ActionStream {
 public:
  using Clock = std::chrono::steady_clock;
  using DeadFlag = std::shared_ptr<std::atomic<bool>>;

  // `dead` is set once the pane is found gone.
  OutputRouter(std::weak_ptr<Pane> pane, DeadFlag dead);
  ~OutputRouter() override;
  OutputRouter(const OutputRouter&) = delete;
  OutputRouter& operator=(const OutputRouter&) = delete;

  // Output as it is read: parsed at once into a held update (an update that
  // grew past kHeldUpdateByteLimit is applied as it stands), else kept for
  // deliver().
  void add(std::string_view bytes);
  // Parses the kept output into the pane's terminal. An update that begins
  // in it holds the rest.
  void deliver();
  // Applies the held update as it stands; the update stays on.
  void release_held();

  // Nothing kept and nothing held.
  bool empty() const { return pending_.empty() && held_.empty(); }
  bool held_empty() const { return held_.empty(); }
  // Bytes kept for deliver().
  std::size_t pending_bytes() const { return pending_.size(); }
  // Batches applied and announced so far.
  std::uint64_t delivered() const { return delivered_; }

  // Whether the pane's program was given input that no batch answered yet:
  // the output read next answers it (an echo, a prompt).
  bool input_waiting();
  // As input_waiting, for the batch about to go: it answers that input.
  bool answers_input();

  bool hold = false;
  std::size_t held_bytes = 0;
  Clock::time_point held_since;
  // When the kept output is due, once the parser thread has set it.
  std::optional<Clock::time_point> deadline;

 private:
  // ---- ActionStream: straight into the open batch, or into the held list.
  void text(std::string_view utf8) override;
  void action(escape_parser::Action&& action) override;
  void csi(escape_parser::csi::CSI&& value) override;
  void sgr(const escape_parser::csi::Sgr& value) override;
  void cursor(const escape_parser::csi::Cursor& value) override;
  void edit(const escape_parser::csi::Edit& value) override;
  void plain_csi(std::span<const escape_parser::CsiParam> params, std::uint8_t final_byte,
                 escape_parser::PlainCsiDecoder& general) override;
  void control(escape_parser::ControlCode code) override;

  // The open batch's stream, opening one when none is; null when the pane
  // is gone.
  escape_parser::ActionStream* direct() { return direct_ != nullptr ? direct_ : open(); }
  escape_parser::ActionStream* open();
  // Ends the open batch, if any, leaving it to close() to announce.
  void end_batch();
  // Ends the open batch, if any, and announces what was applied since the
  // last announcement.
  void close();
  // Applies the held list and announces it.
  void apply_held();
  // After an edge went where the actions went.
  void edge(bool begins);
  void limit_held(std::size_t bytes);
  void parse_in_slices(std::string_view bytes);

  std::weak_ptr<Pane> pane_;
  DeadFlag dead_;
  escape_parser::Parser parser_;
  std::string pending_;
  escape_parser::CollectingActor held_;
  std::shared_ptr<Pane> open_pane_;
  std::unique_ptr<OutputBatch> batch_;
  escape_parser::ActionStream* direct_ = nullptr;
  // Inside a plain CSI list that the open batch decodes through the parser;
  // an edge met there ends the batch once that call is back.
  int plain_depth_ = 0;
  std::optional<bool> edge_after_plain_;
  // The pane whose slices were applied and not announced yet.
  std::optional<PaneId> unannounced_;
  std::uint64_t delivered_ = 0;
  bool input_waiting_ = false;
};

}  // namespace mux
